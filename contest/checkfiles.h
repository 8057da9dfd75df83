#pragma once

#include "base/readfile.h"
#include "contest/entrycheck.h"
#include "contest/entryjudge.h"
#include "base/startdata.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The file side of `telmaris check`: which files the arguments name, and
// reading each of them safely. Plain POSIX, so that names are taken byte for
// byte and a FIFO, a device or a huge file never blocks or floods the check.

// One thing to check: a file to read, or something already known to be
// unreadable (then `refusal` says why and `path` is not opened).
struct EntrySource {
    std::string path;
    std::string refusal;
};

struct GatheredSources {
    std::vector<EntrySource> sources;
    // Set when an argument names nothing at all: a usage error, nothing is checked.
    std::string usageError;
    // Remarks for the user that change no row, such as subfolders left out.
    std::vector<std::string> notes;
};

// Expands the arguments: a folder gives every file inside it (not its
// subfolders; in byte order of the names), anything else stands for itself.
// Entries of a folder that are not regular files (a FIFO, a link that leads
// nowhere) are kept as refused sources, so that nothing in it goes unnoticed.
GatheredSources GatherSources(const std::vector<std::string>& arguments);

// Reads and judges every source (JudgeEntry), in order, each file once.
// `progress` (if set) is called after each one with the number done so far.
std::vector<CheckedEntry> CheckSources(const std::vector<EntrySource>& sources,
                                       const std::function<void(std::size_t done)>& progress = {},
                                       const JudgeOptions& options = {});

// The start data of an entry in the compact form CheckedEntry::startData
// keeps: the first N + 3 lines as the save writes them, which ReadStartData
// reads back to the same data.
std::string CompactStartData(const StartData& data);

// The files among the sources, known by device and inode, so that an output
// can be told apart from every input whatever path leads to it (another
// spelling, a symbolic link, a hard link).
class InputFiles {
  public:
    explicit InputFiles(const std::vector<EntrySource>& sources);

    // Why writing to `target` is refused when it is one of the inputs: a
    // Dutch message naming it (and the input, when named otherwise); empty
    // when it is none of them.
    std::string refusal(const std::string& target) const;

  private:
    std::map<std::pair<dev_t, ino_t>, std::string> m_files;
};
