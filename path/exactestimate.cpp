#include "path/exactestimate.h"
#include "path/mix.h"

#include "path/exactsearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t Outside = 2; // ring and beyond: moving there ends the run
constexpr uint8_t Unknown = 4; // not read yet

// Deepest node the search's walk can be started on: its choices fit in a
// 64-bit word.
constexpr int32_t MaxFixedDepth = 64;

// Up to side 6 wide enough that no level has to choose: the count is exact
// and takes a fraction of a second. Beyond, 1024 gave about the smallest
// spread for the time on sides 8 to 10 (from 1 to 16384 tried), half the
// variance of Knuth's single path.
int32_t DefaultPopulation(int32_t n) {
    return n <= 6 ? 1 << 17 : 1024;
}

// A run standing on a cell it has not read yet: a node of the tree.
struct Node {
    int32_t Cell = 0;
    int32_t Heading = 0; // index offset of the next move
    int32_t Right = 0;   // the heading after a right turn
    int32_t Moves = 0;
    int32_t Depth = 0; // cells read so far
    int32_t Entry = 1;
    uint64_t Choices = 0; // the colours picked at the first 64 cells read
};

// What one sample found: its estimate of the runs, and level by level the
// estimated nodes and the estimated runs that end among their children.
struct SampleResult {
    double Runs = 0;
    std::vector<double> Nodes;  // by depth: estimated nodes
    std::vector<double> Leaves; // by depth: estimated leaves among the children of that level
    bool Exact = true;          // no level had to choose: Runs is the count
    bool Stopped = false;
};

// Takes samples for one side: one per thread.
class Sampler {
  public:
    explicit Sampler(int32_t n)
        : m_n(n), m_width(n + 2), m_size(std::size_t(m_width) * std::size_t(m_width + 2)) {
        m_initial.assign(m_size, Outside);
        for (int32_t y = 1; y <= n; ++y) {
            for (int32_t x = 1; x <= n; ++x) {
                m_initial[std::size_t(IndexOf(x, y))] = Unknown;
            }
        }
        m_scratch.assign(m_size, 0);
    }

    // One sample with a population of at most k, down to maxDepth (deeper
    // nodes are not expanded: the sample then counts only the leaves above).
    // The population it reached is left for LevelNode, for picking a node.
    SampleResult Sample(int32_t k, uint64_t seed, int32_t maxDepth, const std::atomic<bool>* stop) {
        std::mt19937_64 rng(seed);
        SampleResult result;
        const std::size_t capacity = std::size_t(std::max(k, (m_n + 1) / 2));
        Reserve(m_nodes, m_boards, std::size_t((m_n + 1) / 2));
        // Level 0: the car on each entry cell of the top row's left half,
        // heading down (a right turn from down points left). Counted exactly.
        std::size_t count = 0;
        for (int32_t entry = 1; entry <= (m_n + 1) / 2; ++entry) {
            Node& node = m_nodes[count];
            node = Node{IndexOf(entry, 1), m_width, -1, 0, 0, entry, 0};
            std::memcpy(Board(m_boards, count), m_initial.data(), m_size);
            ++count;
        }
        double weight = double(count); // estimated nodes on this level
        for (int32_t depth = 0; count > 0 && depth < maxDepth; ++depth) {
            if (stop != nullptr && stop->load()) {
                result.Stopped = true;
                break;
            }
            result.Nodes.push_back(weight);
            // A level has at most twice as many children as runs.
            Reserve(m_nextNodes, m_nextBoards, std::min(capacity, 2 * count));
            uint64_t leaves = 0;
            uint64_t children = 0; // children still on the board, seen so far
            std::size_t kept = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const Node& parent = m_nodes[i];
                const bool middle = depth == 0 && parent.Entry == MiddleEntry();
                for (uint8_t colour = 0; colour <= (middle ? 0 : 1); ++colour) {
                    Node child = parent;
                    std::memcpy(m_scratch.data(), Board(m_boards, i), m_size);
                    if (!Drive(m_scratch.data(), child, colour)) {
                        ++leaves;
                        continue;
                    }
                    // A uniform choice of at most k of the children (reservoir).
                    std::size_t slot = kept;
                    if (kept < capacity) {
                        ++kept;
                    } else {
                        slot =
                            std::size_t(std::uniform_int_distribution<uint64_t>(0, children)(rng));
                    }
                    ++children;
                    if (slot < capacity) {
                        m_nextNodes[slot] = child;
                        std::memcpy(Board(m_nextBoards, slot), m_scratch.data(), m_size);
                    }
                }
            }
            if (children > kept) {
                result.Exact = false;
            }
            // Every parent stands for weight / count nodes of its level.
            const double each = weight / double(count);
            result.Leaves.push_back(each * double(leaves));
            result.Runs += each * double(leaves);
            weight = each * double(children);
            count = kept;
            std::swap(m_nodes, m_nextNodes);
            std::swap(m_boards, m_nextBoards);
        }
        m_count = count;
        m_nodeWeight = count > 0 ? weight / double(count) : 0;
        return result;
    }

    // The population left at maxDepth by the last Sample, and how many
    // nodes of that level each of them stands for.
    std::size_t LevelCount() const { return m_count; }
    const Node& LevelNode(std::size_t i) const { return m_nodes[i]; }
    double LevelNodeWeight() const { return m_nodeWeight; }

  private:
    void Reserve(std::vector<Node>& nodes, std::vector<uint8_t>& boards, std::size_t count) const {
        if (nodes.size() < count) {
            nodes.resize(count);
            boards.resize(count * m_size);
        }
    }

    int32_t IndexOf(int32_t x, int32_t y) const { return (y + 1) * m_width + x; }
    int32_t MiddleEntry() const { return m_n % 2 == 1 ? (m_n + 1) / 2 : 0; }
    uint8_t* Board(std::vector<uint8_t>& boards, std::size_t i) const {
        return boards.data() + i * m_size;
    }

    // Gives the node's cell the colour and drives on: false when the car
    // leaves the board, true when it stands on the next unread cell.
    bool Drive(uint8_t* board, Node& node, uint8_t colour) const {
        if (node.Depth < MaxFixedDepth) {
            node.Choices |= uint64_t{colour} << node.Depth;
        }
        ++node.Depth;
        board[node.Cell] = colour;
        int32_t cell = node.Cell;
        int32_t heading = node.Heading;
        int32_t right = node.Right;
        int32_t moves = node.Moves;
        for (;;) {
            const uint8_t value = board[cell];
            if (value & Unknown) {
                node.Cell = cell;
                node.Heading = heading;
                node.Right = right;
                node.Moves = moves;
                return true;
            }
            const bool red = (value & 1) != 0;
            const int32_t newHeading = red ? -right : right;
            const int32_t newRight = red ? heading : -heading;
            const int32_t next = cell + newHeading;
            if (board[next] & Outside) {
                return false;
            }
            board[cell] = value ^ 1;
            cell = next;
            heading = newHeading;
            right = newRight;
            ++moves;
        }
    }

    int32_t m_n;
    int32_t m_width;
    std::size_t m_size;
    std::vector<uint8_t> m_initial;
    std::vector<uint8_t> m_scratch;
    std::vector<Node> m_nodes;
    std::vector<uint8_t> m_boards;
    std::vector<Node> m_nextNodes;
    std::vector<uint8_t> m_nextBoards;
    std::size_t m_count = 0;
    double m_nodeWeight = 0;
};

// Runs work on this many threads (fewer when the system refuses one, the
// calling thread when it refuses all), calling watch about every 10 ms on
// the calling thread until every one has ended.
template <typename Work, typename Watch> void RunThreads(int32_t threads, Work work, Watch watch) {
    std::atomic<int32_t> running{0};
    std::vector<std::jthread> pool;
    for (int32_t t = 0; t < threads; ++t) {
        running.fetch_add(1);
        try {
            pool.emplace_back([&] {
                work();
                running.fetch_sub(1);
            });
        } catch (const std::system_error&) {
            running.fetch_sub(1);
            break;
        }
    }
    if (pool.empty()) {
        work();
        return;
    }
    while (running.load() > 0) {
        watch();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

} // namespace

double StudentT95(int32_t degrees) {
    static constexpr double Table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306,
                                       2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131, 2.120,
                                       2.110,  2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064,
                                       2.060,  2.056, 2.052, 2.048, 2.045, 2.042};
    constexpr int32_t TableSize = int32_t(sizeof(Table) / sizeof(Table[0]));
    if (degrees < 1) {
        return INFINITY;
    }
    if (degrees <= TableSize) {
        return Table[degrees - 1];
    }
    // Beyond the table, the first terms of the Cornish-Fisher expansion around
    // the normal quantile; within 0.001 of the true value from 30 degrees on.
    const double z = 1.959964;
    const double v = degrees;
    return z + (z * z * z + z) / (4 * v) +
           (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * v * v) +
           (3 * std::pow(z, 7) + 19 * std::pow(z, 5) + 17 * z * z * z - 15 * z) / (384 * v * v * v);
}

namespace {

// A 95% interval around value from a standard error that `samples` samples
// gave; none (the value itself) without a spread.
void SetInterval(double value, double error, int32_t samples, double& low, double& high) {
    const double margin = samples > 1 && error > 0 ? StudentT95(samples - 1) * error : 0;
    low = std::max(0.0, value - margin);
    high = value + margin;
}

ExactEstimate EstimateWithoutIntervals(const ExactEstimateOptions& options);

} // namespace

ExactEstimate EstimateExactSearch(const ExactEstimateOptions& options) {
    ExactEstimate e = EstimateWithoutIntervals(options);
    SetInterval(e.Runs, e.RunsError, e.Samples, e.RunsLow, e.RunsHigh);
    // The time's error adds the speed's to the runs' (none when counted
    // exactly); the smaller of the two sample counts sets its degrees of
    // freedom.
    const int32_t timeSamples = e.Exact                ? e.TimedSubtrees
                                : e.TimedSubtrees > 1 ? std::min(e.Samples, e.TimedSubtrees)
                                                      : e.Samples;
    SetInterval(e.Seconds, e.SecondsError, timeSamples, e.SecondsLow, e.SecondsHigh);
    return e;
}

namespace {

ExactEstimate EstimateWithoutIntervals(const ExactEstimateOptions& options) {
    const int32_t n = options.N;
    const int32_t population = options.Population > 0 ? options.Population : DefaultPopulation(n);
    const int32_t threads = std::max(1, options.Threads);
    const Clock::time_point start = Clock::now();
    const double timingShare = options.TimeWalk ? 1.0 / 3.0 : 0.0;
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    ExactEstimate estimate;
    estimate.Jobs = ExactSearchJobCount(n);

    // The samples, each unbiased; any number of threads take them in turn.
    // Sample i uses its own seed, so a fixed number of samples gives the
    // same estimate on any number of threads.
    const double sampleSeconds = options.Seconds * (1.0 - timingShare);
    std::atomic<bool> timeUp{false};
    std::atomic<int32_t> next{0};
    std::atomic<bool> exact{false};
    std::mutex mutex;
    std::vector<SampleResult> samples;
    const auto wanted = [&](int32_t i) {
        if (exact.load() && i > 0) {
            return false;
        }
        if (options.Samples > 0) {
            return i < options.Samples;
        }
        // At least two samples, for a spread.
        if (elapsed() >= sampleSeconds) {
            timeUp.store(true);
        }
        return i < 2 || !timeUp.load();
    };
    const auto sampleWork = [&] {
        Sampler sampler(n);
        for (;;) {
            const int32_t i = next.fetch_add(1);
            if (!wanted(i)) {
                break;
            }
            SampleResult r = sampler.Sample(population, Mix(options.Seed ^ Mix(uint64_t(i))),
                                            INT32_MAX, options.Stop);
            if (r.Stopped) {
                break;
            }
            if (r.Exact) {
                exact.store(true);
            }
            const std::lock_guard lock(mutex);
            if (samples.size() <= std::size_t(i)) {
                samples.resize(std::size_t(i) + 1);
            }
            samples[std::size_t(i)] = std::move(r);
        }
    };
    RunThreads(threads, sampleWork, [&] {
        if (elapsed() >= sampleSeconds || (options.Stop != nullptr && options.Stop->load())) {
            timeUp.store(true);
        }
    });
    // Samples handed out but not finished leave gaps at the end only when
    // stopped; a sample that was stopped is not counted.
    std::vector<const SampleResult*> done;
    for (const SampleResult& r : samples) {
        if (!r.Nodes.empty()) {
            done.push_back(&r);
        }
    }
    // A sample that never had to choose is the count; samples taken beside
    // it are the same count again.
    estimate.Exact = exact.load() && !done.empty();
    if (estimate.Exact) {
        done.resize(1);
    }
    estimate.Stopped = options.Stop != nullptr && options.Stop->load();
    estimate.Samples = int32_t(done.size());
    if (done.empty()) {
        return estimate;
    }
    double sum = 0;
    for (const SampleResult* r : done) {
        sum += r->Runs;
    }
    estimate.Runs = sum / double(done.size());
    if (done.size() > 1) {
        // Relative to the mean: on large sides a square of the runs
        // overflows.
        double squares = 0;
        for (const SampleResult* r : done) {
            const double d = r->Runs / estimate.Runs - 1;
            squares += d * d;
        }
        estimate.RunsError =
            estimate.Runs * std::sqrt(squares / double(done.size() - 1) / double(done.size()));
    }
    if (!options.TimeWalk || estimate.Stopped) {
        return estimate;
    }

    // The walk's speed, on subtrees small enough to walk many of: the
    // shallowest level whose nodes hold few runs on average, found from the
    // samples' profile. Each subtree is a random node of a fresh sample's
    // population on that level, and counts with the nodes it stands for, so
    // that the runs and the seconds summed over the subtrees estimate those
    // of the whole level; their ratio is the speed over the whole search,
    // fast and slow parts of the tree in their true shares.
    std::size_t levels = 0;
    for (const SampleResult* r : done) {
        levels = std::max(levels, r->Nodes.size());
    }
    std::vector<double> nodes(levels, 0);
    std::vector<double> below(levels + 1, 0); // leaves deeper than each level
    for (const SampleResult* r : done) {
        for (std::size_t d = 0; d < r->Nodes.size(); ++d) {
            nodes[d] += r->Nodes[d];
            below[d] += r->Leaves[d];
        }
    }
    for (std::size_t d = levels; d-- > 0;) {
        below[d] += below[d + 1];
    }
    const double timingSeconds = std::max(0.0, options.Seconds - elapsed());
    // Runs per subtree: a few hundredths of the timing at the usual speed.
    const double subtreeRuns = std::max(1e4, 3e7 * timingSeconds / 40.0);
    int32_t depth = 0;
    while (depth < MaxFixedDepth && std::size_t(depth) < levels &&
           below[std::size_t(depth)] > subtreeRuns * nodes[std::size_t(depth)]) {
        ++depth;
    }
    struct Timed {
        double Runs = 0;
        double Seconds = 0;
        double Weight = 0;
    };
    std::vector<Timed> timed;
    std::atomic<bool> timingUp{false};
    std::atomic<uint64_t> nextTimed{0};
    const Clock::time_point timingStart = Clock::now();
    // A small search is timed on as many runs as it has (a few times over),
    // not for the whole budget.
    std::atomic<uint64_t> timedRuns{0};
    const double enoughRuns = std::max(estimate.Runs, 1e6);
    const auto timingOver = [&] {
        if (std::chrono::duration<double>(Clock::now() - timingStart).count() >= timingSeconds ||
            double(timedRuns.load()) >= enoughRuns ||
            (options.Stop != nullptr && options.Stop->load())) {
            timingUp.store(true);
        }
        return timingUp.load();
    };
    const auto timeWork = [&] {
        Sampler sampler(n);
        // Every thread walks one subtree, however short the time: a walk
        // told to stop still walks its first few ten thousand runs.
        for (bool walked = false; !walked || !timingOver();) {
            const uint64_t i = nextTimed.fetch_add(1);
            std::mt19937_64 rng(Mix(~options.Seed ^ Mix(i)));
            sampler.Sample(population, rng(), depth, options.Stop);
            if (sampler.LevelCount() == 0) {
                continue;
            }
            const Node& node = sampler.LevelNode(std::size_t(
                std::uniform_int_distribution<std::size_t>(0, sampler.LevelCount() - 1)(rng)));
            const ExactJob job{node.Entry, node.Depth, node.Choices};
            bool complete = false;
            const double before = ThreadSeconds();
            const uint64_t runs = WalkExactSubtree(n, job, &timingUp, complete);
            const double seconds = ThreadSeconds() - before;
            timedRuns.fetch_add(runs);
            walked = true;
            const std::lock_guard lock(mutex);
            timed.push_back({double(runs), seconds, sampler.LevelNodeWeight()});
        }
    };
    RunThreads(threads, timeWork, timingOver);
    estimate.Stopped = options.Stop != nullptr && options.Stop->load();
    // Weights relative to their mean, which cancels in the ratio.
    double meanWeight = 0;
    for (const Timed& t : timed) {
        meanWeight += t.Weight / double(timed.size());
    }
    double runs = 0;
    double seconds = 0;
    for (Timed& t : timed) {
        t.Weight /= meanWeight;
        runs += t.Weight * t.Runs;
        seconds += t.Weight * t.Seconds;
    }
    if (runs <= 0 || seconds <= 0) {
        return estimate;
    }
    const double rate = runs / seconds;
    estimate.RunsPerSecond = rate;
    estimate.TimedSubtrees = int32_t(timed.size());
    estimate.TimedDepth = depth;
    if (timed.size() > 1) {
        // The ratio estimate's standard error.
        double squares = 0;
        for (const Timed& t : timed) {
            const double d = t.Weight * (t.Runs - rate * t.Seconds);
            squares += d * d;
        }
        const double meanSeconds = seconds / double(timed.size());
        estimate.RunsPerSecondError =
            std::sqrt(squares / double(timed.size() - 1) / double(timed.size())) / meanSeconds;
    }
    estimate.Seconds = estimate.Runs / rate;
    const double relative = std::hypot(estimate.Runs > 0 ? estimate.RunsError / estimate.Runs : 0,
                                       estimate.RunsPerSecondError / rate);
    estimate.SecondsError = estimate.Seconds * relative;
    return estimate;
}

} // namespace

uint64_t SuggestedPartCount(const ExactEstimate& estimate, double partSeconds) {
    const double parts = std::ceil(estimate.Seconds / std::max(1.0, partSeconds));
    return std::clamp<uint64_t>(parts >= 1e18 ? uint64_t(1e18) : uint64_t(parts), 1,
                                std::max<uint64_t>(1, estimate.Jobs));
}
