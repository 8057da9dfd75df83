#include "path/heuristicsearch.h"

#include "path/faststep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Beyond this side a single job of the exact search is too large to finish.
constexpr int32_t MaxSideForExactJobs = 8;

// A start board with its start: what the searches move around in.
struct Candidate {
    FastBoard Board;
    int32_t X = 1;
    int32_t Y = 1;
    int32_t O = 1;
    int32_t Length = -1;
    explicit Candidate(int32_t n) : Board(n) {}
};

// Keeps the best over all threads and reports each improvement once.
class BestKeeper {
  public:
    BestKeeper(const HeuristicOptions& options, Clock::time_point start)
        : m_options(options), m_start(start) {}

    int32_t Length() const { return m_length.load(std::memory_order_relaxed); }

    void Offer(const Candidate& c) {
        if (c.Length <= Length()) {
            return;
        }
        const std::lock_guard lock(m_mutex);
        if (c.Length <= m_best.Length) {
            return;
        }
        m_best.N = c.Board.Side();
        m_best.Board = c.Board.ToArray();
        m_best.InitX = c.X;
        m_best.InitY = c.Y;
        m_best.InitO = c.O;
        m_best.Length = c.Length;
        m_length.store(c.Length, std::memory_order_relaxed);
        if (m_options.Improved) {
            m_options.Improved(m_best,
                               std::chrono::duration<double>(Clock::now() - m_start).count());
        }
    }

    void Offer(const PathWitness& w) {
        if (w.Length <= Length()) {
            return;
        }
        const std::lock_guard lock(m_mutex);
        if (w.Length <= m_best.Length) {
            return;
        }
        m_best = w;
        Report();
    }

    PathWitness Best() {
        const std::lock_guard lock(m_mutex);
        return m_best;
    }

  private:
    // With the lock held.
    void Report() {
        m_length.store(m_best.Length, std::memory_order_relaxed);
        if (m_options.Improved) {
            m_options.Improved(m_best,
                               std::chrono::duration<double>(Clock::now() - m_start).count());
        }
    }

    const HeuristicOptions& m_options;
    Clock::time_point m_start;
    std::mutex m_mutex;
    PathWitness m_best;
    std::atomic<int32_t> m_length{-1};
};

Clock::time_point EndOf(const HeuristicOptions& options, Clock::time_point start) {
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(options.Seconds));
}

// Tells a worker when to stop; looks at the clock only now and then.
class Deadline {
  public:
    Deadline(const HeuristicOptions& options, Clock::time_point start,
             const std::atomic<bool>& done)
        : m_stop(options.Stop), m_done(done), m_end(EndOf(options, start)) {}

    bool Passed() {
        if ((++m_calls & 63) != 0) {
            return m_passed;
        }
        m_passed = m_done.load() || Clock::now() >= m_end || (m_stop != nullptr && m_stop->load());
        return m_passed;
    }

  private:
    const std::atomic<bool>* m_stop;
    const std::atomic<bool>& m_done;
    Clock::time_point m_end;
    uint32_t m_calls = 0;
    bool m_passed = false;
};

// Trials share most of their path with the run before, so the turns are
// predictable: the branching run is the fast one here.
int32_t Evaluate(const Candidate& c, FastBoard& scratch) {
    scratch = c.Board;
    return scratch.RunWithBranches(c.X, c.Y, c.O);
}

// The cells of the board in the order the car first reads them.
void TraceFirstReads(const Candidate& c, FastBoard& scratch, std::vector<int32_t>& order,
                     std::vector<uint32_t>& seen, uint32_t& stamp) {
    ++stamp;
    order.clear();
    scratch = c.Board;
    FastCar car = scratch.PlaceCar(c.X, c.Y, c.O);
    for (;;) {
        uint32_t& mark = seen[static_cast<std::size_t>(car.Cell)];
        if (mark != stamp) {
            mark = stamp;
            order.push_back(car.Cell);
        }
        if (!scratch.Step(car)) {
            break;
        }
    }
}

void RandomBoard(Candidate& c, std::mt19937_64& rng) {
    const int32_t n = c.Board.Side();
    for (int32_t y = 1; y <= n; ++y) {
        uint64_t bits = rng();
        for (int32_t x = 1; x <= n; ++x) {
            c.Board.SetCell(x, y, static_cast<int32_t>(bits & 1));
            bits >>= 1;
        }
    }
}

// What a worker gets: its thread number, its random stream, its deadline, the
// shared best, and a flag that ends every worker (set at the deadline, or by
// a worker that has proven the maximum).
struct WorkerContext {
    int32_t Thread;
    std::mt19937_64& Rng;
    Deadline& Time;
    BestKeeper& Keeper;
    std::atomic<bool>& Done;
    std::atomic<bool>& Proven;
};

template <typename Worker>
HeuristicResult RunThreads(const HeuristicOptions& options, Worker work) {
    const Clock::time_point start = Clock::now();
    BestKeeper keeper(options, start);
    {
        // A witness before any worker starts, so that a search stopped at once
        // still ends with a run (and a file): the all-purple board from the
        // first top cell heading down.
        FastBoard board(options.N);
        PathWitness first;
        first.N = options.N;
        first.InitX = 1;
        first.InitY = 1;
        first.InitO = 4;
        first.Length = board.Run(1, 1, 4);
        keeper.Offer(first);
    }
    std::atomic<uint64_t> runs{0};
    std::atomic<bool> done{false};
    std::atomic<bool> proven{false};
    std::atomic<int32_t> running{0};
    {
        std::vector<std::jthread> threads;
        const int32_t count = std::max(1, options.Threads);
        running.store(count);
        for (int32_t t = 0; t < count; ++t) {
            threads.emplace_back([&, t] {
                std::mt19937_64 rng(options.Seed * 0x9E3779B97F4A7C15ULL + uint64_t(t) + 1);
                Deadline deadline(options, start, done);
                WorkerContext context{t, rng, deadline, keeper, done, proven};
                runs.fetch_add(work(context));
                running.fetch_sub(1);
            });
        }
        // Workers that do not look at the clock themselves (the exact search)
        // learn of the deadline through `done`.
        const Clock::time_point end = EndOf(options, start);
        while (running.load() > 0 && !done.load() && Clock::now() < end &&
               !(options.Stop != nullptr && options.Stop->load())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        done.store(true);
    }
    HeuristicResult result;
    result.Best = keeper.Best();
    result.Runs = runs.load();
    result.Proven = proven.load();
    return result;
}

uint64_t AnnealWorker(const HeuristicOptions& options, WorkerContext& context) {
    std::mt19937_64& rng = context.Rng;
    Deadline& deadline = context.Time;
    BestKeeper& keeper = context.Keeper;
    const int32_t n = options.N;
    FastBoard scratch(n);
    Candidate current(n);
    Candidate trial(n);
    Candidate best(n);
    std::vector<int32_t> order;
    std::vector<uint32_t> seen(
        static_cast<std::size_t>(FastBoard::MaxWidth * (FastBoard::MaxWidth + 2)), 0);
    uint32_t stamp = 0;
    uint64_t runs = 0;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto below = [&](int32_t k) { return static_cast<int32_t>(rng() % uint64_t(k)); };

    RandomBoard(current, rng);
    current.X = 1 + below(n);
    current.Y = 1 + below(n);
    current.O = 1 + below(4);
    current.Length = Evaluate(current, scratch);
    ++runs;
    best = current;
    keeper.Offer(best);
    TraceFirstReads(current, scratch, order, seen, stamp);

    // One round cools from a temperature that accepts losing a good share of
    // the run to one that accepts nothing worse.
    constexpr int32_t RoundMoves = 200000;
    while (!deadline.Passed()) {
        current = best;
        TraceFirstReads(current, scratch, order, seen, stamp);
        const double hot = 2.0 + best.Length / 40.0;
        for (int32_t move = 0; move < RoundMoves && !deadline.Passed(); ++move) {
            const double temperature = hot * (1.0 - double(move) / RoundMoves) + 0.05;
            trial = current;
            const int32_t kind = below(100);
            if (kind < 6) {
                // Move the start: to a neighbour or anywhere.
                if (kind < 3) {
                    trial.X = std::clamp(trial.X + below(3) - 1, 1, n);
                    trial.Y = std::clamp(trial.Y + below(3) - 1, 1, n);
                } else {
                    trial.X = 1 + below(n);
                    trial.Y = 1 + below(n);
                }
                trial.O = 1 + below(4);
            } else {
                // Flip cells the car reads; late ones keep more of the run.
                const int32_t flips = kind < 90 ? 1 : 2 + below(2);
                const int32_t count = static_cast<int32_t>(order.size());
                for (int32_t f = 0; f < flips; ++f) {
                    int32_t k;
                    if (below(2) == 0) {
                        const double u = unit(rng);
                        k = count - 1 -
                            static_cast<int32_t>(-std::log(1.0 - u) * (count / 8.0 + 1));
                        k = std::max(k, 0);
                    } else {
                        k = below(count);
                    }
                    trial.Board.Cells()[order[static_cast<std::size_t>(k)]] ^= 1;
                }
            }
            trial.Length = Evaluate(trial, scratch);
            ++runs;
            const int32_t gain = trial.Length - current.Length;
            if (gain >= 0 || unit(rng) < std::exp(gain / temperature)) {
                std::swap(current, trial);
                TraceFirstReads(current, scratch, order, seen, stamp);
                if (current.Length > best.Length) {
                    best = current;
                    keeper.Offer(best);
                }
            }
        }
    }
    return runs;
}

uint64_t RandomRestartWorker(const HeuristicOptions& options, WorkerContext& context) {
    std::mt19937_64& rng = context.Rng;
    Deadline& deadline = context.Time;
    BestKeeper& keeper = context.Keeper;
    const int32_t n = options.N;
    FastBoard scratch(n);
    Candidate c(n);
    uint64_t runs = 0;
    while (!deadline.Passed()) {
        RandomBoard(c, rng);
        Candidate best(n);
        best.Board = c.Board;
        for (int32_t x = 1; x <= n; ++x) {
            for (int32_t y = 1; y <= n; ++y) {
                for (int32_t o = 1; o <= 4; ++o) {
                    scratch = c.Board;
                    const int32_t length = scratch.Run(x, y, o);
                    ++runs;
                    if (length > best.Length) {
                        best.X = x;
                        best.Y = y;
                        best.O = o;
                        best.Length = length;
                    }
                }
            }
        }
        keeper.Offer(best);
    }
    return runs;
}

// The exact search's jobs in a random order; ends every worker when it has
// done them all, for then its best is the maximum.
uint64_t ExactJobsWorker(const HeuristicOptions& options, WorkerContext& context) {
    ExactSearchOptions exact;
    exact.N = options.N;
    exact.Threads = 1;
    exact.Stop = &context.Done;
    exact.Shuffle = context.Rng() | 1;
    exact.Improved = [&](const PathWitness& w) { context.Keeper.Offer(w); };
    // Up to side 7 the whole search takes seconds and proves the maximum; on 8
    // single jobs may take minutes, so each gets a slice and more are tried.
    exact.RunsPerJob = options.N >= 8 ? (uint64_t{1} << 18) : 0;
    const ExactSearchResult result = RunExactSearch(exact);
    if (result.Complete) {
        context.Proven.store(true);
        context.Done.store(true);
    }
    return result.Runs;
}

} // namespace

HeuristicResult RunHeuristicSearch(const HeuristicOptions& options) {
    return RunThreads(options, [&](WorkerContext& context) {
        if (options.N <= MaxSideForExactJobs && context.Thread == 0) {
            return ExactJobsWorker(options, context);
        }
        return AnnealWorker(options, context);
    });
}

HeuristicResult RunRandomRestarts(const HeuristicOptions& options) {
    return RunThreads(
        options, [&](WorkerContext& context) { return RandomRestartWorker(options, context); });
}
