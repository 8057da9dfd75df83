#include "path/exactsearch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

namespace {

constexpr uint8_t Outside = 2; // ring and beyond: moving there ends the run
constexpr uint8_t Unknown = 4; // not read yet: its colour is still free

// A subtree of the search: the entry column on the top row and the colours
// chosen at the first Depth cells read (bit i for the i-th).
struct Job {
    int32_t Entry = 1;
    int32_t Depth = 0;
    uint64_t Choices = 0;
};

// Deep enough that a part or a thread gets many jobs of every size, shallow
// enough that the list stays small (at most a few hundred thousand jobs).
int32_t JobDepth(int32_t n) {
    return std::min(2 * n + 2, 18);
}

int32_t MiddleEntry(int32_t n) {
    return n % 2 == 1 ? (n + 1) / 2 : 0;
}

// Walks the tree of runs for one side. One per thread.
class Searcher {
  public:
    explicit Searcher(int32_t n)
        : m_n(n), m_width(n + 2), m_size(m_width * (m_width + 2)),
          m_boards(static_cast<std::size_t>(m_size) * static_cast<std::size_t>(n * n + 2)),
          m_colours(static_cast<std::size_t>(m_size), 0) {
        m_initial.assign(static_cast<std::size_t>(m_size), Outside);
        for (int32_t y = 1; y <= n; ++y) {
            for (int32_t x = 1; x <= n; ++x) {
                m_initial[static_cast<std::size_t>(IndexOf(x, y))] = Unknown;
            }
        }
    }

    void Collect(int32_t entry, std::vector<Job>& jobs) {
        m_collect = &jobs;
        m_job = Job{entry, 0, 0};
        Start(entry);
        m_collect = nullptr;
    }

    // Explores the job's subtree; returns false when stopped.
    bool RunJob(const Job& job, const std::atomic<bool>* stop, uint64_t runLimit) {
        m_job = job;
        m_stop = stop;
        m_runLimit = runLimit == 0 ? UINT64_MAX : m_runs + runLimit;
        Start(job.Entry);
        return !m_stopped;
    }

    int32_t BestLength() const { return m_best.Length; }
    const PathWitness& Best() const { return m_best; }
    uint64_t Runs() const { return m_runs; }
    void ResetBest() { m_best = PathWitness{}; }
    // Whether the last job ended at its limit of runs; the search goes on
    // with the next job.
    bool TakeCutShort() {
        const bool cut = m_cutShort;
        m_cutShort = false;
        m_stopped = m_stopped && !cut;
        return cut;
    }

  private:
    int32_t IndexOf(int32_t x, int32_t y) const { return (y + 1) * m_width + x; }

    // The car stands on (entry, 1), having come in from above: heading down,
    // and a right turn from down points left.
    // Branches reuse their level's board for their last colour, so level 0
    // is set afresh for every start.
    void Start(int32_t entry) {
        std::memcpy(m_boards.data(), m_initial.data(), m_initial.size());
        Explore(0, IndexOf(entry, 1), m_width, -1, 0, 0);
    }

    void Explore(int32_t level, int32_t cell, int32_t heading, int32_t right, int32_t moves,
                 int32_t depth) {
        uint8_t* board = m_boards.data() + static_cast<std::size_t>(level) * m_size;
        for (;;) {
            const uint8_t value = board[cell];
            if (value & Unknown) {
                Branch(level, cell, heading, right, moves, depth);
                return;
            }
            const bool red = (value & 1) != 0;
            const int32_t newHeading = red ? -right : right;
            const int32_t newRight = red ? heading : -heading;
            const int32_t next = cell + newHeading;
            if (board[next] & Outside) {
                Leaf(board, moves, depth);
                return;
            }
            board[cell] = value ^ 1;
            cell = next;
            heading = newHeading;
            right = newRight;
            ++moves;
        }
    }

    void Branch(int32_t level, int32_t cell, int32_t heading, int32_t right, int32_t moves,
                int32_t depth) {
        if (m_collect != nullptr && depth == JobDepth(m_n)) {
            m_collect->push_back(m_job);
            return;
        }
        bool tryColour[2] = {true, true};
        for (uint8_t colour = 0; colour <= 1; ++colour) {
            if (m_collect == nullptr && depth < m_job.Depth &&
                colour != ((m_job.Choices >> depth) & 1)) {
                tryColour[colour] = false;
            }
        }
        // Red first at the middle entry's first cell is the mirror image of
        // purple there: same lengths.
        if (depth == 0 && m_job.Entry == MiddleEntry(m_n)) {
            tryColour[1] = false;
        }
        uint8_t* board = m_boards.data() + static_cast<std::size_t>(level) * m_size;
        for (uint8_t colour = 0; colour <= 1; ++colour) {
            if (m_stopped) {
                return;
            }
            if (!tryColour[colour]) {
                continue;
            }
            if (m_collect != nullptr) {
                m_job.Depth = depth + 1;
                m_job.Choices =
                    (m_job.Choices & ~(uint64_t{1} << depth)) | (uint64_t{colour} << depth);
            }
            m_colours[static_cast<std::size_t>(cell)] = colour;
            // The last colour tried goes on with this level's board, which is
            // not needed afterwards; only a first one needs a copy.
            const bool last = colour == 1 || !tryColour[1];
            if (last) {
                board[cell] = colour;
                Explore(level, cell, heading, right, moves, depth + 1);
            } else {
                uint8_t* below = board + m_size;
                std::memcpy(below, board, static_cast<std::size_t>(m_size));
                below[cell] = colour;
                Explore(level + 1, cell, heading, right, moves, depth + 1);
            }
        }
    }

    void Leaf(const uint8_t* board, int32_t moves, int32_t depth) {
        if (m_collect != nullptr) {
            m_job.Depth = depth;
            m_collect->push_back(m_job);
            return;
        }
        ++m_runs;
        if ((m_runs & 0xFFFF) == 0 && m_stop != nullptr && m_stop->load()) {
            m_stopped = true;
        }
        if (m_runs >= m_runLimit) {
            m_stopped = true;
            m_cutShort = true;
        }
        if (moves > m_best.Length) {
            m_best.N = m_n;
            m_best.Length = moves;
            m_best.InitX = m_job.Entry;
            m_best.InitY = 1;
            m_best.InitO = 4;
            m_best.Board = TLLArray{};
            // Cells never read keep purple; any colour would do.
            for (int32_t x = 1; x <= m_n; ++x) {
                for (int32_t y = 1; y <= m_n; ++y) {
                    const int32_t i = IndexOf(x, y);
                    if ((board[i] & Unknown) == 0) {
                        m_best.Board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                            m_colours[static_cast<std::size_t>(i)];
                    }
                }
            }
        }
    }

    int32_t m_n;
    int32_t m_width;
    int32_t m_size;
    std::vector<uint8_t> m_initial; // every board cell unknown
    std::vector<uint8_t> m_boards;  // one board per level of the tree
    std::vector<uint8_t> m_colours; // colour chosen at each cell's first read
    std::vector<Job>* m_collect = nullptr;
    Job m_job;
    const std::atomic<bool>* m_stop = nullptr;
    bool m_stopped = false;
    uint64_t m_runLimit = UINT64_MAX;
    bool m_cutShort = false;
    uint64_t m_runs = 0;
    PathWitness m_best;
};

std::vector<Job> AllJobs(int32_t n) {
    std::vector<Job> jobs;
    Searcher searcher(n);
    for (int32_t entry = 1; entry <= (n + 1) / 2; ++entry) {
        searcher.Collect(entry, jobs);
    }
    return jobs;
}

// What one thread found: its longest run and the job it came from.
struct ThreadResult {
    PathWitness Best;
    std::size_t JobIndex = 0;
    uint64_t Runs = 0;
    bool Stopped = false;
    bool CutShort = false;
};

} // namespace

uint64_t ExactSearchJobCount(int32_t n) {
    return AllJobs(n).size();
}

ExactSearchResult RunExactSearch(const ExactSearchOptions& options) {
    const std::vector<Job> all = AllJobs(options.N);
    std::vector<Job> jobs;
    for (std::size_t i = static_cast<std::size_t>(options.Shard - 1); i < all.size();
         i += static_cast<std::size_t>(options.ShardCount)) {
        jobs.push_back(all[i]);
    }
    if (options.Shuffle != 0) {
        std::mt19937_64 rng(options.Shuffle);
        std::shuffle(jobs.begin(), jobs.end(), rng);
    }
    std::mutex improvedMutex;
    int32_t longestSoFar = -1;

    std::atomic<std::size_t> nextJob{0};
    std::atomic<uint64_t> jobsDone{0};
    const int32_t threadCount = std::max(1, options.Threads);
    std::vector<ThreadResult> results(static_cast<std::size_t>(threadCount));
    std::mutex finishedMutex;
    std::condition_variable finishedChanged;
    int32_t finished = 0;
    {
        std::vector<std::jthread> threads;
        for (int32_t t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                ThreadResult& result = results[static_cast<std::size_t>(t)];
                Searcher searcher(options.N);
                for (;;) {
                    const std::size_t i = nextJob.fetch_add(1);
                    if (i >= jobs.size()) {
                        break;
                    }
                    if (options.Stop != nullptr && options.Stop->load()) {
                        result.Stopped = true;
                        break;
                    }
                    searcher.ResetBest();
                    const bool jobDone = searcher.RunJob(jobs[i], options.Stop, options.RunsPerJob);
                    const bool cutShort = searcher.TakeCutShort();
                    result.CutShort = result.CutShort || cutShort;
                    if (!jobDone && !cutShort) {
                        result.Stopped = true;
                        break;
                    }
                    // Jobs come in rising order, so the first longest stays.
                    if (searcher.BestLength() > result.Best.Length) {
                        result.Best = searcher.Best();
                        result.JobIndex = i;
                        if (options.Improved) {
                            const std::lock_guard improvedLock(improvedMutex);
                            if (result.Best.Length > longestSoFar) {
                                longestSoFar = result.Best.Length;
                                options.Improved(result.Best);
                            }
                        }
                    }
                    jobsDone.fetch_add(1);
                }
                result.Runs = searcher.Runs();
                const std::lock_guard lock(finishedMutex);
                ++finished;
                finishedChanged.notify_one();
            });
        }
        std::unique_lock lock(finishedMutex);
        while (!finishedChanged.wait_for(lock, std::chrono::seconds(1),
                                         [&] { return finished == threadCount; })) {
            if (options.Progress) {
                options.Progress(jobsDone.load(), jobs.size());
            }
        }
    }

    ExactSearchResult result;
    result.Jobs = jobs.size();
    result.Complete = true;
    std::size_t bestJob = 0;
    for (const ThreadResult& r : results) {
        result.Runs += r.Runs;
        result.Complete = result.Complete && !r.Stopped && !r.CutShort;
        if (r.Best.Length > result.Best.Length ||
            (r.Best.Length == result.Best.Length && r.Best.Length >= 0 && r.JobIndex < bestJob)) {
            result.Best = r.Best;
            bestJob = r.JobIndex;
        }
    }
    result.Complete = result.Complete && jobsDone.load() == jobs.size();
    return result;
}
