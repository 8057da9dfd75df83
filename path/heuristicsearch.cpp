#include "path/heuristicsearch.h"

#include "path/faststep.h"

#include <algorithm>
#include <array>
#include <climits>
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

// The run of the current candidate, kept so that a trial can skip what it
// shares with it. A cell the car first reads at move t has not changed before
// t, so flipping it in the start board leaves moves 0..t-1 as they were: the
// trial starts from the last snapshot at or before t, with the cell flipped
// there too, instead of from move 0.
class RunTrace {
  public:
    static constexpr int32_t Unread = INT32_MAX;

    explicit RunTrace(int32_t n)
        : m_firstRead(static_cast<std::size_t>(FastBoard::MaxWidth * (FastBoard::MaxWidth + 2)),
                      Unread),
          m_scratch(n) {}

    // Drives c's run from its start, recording everything.
    int32_t Trace(const Candidate& c) {
        for (const int32_t cell : m_order) {
            m_firstRead[static_cast<std::size_t>(cell)] = Unread;
        }
        m_order.clear();
        // About 256 snapshots a run: restoring one is a copy of under a
        // kilobyte, much less than the moves it saves.
        m_every = std::max<int32_t>(16, c.Length / 256 + 1);
        m_scratch = c.Board;
        const FastCar car = m_scratch.PlaceCar(c.X, c.Y, c.O);
        return RecordFrom(car, 0);
    }

    // After the trial has become the current candidate by flipping cells first read
    // at `from` or later: the record up to the snapshot before `from` holds,
    // so only the rest is driven again.
    int32_t Retrace(const int32_t* flipped, int32_t flips, int32_t from) {
        const int32_t snap = from / m_every;
        const int32_t time = snap * m_every;
        std::size_t keep = m_order.size();
        while (keep > 0 && m_firstRead[static_cast<std::size_t>(m_order[keep - 1])] >= time) {
            --keep;
            m_firstRead[static_cast<std::size_t>(m_order[keep])] = Unread;
        }
        m_order.resize(keep);
        // The flipped cells still hold their start value in every snapshot up
        // to `from`: the earlier snapshots are the new run's once they flip.
        for (int32_t s = 0; s <= snap; ++s) {
            uint8_t* cells = m_boards[static_cast<std::size_t>(s)].Cells();
            for (int32_t f = 0; f < flips; ++f) {
                cells[flipped[f]] ^= 1;
            }
        }
        m_scratch = m_boards[static_cast<std::size_t>(snap)];
        return RecordFrom(m_cars[static_cast<std::size_t>(snap)], time);
    }

    // The length of the current run with `flipped` cells of its start board
    // flipped (each one the car reads; a cell may appear twice), and the
    // first move that can differ.
    int32_t Evaluate(const int32_t* flipped, int32_t flips, int32_t& from) {
        from = Unread;
        for (int32_t f = 0; f < flips; ++f) {
            from = std::min(from, FirstRead(flipped[f]));
        }
        const int32_t snap = from / m_every;
        m_scratch = m_boards[static_cast<std::size_t>(snap)];
        for (int32_t f = 0; f < flips; ++f) {
            m_scratch.Cells()[flipped[f]] ^= 1;
        }
        FastCar car = m_cars[static_cast<std::size_t>(snap)];
        return snap * m_every + m_scratch.RunWithBranches(car);
    }

    int32_t FirstRead(int32_t cell) const { return m_firstRead[static_cast<std::size_t>(cell)]; }
    // The cells in the order the car first reads them.
    const std::vector<int32_t>& Order() const { return m_order; }

  private:
    int32_t RecordFrom(FastCar car, int32_t moves) {
        for (;;) {
            if (moves % m_every == 0) {
                const std::size_t snap = static_cast<std::size_t>(moves / m_every);
                if (m_boards.size() <= snap) {
                    m_boards.resize(snap + 1, m_scratch);
                    m_cars.resize(snap + 1);
                }
                m_boards[snap] = m_scratch;
                m_cars[snap] = car;
            }
            int32_t& first = m_firstRead[static_cast<std::size_t>(car.Cell)];
            if (first == Unread) {
                first = moves;
                m_order.push_back(car.Cell);
            }
            if (!m_scratch.Step(car)) {
                return moves;
            }
            ++moves;
        }
    }

    int32_t m_every = 16;
    std::vector<FastBoard> m_boards;
    std::vector<FastCar> m_cars;
    std::vector<int32_t> m_order;
    std::vector<int32_t> m_firstRead;
    FastBoard m_scratch;
};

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
    RunTrace trace(n);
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

    // One round cools from a temperature that accepts losing a good share of
    // the run to one that accepts nothing worse. A trial costs about the same
    // on every side (it drives only the end of the run), a round a few
    // seconds; slower cooling than that finds longer runs.
    constexpr int32_t RoundMoves = 2000000;
    std::array<int32_t, 3> flipped{};
    while (!deadline.Passed()) {
        // Now and then a round starts from the best of all threads, so that a
        // thread stuck on a poorer run (or beside the exact search's jobs)
        // works on the better one.
        if (keeper.Length() > best.Length && below(2) == 0) {
            const PathWitness shared = keeper.Best();
            if (shared.Length > best.Length && shared.InitX >= 1 && shared.InitX <= n &&
                shared.InitY >= 1 && shared.InitY <= n) {
                best.Board.Load(shared.Board);
                best.X = shared.InitX;
                best.Y = shared.InitY;
                best.O = shared.InitO;
                best.Length = Evaluate(best, scratch);
                ++runs;
            }
        }
        current = best;
        trace.Trace(current);
        const double hot = 2.0 + best.Length / 40.0;
        for (int32_t move = 0; move < RoundMoves && !deadline.Passed(); ++move) {
            const double temperature = hot * (1.0 - double(move) / RoundMoves) + 0.05;
            trial = current;
            const int32_t kind = below(100);
            int32_t flips = 0;
            int32_t from = 0;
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
                trial.Length = Evaluate(trial, scratch);
            } else {
                // Flip cells the car reads; late ones keep more of the run.
                flips = kind < 90 ? 1 : 2 + below(2);
                const std::vector<int32_t>& order = trace.Order();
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
                    flipped[static_cast<std::size_t>(f)] = order[static_cast<std::size_t>(k)];
                    trial.Board.Cells()[flipped[static_cast<std::size_t>(f)]] ^= 1;
                }
                trial.Length = trace.Evaluate(flipped.data(), flips, from);
            }
            ++runs;
            const int32_t gain = trial.Length - current.Length;
            if (gain >= 0 || unit(rng) < std::exp(gain / temperature)) {
                std::swap(current, trial);
                if (flips == 0) {
                    trace.Trace(current);
                } else {
                    trace.Retrace(flipped.data(), flips, from);
                }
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
