#pragma once

#include "path/exactsearch.h"

#include <atomic>
#include <cstdint>
#include <functional>

// Anytime searches for long runs on an N x N board, for sides where the exact
// search cannot finish. Both run until the time is up or Stop is set; each
// thread has its own random stream derived from Seed, so a run with one thread
// and a fixed time budget is repeatable up to the timing.

struct HeuristicOptions {
    int32_t N = 8;       // 4..25
    int32_t Threads = 1; // >= 1
    uint64_t Seed = 1;
    double Seconds = 60; // wall-clock budget
    const std::atomic<bool>* Stop = nullptr;
    // Called for every new best, lengths strictly rising, never two at once:
    // the witness and the seconds since the start.
    std::function<void(const PathWitness&, double)> Improved;
};

struct HeuristicResult {
    PathWitness Best;
    uint64_t Runs = 0;   // runs of the car made
    bool Proven = false; // every start was covered: Best is the maximum
};

// Beam searches (see beamsearch.h) of growing width, each four or two times
// as wide as the last while time is left for several of the wider one, up to
// the widest that fits in about 512 MB; after that, beams of the same width
// that score their runs a little differently each time. The threads share
// each beam.
//
// Up to side 7 one thread instead runs the exact search, in a random job
// order; it ends within seconds, and then the maximum is proven and the
// search ends early. A beam that never had to drop a run proves it as well.
HeuristicResult RunHeuristicSearch(const HeuristicOptions& options);

// The yardstick: random boards, each tried from every start cell and
// direction, best kept.
HeuristicResult RunRandomRestarts(const HeuristicOptions& options);
