#pragma once

#include "contest/entrycheck.h"

#include <string>
#include <string_view>

// One entry judged from its bytes, whatever brought them (a file, standard
// input, an attachment): the verdict, who sent it, and for a refused file
// what an editor's change or the kind of file has to do with it.

struct JudgeOptions {
    // Keep CheckedEntry::startData, for pictures drawn from the same read.
    bool keepStartData = false;
    // Rank a file whose only fault an editor or mail program made (a
    // byte-order mark, UTF-16, doubled line ends, blanks after the numbers)
    // as it reads once that is undone, naming the change in the remark.
    // Otherwise such a file stays refused, and the remark gives its length.
    bool lenient = false;
    // List an entry from mail by its sender's name or address; without it
    // (`--zonder-namen`) by the message's number, date and attachment.
    bool senderNames = true;
};

CheckedEntry JudgeEntry(EntryChecker& checker, std::string name, std::string_view bytes,
                        const JudgeOptions& options = {});

// The name under which standard input is listed.
constexpr const char* StandardInputName = "(standaardinvoer)";

// Reads standard input (`check -`) as one entry, judged as a file is.
CheckedEntry JudgeStandardInput(EntryChecker& checker, const JudgeOptions& options = {});
