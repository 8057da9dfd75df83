#include "game/gamesearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#ifdef __linux__
#include <sys/mman.h>
#endif

// The search answers two questions about a position with a bound on the moves:
// can the player to move force a win within d moves (Wins), and can the other
// player force one (Loses)? Both are facts about the position alone, so the
// table stores them without regard to how the position was reached: the
// smallest d known to win or lose and the largest d known not to. Iterative
// deepening over d from the root then gives exact distances: the first d at
// which a move is proven is its number of moves. The draw at move 500 is the
// bound on d.

namespace {

// A position in 61 bits: the colours (bit i is cell i, 1 blue), Red's and
// Yellow's visit planes, each car as its cell (4 bits) and direction - 1
// (2 bits), and the side to move. Cell i is column i % 4 + 1, row i / 4 + 1.
using Key = std::uint64_t;

constexpr std::array<int, 2> VisitShift = {16, 32};
constexpr std::array<int, 2> CarShift = {48, 54};
constexpr int SideShift = 60;
constexpr Key AllCells = 0xFFFF;
constexpr Key Used = Key{1} << 63;

constexpr std::array<int, 4> DX = {-1, 0, 1, 0};
constexpr std::array<int, 4> DY = {0, -1, 0, 1};

int CellOf(int32_t x, int32_t y) {
    return (y - 1) * 4 + (x - 1);
}

enum class Step { Moved, Loses, Wins };

// The move rule on a packed position (the same as ApplyMove): `turn` 0 drives
// straight on, 1 turns first.
Step MakeMove(Key s, int turn, Key& next) {
    const int side = static_cast<int>(s >> SideShift) & 1;
    const int car = static_cast<int>(s >> CarShift[side]) & 63;
    const int cell = car & 15;
    int dir = car >> 4;
    const int other = static_cast<int>(s >> CarShift[1 - side]) & 15;
    if (turn != 0)
        dir = ((s >> cell) & 1) != 0 ? (dir + 3) & 3 : (dir + 1) & 3;
    const int nx = (cell & 3) + DX[dir];
    const int ny = (cell >> 2) + DY[dir];
    if (nx < 0 || nx > 3 || ny < 0 || ny > 3)
        return Step::Loses;
    const int to = ny * 4 + nx;
    if (to == other)
        return Step::Loses;
    Key n = s ^ (Key{1} << cell);
    n &= ~(Key{63} << CarShift[side]);
    n |= static_cast<Key>(to | dir << 4) << CarShift[side];
    n |= Key{1} << (VisitShift[side] + to);
    n ^= Key{1} << SideShift;
    next = n;
    return ((n >> VisitShift[side]) & AllCells) == AllCells ? Step::Wins : Step::Moved;
}

Key Pack(const TRAutoGame& g, Player toMove) {
    Key k = 0;
    for (int32_t y = 1; y <= 4; ++y) {
        for (int32_t x = 1; x <= 4; ++x) {
            const int i = CellOf(x, y);
            k |= static_cast<Key>(g.Pixel4Array(x, y) != 0) << i;
            k |= static_cast<Key>(g.BezoekAArray(x, y) != 0) << (VisitShift[0] + i);
            k |= static_cast<Key>(g.BezoekBArray(x, y) != 0) << (VisitShift[1] + i);
        }
    }
    k |= static_cast<Key>(CellOf(g.AutoAX, g.AutoAY) | (g.AutoAO - 1) << 4) << CarShift[0];
    k |= static_cast<Key>(CellOf(g.AutoBX, g.AutoBY) | (g.AutoBO - 1) << 4) << CarShift[1];
    k |= static_cast<Key>(toMove == Player::Yellow) << SideShift;
    return k;
}

int32_t KindOf(int index) {
    return index == 1 ? _Curved : _Straight;
}

// One slot of the table. The four bounds are move counts (at most 500).
struct Entry {
    Key key = 0;                    // the position | Used, or 0 when empty
    std::uint16_t winWithin = 0;    // the mover wins within this many moves (0: not known)
    std::uint16_t noWinWithin = 0;  // the mover cannot force a win within this many
    std::uint16_t lossWithin = 0;   // the mover loses within this many (0: not known)
    std::uint16_t noLossWithin = 0; // the mover cannot be forced to lose within this many

    int Worth() const { return std::max({winWithin, noWinWithin, lossWithin, noLossWithin}); }
};

// Four slots in one cache line.
struct alignas(64) Bucket {
    std::array<Entry, 4> slots;
};

constexpr int MaxDepth = Speelduur;

// A move's value as seen by its mover, for ranking: a win is better the
// sooner it comes, a loss the later, and undecided lies between.
int RankOf(const GameValue& v, Player mover) {
    if (v.outcome == GameOutcome::Undecided)
        return 1000;
    const bool moverWins = (v.outcome == GameOutcome::RedWins) == (mover == Player::Red);
    return moverWins ? 2000 + (MaxDepth + 1 - v.moves) : v.moves;
}

// The table's memory: aligned for huge pages where the system offers them on
// request, since the search reads it at random and would otherwise spend much
// of its time on address translation.
struct TableMemory {
    Bucket* buckets = nullptr;
    std::size_t count = 0;

    explicit TableMemory(std::size_t n) : count(n) {
        const std::size_t bytes = n * sizeof(Bucket);
        const std::size_t align = std::min<std::size_t>(bytes, std::size_t{2} << 20);
        void* p = std::aligned_alloc(align, bytes);
        if (p == nullptr)
            throw std::bad_alloc();
#ifdef __linux__
        madvise(p, bytes, MADV_HUGEPAGE);
#endif
        buckets = static_cast<Bucket*>(p);
        std::uninitialized_fill_n(buckets, count, Bucket{});
    }
    ~TableMemory() {
        std::free(buckets);
    }
    TableMemory(const TableMemory&) = delete;
    TableMemory& operator=(const TableMemory&) = delete;

    Bucket* begin() {
        return buckets;
    }
    Bucket* end() {
        return buckets + count;
    }
    std::size_t size() const {
        return count;
    }
    Bucket& operator[](std::size_t i) {
        return buckets[i];
    }
};

} // namespace

struct GameSolver::Impl {
    TableMemory table;
    int indexShift = 64;
    std::uint64_t nodes = 0;
    std::uint64_t budget = 50'000'000;
    const std::atomic<bool>* cancel = nullptr;
    bool stopped = false; // the budget is spent or the search cancelled
    bool cancelled = false;

    explicit Impl(std::size_t tableMiB) : table(BucketsFor(tableMiB)) {
        indexShift = 64 - std::countr_zero(table.size());
    }

    // Between 1 and 256 MiB, rounded down to a power of two.
    static std::size_t BucketsFor(std::size_t tableMiB) {
        const std::size_t mib = std::clamp<std::size_t>(tableMiB, 1, 256);
        return std::bit_floor(mib * 1024 * 1024 / sizeof(Bucket));
    }

    Bucket& BucketOf(Key s) { return table[(s * 0x9E3779B97F4A7C15ULL) >> indexShift]; }

    const Entry* Find(Key s) {
        for (const Entry& e : BucketOf(s).slots)
            if (e.key == (s | Used))
                return &e;
        return nullptr;
    }

    // The slot of s, made when missing by replacing the emptiest slot of its
    // bucket (the one whose facts took the least search).
    Entry& Store(Key s) {
        Bucket& b = BucketOf(s);
        Entry* victim = &b.slots[0];
        for (Entry& e : b.slots) {
            if (e.key == (s | Used))
                return e;
            if (e.Worth() < victim->Worth() || e.key == 0)
                victim = &e;
            if (e.key == 0)
                break;
        }
        *victim = Entry{};
        victim->key = s | Used;
        return *victim;
    }

    // Counts one searched position; false once the search must stop.
    bool Visit() {
        if (stopped)
            return false;
        if (nodes >= budget) {
            stopped = true;
            return false;
        }
        ++nodes;
        if ((nodes & 4095) == 0 && cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            cancelled = true;
            stopped = true;
        }
        return !stopped;
    }

    // Makes the two moves of s into next and step; true when one of them wins
    // at once, which is stored (the other move is then not made).
    bool WinsAtOnce(Key s, std::array<Key, 2>& next, std::array<Step, 2>& step) {
        for (int k = 0; k < 2; ++k) {
            step[k] = MakeMove(s, k, next[k]);
            if (step[k] == Step::Wins) {
                Store(s).winWithin = 1;
                return true;
            }
        }
        return false;
    }

    // A proven "within d moves" keeps the smallest d; 0 means none yet.
    static void KeepShortest(std::uint16_t& within, int d) {
        within = static_cast<std::uint16_t>(within == 0 ? d : std::min<int>(within, d));
    }
    // A proven "not within d moves" keeps the largest d.
    static void KeepLongest(std::uint16_t& bound, int d) {
        bound = static_cast<std::uint16_t>(std::max<int>(bound, d));
    }

    // Whether the player to move in s can force a win within d moves. A search
    // that was stopped answers false and stores nothing, since its "false"
    // proves nothing.
    bool Wins(Key s, int d) {
        if (d <= 0)
            return false;
        if (const Entry* e = Find(s)) {
            if (e->winWithin != 0 && e->winWithin <= d)
                return true;
            if (e->lossWithin != 0 || e->noWinWithin >= d)
                return false;
        }
        if (!Visit())
            return false;
        std::array<Key, 2> next{};
        std::array<Step, 2> step{};
        if (WinsAtOnce(s, next, step))
            return true;
        bool win = false;
        for (int k = 0; k < 2 && !win; ++k)
            win = step[k] == Step::Moved && Loses(next[k], d - 1);
        if (stopped)
            return false;
        Entry& e = Store(s);
        if (win)
            KeepShortest(e.winWithin, d);
        else
            KeepLongest(e.noWinWithin, d);
        return win;
    }

    // Whether the player to move in s loses within d moves whatever it does.
    bool Loses(Key s, int d) {
        if (d <= 0)
            return false;
        if (const Entry* e = Find(s)) {
            if (e->lossWithin != 0 && e->lossWithin <= d)
                return true;
            if (e->winWithin != 0 || e->noLossWithin >= d)
                return false;
        }
        if (!Visit())
            return false;
        std::array<Key, 2> next{};
        std::array<Step, 2> step{};
        if (WinsAtOnce(s, next, step))
            return false;
        bool loss = true;
        for (int k = 0; k < 2 && loss; ++k)
            loss = step[k] == Step::Loses || Wins(next[k], d - 1);
        if (stopped)
            return false;
        Entry& e = Store(s);
        if (loss)
            KeepShortest(e.lossWithin, d);
        else
            KeepLongest(e.noLossWithin, d);
        return loss;
    }

    // The value of each move of `root` within `horizon` moves. With `bothMoves`
    // false the search ends as soon as the best move is certain, leaving the
    // other move undecided when it is no better.
    std::array<GameValue, 2> ValueMoves(Key root, int horizon, bool bothMoves) {
        const Player mover = ((root >> SideShift) & 1) != 0 ? Player::Yellow : Player::Red;
        const GameOutcome moverWins =
            mover == Player::Red ? GameOutcome::RedWins : GameOutcome::YellowWins;
        const GameOutcome moverLoses =
            mover == Player::Red ? GameOutcome::YellowWins : GameOutcome::RedWins;
        std::array<GameValue, 2> value{};
        std::array<Key, 2> child{};
        std::array<bool, 2> pending{};
        if (horizon < 1)
            return value;
        for (int k = 0; k < 2; ++k) {
            switch (MakeMove(root, k, child[k])) {
            case Step::Loses:
                value[k] = {moverLoses, 1};
                break;
            case Step::Wins:
                value[k] = {moverWins, 1};
                break;
            case Step::Moved:
                pending[k] = true;
                break;
            }
        }
        auto settled = [&] {
            if (!pending[0] && !pending[1])
                return true;
            if (bothMoves)
                return false;
            // A proven win cannot be beaten by a move not yet proven at this depth.
            return value[0].outcome == moverWins || value[1].outcome == moverWins;
        };
        for (int d = 2; d <= horizon && !settled(); ++d) {
            for (int k = 0; k < 2; ++k) {
                if (!pending[k])
                    continue;
                if (Wins(child[k], d - 1)) {
                    value[k] = {moverLoses, d};
                    pending[k] = false;
                } else if (Loses(child[k], d - 1)) {
                    value[k] = {moverWins, d};
                    pending[k] = false;
                }
            }
            if (stopped)
                break;
        }
        return value;
    }

    // For a move whose value is not known: how many ways the mover keeps to
    // make its next three moves without losing, with the opponent replying
    // each time so as to leave it the fewest. `s` has the opponent to move.
    static std::uint32_t OptionsAfter(Key s, int ownMoves) {
        if (ownMoves == 0)
            return 1;
        std::uint32_t fewest = 0;
        bool any = false;
        for (int k = 0; k < 2; ++k) {
            Key n = 0;
            const Step st = MakeMove(s, k, n);
            if (st == Step::Loses)
                continue;
            const std::uint32_t left = st == Step::Wins ? 0 : OwnOptions(n, ownMoves);
            fewest = any ? std::min(fewest, left) : left;
            any = true;
        }
        // An opponent with only losing moves leaves every option open.
        return any ? fewest : 1U << 12;
    }

    static std::uint32_t OwnOptions(Key s, int ownMoves) {
        std::uint32_t total = 0;
        for (int k = 0; k < 2; ++k) {
            Key n = 0;
            const Step st = MakeMove(s, k, n);
            if (st == Step::Wins)
                total += 1U << 12;
            else if (st == Step::Moved)
                total += OptionsAfter(n, ownMoves - 1);
        }
        return total;
    }

    // The moves of `root` that a player of this kind would pick: the best
    // proven value; among undecided moves the most options (unless
    // `plainUndecided`); ties all returned.
    std::vector<int> BestMoves(Key root, const std::array<GameValue, 2>& value,
                               bool plainUndecided) {
        const Player mover = ((root >> SideShift) & 1) != 0 ? Player::Yellow : Player::Red;
        std::array<long, 2> score{};
        for (int k = 0; k < 2; ++k) {
            score[k] = static_cast<long>(RankOf(value[k], mover)) << 20;
            if (value[k].outcome == GameOutcome::Undecided && !plainUndecided) {
                Key n = 0;
                if (MakeMove(root, k, n) == Step::Moved)
                    score[k] += OptionsAfter(n, 3);
            }
        }
        if (score[0] == score[1])
            return {0, 1};
        return {score[0] > score[1] ? 0 : 1};
    }

    void Begin(const std::atomic<bool>* c) {
        cancel = c;
        nodes = 0;
        stopped = false;
        cancelled = c != nullptr && c->load();
        stopped = cancelled;
    }
};

GameSolver::GameSolver(std::size_t tableMiB) : m_impl(new Impl(tableMiB)) {}

GameSolver::~GameSolver() {
    delete m_impl;
}

GameAnalysis GameSolver::Analyse(const TRAutoGame& g, Player toMove, int32_t gc,
                                 const std::atomic<bool>* cancel) {
    return AnalyseWithin(g, toMove, gc, Speelduur, cancel);
}

GameAnalysis GameSolver::AnalyseWithin(const TRAutoGame& g, Player toMove, int32_t gc,
                                       int32_t horizon, const std::atomic<bool>* cancel) {
    GameAnalysis a;
    m_impl->Begin(cancel);
    if (!IsSearchablePosition(g))
        return a;
    const int limit = std::clamp(std::min(horizon, Speelduur - gc), 0, Speelduur);
    const Key root = Pack(g, toMove);
    const std::array<GameValue, 2> value = m_impl->ValueMoves(root, limit, true);
    a.cancelled = m_impl->cancelled;
    a.straight = value[0];
    a.turn = value[1];
    const int best = m_impl->BestMoves(root, value, false).front();
    a.best = KindOf(best);
    a.value = value[best];
    return a;
}

GameValue GameSolver::Value(const TRAutoGame& g, Player toMove, int32_t gc,
                            const std::atomic<bool>* cancel) {
    m_impl->Begin(cancel);
    if (!IsSearchablePosition(g))
        return {};
    const int limit = std::clamp(Speelduur - gc, 0, Speelduur);
    const Key root = Pack(g, toMove);
    const std::array<GameValue, 2> value = m_impl->ValueMoves(root, limit, false);
    return value[m_impl->BestMoves(root, value, true).front()];
}

int32_t GameSolver::ChooseMove(const TRAutoGame& g, Player toMove, int32_t gc, Strength strength,
                               std::uint64_t seed, const std::atomic<bool>* cancel) {
    m_impl->Begin(cancel);
    if (!IsSearchablePosition(g))
        return _Straight;
    const int reach = strength == Strength::Beginner   ? 2
                      : strength == Strength::Advanced ? 6
                                                       : Speelduur;
    const int limit = std::clamp(std::min(reach, Speelduur - gc), 0, Speelduur);
    const Key root = Pack(g, toMove);
    const std::array<GameValue, 2> value = m_impl->ValueMoves(root, limit, false);
    // A beginner sees no difference between moves it cannot judge, so it can
    // be led into a loss; the stronger players keep the most options open.
    const std::vector<int> best = m_impl->BestMoves(root, value, strength == Strength::Beginner);
    std::mt19937_64 random(seed);
    return KindOf(best[random() % best.size()]);
}

std::vector<int32_t> GameSolver::BestLine(const TRAutoGame& g, Player toMove, int32_t gc) {
    std::vector<int32_t> line;
    m_impl->Begin(nullptr);
    if (!IsSearchablePosition(g))
        return line;
    Key s = Pack(g, toMove);
    for (int32_t at = std::max(gc, 0); at < Speelduur; ++at) {
        m_impl->Begin(nullptr);
        const std::array<GameValue, 2> value = m_impl->ValueMoves(s, Speelduur - at, false);
        const int best = m_impl->BestMoves(s, value, true).front();
        if (value[best].outcome == GameOutcome::Undecided)
            return {};
        line.push_back(KindOf(best));
        if (MakeMove(s, best, s) != Step::Moved)
            return line;
    }
    return {};
}

void GameSolver::SetNodeBudget(std::uint64_t nodes) {
    m_impl->budget = std::max<std::uint64_t>(nodes, 1);
}

std::uint64_t GameSolver::NodesSearched() const {
    return m_impl->nodes;
}

std::size_t GameSolver::TableBytes() const {
    return m_impl->table.size() * sizeof(Bucket);
}

void GameSolver::ClearTable() {
    std::fill(m_impl->table.begin(), m_impl->table.end(), Bucket{});
}

std::string GameValueText(const GameValue& v) {
    if (v.outcome == GameOutcome::Undecided)
        return "onbeslist";
    return std::string(v.outcome == GameOutcome::RedWins ? "Rood" : "Geel") + " wint in " +
           std::to_string(v.moves) + (v.moves == 1 ? " zet" : " zetten");
}

bool IsSearchablePosition(const TRAutoGame& g) {
    auto onBoard = [](int32_t x, int32_t y, int32_t o) {
        return x >= 1 && x <= 4 && y >= 1 && y <= 4 && o >= 1 && o <= 4;
    };
    if (!onBoard(g.AutoAX, g.AutoAY, g.AutoAO) || !onBoard(g.AutoBX, g.AutoBY, g.AutoBO))
        return false;
    if (g.AutoAX == g.AutoBX && g.AutoAY == g.AutoBY)
        return false;
    int32_t countA = 0;
    int32_t countB = 0;
    for (int32_t x = 1; x <= 4; ++x) {
        for (int32_t y = 1; y <= 4; ++y) {
            for (const T44Array* plane : {&g.Pixel4Array, &g.BezoekAArray, &g.BezoekBArray})
                if ((*plane)(x, y) != 0 && (*plane)(x, y) != 1)
                    return false;
            countA += g.BezoekAArray(x, y);
            countB += g.BezoekBArray(x, y);
        }
    }
    return countA == g.CountA && countB == g.CountB && countA < 16 && countB < 16;
}
