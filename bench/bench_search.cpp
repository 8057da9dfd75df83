// Steps per second of the search's fast step, of the window's PathStep and of
// a plain branchless C-style loop, over the same random boards in one run, and
// the ratio fast / plain. Then the exact search itself on one thread, in both
// its walks (the byte board, the reference, and the board in registers): the
// whole of N = 7, N = 8 estimated from a sample of its parts, and fixed jobs
// of N = 9 and N = 10 in runs per processor-second.
#include "base/state.h"
#include "path/exactsearch.h"
#include "path/faststep.h"
#include "path/pathstep.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Start {
    int n;
    int x;
    int y;
    int o;
};

// Boards of every side, some mostly purple, some mostly red, starts on the
// board. Every variant runs each board from its start again and again on the
// board the previous run left, so they all see the same sequence of boards
// (they agree move by move) and no copying is timed.
struct Boards {
    std::vector<Start> starts;
    std::vector<TLLArray> boards;
    Boards() {
        std::mt19937 rng(2012);
        for (int i = 0; i < 256; ++i) {
            const int n = 4 + int(rng() % unsigned(LargeSize - 3));
            const int redPercent = int(rng() % 101);
            TLLArray b{};
            for (int x = 1; x <= n; ++x)
                for (int y = 1; y <= n; ++y)
                    b[x][y] = int(rng() % 100) < redPercent ? 1 : 0;
            boards.push_back(b);
            starts.push_back(Start{n, 1 + int(rng() % unsigned(n)), 1 + int(rng() % unsigned(n)),
                                   1 + int(rng() % 4)});
        }
    }
};

const Boards& TheBoards() {
    static const Boards boards;
    return boards;
}

template <bool Branchless> void RunFastBoards(benchmark::State& state) {
    const Boards& all = TheBoards();
    std::vector<FastBoard> boards;
    for (std::size_t i = 0; i < all.boards.size(); ++i) {
        boards.emplace_back(all.starts[i].n);
        boards.back().Load(all.boards[i]);
    }
    long long steps = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < boards.size(); ++i) {
            const Start& s = all.starts[i];
            steps += (Branchless ? boards[i].Run(s.x, s.y, s.o)
                                 : boards[i].RunWithBranches(s.x, s.y, s.o)) +
                     1;
        }
    }
    benchmark::DoNotOptimize(steps);
    state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}

void FastStep(benchmark::State& state) {
    RunFastBoards<true>(state);
}

// For comparison: the form the local search uses, which pays for its branch
// on boards like these.
void FastStepWithBranches(benchmark::State& state) {
    RunFastBoards<false>(state);
}

void WindowPathStep(benchmark::State& state) {
    const Boards& all = TheBoards();
    std::vector<std::unique_ptr<ProgramState>> states;
    for (std::size_t i = 0; i < all.boards.size(); ++i) {
        auto s = std::make_unique<ProgramState>();
        SetStartValues(*s);
        s->GameNSize = all.starts[i].n;
        s->PixellArray = all.boards[i];
        states.push_back(std::move(s));
    }
    long long steps = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            ProgramState& s = *states[i];
            const Start& st = all.starts[i];
            s.NewX = st.x;
            s.NewY = st.y;
            s.NewO = st.o;
            s.PC = 0;
            s.GameStatus = G23;
            while (PathStep(s) == StepResult::Moved) {
            }
            steps += s.PC + 1;
        }
    }
    benchmark::DoNotOptimize(steps);
    state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}

// What one would write in plain C: a 2-D array, a turn by arithmetic on the
// direction, a table of moves and a bounds test.
int PlainRun(int (*cells)[LargeSize + 2], int n, int x, int y, int d) {
    static const int dx[4] = {-1, 0, 1, 0};
    static const int dy[4] = {0, -1, 0, 1};
    int moves = 0;
    for (;;) {
        const int v = cells[x][y];
        const int nd = (d + 1 + 2 * v) & 3;
        const int nx = x + dx[nd];
        const int ny = y + dy[nd];
        if ((unsigned(nx - 1) >= unsigned(n)) | (unsigned(ny - 1) >= unsigned(n)))
            return moves;
        cells[x][y] = v ^ 1;
        x = nx;
        y = ny;
        d = nd;
        ++moves;
    }
}

void PlainLoop(benchmark::State& state) {
    const Boards& all = TheBoards();
    std::vector<TLLArray> boards = all.boards;
    long long steps = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < boards.size(); ++i) {
            const Start& s = all.starts[i];
            // Directions 0..3 are left, up, right, down: the program's 1..4 less one.
            steps += PlainRun(reinterpret_cast<int(*)[LargeSize + 2]>(boards[i].data()), s.n, s.x,
                              s.y, s.o - 1) +
                     1;
        }
    }
    benchmark::DoNotOptimize(steps);
    state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}

// Keeps the steps per second of every benchmark for the ratio at the end.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> rates;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("steps");
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
    }
};

struct ExactTiming {
    double seconds = 0;
    uint64_t runs = 0;
    int32_t longest = -1;
};

// Processor time of one thread for part k of m of the exact search.
ExactTiming TimeExact(int n, ExactWalk walk, int k, int m) {
    ExactSearchOptions options;
    options.N = n;
    options.Walk = walk;
    options.Threads = 1;
    options.Shard = k;
    options.ShardCount = m;
    const std::clock_t cpuStart = std::clock();
    const ExactSearchResult result = RunExactSearch(options);
    ExactTiming t;
    t.seconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    t.runs = result.Runs;
    t.longest = result.Best.Length;
    return t;
}

void ReportExactSearch() {
    std::printf("\nexact search, one thread, processor seconds:\n");
    struct Walk {
        ExactWalk walk;
        const char* name;
    };
    const Walk walks[] = {
        {ExactWalk::Bytes, "byte board (the reference)"},
        {ExactWalk::Bits, "board in registers (one word a plane)"},
    };
    double base = 0;
    for (const Walk& w : walks) {
        const ExactTiming t = TimeExact(7, w.walk, 1, 1);
        if (base == 0)
            base = t.seconds;
        std::printf("  N = 7, %-38s %7.2f s  %6.1f M runs/s  maximum %d  (%.2f x the byte board)\n",
                    w.name, t.seconds, double(t.runs) / t.seconds / 1e6, t.longest,
                    t.seconds / base);
    }
    // Parts spread over the whole order, since job sizes drift along it.
    const int sample[] = {1, 334, 667};
    double bytes = 0;
    for (int i = 0; i < 2; ++i) {
        double seconds = 0;
        for (const int k : sample)
            seconds += TimeExact(8, walks[i].walk, k, 1000).seconds;
        if (i == 0)
            bytes = seconds;
        std::printf("  N = 8, %-38s estimated %.2f processor hours (from parts 1, 334, 667 of "
                    "1000: %.1f s; %.2f x the byte board)\n",
                    walks[i].name, seconds * 1000.0 / 3.0 / 3600.0, seconds, seconds / bytes);
    }
    // Fixed jobs on one thread: for N = 9 two whole jobs of a few seconds
    // (run alone they are --shard 91206/127971 and 92163/127971), for N = 10,
    // whose jobs take hours, the first 2^27 runs of two jobs (both walks
    // stop after the same runs).
    struct Jobs {
        int n;
        std::vector<uint64_t> numbers;
        uint64_t maxRuns;
    };
    const Jobs fixed[] = {{9, {91205, 92162}, UINT64_MAX},
                          {10, {112000, 119310}, uint64_t{1} << 27}};
    const Walk registers[] = {
        {ExactWalk::Bytes, "byte board (the reference)"},
        {ExactWalk::Bits, "board in registers (two words a plane)"},
    };
    for (const Jobs& jobs : fixed) {
        const std::vector<ExactJob> all = ExactSearchJobs(jobs.n);
        ExactTiming byteJobs;
        for (const Walk& w : registers) {
            ExactTiming sum;
            for (const uint64_t job : jobs.numbers) {
                const std::clock_t cpuStart = std::clock();
                const ExactSubtree walked =
                    WalkExactNode(jobs.n, all[job], w.walk, nullptr, jobs.maxRuns);
                sum.seconds += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
                sum.runs += walked.Runs;
                sum.longest = std::max(sum.longest, walked.Best.Length);
            }
            if (w.walk == ExactWalk::Bytes)
                byteJobs = sum;
            std::printf("  N = %d, %-38s %6.2f s  %6.1f M runs/s  longest %d  runs %llu  (%.2f x "
                        "the byte board's speed%s)\n",
                        jobs.n, w.name, sum.seconds, double(sum.runs) / sum.seconds / 1e6,
                        sum.longest, static_cast<unsigned long long>(sum.runs),
                        byteJobs.seconds / sum.seconds,
                        sum.runs == byteJobs.runs && sum.longest == byteJobs.longest
                            ? ""
                            : ", NOT THE SAME RUNS");
        }
    }
}

} // namespace

BENCHMARK(FastStep)->MinTime(1.0);
BENCHMARK(FastStepWithBranches)->MinTime(1.0);
BENCHMARK(WindowPathStep)->MinTime(1.0);
BENCHMARK(PlainLoop)->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double fast = reporter.rates["FastStep/min_time:1.000"];
    const double window = reporter.rates["WindowPathStep/min_time:1.000"];
    const double plain = reporter.rates["PlainLoop/min_time:1.000"];
    const double branching = reporter.rates["FastStepWithBranches/min_time:1.000"];
    if (fast > 0 && plain > 0) {
        std::printf("\nmillion steps per second: fast %.1f (with branches %.1f), PathStep %.1f, "
                    "plain loop %.1f\n",
                    fast / 1e6, branching / 1e6, window / 1e6, plain / 1e6);
        std::printf("ratio fast / plain: %.2f (PathStep / plain: %.2f)\n", fast / plain,
                    window / plain);
    }
    ReportExactSearch();
    benchmark::Shutdown();
    return 0;
}
