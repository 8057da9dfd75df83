#pragma once

#include <string>
#include <string_view>

// A file the command writes its result to, replaced whole each time: the new
// contents go to a temporary file beside it, which is renamed over the old one
// only after every write, the flush to disk and the close succeeded. So the
// file on disk is always either the old one or the new one, complete.
//
// Only a regular file is ever replaced: a device, a FIFO, a socket or a folder
// in its place is refused, so that `--out /dev/null` cannot turn /dev/null into
// a file. A symbolic link is followed and the file it leads to is replaced,
// keeping the link. A replaced file keeps its owner, group and mode as far as
// the process may set them; a new file gets the mode the umask allows.
//
// SIGINT, SIGTERM or SIGHUP while the temporary file exists removes it before
// the signal ends the program, unless the program handles that signal itself
// (then the write runs to its end).
class OutputFile {
  public:
    explicit OutputFile(std::string path);

    // Checks, before any work is done, that the target can be written: it
    // does not exist (and its folder takes new files) or it is a writable
    // regular file. Returns an empty string, or the Dutch reason.
    std::string check() const;

    // Replaces the file's contents with `bytes`. Returns an empty string, or
    // the Dutch reason why nothing was replaced.
    std::string write(std::string_view bytes) const;

    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

