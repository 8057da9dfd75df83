// For each board side, the anytime search (beam searches; up to side 7 also
// the exact search) against plain random restarts
// (random board, best of every start cell and direction) with the same time
// and threads, and the ratio of their best lengths.
//
//   bench-heuristic [--seconds S] [--threads T] [--sizes A..B]
//
// Defaults: 10 s per search (so 20 s per side), 2 threads, sides 8..25.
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
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--threads") == 0 && hasValue) {
            threads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--sizes") == 0 && hasValue &&
                   ParseSizes(argv[i + 1], low, high)) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--threads T] [--sizes A..B]\n", argv[0]);
            return 2;
        }
    }
    if (!(seconds > 0) || threads < 1) {
        std::fprintf(stderr, "seconds and threads must be positive\n");
        return 2;
    }
    std::printf("bench-heuristic: %.0f s per search, %d threads, sides %d..%d\n", seconds, threads,
                low, high);
    std::printf("%4s %10s %10s %7s %14s %14s\n", "N", "search", "random", "ratio", "runs search",
                "runs random");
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
        std::printf("%4d %10d %10d %7.2f %14llu %14llu\n", n, search.Best.Length,
                    random.Best.Length, ratio, (unsigned long long)search.Runs,
                    (unsigned long long)random.Runs);
        std::fflush(stdout);
    }
    std::printf("smallest ratio: %.2f\n", worst);
    return 0;
}
