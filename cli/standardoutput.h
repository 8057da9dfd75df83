#pragma once

#include <string>
#include <string_view>

// Standard output as coreutils treat it: a result the command printed is only
// a success once it has reached its destination.

// Called first thing in main(). A standard stream that was closed by the
// caller (`>&-`) is opened again, so that no file the command opens later
// takes its number and receives what was meant for the terminal: standard
// input and error on /dev/null, standard output on /dev/full, so that
// anything printed to it fails and is reported, while a command with nothing
// to print succeeds. A write beyond the file size limit (`ulimit -f`) becomes
// an error to report instead of a signal that kills the process.
void PrepareStandardStreams();

// Whether the caller closed standard input (`<&-`), which now reads as empty.
bool StandardInputWasClosed();

// Writes `text` to standard output, keeping the reason of a write that fails
// for the message FinishStandardOutput gives (a long text fails inside the
// write, where the reason would otherwise be lost).
void WriteStandardOutput(std::string_view text);

// Flushes standard output and returns `status`, or 2 after a message on
// standard error when anything written to it was lost (a full disk, a closed
// standard output). Every command passes its exit status through this.
int FinishStandardOutput(const std::string& command, int status);
