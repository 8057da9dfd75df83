#pragma once

#include "contest/checkfiles.h"
#include "contest/entrycheck.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Copies among the entries: two entries whose runs are the same up to the
// eight symmetries of the board (EntryCheck::runKey), whatever the cells the
// car never reads hold.

// Which of two copies came first; by default the one whose name sorts first.
using EntryOrder = std::function<bool(const CheckedEntry& a, const CheckedEntry& b)>;

// Sets copyOf on every read entry whose run an earlier entry (by `earlier`)
// already gives: the name of the first entry of its group.
void MarkCopies(std::vector<CheckedEntry>& entries, const EntryOrder& earlier = {});

// Runs known beforehand (such as the published records): the run's key and
// the file that gives it.
struct KnownRuns {
    std::map<std::string, std::string> files;
    // Files in the folder that could not be read, each "name: reason".
    std::vector<std::string> unread;
};

// The runs of the start-data files that `folder` (or a single file) holds,
// read as entries are.
KnownRuns ReadKnownRuns(const std::vector<EntrySource>& sources);

// Sets knownAs on every entry whose run is one of the known runs.
void MarkKnown(std::vector<CheckedEntry>& entries, const KnownRuns& known);
