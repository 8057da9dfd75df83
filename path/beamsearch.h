#pragma once

#include "path/exactsearch.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// A beam search through the exact search's tree of choices: every start on
// the top row's left half heading down, and a colour picked for each cell
// when the car first reads it. Level k of the tree holds the runs that have
// read k cells and are still on the board; of those the search keeps only
// the Width with the highest score (ties broken by a hash of Seed), and
// expands only them. The runs that leave the board on the way are its
// results. The score is the moves made so far, and on sides above 12 also
// the car's distance from the border, each cell of it worth N - 12 moves
// (BeamCentreWeight); a beam may weigh that otherwise, and add a random
// jitter, so that beams of one width keep other runs.
//
// Why this finds long runs: a run's moves at a given number of read cells
// say how much it has reused the cells it knows, and the long runs keep
// doing that; a prefix that has made few moves for its cells rarely catches
// up. With a width larger than any level the search keeps everything: it is
// then the exact search, and Complete says so.

struct BeamOptions {
    int32_t N = 8;       // 4..25
    int32_t Width = 1;   // >= 1: runs kept per level
    int32_t Threads = 1; // >= 1: threads sharing each level
    uint64_t Seed = 1;
    // Moves a cell of distance from the border is worth; below 0 the side's
    // own (BeamCentreWeight).
    int32_t CentreWeight = -1;
    // Each child's score gets a number from 0 to Jitter - 1 added, drawn
    // from a hash of Seed: 0 and 1 add nothing.
    int32_t Jitter = 0;
    // Asked once per level; true ends the search there.
    std::function<bool()> ShouldStop;
    // Called, never two at once, with each run longer than any before in
    // this search.
    std::function<void(const PathWitness&)> Improved;
};

struct BeamResult {
    PathWitness Best;      // Length -1 when stopped before any run ended
    uint64_t Runs = 0;     // runs that left the board (leaves reached)
    bool Complete = false; // ran to the end without dropping a run: Best is the maximum
    bool Stopped = false;  // ShouldStop ended it
};

BeamResult RunBeamSearch(const BeamOptions& options);

// What a cell of distance from the border is worth on side n, in moves,
// unless a beam says otherwise.
int32_t BeamCentreWeight(int32_t n);

// The memory a beam of this width needs on side n, in bytes.
std::size_t BeamBytes(int32_t n, int32_t width);
