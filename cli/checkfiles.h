#pragma once

#include "path/entrycheck.h"

#include <cstddef>
#include <functional>
#include <string>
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

// Reads at most `limit` bytes of the regular file at `path` into `buffer`.
// Returns an empty string on success, otherwise a Dutch reason ("het bestand
// kan niet worden geopend: geen leesrechten.").
std::string ReadEntryFile(const std::string& path, std::size_t limit, std::string& buffer);

// Reads and checks every source, in order. `progress` (if set) is called after
// each one with the number done so far.
std::vector<CheckedEntry> CheckSources(const std::vector<EntrySource>& sources,
                                       const std::function<void(std::size_t done)>& progress = {});
