/*
 * Drives a private copy of a run one PathStep at a time until it would leave the board, returns to
 * an earlier state or reaches the move limit. The constructor or Restart loads the run, hashes its
 * whole board and keeps a first snapshot. Advance then moves the car, updates the hash for the one
 * changed cell and compares the result with the snapshot. WriteTo copies the run out again at any
 * point.
 */
#include "path/endrun.h"

#include "path/pathstep.h"

#include <array>

namespace {

constexpr int32_t Side = LargeSize + 2;
// Cell values stay within -3..4 (the reader's 0..4 and PathStep's 1 - v); the
// low three bits tell them apart. Any other value still hashes, and equal
// hashes are checked on the boards themselves.
constexpr int32_t ValueKinds = 8;

using KeyTable = std::array<uint64_t, Side * Side * ValueKinds>;

// Fixed random keys (splitmix64), one per cell and value.
const KeyTable& Keys() {
    static const KeyTable keys = [] {
        KeyTable k{};
        uint64_t seed = 0x243F6A8885A308D3u;
        for (uint64_t& key : k) {
            seed += 0x9E3779B97F4A7C15u;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
            key = z ^ (z >> 31);
        }
        return k;
    }();
    return keys;
}

// The mask also maps negative values into 0..7: -3 becomes 5, so Key(1, 2, -3) with Side 27 reads
// entry (27 + 2) * 8 + 5 = 237.
uint64_t Key(int32_t x, int32_t y, int32_t v) {
    return Keys()[std::size_t((x * Side + y) * ValueKinds + (uint32_t(v) & (ValueKinds - 1)))];
}

} // namespace

struct EndRun::Snapshot {
    TLLArray board{};
    int32_t x = 0;
    int32_t y = 0;
    int32_t o = 0;
    uint64_t hash = 0;
};

EndRun::EndRun(const ProgramState& s)
    : m_run(std::make_unique<ProgramState>(s)), m_snapshot(std::make_unique<Snapshot>()) {
    m_run->GameStatus = G23;
    for (int32_t x = 0; x < Side; ++x)
        for (int32_t y = 0; y < Side; ++y)
            m_hash ^= Key(x, y, m_run->PixellArray[x][y]);
    // Must follow the loop, because the snapshot stores the finished hash.
    TakeSnapshot();
}

// Defined here, where Snapshot is complete, as unique_ptr needs that to delete it.
EndRun::~EndRun() = default;

void EndRun::Restart(const ProgramState& s) {
    ProgramState& r = *m_run;
    r.GameNSize = s.GameNSize;
    r.PixellArray = s.PixellArray;
    r.BezoekCountArray = s.BezoekCountArray;
    r.OldX = s.OldX;
    r.OldY = s.OldY;
    r.OldO = s.OldO;
    r.NewX = s.NewX;
    r.NewY = s.NewY;
    r.NewO = s.NewO;
    r.PC = s.PC;
    r.GameStatus = G23;
    // XOR only adds to what is there, so keys of the previous board would otherwise stay in the
    // hash.
    m_hash = 0;
    for (int32_t x = 0; x < Side; ++x)
        for (int32_t y = 0; y < Side; ++y)
            m_hash ^= Key(x, y, r.PixellArray[x][y]);
    m_power = 1;
    m_sinceSnapshot = 0;
    m_period = 0;
    m_outcome = Outcome::Going;
    TakeSnapshot();
}

int32_t EndRun::Moves() const {
    return m_run->PC;
}

void EndRun::TakeSnapshot() {
    const ProgramState& s = *m_run;
    *m_snapshot = Snapshot{s.PixellArray, s.NewX, s.NewY, s.NewO, m_hash};
}

// PC is left out, since it counts the moves and would keep a returning state from matching.
bool EndRun::SameAsSnapshot() const {
    const ProgramState& s = *m_run;
    const Snapshot& k = *m_snapshot;
    return m_hash == k.hash && s.NewX == k.x && s.NewY == k.y && s.NewO == k.o &&
           s.PixellArray == k.board;
}

EndRun::Outcome EndRun::Advance(int64_t moves) {
    // An ended run stays ended: further calls make no moves until Restart.
    if (m_outcome != Outcome::Going)
        return m_outcome;
    ProgramState& s = *m_run;
    for (int64_t i = 0; i < moves; ++i) {
        if (s.PC >= MaxMoves)
            return m_outcome = Outcome::Limit;
        // Read before PathStep overwrites them; both the undo and the hash update need the old
        // values.
        const int32_t oldX = s.OldX, oldY = s.OldY, oldO = s.OldO;
        const int32_t x = s.NewX, y = s.NewY, o = s.NewO;
        const int32_t v = s.PixellArray[x][y];
        if (PathStep(s) == StepResult::Edge) {
            // The step that leaves changes only the car and the status: undo
            // it, so that the window's last tick can make it over this board.
            s.OldX = oldX;
            s.OldY = oldY;
            s.OldO = oldO;
            s.NewX = x;
            s.NewY = y;
            s.NewO = o;
            s.GameStatus = G23;
            return m_outcome = Outcome::Edge;
        }
        // XOR with the old key removes it, and the new key takes its place.
        m_hash ^= Key(x, y, v) ^ Key(x, y, 1 - v);
        ++m_sinceSnapshot;
        // Compared before the snapshot is renewed, or a fresh snapshot would match itself.
        // Snapshots fall at moves 0, 1, 3, 7 and so on; a run with period 3 from its start is
        // caught at move 6, three after the snapshot at 3.
        if (SameAsSnapshot()) {
            m_period = m_sinceSnapshot;
            return m_outcome = Outcome::Repeats;
        }
        if (m_sinceSnapshot == m_power) {
            TakeSnapshot();
            m_power *= 2;
            m_sinceSnapshot = 0;
        }
    }
    return m_outcome;
}

// Leaves the size and GameStatus of `s` as they were.
void EndRun::WriteTo(ProgramState& s) const {
    const ProgramState& r = *m_run;
    s.PixellArray = r.PixellArray;
    s.BezoekCountArray = r.BezoekCountArray;
    s.OldX = r.OldX;
    s.OldY = r.OldY;
    s.OldO = r.OldO;
    s.NewX = r.NewX;
    s.NewY = r.NewY;
    s.NewO = r.NewO;
    s.PC = r.PC;
}
