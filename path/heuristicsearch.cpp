#include "path/heuristicsearch.h"

#include "path/beamsearch.h"
#include "path/faststep.h"

#include <algorithm>
#include <array>
#include <climits>
#include <chrono>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Up to this side the exact search ends within seconds.
constexpr int32_t MaxSideForExactJobs = 7;

// The beam search's first width, and the memory its widest beam may take.
constexpr int32_t MinBeamWidth = 256;
constexpr std::size_t BeamMemory = std::size_t{512} << 20;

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
        PathWitness w;
        w.N = c.Board.Side();
        w.Board = c.Board.ToArray();
        w.InitX = c.X;
        w.InitY = c.Y;
        w.InitO = c.O;
        w.Length = c.Length;
        Offer(w);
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
        m_length.store(m_best.Length, std::memory_order_relaxed);
        if (m_options.Improved) {
            m_options.Improved(m_best,
                               std::chrono::duration<double>(Clock::now() - m_start).count());
        }
    }

    PathWitness Best() {
        const std::lock_guard lock(m_mutex);
        return m_best;
    }

  private:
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
    Clock::time_point End; // the deadline, for a worker that reads the clock itself
    BestKeeper& Keeper;
    std::atomic<bool>& Done;
    std::atomic<bool>& Proven;
};

template <typename Worker>
HeuristicResult RunThreads(const HeuristicOptions& options, int32_t workers, Worker work) {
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
        const int32_t count = std::max(1, workers);
        running.store(count);
        for (int32_t t = 0; t < count; ++t) {
            try {
                threads.emplace_back([&, t] {
                    std::mt19937_64 rng(options.Seed * 0x9E3779B97F4A7C15ULL + uint64_t(t) + 1);
                    Deadline deadline(options, start, done);
                    WorkerContext context{t,      rng,  deadline, EndOf(options, start),
                                          keeper, done, proven};
                    runs.fetch_add(work(context));
                    running.fetch_sub(1);
                });
            } catch (const std::system_error&) {
                // The system gives no more threads: the search goes on with
                // those it has, if it has any.
                if (t == 0) {
                    throw;
                }
                running.fetch_sub(count - t);
                break;
            }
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
    const ExactSearchResult result = RunExactSearch(exact);
    if (result.Complete) {
        context.Proven.store(true);
        context.Done.store(true);
    }
    return result.Runs;
}

// A beam widens only while the wider one would leave time for this many of
// its width (itself included).
constexpr double WidenWhileRoomFor = 4;

// A repeated beam's scoring: a jitter of up to 15 moves on each child, and up
// to three times the side's weight on the centre, drawn from r. On side 25
// single beams of width 65536 so scored found from about 18 000 to 20 700
// moves, and no one scoring did best for every seed.
void VaryScore(BeamOptions& beam, uint64_t r) {
    static constexpr std::array<int32_t, 6> Jitters = {0, 1, 2, 4, 8, 16};
    static constexpr std::array<int32_t, 5> WeightTenths = {10, 10, 15, 20, 30};
    beam.Jitter = Jitters[r % Jitters.size()];
    beam.CentreWeight =
        (BeamCentreWeight(beam.N) * WeightTenths[(r >> 8) % WeightTenths.size()] + 5) / 10;
}

// Beams of growing width (see beamsearch.h), as long as the time lasts. A
// beam widens only while the wider one leaves time for about three more of
// its width; from then on every beam has that width and scores its runs a
// little differently (a random jitter, another weight on the centre). A beam
// of one width keeps much the same runs whatever its seed (on side 25, six
// beams of width 131072 with six seeds all ended at 18 561), so repeating it
// unchanged finds little, and a beam twice as wide is not reliably better than
// the best of two different ones. A beam that drops nothing has searched
// everything: its best is the maximum.
uint64_t BeamWorker(const HeuristicOptions& options, WorkerContext& context, int32_t threads) {
    const Clock::time_point end = context.End;
    const auto timeIsUp = [&] {
        return context.Done.load() || Clock::now() >= end ||
               (options.Stop != nullptr && options.Stop->load());
    };
    // The widest beam that fits in the memory.
    int32_t widest = MinBeamWidth;
    int32_t tooWide = INT32_MAX / 2;
    while (tooWide - widest > 1) {
        const int32_t middle = widest + (tooWide - widest) / 2;
        (BeamBytes(options.N, middle) <= BeamMemory ? widest : tooWide) = middle;
    }
    int32_t width = MinBeamWidth;
    bool varied = false;
    uint64_t runs = 0;
    while (!timeIsUp()) {
        BeamOptions beam;
        beam.N = options.N;
        beam.Width = width;
        beam.Threads = threads;
        beam.Seed = context.Rng();
        if (varied) {
            VaryScore(beam, context.Rng());
        }
        beam.ShouldStop = timeIsUp;
        beam.Improved = [&](const PathWitness& w) { context.Keeper.Offer(w); };
        const Clock::time_point start = Clock::now();
        BeamResult result;
        try {
            result = RunBeamSearch(beam);
        } catch (const std::bad_alloc&) {
            // Less memory than the width needs: narrower beams from now on,
            // and none at all when even the narrowest does not fit.
            if (width <= MinBeamWidth) {
                break;
            }
            widest = std::max(MinBeamWidth, width / 2);
            width = widest;
            continue;
        }
        runs += result.Runs;
        if (result.Complete) {
            context.Proven.store(true);
            context.Done.store(true);
            break;
        }
        if (result.Stopped) {
            break;
        }
        // A beam's time grows about linearly with its width.
        const double took =
            std::max(1e-6, std::chrono::duration<double>(Clock::now() - start).count());
        const double left = std::chrono::duration<double>(end - Clock::now()).count();
        const double fits = 0.9 * double(width) * left / took;
        // Four or two times as wide while that leaves room for more of it;
        // the widths stay on one ladder, so that a faster or slower machine
        // mostly runs the same beams (a beam of a given width, seed and
        // scoring always gives the same run). Only when not even this width
        // fits does the last beam get the width that fits.
        double next = std::min(double(width), fits);
        for (const double factor : {4.0, 2.0}) {
            if (factor * width * WidenWhileRoomFor <= fits) {
                next = factor * width;
                break;
            }
        }
        const int32_t nextWidth = int32_t(std::clamp(next, double(MinBeamWidth), double(widest)));
        varied = nextWidth <= width;
        width = nextWidth;
    }
    return runs;
}

} // namespace

HeuristicResult RunHeuristicSearch(const HeuristicOptions& options) {
    const int32_t threads = std::max(1, options.Threads);
    // Up to side 7 one thread proves the maximum with the exact search within
    // seconds, and the beam gets the other threads; beyond, the beam gets all.
    const bool exact = options.N <= MaxSideForExactJobs;
    const int32_t beamThreads = exact ? threads - 1 : threads;
    return RunThreads(options, exact && beamThreads > 0 ? 2 : 1, [&](WorkerContext& context) {
        if (exact && context.Thread == 0) {
            return ExactJobsWorker(options, context);
        }
        return BeamWorker(options, context, beamThreads);
    });
}

HeuristicResult RunRandomRestarts(const HeuristicOptions& options) {
    return RunThreads(options, std::max(1, options.Threads), [&](WorkerContext& context) {
        return RandomRestartWorker(options, context);
    });
}
