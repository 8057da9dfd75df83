#include "path/exactsearch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <type_traits>

namespace {

constexpr uint8_t Outside = 2; // ring and beyond: moving there ends the run
constexpr uint8_t Unknown = 4; // not read yet: its colour is still free

using Job = ExactJob;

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
    bool RunJob(const Job& job, const std::atomic<bool>* stop) {
        m_job = job;
        m_stop = stop;
        Start(job.Entry);
        return !m_stopped;
    }

    int32_t BestLength() const { return m_best.Length; }
    const PathWitness& Best() const { return m_best; }
    uint64_t Runs() const { return m_runs; }
    void ResetBest() { m_best = PathWitness{}; }
    // Stops the walk once it has walked at least this many runs.
    void LimitRuns(uint64_t limit) { m_runLimit = limit; }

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
        if ((m_runs & 0xFFFF) == 0 &&
            ((m_stop != nullptr && m_stop->load()) || m_runs >= m_runLimit)) {
            m_stopped = true;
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
    uint64_t m_runs = 0;
    uint64_t m_runLimit = UINT64_MAX;
    PathWitness m_best;
};

// The same walk as Searcher's for N <= 8, with the board in registers. Cell
// (x, y) is bit (y - 1) * 8 + x - 1 of three words: the colours now, the cells
// not read yet, and the colour each read cell had when it was first read (for
// the witness). A level of the tree is a call with these words as arguments,
// so no board is ever copied.
//
// The heading is where the walk is in the code, not a number: each of the
// four headings has its own few lines, and a turn is a jump to the lines of
// the new heading. The processor predicts that jump well, and a move is then
// a bit test on the colour, one on the stop mask, a flip and an add. The stop
// mask of a heading marks the cells from which a move that way leaves the
// board or lands on a cell not read yet; only there does the walk stop to
// look closer. Where it branches, the heading is a template argument, so a
// subtree starts at the right lines without a jump table, and a first move
// off the board or onto an unread cell is dealt with without a call.
class BitSearcher {
  public:
    explicit BitSearcher(int32_t n) : m_n(n) {
        for (int32_t y = 1; y <= n; ++y) {
            for (int32_t x = 1; x <= n; ++x) {
                const uint64_t bit = uint64_t{1} << BitOf(x, y);
                m_board |= bit;
                Leaves(Heading::Up) |= y == 1 ? bit : 0;
                Leaves(Heading::Down) |= y == n ? bit : 0;
                Leaves(Heading::Left) |= x == 1 ? bit : 0;
                Leaves(Heading::Right) |= x == n ? bit : 0;
            }
        }
    }

    bool RunJob(const Job& job, const std::atomic<bool>* stop) {
        m_job = job;
        m_middle = job.Entry == MiddleEntry(m_n);
        m_stop = stop;
        m_checkAt = m_runs + CheckEvery;
        // On (entry, 1), come in from above: heading down.
        m_depth = 0;
        BranchFixed<Heading::Down>(0, m_board, 0, BitOf(job.Entry, 1), 0);
        return !m_stopped;
    }

    const PathWitness& Best() const { return m_best; }
    uint64_t Runs() const { return m_runs; }
    void ResetBest() { m_best = PathWitness{}; }
    // Stops the walk once it has walked at least this many runs.
    void LimitRuns(uint64_t limit) { m_runLimit = limit; }

  private:
    enum class Heading { Up, Right, Down, Left };

    // Purple turns right, red turns left.
    static constexpr Heading RightOf(Heading h) {
        return static_cast<Heading>((static_cast<int>(h) + 1) % 4);
    }
    static constexpr Heading LeftOf(Heading h) {
        return static_cast<Heading>((static_cast<int>(h) + 3) % 4);
    }
    // How a move with heading h changes the cell's bit.
    static constexpr int32_t StepOf(Heading h) {
        return h == Heading::Up ? -8 : h == Heading::Down ? 8 : h == Heading::Left ? -1 : 1;
    }
    static int32_t BitOf(int32_t x, int32_t y) { return (y - 1) * 8 + x - 1; }
    static bool Has(uint64_t word, int32_t pos) { return ((word >> pos) & 1) != 0; }
    uint64_t& Leaves(Heading heading) { return m_leaves[static_cast<std::size_t>(heading)]; }

    // The car stands on pos, whose colour is known, and has turned: its next
    // move is M. (Its caller knows the colour, so the turn costs no test.)
    // Fixed: the next cell read may be one of the job's fixed choices; past
    // them the walk does not count cells at all.
    template <Heading M, bool Fixed>
    void Explore(uint64_t colours, const uint64_t unread, const uint64_t chosen, int32_t pos,
                 int32_t moves) {
        // A cell is in a heading's stop mask when a move that way from it
        // leaves the board or comes onto an unread cell.
        uint64_t stopUp = Leaves(Heading::Up) | (unread << 8);
        uint64_t stopDown = Leaves(Heading::Down) | (unread >> 8);
        uint64_t stopLeft = Leaves(Heading::Left) | (unread << 1);
        uint64_t stopRight = Leaves(Heading::Right) | (unread >> 1);
        // Left to itself the compiler works the masks out again on every move
        // instead of keeping them in registers, which costs a fifth of the
        // time; an empty asm makes them values it cannot recompute.
#if defined(__GNUC__)
        asm("" : "+r"(stopUp), "+r"(stopDown), "+r"(stopLeft), "+r"(stopRight));
#endif
        if constexpr (M == Heading::Up) {
            goto moveUp;
        } else if constexpr (M == Heading::Right) {
            goto moveRight;
        } else if constexpr (M == Heading::Down) {
            goto moveDown;
        } else {
            goto moveLeft;
        }
    onUp:
        if (Has(colours, pos)) {
            goto moveLeft;
        }
        goto moveRight;
    onRight:
        if (Has(colours, pos)) {
            goto moveUp;
        }
        goto moveDown;
    onDown:
        if (Has(colours, pos)) {
            goto moveRight;
        }
        goto moveLeft;
    onLeft:
        if (Has(colours, pos)) {
            goto moveDown;
        }
        goto moveUp;
    moveUp:
        if (Move<Heading::Up, Fixed>(stopUp, colours, unread, chosen, pos, moves)) {
            goto onUp;
        }
        return;
    moveRight:
        if (Move<Heading::Right, Fixed>(stopRight, colours, unread, chosen, pos, moves)) {
            goto onRight;
        }
        return;
    moveDown:
        if (Move<Heading::Down, Fixed>(stopDown, colours, unread, chosen, pos, moves)) {
            goto onDown;
        }
        return;
    moveLeft:
        if (Move<Heading::Left, Fixed>(stopLeft, colours, unread, chosen, pos, moves)) {
            goto onLeft;
        }
        return;
    }

    // One move with heading H: true when the car has moved on over a read
    // cell; otherwise the move stopped at stopMask and was dealt with.
    template <Heading H, bool Fixed>
    [[gnu::always_inline]] bool Move(uint64_t stopMask, uint64_t& colours, uint64_t unread,
                                     uint64_t chosen, int32_t& pos, int32_t& moves) {
        if (Has(stopMask, pos)) {
            Stop<H, Fixed>(colours, unread, chosen, pos, moves);
            return false;
        }
        colours ^= uint64_t{1} << pos;
        pos += StepOf(H);
        ++moves;
        return true;
    }

    // The move from pos with heading H leaves the board (the run ends) or
    // comes onto a cell not read yet.
    template <Heading H, bool Fixed>
    [[gnu::always_inline]] void Stop(uint64_t colours, uint64_t unread, uint64_t chosen,
                                     int32_t pos, int32_t moves) {
        if (Has(Leaves(H), pos)) {
            Leaf(chosen, moves);
            return;
        }
        colours ^= uint64_t{1} << pos;
        if constexpr (Fixed) {
            BranchFixed<H>(colours, unread, chosen, pos + StepOf(H), moves + 1);
        } else {
            Branch<H>(colours, unread, chosen, pos + StepOf(H), moves + 1);
        }
    }

    // The car has come onto pos, not read before, with heading H: both
    // colours in turn, purple first.
    template <Heading H>
    void Branch(uint64_t colours, uint64_t unread, uint64_t chosen, int32_t pos, int32_t moves) {
        const uint64_t bit = uint64_t{1} << pos;
        unread &= ~bit;
        Child<RightOf(H)>(colours & ~bit, unread, chosen, pos, moves);
        if (m_stopped) {
            return;
        }
        Child<LeftOf(H)>(colours | bit, unread, chosen | bit, pos, moves);
    }

    // One colour of a branch: the car on pos has turned to M. The first move
    // is looked at here: a move off the board ends the run, and one onto an
    // unread cell branches again, both without the walk's set-up.
    template <Heading M>
    [[gnu::always_inline]] void Child(uint64_t colours, uint64_t unread, uint64_t chosen,
                                      int32_t pos, int32_t moves) {
        if (Has(Leaves(M), pos)) {
            Leaf(chosen, moves);
        } else if (Has(unread, pos + StepOf(M))) {
            Branch<M>(colours ^ (uint64_t{1} << pos), unread, chosen, pos + StepOf(M), moves + 1);
        } else {
            Explore<M, false>(colours, unread, chosen, pos, moves);
        }
    }

    // Branch for the first cells read: the job fixes their colours. The
    // caller leaves the number of cells read before this one in m_depth,
    // which keeps it out of the arguments of the hot walk.
    template <Heading H>
    void BranchFixed(uint64_t colours, uint64_t unread, uint64_t chosen, int32_t pos,
                     int32_t moves) {
        const int32_t depth = m_depth;
        const uint64_t bit = uint64_t{1} << pos;
        unread &= ~bit;
        const bool fixed = depth < m_job.Depth;
        const uint64_t fixedColour = (m_job.Choices >> depth) & 1;
        // The cell after this one is still fixed: keep counting.
        const bool nextFixed = depth + 1 < m_job.Depth;
        const auto explore = [&]<Heading M>(uint64_t c, uint64_t ch) {
            m_depth = depth + 1;
            if (nextFixed) {
                Explore<M, true>(c, unread, ch, pos, moves);
            } else {
                Explore<M, false>(c, unread, ch, pos, moves);
            }
        };
        if (!fixed || fixedColour == 0) {
            explore.template operator()<RightOf(H)>(colours & ~bit, chosen);
        }
        // Red first at the middle entry's first cell is the mirror image of
        // purple there: same lengths.
        if (m_stopped || (depth == 0 && m_middle) || (fixed && fixedColour == 0)) {
            return;
        }
        explore.template operator()<LeftOf(H)>(colours | bit, chosen | bit);
    }

    void Leaf(uint64_t chosen, int32_t moves) {
        if (++m_runs >= m_checkAt) {
            CheckStop();
        }
        if (moves > m_best.Length) {
            KeepWitness(chosen, moves);
        }
    }

    // Every CheckEvery runs: one compare per run.
    [[gnu::noinline]] void CheckStop() {
        if ((m_stop != nullptr && m_stop->load()) || m_runs >= m_runLimit) {
            m_stopped = true;
        }
        m_checkAt = m_runs + CheckEvery;
    }

    [[gnu::noinline]] void KeepWitness(uint64_t chosen, int32_t moves) {
        m_best.N = m_n;
        m_best.Length = moves;
        m_best.InitX = m_job.Entry;
        m_best.InitY = 1;
        m_best.InitO = 4;
        // Cells never read keep purple; any colour would do.
        m_best.Board = TLLArray{};
        for (int32_t x = 1; x <= m_n; ++x) {
            for (int32_t y = 1; y <= m_n; ++y) {
                m_best.Board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                    static_cast<int32_t>(Has(chosen, BitOf(x, y)));
            }
        }
    }

    int32_t m_n;
    uint64_t m_board = 0; // every cell of the board
    // By heading, the cells from which a move that way leaves the board.
    std::array<uint64_t, 4> m_leaves{};
    Job m_job;
    bool m_middle = false;
    int32_t m_depth = 0; // cells read so far, while within the job's fixed choices
    const std::atomic<bool>* m_stop = nullptr;
    static constexpr uint64_t CheckEvery = 0x10000;
    bool m_stopped = false;
    uint64_t m_checkAt = CheckEvery; // the run count at which Leaf next calls CheckStop
    uint64_t m_runs = 0;
    uint64_t m_runLimit = UINT64_MAX;
    PathWitness m_best;
};

// Where the walk for sides 9 to 12 keeps a cell. The cells are split by
// checkerboard colour into two classes, each a word of its own: every move
// changes a cell's class, so the walk alternates between the two words and
// knows at each point of its code which one it tests, and a word of 64 bits
// holds a class of side 9 or 10. Cell (x, y), 0..N + 1 with the ring, has
// index y * Width + x; Width is odd, so the index's lowest bit is the class,
// and the rest is the cell's bit in its class's word. One column of the
// ring serves as both the right end of one row and the left end of the next.
// The ring's cells have bits too, so a move needs a single test at the cell
// it reaches: ring or not read yet. In a 64-bit word the bit is taken
// modulo 64 (as the processor's bit test does), which lets the bottom ring
// of side 10 share bits with the top ring; Fits checks that no cell of the
// board shares a bit with another cell.
template <int32_t N> struct CheckerLayout {
    static constexpr int32_t Width = (N + 1) % 2 == 1 ? N + 1 : N + 2;
    static constexpr int32_t Index(int32_t x, int32_t y) { return y * Width + x; }
    static constexpr int32_t Positions = Index(N, N + 1) + 1;

    // Whether every cell of the board has a bit of its own below wordBits in
    // its class, shared with no other cell; ring cells may share theirs.
    static constexpr bool Fits(int32_t wordBits) {
        enum : uint8_t { Free, Ring, Board };
        std::array<uint8_t, 2 * 128> kind{};
        const auto mark = [&](int32_t x, int32_t y, uint8_t what) {
            const int32_t i = Index(x, y);
            uint8_t& k = kind[static_cast<std::size_t>((i & 1) * 128 + (i >> 1) % wordBits)];
            if (k == Board || (what == Board && (k != Free || (i >> 1) >= wordBits))) {
                return false;
            }
            k = what;
            return true;
        };
        bool fits = true;
        for (int32_t y = 1; y <= N; ++y) {
            for (int32_t x = 1; x <= N; ++x) {
                fits = fits && mark(x, y, Board);
            }
        }
        for (int32_t k = 1; k <= N; ++k) {
            fits = fits && mark(k, 0, Ring) && mark(k, N + 1, Ring) && mark(0, k, Ring) &&
                   mark(N + 1, k, Ring);
        }
        return fits;
    }
    static constexpr int32_t WordBits = Fits(64) ? 64 : 128;
    static_assert(WordBits == 64 || Fits(128));
};

// The walk of BitSearcher for sides 9 to 12, on the checkerboard layout
// above: the colours and the stop cells (the ring and the cells not read
// yet) of each class are a word, passed down the recursion in registers. The
// heading and the class of the car's cell are where the walk is in the code:
// eight places, each a bit test on the colour, an add, a bit test on the
// cell reached and a flip. The colours chosen at first reads, needed only
// for a witness, are a stack of the cells read red on the way down.
template <int32_t N> class RegisterSearcher {
  public:
    explicit RegisterSearcher(int32_t) {}

    bool RunJob(const Job& job, const std::atomic<bool>* stop) {
        m_job = job;
        m_middle = job.Entry == MiddleEntry(N);
        m_stop = stop;
        m_checkAt = m_runs + CheckEvery;
        m_depth = 0;
        m_redCount = 0;
        // On (entry, 1), come in from above: heading down.
        const int32_t i = Layout::Index(job.Entry, 1);
        const Word s0 = CellsOf(Cells::Ring, 0) | CellsOf(Cells::Board, 0);
        const Word s1 = CellsOf(Cells::Ring, 1) | CellsOf(Cells::Board, 1);
        if ((i & 1) == 0) {
            BranchFixed<Heading::Down, 0>(0, 0, s0, s1, i >> 1, 0);
        } else {
            BranchFixed<Heading::Down, 1>(0, 0, s0, s1, i >> 1, 0);
        }
        return !m_stopped;
    }

    const PathWitness& Best() const { return m_best; }
    uint64_t Runs() const { return m_runs; }
    void ResetBest() { m_best = PathWitness{}; }
    // Stops the walk once it has walked at least this many runs.
    void LimitRuns(uint64_t limit) { m_runLimit = limit; }

  private:
    using Layout = CheckerLayout<N>;
    using Wide = unsigned __int128;
    using Word = std::conditional_t<Layout::WordBits == 64, uint64_t, Wide>;
    enum class Heading { Up, Right, Down, Left };

    // Purple turns right, red turns left.
    static constexpr Heading RightOf(Heading h) {
        return static_cast<Heading>((static_cast<int>(h) + 1) % 4);
    }
    static constexpr Heading LeftOf(Heading h) {
        return static_cast<Heading>((static_cast<int>(h) + 3) % 4);
    }
    // How a move with heading h from a cell of class c changes its bit: the
    // index changes by an odd step and the class by one.
    static constexpr int32_t StepOf(Heading h, int c) {
        const int32_t step = h == Heading::Up     ? -Layout::Width
                             : h == Heading::Down ? Layout::Width
                             : h == Heading::Left ? -1
                                                  : 1;
        return c == 0 ? (step - 1) / 2 : (step + 1) / 2;
    }
    // Only cells of the board are ever set or cleared, and their bits lie
    // within the word (Layout::Fits); a ring cell's bit is only tested.
    static Word BitOf(int32_t pos) { return Word{1} << pos; }
    static bool Has(Word word, int32_t pos) {
        return ((word >> (pos & (Layout::WordBits - 1))) & 1) != 0;
    }
    enum class Cells { Ring, Board };
    // The cells of class c on the ring around the board or on the board. A
    // ring cell's bit may lie beyond the word: it is taken modulo the word's
    // bits, as Has takes it.
    static constexpr Word CellsOf(Cells which, int c) {
        Word cells = 0;
        for (int32_t y = 0; y <= N + 1; ++y) {
            for (int32_t x = 0; x <= N + 1; ++x) {
                const bool board = x >= 1 && x <= N && y >= 1 && y <= N;
                const bool corner = (x == 0 || x == N + 1) && (y == 0 || y == N + 1);
                const int32_t i = Layout::Index(x, y);
                if (!corner && board == (which == Cells::Board) && (i & 1) == c) {
                    cells |= Word{1} << ((i >> 1) % Layout::WordBits);
                }
            }
        }
        return cells;
    }
    static constexpr std::array<Word, 2> Ring{CellsOf(Cells::Ring, 0), CellsOf(Cells::Ring, 1)};

    template <int C> static Word& Of(Word& class0, Word& class1) {
        if constexpr (C == 0) {
            return class0;
        } else {
            return class1;
        }
    }

    // The car stands on pos, of class C, whose colour is known, and has
    // turned: its next move is M. Fixed: the next cell read may be one of the
    // job's fixed choices.
    template <Heading M, int C, bool Fixed>
    void Explore(Word c0, Word c1, Word s0, Word s1, int32_t pos, int32_t moves) {
        // Without this the compiler may reload the stop words from the stack
        // on every move.
        if constexpr (Layout::WordBits == 64) {
#if defined(__GNUC__)
            asm("" : "+r"(s0), "+r"(s1));
#endif
        }
        if constexpr (C == 0) {
            if constexpr (M == Heading::Up) {
                goto moveUp0;
            } else if constexpr (M == Heading::Right) {
                goto moveRight0;
            } else if constexpr (M == Heading::Down) {
                goto moveDown0;
            } else {
                goto moveLeft0;
            }
        } else {
            if constexpr (M == Heading::Up) {
                goto moveUp1;
            } else if constexpr (M == Heading::Right) {
                goto moveRight1;
            } else if constexpr (M == Heading::Down) {
                goto moveDown1;
            } else {
                goto moveLeft1;
            }
        }
    onUp0:
        if (Has(c0, pos)) {
            goto moveLeft0;
        }
        goto moveRight0;
    onRight0:
        if (Has(c0, pos)) {
            goto moveUp0;
        }
        goto moveDown0;
    onDown0:
        if (Has(c0, pos)) {
            goto moveRight0;
        }
        goto moveLeft0;
    onLeft0:
        if (Has(c0, pos)) {
            goto moveDown0;
        }
        goto moveUp0;
    onUp1:
        if (Has(c1, pos)) {
            goto moveLeft1;
        }
        goto moveRight1;
    onRight1:
        if (Has(c1, pos)) {
            goto moveUp1;
        }
        goto moveDown1;
    onDown1:
        if (Has(c1, pos)) {
            goto moveRight1;
        }
        goto moveLeft1;
    onLeft1:
        if (Has(c1, pos)) {
            goto moveDown1;
        }
        goto moveUp1;
    moveUp0:
        if (Move<Heading::Up, 0, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onUp1;
        }
        return;
    moveRight0:
        if (Move<Heading::Right, 0, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onRight1;
        }
        return;
    moveDown0:
        if (Move<Heading::Down, 0, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onDown1;
        }
        return;
    moveLeft0:
        if (Move<Heading::Left, 0, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onLeft1;
        }
        return;
    moveUp1:
        if (Move<Heading::Up, 1, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onUp0;
        }
        return;
    moveRight1:
        if (Move<Heading::Right, 1, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onRight0;
        }
        return;
    moveDown1:
        if (Move<Heading::Down, 1, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onDown0;
        }
        return;
    moveLeft1:
        if (Move<Heading::Left, 1, Fixed>(c0, c1, s0, s1, pos, moves)) {
            goto onLeft0;
        }
        return;
    }

    // One move with heading H from pos, of class C: true when the car has
    // moved on to a read cell; otherwise the cell reached is on the ring or
    // not read yet, and that was dealt with.
    template <Heading H, int C, bool Fixed>
    [[gnu::always_inline]] bool Move(Word& c0, Word& c1, Word s0, Word s1, int32_t& pos,
                                     int32_t& moves) {
        const int32_t next = pos + StepOf(H, C);
        Of<C>(c0, c1) ^= BitOf(pos);
        if (Has(Of<1 - C>(s0, s1), next)) {
            Stop<H, 1 - C, Fixed>(c0, c1, s0, s1, next, moves);
            return false;
        }
        pos = next;
        ++moves;
        return true;
    }

    // The car has left its cell with heading H for next, of class C, which
    // is on the ring (the run ends) or not read yet.
    template <Heading H, int C, bool Fixed>
    [[gnu::always_inline]] void Stop(Word c0, Word c1, Word s0, Word s1, int32_t next,
                                     int32_t moves) {
        if (Has(Ring[C], next)) {
            Leaf(moves);
        } else if constexpr (Fixed) {
            BranchFixed<H, C>(c0, c1, s0, s1, next, moves + 1);
        } else {
            Branch<H, C>(c0, c1, s0, s1, next, moves + 1);
        }
    }

    // The car has come onto pos, of class C, not read before, with heading
    // H: both colours in turn, purple first. When both first moves leave the
    // board, both runs are counted at once.
    template <Heading H, int C>
    void Branch(Word c0, Word c1, Word s0, Word s1, int32_t pos, int32_t moves) {
        const Word bit = BitOf(pos);
        Of<C>(s0, s1) &= ~bit;
        constexpr Heading purple = RightOf(H);
        constexpr Heading red = LeftOf(H);
        const Word ring = Ring[1 - C];
        if (Has(ring, pos + StepOf(purple, C)) && Has(ring, pos + StepOf(red, C))) {
            Leaf(moves);
            if (!m_stopped) {
                Leaf(moves);
            }
            return;
        }
        Word p0 = c0;
        Word p1 = c1;
        Of<C>(p0, p1) &= ~bit;
        Child<purple, C>(p0, p1, s0, s1, pos, moves);
        if (m_stopped) {
            return;
        }
        Of<C>(c0, c1) |= bit;
        PushRed(pos, C);
        Child<red, C>(c0, c1, s0, s1, pos, moves);
        --m_redCount;
    }

    // One colour of a branch: the car on pos has turned to M. The first move
    // is looked at here, so that a move off the board or onto an unread cell
    // needs no set-up of the walk.
    template <Heading M, int C>
    [[gnu::always_inline]] void Child(Word c0, Word c1, Word s0, Word s1, int32_t pos,
                                      int32_t moves) {
        const int32_t next = pos + StepOf(M, C);
        if (Has(Of<1 - C>(s0, s1), next)) {
            if (Has(Ring[1 - C], next)) {
                Leaf(moves);
            } else {
                Of<C>(c0, c1) ^= BitOf(pos);
                Branch<M, 1 - C>(c0, c1, s0, s1, next, moves + 1);
            }
        } else {
            Explore<M, C, false>(c0, c1, s0, s1, pos, moves);
        }
    }

    // Branch for the first cells read: the job fixes their colours. The
    // caller leaves the number of cells read before this one in m_depth.
    template <Heading H, int C>
    void BranchFixed(Word c0, Word c1, Word s0, Word s1, int32_t pos, int32_t moves) {
        const int32_t depth = m_depth;
        const Word bit = BitOf(pos);
        Of<C>(s0, s1) &= ~bit;
        const bool fixed = depth < m_job.Depth;
        const uint64_t fixedColour = (m_job.Choices >> depth) & 1;
        const bool nextFixed = depth + 1 < m_job.Depth;
        const auto explore = [&]<Heading M>(Word e0, Word e1) {
            m_depth = depth + 1;
            if (nextFixed) {
                Explore<M, C, true>(e0, e1, s0, s1, pos, moves);
            } else {
                Explore<M, C, false>(e0, e1, s0, s1, pos, moves);
            }
        };
        if (!fixed || fixedColour == 0) {
            Word p0 = c0;
            Word p1 = c1;
            Of<C>(p0, p1) &= ~bit;
            explore.template operator()<RightOf(H)>(p0, p1);
        }
        // Red first at the middle entry's first cell is the mirror image of
        // purple there: same lengths.
        if (m_stopped || (depth == 0 && m_middle) || (fixed && fixedColour == 0)) {
            return;
        }
        Of<C>(c0, c1) |= bit;
        PushRed(pos, C);
        explore.template operator()<LeftOf(H)>(c0, c1);
        --m_redCount;
    }

    void PushRed(int32_t pos, int c) {
        m_red[static_cast<std::size_t>(m_redCount++)] = static_cast<int16_t>(2 * pos + c);
    }

    void Leaf(int32_t moves) {
        if (++m_runs >= m_checkAt) {
            CheckStop();
        }
        if (moves > m_best.Length) {
            KeepWitness(moves);
        }
    }

    [[gnu::noinline]] void CheckStop() {
        if ((m_stop != nullptr && m_stop->load()) || m_runs >= m_runLimit) {
            m_stopped = true;
        }
        m_checkAt = m_runs + CheckEvery;
    }

    // Cells never read, and those read purple, are purple.
    [[gnu::noinline]] void KeepWitness(int32_t moves) {
        m_best.N = N;
        m_best.Length = moves;
        m_best.InitX = m_job.Entry;
        m_best.InitY = 1;
        m_best.InitO = 4;
        m_best.Board = TLLArray{};
        for (int32_t k = 0; k < m_redCount; ++k) {
            const int32_t i = m_red[static_cast<std::size_t>(k)];
            m_best.Board[static_cast<std::size_t>(i % Layout::Width)]
                        [static_cast<std::size_t>(i / Layout::Width)] = 1;
        }
    }

    Job m_job;
    bool m_middle = false;
    int32_t m_depth = 0; // cells read so far, while within the job's fixed choices
    // The index of every cell read red on the way to the car, in order.
    std::array<int16_t, N * N> m_red{};
    int32_t m_redCount = 0;
    const std::atomic<bool>* m_stop = nullptr;
    static constexpr uint64_t CheckEvery = 0x10000;
    bool m_stopped = false;
    uint64_t m_checkAt = CheckEvery;
    uint64_t m_runs = 0;
    uint64_t m_runLimit = UINT64_MAX;
    PathWitness m_best;
};

// Calls walk with the walker of side n for the walk asked for.
template <typename Walk> void WithWalker(int32_t n, ExactWalk kind, Walk&& walk) {
    if (kind == ExactWalk::Bits) {
        switch (n) {
        case 9:
            walk.template operator()<RegisterSearcher<9>>();
            return;
        case 10:
            walk.template operator()<RegisterSearcher<10>>();
            return;
        case 11:
            walk.template operator()<RegisterSearcher<11>>();
            return;
        case 12:
            walk.template operator()<RegisterSearcher<12>>();
            return;
        default:
            if (n <= 8) {
                walk.template operator()<BitSearcher>();
                return;
            }
        }
    }
    walk.template operator()<Searcher>();
}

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
};

} // namespace

uint64_t ExactSearchJobCount(int32_t n) {
    return AllJobs(n).size();
}

std::vector<ExactJob> ExactSearchJobs(int32_t n) {
    return AllJobs(n);
}

uint64_t WalkExactSubtree(int32_t n, const ExactJob& node, const std::atomic<bool>* stop,
                          bool& complete) {
    const ExactSubtree subtree = WalkExactNode(n, node, ExactWalk::Bits, stop);
    complete = subtree.Complete;
    return subtree.Runs;
}

ExactSubtree WalkExactNode(int32_t n, const ExactJob& node, ExactWalk walk,
                           const std::atomic<bool>* stop, uint64_t maxRuns) {
    ExactSubtree subtree;
    WithWalker(n, walk, [&]<typename Walker>() {
        Walker searcher(n);
        searcher.LimitRuns(maxRuns);
        subtree.Complete = searcher.RunJob(node, stop);
        subtree.Runs = searcher.Runs();
        subtree.Best = searcher.Best();
    });
    return subtree;
}

ExactSearchResult RunExactSearch(const ExactSearchOptions& options) {
    const std::vector<Job> all = AllJobs(options.N);
    std::vector<Job> jobs;
    std::vector<uint64_t> numbers; // each job's number in the whole search
    for (std::size_t i = static_cast<std::size_t>(options.Shard - 1); i < all.size();
         i += static_cast<std::size_t>(options.ShardCount)) {
        if (options.SkipJob && options.SkipJob(i)) {
            continue;
        }
        jobs.push_back(all[i]);
        numbers.push_back(i);
    }
    if (options.Shuffle != 0) {
        std::mt19937_64 rng(options.Shuffle);
        std::vector<std::size_t> order(jobs.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<Job> shuffledJobs;
        std::vector<uint64_t> shuffledNumbers;
        for (const std::size_t i : order) {
            shuffledJobs.push_back(jobs[i]);
            shuffledNumbers.push_back(numbers[i]);
        }
        jobs = std::move(shuffledJobs);
        numbers = std::move(shuffledNumbers);
    }
    std::mutex reportMutex;
    int32_t longestSoFar = -1;
    // Set when JobFinished asks to stop.
    std::atomic<bool> abort{false};

    std::atomic<std::size_t> nextJob{0};
    std::atomic<uint64_t> jobsDone{0};
    const int32_t threadCount = std::max(1, options.Threads);
    std::vector<ThreadResult> results(static_cast<std::size_t>(threadCount));
    std::mutex finishedMutex;
    std::condition_variable finishedChanged;
    int32_t finished = 0;

    // A job's end. Jobs count in the order of the part, so
    // among runs of the same length the one of the lowest job stays.
    const auto jobEnded = [&](ThreadResult& result, std::size_t i, const PathWitness& best,
                              uint64_t runs) {
        if (options.JobFinished) {
            const std::lock_guard lock(reportMutex);
            if (!abort.load() && !options.JobFinished(numbers[i], best, runs)) {
                abort.store(true);
                return;
            }
        }
        if (best.Length > result.Best.Length ||
            (best.Length == result.Best.Length && best.Length >= 0 && i < result.JobIndex)) {
            result.Best = best;
            result.JobIndex = i;
            if (options.Improved) {
                const std::lock_guard lock(reportMutex);
                if (best.Length > longestSoFar) {
                    longestSoFar = best.Length;
                    options.Improved(best);
                }
            }
        }
        jobsDone.fetch_add(1);
    };
    const auto stopAsked = [&] {
        return abort.load() || (options.Stop != nullptr && options.Stop->load());
    };

    const auto walkRecursively = [&]<typename Walker>(ThreadResult& result) {
        Walker searcher(options.N);
        for (;;) {
            const std::size_t i = nextJob.fetch_add(1);
            if (i >= jobs.size()) {
                break;
            }
            if (stopAsked()) {
                result.Stopped = true;
                break;
            }
            searcher.ResetBest();
            const uint64_t runsBefore = searcher.Runs();
            if (!searcher.RunJob(jobs[i], options.Stop)) {
                result.Stopped = true;
                break;
            }
            jobEnded(result, i, searcher.Best(), searcher.Runs() - runsBefore);
        }
        result.Runs = searcher.Runs();
    };
    {
        const auto work = [&](int32_t t) {
            ThreadResult& result = results[static_cast<std::size_t>(t)];
            WithWalker(options.N, options.Walk, [&]<typename Walker>() {
                walkRecursively.template operator()<Walker>(result);
            });
            const std::lock_guard lock(finishedMutex);
            ++finished;
            finishedChanged.notify_one();
        };
        std::vector<std::jthread> threads;
        int32_t started = 0;
        for (int32_t t = 0; t < threadCount; ++t) {
            // Threads take jobs from a shared counter, so when the system
            // refuses one the others still do every job.
            try {
                threads.emplace_back(work, t);
            } catch (const std::system_error&) {
                if (t == 0) {
                    // Not even one: the calling thread walks the jobs.
                    work(0);
                    started = 1;
                }
                break;
            }
            ++started;
        }
        std::unique_lock lock(finishedMutex);
        int32_t ticks = 0;
        while (!finishedChanged.wait_for(lock, std::chrono::milliseconds(100),
                                         [&] { return finished == started; })) {
            if (++ticks % 10 == 0 && options.Progress) {
                options.Progress(jobsDone.load(), jobs.size());
            }
        }
    }

    ExactSearchResult result;
    result.Jobs = jobs.size();
    result.Complete = !abort.load();
    std::size_t bestJob = 0;
    for (const ThreadResult& r : results) {
        result.Runs += r.Runs;
        result.Complete = result.Complete && !r.Stopped;
        if (r.Best.Length > result.Best.Length ||
            (r.Best.Length == result.Best.Length && r.Best.Length >= 0 && r.JobIndex < bestJob)) {
            result.Best = r.Best;
            bestJob = r.JobIndex;
        }
    }
    result.Complete = result.Complete && jobsDone.load() == jobs.size();
    return result;
}
