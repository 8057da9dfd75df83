#pragma once

#include "base/state.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// A start that gives a path length: what a start-data file holds. The board
// covers 1..N (0 or 1), the start cell lies on the board.
struct PathWitness {
    int32_t N = 4;
    TLLArray Board{};
    int32_t InitX = 1;
    int32_t InitY = 1;
    int32_t InitO = 4;
    int32_t Length = -1; // moves before the car leaves; -1 for no witness
};

// The exact search for the longest run on an N x N board over every start
// board, start cell on the board and direction.
//
// Why it is small enough: the step can be run backwards, and the backward run
// follows the same rule, so the reverse of a longest run enters from outside
// the board; a run that enters through a border cell c heading inwards makes
// one move more than the run started on c with that heading. So only starts on
// the border cells facing inwards count, and by the square's symmetries (a
// mirror image with purple and red exchanged runs the same) only those on the
// top row's left half. The car reads a cell's colour only when it first drives
// onto it, so the search picks that colour there and tries both: the tree of
// choices has one leaf per distinct run.
//
// The tree is cut at a fixed depth into jobs, numbered in a fixed order that
// depends on N only. Part K of M takes the jobs whose number leaves K - 1 when
// divided by M; threads share a part's jobs. The maximum over the parts is the
// maximum, and every part's witness is a run of the length it reports.

enum class ExactWalk {
    // One car, the board held in registers and passed down the recursion:
    // no board copies, and a move is a few register operations instead of a
    // load from memory. Up to N = 8 each plane (colours, cells not read yet)
    // is a 64-bit word, one bit per cell; for N = 9 to 12 the cells are split
    // by checkerboard colour into two words a plane (128-bit words from
    // N = 11). A larger board falls back to Bytes.
    Bits,
    // One car, one byte per cell, a board copy per level of the tree: the
    // walk of sides above 12, and for every side the reference, written
    // plainly, that tests and bench-search hold Bits against job by job.
    Bytes,
};

struct ExactSearchOptions {
    int32_t N = 4;          // 4..25; beyond 8 the search does not end in practice
    int32_t Shard = 1;      // 1..ShardCount
    int32_t ShardCount = 1; // >= 1
    int32_t Threads = 1;    // >= 1
    // Set from elsewhere (a signal) to end the search early.
    const std::atomic<bool>* Stop = nullptr;
    // Called on the calling thread about once a second: jobs done, jobs in
    // this part.
    std::function<void(uint64_t, uint64_t)> Progress;
    // 0: the part's jobs in their fixed order. Otherwise in an order shuffled
    // with this seed, so that a search stopped early has sampled the whole
    // tree instead of its first corner.
    uint64_t Shuffle = 0;
    // Called, never two at once, when a job ends with a run longer than any
    // before in this search.
    std::function<void(const PathWitness&)> Improved;
    // How a thread walks its jobs; every walk gives the same runs, lengths
    // and witnesses.
    ExactWalk Walk = ExactWalk::Bits;
    // Jobs to leave out, by their number in the whole search (0-based, the
    // fixed order): jobs a journal says are done.
    std::function<bool(uint64_t)> SkipJob;
    // Called, never two at once, when a job of this part has been searched to
    // its end: its number in the whole search, its longest run (Length -1 when
    // it has none) and its runs. Returning false stops the search.
    std::function<bool(uint64_t, const PathWitness&, uint64_t)> JobFinished;
};

struct ExactSearchResult {
    bool Complete = false; // false when stopped before every job was done
    PathWitness Best;      // the longest run of this part, its first in job order
    uint64_t Jobs = 0;     // jobs in this part
    uint64_t Runs = 0;     // distinct runs examined (leaves of the tree)
};

ExactSearchResult RunExactSearch(const ExactSearchOptions& options);

// Number of jobs in the whole search for side n (every part together).
uint64_t ExactSearchJobCount(int32_t n);

// One job: a start on the top row heading down (x = Entry) and the colours
// picked at the first Depth cells the car reads (bit i for the i-th).
struct ExactJob {
    int32_t Entry = 1;
    int32_t Depth = 0;
    uint64_t Choices = 0;
};

// Every job of side n in the fixed order.
std::vector<ExactJob> ExactSearchJobs(int32_t n);

// Walks the subtree of one node of side n's tree on the calling thread, with
// the walk the search uses: the node a job names, or any deeper one (Depth up
// to 64, choices that lead to a cell not read yet). Its runs, or those walked
// until stop was set; complete says which.
uint64_t WalkExactSubtree(int32_t n, const ExactJob& node, const std::atomic<bool>* stop,
                          bool& complete);

struct ExactSubtree {
    uint64_t Runs = 0;
    PathWitness Best; // its longest run, the first in the walk's order
    bool Complete = false;
};

// The same, with the walk given, and the subtree's longest run. The walk
// also stops, incomplete, soon after maxRuns runs (at most 65536 more).
ExactSubtree WalkExactNode(int32_t n, const ExactJob& node, ExactWalk walk,
                           const std::atomic<bool>* stop = nullptr, uint64_t maxRuns = UINT64_MAX);
