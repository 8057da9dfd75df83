#pragma once

#include "path/exactsearch.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// A journal of the exact search in a folder, so that a search killed at any
// moment (kill -9, a preempted job) loses only the jobs it was running.
//
// Every process that searches appends to a journal file of its own, created
// fresh (nNN-host-pid-time.journaal), one line per job it has walked to the
// end: "nN taak J lengte L ritten R", J the job's number in the whole search.
// Several processes, parts of one search or not, may therefore share a folder,
// also on a shared volume, without locking. A line is written with one
// write(2) right after its job ends, and the file is synced at least once a
// second. A line without its line end was torn by a crash and is ignored: its
// job is simply done again.
//
// The witness of the best job so far is kept beside the journals as a
// start-data file nN-taak-J.txt, written (and synced) before the job's line.

struct ExactJournalLine {
    uint64_t Job = 0;
    int32_t Length = -1;
    uint64_t Runs = 0;
};

// The journal line of a job, with its line end.
std::string ExactJournalLineText(int32_t n, const ExactJournalLine& line);

// The complete lines for side n in one journal's text, by job; torn or foreign
// lines are skipped.
void ReadExactJournalText(std::string_view text, int32_t n,
                          std::map<uint64_t, ExactJournalLine>& lines);

// Every complete line for side n in the folder's journals.
std::map<uint64_t, ExactJournalLine> ReadExactJournals(const std::string& dir, int32_t n);

struct JournaledSearchResult {
    ExactSearchResult Search; // over the whole part, journal included
    uint64_t JobsFromJournal = 0;
    std::string Error; // not empty: the journal could not be kept (Dutch)
};

// Runs the part the options name, skipping the jobs the folder's journals
// hold and journalling every job it finishes. The result is the one an
// uninterrupted search of the part gives: the longest run over all its jobs,
// the first in job order, with its witness.
JournaledSearchResult RunJournaledExactSearch(ExactSearchOptions options, const std::string& dir);
