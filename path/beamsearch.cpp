#include "path/beamsearch.h"
#include "path/mix.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <barrier>
#include <exception>
#include <latch>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A run in the beam, as 64-bit words: a header (cell, heading, entry column,
// moves), then two bit boards over the board with its ring of outside cells:
// the colours now and the cells read so far. The colours picked for the
// start board are not kept: the step runs backwards, so the start board of a
// run that leaves comes back from its last board (see StartColours).
//
// Headings go clockwise from up; a purple cell turns the car right, a red one
// left, and the cell left behind flips, as in the path step.
constexpr int32_t Down = 2;

uint64_t Header(int32_t cell, int32_t heading, int32_t entry, int32_t moves) {
    return uint64_t(uint32_t(cell)) | uint64_t(heading) << 16 | uint64_t(entry) << 24 |
           uint64_t(uint32_t(moves)) << 32;
}
int32_t CellOf(uint64_t header) {
    return int32_t(header & 0xFFFF);
}
int32_t HeadingOf(uint64_t header) {
    return int32_t(header >> 16 & 3);
}
int32_t EntryOf(uint64_t header) {
    return int32_t(header >> 24 & 0xFF);
}
int32_t MovesOf(uint64_t header) {
    return int32_t(header >> 32);
}

bool TestBit(const uint64_t* bits, int32_t i) {
    return (bits[i >> 6] >> (i & 63) & 1) != 0;
}

int32_t WordsFor(int32_t n) {
    return ((n + 2) * (n + 2) + 63) / 64;
}
std::size_t StrideFor(int32_t n) {
    return 1 + 2 * std::size_t(WordsFor(n));
}
// The entries: the top row's left half.
int32_t EntriesFor(int32_t n) {
    return (n + 1) / 2;
}

// Slots for stored children per run kept: a margin over one for children
// stored on a guess that turned out too low.
constexpr std::size_t SlotsPerRun8 = 9; // in eighths

class Beam {
  public:
    explicit Beam(const BeamOptions& options)
        : m_options(options), m_n(options.N), m_width(options.N + 2), m_words(WordsFor(options.N)),
          m_stride(StrideFor(options.N)), m_threads(std::max(1, options.Threads)),
          m_centreWeight(options.CentreWeight >= 0 ? options.CentreWeight
                                                   : BeamCentreWeight(options.N)),
          m_capacity(std::max<std::size_t>(std::size_t(std::max(1, options.Width)),
                                           std::size_t(EntriesFor(options.N)))),
          m_slots(m_capacity * SlotsPerRun8 / 8 + 1), m_outside(std::size_t(m_words), 0),
          m_slices(std::size_t(m_threads)) {
        m_step = {-m_width, 1, m_width, -1};
        for (int32_t y = 0; y < m_width; ++y) {
            for (int32_t x = 0; x < m_width; ++x) {
                if (x == 0 || y == 0 || x == m_width - 1 || y == m_width - 1) {
                    const int32_t i = y * m_width + x;
                    m_outside[std::size_t(i >> 6)] |= uint64_t{1} << (i & 63);
                }
            }
        }
        m_from.assign(m_slots * m_stride, 0);
        m_to.assign(m_slots * m_stride, 0);
        m_scores.assign(2 * m_capacity, -1);
        m_stored.assign(2 * m_capacity, NotStored);
        m_used.assign(m_slots, 0);
        m_slotNext.assign(m_slots, NotStored);
        m_slotChild.assign(m_slots, 0);
        m_kept.reserve(m_capacity);
        m_nextKept.reserve(m_capacity);
        m_chosen.reserve(m_capacity);
        for (Slice& slice : m_slices) {
            slice.BestStart.assign(std::size_t(m_words), 0);
            slice.Scratch.assign(m_stride, 0);
        }
        // Level 0: the car on each entry cell heading down, nothing read.
        for (int32_t x = 1; x <= EntriesFor(m_n); ++x) {
            uint64_t* node = Node(m_from, std::size_t(x - 1));
            node[0] = Header(m_width + x, Down, x, 0);
            m_kept.push_back(uint32_t(x - 1));
        }
    }

    BeamResult Run() {
        // The barrier is made once the helpers run, for as many threads as
        // the system gave: a refused thread means fewer threads, not a hang.
        std::optional<std::barrier<PhaseEnd>> sync;
        std::latch ready(1);
        const auto work = [&](int32_t thread) {
            ready.wait();
            Slice& slice = m_slices[std::size_t(thread)];
            do {
                try {
                    Expand(slice, thread);
                } catch (...) {
                    slice.Error = std::current_exception();
                }
                sync->arrive_and_wait();
                if (!m_finished) {
                    Redrive(thread);
                }
                sync->arrive_and_wait();
            } while (!m_finished);
        };
        {
            std::vector<std::jthread> helpers;
            try {
                for (int32_t t = 1; t < m_threads; ++t) {
                    helpers.emplace_back(work, t);
                }
            } catch (const std::system_error&) {
            }
            m_threads = 1 + int32_t(helpers.size());
            sync.emplace(m_threads, PhaseEnd{this});
            ready.count_down();
            work(0);
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        BeamResult result;
        result.Best = m_best;
        result.Runs = m_runs;
        result.Stopped = m_stopped;
        result.Complete = !m_stopped && !m_dropped;
        return result;
    }

  private:
    static constexpr int32_t NotStored = -1;

    // What the barrier runs between two phases: after the expansion the
    // choice of the kept children, after the children that were not stored
    // have been driven again the end of the level.
    struct PhaseEnd {
        Beam* Owner;
        void operator()() noexcept {
            if (Owner->m_chosenPhase) {
                Owner->FinishLevel();
            } else {
                Owner->ChooseKept();
            }
            Owner->m_chosenPhase = !Owner->m_chosenPhase;
        }
    };

    // What one thread found in one level.
    struct Slice {
        std::vector<uint32_t> Histogram; // children by score
        int32_t Low = INT32_MAX;         // scores touched in Histogram
        int32_t High = -1;
        uint64_t Runs = 0;
        std::exception_ptr Error; // what ended Expand early (memory)
        int32_t BestLength = -1;
        int32_t BestEntry = 1;
        std::vector<uint64_t> BestStart;
        std::vector<uint64_t> Scratch; // a child that is not stored
        // This thread's slots of the children's buffer: the next free one
        // and the end. Once they are all taken, a better child takes the
        // slot of the worst one stored, found by score.
        std::size_t NextFree = 0;
        std::size_t End = 0;
        std::vector<int32_t> Stored;   // by score: a slot holding such a child, or NotStored
        int32_t StoredLow = INT32_MAX; // no lower score is stored
        int32_t StoredHigh = -1;
    };

    // Cells between this one and the border: 0 on the border row or column.
    int32_t DistanceToBorder(int32_t cell) const {
        const int32_t x = cell % m_width;
        const int32_t y = cell / m_width;
        return std::min(std::min(x, y), std::min(m_n + 1 - x, m_n + 1 - y)) - 1;
    }

    uint64_t* Node(std::vector<uint64_t>& buffer, std::size_t slot) {
        return buffer.data() + slot * m_stride;
    }

    // Stores the child driven into slot with this score, in this thread's
    // list of stored children by score.
    void Store(Slice& slice, std::size_t child, std::size_t slot, int32_t score) {
        if (std::size_t(score) >= slice.Stored.size()) {
            slice.Stored.resize(std::size_t(score) * 2 + 64, NotStored);
        }
        m_slotNext[slot] = slice.Stored[std::size_t(score)];
        m_slotChild[slot] = uint32_t(child);
        slice.Stored[std::size_t(score)] = int32_t(slot);
        slice.StoredLow = std::min(slice.StoredLow, score);
        slice.StoredHigh = std::max(slice.StoredHigh, score);
        m_stored[child] = int32_t(slot);
    }

    // The slot of a stored child scoring less than score, which is then no
    // longer stored; NotStored when there is none.
    int32_t Evict(Slice& slice, int32_t score) {
        while (slice.StoredLow < score && slice.Stored[std::size_t(slice.StoredLow)] == NotStored) {
            ++slice.StoredLow;
        }
        if (slice.StoredLow >= score) {
            return NotStored;
        }
        int32_t& head = slice.Stored[std::size_t(slice.StoredLow)];
        const int32_t slot = head;
        head = m_slotNext[std::size_t(slot)];
        m_stored[m_slotChild[std::size_t(slot)]] = NotStored;
        return slot;
    }

    // The colours a run's cells had when the car first read them, from its
    // colours as it leaves: the car on cell has turned to heading and made
    // moves moves. The step runs backwards: from the cell it came from the
    // car left by the heading it arrived with, and leaving flipped that
    // cell, so flipping it back gives the colour that turned the car there.
    // Cells never read stay purple.
    void StartColours(const uint64_t* colours, int32_t cell, int32_t heading, int32_t moves,
                      uint64_t* start) const {
        std::copy(colours, colours + m_words, start);
        // A purple cell turned the car right, a red one left.
        int32_t arrived = (heading + (TestBit(start, cell) ? 1 : 3)) & 3;
        for (int32_t k = 0; k < moves; ++k) {
            cell -= m_step[std::size_t(arrived)];
            start[std::size_t(cell >> 6)] ^= uint64_t{1} << (cell & 63);
            arrived = (arrived + (TestBit(start, cell) ? 1 : 3)) & 3;
        }
    }

    // The parent's copy in child, with the colour on the cell the car stands
    // on, driven to its next unread cell: its moves, or -1 when the car left
    // the board (then slice, when given, counts the run).
    int32_t Drive(const uint64_t* parent, uint64_t* child, int32_t colour, Slice* slice) {
        const std::size_t words = std::size_t(m_words);
        std::copy(parent, parent + m_stride, child);
        uint64_t* colours = child + 1;
        uint64_t* read = colours + words;
        int32_t cell = CellOf(child[0]);
        int32_t heading = HeadingOf(child[0]);
        int32_t moves = MovesOf(child[0]);
        const std::size_t w = std::size_t(cell >> 6);
        const uint64_t bit = uint64_t{1} << (cell & 63);
        read[w] |= bit;
        if (colour == 1) {
            colours[w] |= bit;
        }
        for (;;) {
            const std::size_t word = std::size_t(cell >> 6);
            const uint64_t mask = uint64_t{1} << (cell & 63);
            heading = (heading + ((colours[word] & mask) != 0 ? 3 : 1)) & 3;
            const int32_t next = cell + m_step[std::size_t(heading)];
            if (TestBit(m_outside.data(), next)) {
                if (slice != nullptr) {
                    ++slice->Runs;
                    if (moves > slice->BestLength) {
                        slice->BestLength = moves;
                        slice->BestEntry = EntryOf(child[0]);
                        StartColours(colours, cell, heading, moves, slice->BestStart.data());
                    }
                }
                return -1;
            }
            colours[word] ^= mask;
            cell = next;
            ++moves;
            if (!TestBit(read, cell)) {
                break;
            }
        }
        child[0] = Header(cell, heading, EntryOf(child[0]), moves);
        return moves;
    }

    // This thread's share of the kept runs: each gets both colours on the
    // cell it stands on and drives to its next unread cell or off the board.
    // Every child is scored, and stored when it scores at least the guess,
    // in the thread's own slots; when those are all taken, the best children
    // stay: a child takes the slot of a stored one with a lower score.
    void Expand(Slice& slice, int32_t thread) {
        const std::size_t count = m_kept.size();
        const std::size_t first = count * std::size_t(thread) / std::size_t(m_threads);
        const std::size_t last = count * std::size_t(thread + 1) / std::size_t(m_threads);
        slice.NextFree = m_slots * std::size_t(thread) / std::size_t(m_threads);
        slice.End = m_slots * std::size_t(thread + 1) / std::size_t(m_threads);
        for (int32_t m = slice.StoredLow; m <= slice.StoredHigh; ++m) {
            slice.Stored[std::size_t(m)] = NotStored;
        }
        slice.StoredLow = INT32_MAX;
        slice.StoredHigh = -1;
        // The jitter's hash for this level, apart from the one that breaks ties.
        const uint64_t jitterSalt = Mix(Mix(m_options.Seed + 1) ^ (uint64_t(m_level) << 40));
        for (std::size_t i = first; i < last; ++i) {
            const uint64_t* parent = Node(m_from, m_kept[i]);
            for (int32_t colour = 0; colour < 2; ++colour) {
                const std::size_t child = 2 * i + std::size_t(colour);
                const bool free = slice.NextFree < slice.End;
                uint64_t* node = free ? Node(m_to, slice.NextFree) : slice.Scratch.data();
                const int32_t moves = Drive(parent, node, colour, &slice);
                m_stored[child] = NotStored;
                if (moves < 0) {
                    m_scores[child] = -1;
                    continue;
                }
                int32_t score = moves + m_centreWeight * DistanceToBorder(CellOf(node[0]));
                if (m_options.Jitter > 1) {
                    score += int32_t((Mix(jitterSalt ^ child) >> 32) % uint64_t(m_options.Jitter));
                }
                m_scores[child] = score;
                if (std::size_t(score) >= slice.Histogram.size()) {
                    slice.Histogram.resize(std::size_t(score) * 2 + 64, 0);
                }
                ++slice.Histogram[std::size_t(score)];
                slice.Low = std::min(slice.Low, score);
                slice.High = std::max(slice.High, score);
                if (score < m_guess) {
                    continue;
                }
                if (free) {
                    Store(slice, child, slice.NextFree++, score);
                    continue;
                }
                const int32_t slot = Evict(slice, score);
                if (slot != NotStored) {
                    std::copy(node, node + m_stride, Node(m_to, std::size_t(slot)));
                    Store(slice, child, std::size_t(slot), score);
                }
            }
        }
    }

    // This thread's share of the kept children that were not stored: driven
    // again from their parents, into the slots ChooseKept gave them.
    void Redrive(int32_t thread) {
        const std::size_t count = m_redrive.size();
        const std::size_t first = count * std::size_t(thread) / std::size_t(m_threads);
        const std::size_t last = count * std::size_t(thread + 1) / std::size_t(m_threads);
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t child = m_redrive[i].Child;
            Drive(Node(m_from, m_kept[child / 2]), Node(m_to, m_redrive[i].Slot),
                  int32_t(child % 2), nullptr);
        }
    }

    // Between the phases, on one thread: report the runs that ended, choose
    // the children to keep, and find a slot for each that was not stored.
    void ChooseKept() noexcept {
        try {
            for (const Slice& slice : m_slices) {
                if (slice.Error) {
                    std::rethrow_exception(slice.Error);
                }
            }
            ReportRuns();
            KeepBest();
            // The slots of the kept children that are stored; every other
            // slot is free for those that are not.
            std::fill(m_used.begin(), m_used.end(), 0);
            for (const uint32_t child : m_chosen) {
                if (m_stored[child] != NotStored) {
                    m_used[std::size_t(m_stored[child])] = 1;
                }
            }
            m_nextKept.clear();
            m_redrive.clear();
            std::size_t free = 0;
            for (const uint32_t child : m_chosen) {
                int32_t slot = m_stored[child];
                if (slot == NotStored) {
                    while (m_used[free] != 0) {
                        ++free;
                    }
                    slot = int32_t(free++);
                    m_redrive.push_back({child, uint32_t(slot)});
                }
                m_nextKept.push_back(uint32_t(slot));
            }
        } catch (...) {
            m_error = std::current_exception();
            m_stopped = true;
            m_finished = true;
        }
    }

    // After the children are all in place: go on to the next level or end.
    void FinishLevel() noexcept {
        if (m_finished) {
            return;
        }
        ++m_level;
        std::swap(m_from, m_to);
        std::swap(m_kept, m_nextKept);
        if (m_kept.empty()) {
            m_finished = true;
        } else {
            try {
                if (m_options.ShouldStop && m_options.ShouldStop()) {
                    m_stopped = true;
                    m_finished = true;
                }
            } catch (...) {
                m_error = std::current_exception();
                m_stopped = true;
                m_finished = true;
            }
        }
    }

    void ReportRuns() {
        for (Slice& slice : m_slices) {
            m_runs += slice.Runs;
            slice.Runs = 0;
            if (slice.BestLength > m_best.Length) {
                m_best.N = m_n;
                m_best.Length = slice.BestLength;
                m_best.InitX = slice.BestEntry;
                m_best.InitY = 1;
                m_best.InitO = 4; // heading down
                // Cells never read stay purple; any colour would do.
                m_best.Board = TLLArray{};
                for (int32_t y = 1; y <= m_n; ++y) {
                    for (int32_t x = 1; x <= m_n; ++x) {
                        m_best.Board[std::size_t(x)][std::size_t(y)] =
                            TestBit(slice.BestStart.data(), y * m_width + x) ? 1 : 0;
                    }
                }
                if (m_options.Improved) {
                    m_options.Improved(m_best);
                }
            }
        }
    }

    // The children with the highest scores, at most Width of them; among
    // those with the lowest score kept, a hash of the seed picks which. Also
    // the guess for the next level: children scoring below it are not
    // stored.
    void KeepBest() {
        const std::size_t children = 2 * m_kept.size();
        const std::size_t width = std::size_t(std::max(1, m_options.Width));
        int32_t low = INT32_MAX;
        int32_t high = -1;
        for (const Slice& slice : m_slices) {
            low = std::min(low, slice.Low);
            high = std::max(high, slice.High);
        }
        std::vector<uint32_t>& total = m_histogram;
        total.assign(high >= 0 ? std::size_t(high) + 1 : 0, 0);
        std::size_t alive = 0;
        for (Slice& slice : m_slices) {
            for (int32_t m = slice.Low; m <= slice.High; ++m) {
                total[std::size_t(m)] += slice.Histogram[std::size_t(m)];
                alive += slice.Histogram[std::size_t(m)];
                slice.Histogram[std::size_t(m)] = 0;
            }
            slice.Low = INT32_MAX;
            slice.High = -1;
        }
        m_chosen.clear();
        if (alive <= width) {
            for (std::size_t slot = 0; slot < children; ++slot) {
                if (m_scores[slot] >= 0) {
                    m_chosen.push_back(uint32_t(slot));
                }
            }
            m_guess = -1;
            return;
        }
        m_dropped = true;
        // The threshold: every child above it is kept, those on it in part.
        int32_t threshold = high;
        std::size_t above = 0;
        while (above + total[std::size_t(threshold)] < width) {
            above += total[std::size_t(threshold)];
            --threshold;
        }
        const std::size_t tied = total[std::size_t(threshold)];
        const std::size_t wanted = width - above;
        const uint64_t limit = uint64_t((double(wanted) / double(tied)) * 4294967296.0);
        const uint64_t salt = Mix(m_options.Seed ^ (uint64_t(m_level) << 40));
        std::size_t tiesKept = 0;
        for (std::size_t slot = 0; slot < children; ++slot) {
            const int32_t score = m_scores[slot];
            if (score > threshold) {
                m_chosen.push_back(uint32_t(slot));
            } else if (score == threshold && tiesKept < wanted &&
                       (Mix(salt ^ slot) >> 32) < limit) {
                m_chosen.push_back(uint32_t(slot));
                ++tiesKept;
            }
        }
        // The threshold rises from level to level: children of the next level
        // that score less than this one's will hardly be kept.
        m_guess = threshold;
    }

  private:
    const BeamOptions& m_options;
    const int32_t m_n;
    const int32_t m_width; // of the board with its ring
    const int32_t m_words; // per bit board
    const std::size_t m_stride;
    int32_t m_threads; // fewer than asked when the system refuses one
    const int32_t m_centreWeight;
    const std::size_t m_capacity; // runs kept per level, at most
    const std::size_t m_slots;    // runs each buffer holds
    std::array<int32_t, 4> m_step{};
    std::vector<uint64_t> m_outside;
    std::vector<uint64_t> m_from;     // the kept runs of this level
    std::vector<uint64_t> m_to;       // their children that are kept, or may be
    std::vector<int32_t> m_scores;    // each child's score, -1 when it left the board
    std::vector<int32_t> m_stored;    // each child's slot in m_to, or NotStored
    std::vector<uint8_t> m_used;      // slots of m_to that hold a kept child
    std::vector<uint32_t> m_kept;     // slots in m_from of this level's runs, in order
    std::vector<uint32_t> m_nextKept; // the same for the next level
    std::vector<uint32_t> m_chosen;   // the children kept, by number
    struct Redo {
        uint32_t Child;
        uint32_t Slot;
    };
    std::vector<Redo> m_redrive;       // kept children that were not stored
    std::vector<int32_t> m_slotNext;   // by slot: the next slot of a child of the same score
    std::vector<uint32_t> m_slotChild; // by slot: the child it holds
    int32_t m_guess = -1;              // children scoring less are not stored
    bool m_chosenPhase = false;
    std::vector<uint32_t> m_histogram;
    std::vector<Slice> m_slices;
    int32_t m_level = 0;
    PathWitness m_best;
    uint64_t m_runs = 0;
    bool m_dropped = false;
    bool m_stopped = false;
    bool m_finished = false;
    std::exception_ptr m_error;
};

} // namespace

BeamResult RunBeamSearch(const BeamOptions& options) {
    Beam beam(options);
    return beam.Run();
}

// On a large board a run near the middle has room to go on that a run by
// the edge has not, and the longest runs there come from beams that value
// it: in 60 s on 2 cores, side 25 reached 20 262 moves with this weight and
// 18 022 without. Up to side 12 it made no difference.
int32_t BeamCentreWeight(int32_t n) {
    return std::max(0, n - 12);
}

std::size_t BeamBytes(int32_t n, int32_t width) {
    const std::size_t kept =
        std::max<std::size_t>(std::size_t(std::max(1, width)), std::size_t(EntriesFor(n)));
    const std::size_t slots = kept * SlotsPerRun8 / 8 + 1;
    // Two buffers of runs; each child's score and slot; the kept lists and
    // those to drive again; each slot's next, child and mark.
    return 2 * slots * StrideFor(n) * sizeof(uint64_t) + 2 * kept * 2 * sizeof(int32_t) +
           5 * kept * sizeof(uint32_t) + slots * (2 * sizeof(int32_t) + 1);
}
