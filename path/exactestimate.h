#pragma once

#include <atomic>
#include <cstdint>

// What the exact search for side n would cost, found without walking it: the
// number of runs (leaves of its tree, see exactsearch.h) and the processor
// time of the whole search on this machine.
//
// The runs come from samples of the tree, each an unbiased estimate, whose
// mean and spread are reported. A sample goes down the tree level by level
// (a level: the runs that have read that many cells) with a population of at
// most Population runs: every run of the population gets both colours on the
// cell it stands on and drives on to its next unread cell or off the board;
// of the children still on the board a uniform random choice of Population
// goes on. The number of runs on a level is estimated as the number on the
// level above times the children per run, and every child that left the
// board counts with that weight. With a population of 1 this is Knuth's
// estimate for backtrack trees (one random path down, each leaf counting 2
// to the power of its depth). A population follows the subtrees that keep
// growing ("go with the winners"); the estimate stays unbiased, and for the
// same time its standard error is 1.2 times smaller on side 8 and 1.45 times
// on side 10 than the single path's. A level with fewer children than
// Population keeps all of them, so small sides are counted exactly.
//
// The time is the runs divided by the speed of the search's own walk on this
// machine, measured on subtrees the samples chose, each weighted by the
// nodes of its level that it stands for.

struct ExactEstimateOptions {
    int32_t N = 4; // 4..25
    uint64_t Seed = 1;
    // Wall-clock budget for the samples and the timing together.
    double Seconds = 10;
    // > 0: exactly this many samples, whatever the time; the same seed then
    // gives the same estimate on any number of threads.
    int32_t Samples = 0;
    // Runs kept per level in a sample; 0 chooses by side.
    int32_t Population = 0;
    int32_t Threads = 1;
    // Whether to measure the walk's speed (a share of the time budget).
    bool TimeWalk = true;
    // Set from elsewhere (a signal) to end early with the samples so far.
    const std::atomic<bool>* Stop = nullptr;
};

struct ExactEstimate {
    int32_t Samples = 0;
    double Runs = 0;      // mean over the samples
    double RunsError = 0; // standard error of that mean (0 when counted exactly)
    bool Exact = false;   // every level kept all its runs: Runs is the count
    // Runs per processor-second of one thread of the search's walk; 0 when
    // not measured.
    double RunsPerSecond = 0;
    double RunsPerSecondError = 0;
    int32_t TimedSubtrees = 0; // subtrees walked to measure the speed
    int32_t TimedDepth = 0;    // their depth: cells read at their root
    // Processor time of the whole search, and its standard error (from both
    // the runs and the speed).
    double Seconds = 0;
    double SecondsError = 0;
    // 95% intervals: the mean plus or minus Student's t for the samples'
    // degrees of freedom times the standard error (a few samples spread
    // widely, so two samples give a wide interval, not a 1.96 one), never
    // below 0. Low == High == the value when counted exactly.
    double RunsLow = 0;
    double RunsHigh = 0;
    double SecondsLow = 0;
    double SecondsHigh = 0;
    uint64_t Jobs = 0; // of the whole search, as --shard counts them
    bool Stopped = false;
};

ExactEstimate EstimateExactSearch(const ExactEstimateOptions& options);

// The two-sided 95% quantile of Student's t with `degrees` degrees of
// freedom (>= 1): 12.71 for 1, 2.09 for 20, towards 1.96 for many.
double StudentT95(int32_t degrees);

// How many parts (--shard K/M) make each part take about partSeconds of one
// processor: at least 1, at most one job per part.
uint64_t SuggestedPartCount(const ExactEstimate& estimate, double partSeconds);
