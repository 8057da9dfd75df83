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

// Simulated annealing over start boards and starts. A move flips the colour of
// a cell the car reads, mostly one it first reads late in the run, so that the
// long beginning of a good run is kept and only its end changes; now and then
// the start moves. A trial restarts the run from a snapshot taken just before
// the first cell it changed, so it costs little more than the end it drives.
// Each thread cools from hot to cold again and again, and starts each round
// from the best it has seen, now and then from the best of all threads.
//
// Up to side 8 one thread instead walks the exact search's jobs in a random
// order, which there finds longer runs than annealing does; when it has done
// every job the maximum is proven and the search ends early.
HeuristicResult RunHeuristicSearch(const HeuristicOptions& options);

// The yardstick: random boards, each tried from every start cell and
// direction, best kept.
HeuristicResult RunRandomRestarts(const HeuristicOptions& options);
