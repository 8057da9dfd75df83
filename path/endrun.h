#pragma once

#include "base/state.h"

#include <cstdint>
#include <memory>

// "Naar einde" on any board: a path run driven on toward the edge with
// PathStep's rule, in pieces of a chosen number of moves, that also sees when
// the run can never end.
//
// A loaded board may hold cells of 2 to 4. Such a cell always turns the car
// left and never becomes 0 (PathStep writes 1 - v), so it can keep the car on
// the board for ever. Board and car take finitely many states, so a run that
// never reaches the edge comes back to a state it was in before, and repeats
// from there. Brent's method finds that: the state is compared with one kept
// at each power of two of the moves made, and a hash of the board, kept up to
// date move by move, makes the comparison cheap; the boards themselves are
// compared only when hash and car agree.
class EndRun {
  public:
    enum class Outcome {
        Going,   // the moves asked for were made; the run goes on
        Edge,    // the next move would leave the board (it is not made)
        Repeats, // the state came back: the run never ends
        Limit,   // MaxMoves made without reaching the edge
    };

    // The most moves a run is followed: PC and the visit counts stay within
    // their 32 bits.
    static constexpr int32_t MaxMoves = 2'000'000'000;

    // Takes the run as `s` holds it in G23: the board over 0..26, the visit
    // counts, Old, New and PC.
    explicit EndRun(const ProgramState& s);
    ~EndRun();
    EndRun(const EndRun&) = delete;
    EndRun& operator=(const EndRun&) = delete;

    // Starts over on the run `s` holds, as a new EndRun(s) would, taking only
    // what a run uses (size, board, counts, Old, New, PC): for a caller that
    // follows many runs, without copying a whole state each time.
    void Restart(const ProgramState& s);

    // Makes up to `moves` more moves and says how the run stands.
    Outcome Advance(int64_t moves);
    Outcome outcome() const { return m_outcome; }
    // The moves made since the run's start (PC).
    int32_t Moves() const;
    // After Repeats: the moves from a state to its return (the state at
    // Moves() equals the one Period() moves before).
    int64_t Period() const { return m_period; }

    // Puts the board, the counts, Old, New and PC into `s`. After Edge the car
    // stands on its last cell, one move from leaving.
    void WriteTo(ProgramState& s) const;

  private:
    struct Snapshot;
    bool SameAsSnapshot() const;
    void TakeSnapshot();

    std::unique_ptr<ProgramState> m_run;
    std::unique_ptr<Snapshot> m_snapshot;
    uint64_t m_hash = 0;
    int64_t m_power = 1; // Brent: the snapshot is renewed after this many moves
    int64_t m_sinceSnapshot = 0;
    int64_t m_period = 0;
    Outcome m_outcome = Outcome::Going;
};
