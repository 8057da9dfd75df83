// For each board side, the anytime search (beam searches; up to side 7 also
// the exact search) against plain random restarts
// (random board, best of every start cell and direction) with the same time
// and threads, and the ratio of their best lengths.
//
//   bench-heuristic [--seconds S] [--threads T] [--sizes A..B] [--seeds K]
//
// Defaults: 10 s per search (so 20 s per side), 2 threads, sides 8..25, one
// seed. The search's seed is the side; with --seeds K it runs K times, with
// seeds N, N + 1, ..., and the line also gives the mean, least and most of
// those K: one run is one draw, and on large sides two runs of the same
// search easily differ by 3 %.
#include "path/heuristicsearch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ParseSizes(const char* text, int& low, int& high) {
    return std::sscanf(text, "%d..%d", &low, &high) == 2 && low >= 4 && high <= 25 && low <= high;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int threads = 2;
    int low = 8;
    int high = 25;
    int seeds = 1;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--threads") == 0 && hasValue) {
            threads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--seeds") == 0 && hasValue) {
            seeds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--sizes") == 0 && hasValue &&
                   ParseSizes(argv[i + 1], low, high)) {
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds S] [--threads T] [--sizes A..B] [--seeds K]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!(seconds > 0) || threads < 1 || seeds < 1) {
        std::fprintf(stderr, "seconds, threads and seeds must be positive\n");
        return 2;
    }
    std::printf("bench-heuristic: %g s per search, %d threads, sides %d..%d, %d seed%s\n", seconds,
                threads, low, high, seeds, seeds == 1 ? "" : "s");
    std::printf("%4s %10s %10s %7s %14s %14s", "N", "search", "random", "ratio", "runs search",
                "runs random");
    if (seeds > 1) {
        std::printf(" %9s %7s %7s", "mean", "least", "most");
    }
    std::printf("\n");
    double worst = 1e9;
    for (int n = low; n <= high; ++n) {
        HeuristicOptions options;
        options.N = n;
        options.Threads = threads;
        options.Seed = uint64_t(n);
        options.Seconds = seconds;
        const HeuristicResult search = RunHeuristicSearch(options);
        const HeuristicResult random = RunRandomRestarts(options);
        const double ratio = double(search.Best.Length) / double(std::max(1, random.Best.Length));
        worst = std::min(worst, ratio);
        std::printf("%4d %10d %10d %7.2f %14llu %14llu", n, search.Best.Length, random.Best.Length,
                    ratio, (unsigned long long)search.Runs, (unsigned long long)random.Runs);
        if (seeds > 1) {
            double sum = search.Best.Length;
            int least = search.Best.Length;
            int most = search.Best.Length;
            for (int k = 1; k < seeds; ++k) {
                options.Seed = uint64_t(n + k);
                const int length = RunHeuristicSearch(options).Best.Length;
                sum += length;
                least = std::min(least, length);
                most = std::max(most, length);
            }
            std::printf(" %9.1f %7d %7d", sum / seeds, least, most);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("smallest ratio: %.2f\n", worst);
    return 0;
}
