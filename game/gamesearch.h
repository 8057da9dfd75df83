#pragma once

#include "base/state.h"
#include "game/gamerule.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Who wins a game position with perfect play, and the computer player that
// rests on it. Plain C++ so the window, the command line and the tests share it.

enum class GameOutcome { RedWins, YellowWins, Undecided };

// A proven value, or Undecided when nothing was proven within the budget (this
// includes a position that ends in the draw at move 500).
struct GameValue {
    GameOutcome outcome = GameOutcome::Undecided;
    int32_t moves = 0; // moves until the game ends, a forced losing move included; 0 if undecided
    bool operator==(const GameValue&) const = default;
};

// The analysis of one position: the value of each of the two moves, the best
// move (_Straight or _Curved) and the value of the position, which is that of
// the best move.
struct GameAnalysis {
    GameValue value;
    GameValue straight;
    GameValue turn;
    int32_t best = _Straight;
    bool cancelled = false; // the search was cancelled; nothing in here is to be shown
};

// How far a computer player looks: "beginner" two moves ahead, "gevorderd"
// six, "perfect" the full search.
enum class Strength { Beginner, Advanced, Perfect };

// Holds the transposition table, so one solver serves many questions. Not
// thread-safe: one call at a time per object. `cancel`, when given, is polled
// and ends the search early with `cancelled` set.
//
// Everything the table holds is a fact about a position alone (who can force a
// win within how many moves), never about the way it was reached, so the table
// stays valid from one question to the next and between games.
class GameSolver {
  public:
    explicit GameSolver(std::size_t tableMiB = 64);
    ~GameSolver();
    GameSolver(const GameSolver&) = delete;
    GameSolver& operator=(const GameSolver&) = delete;

    // `gc` is the index of the snapshot (0..500): the moves left before the
    // draw are 500 - gc.
    GameAnalysis Analyse(const TRAutoGame& g, Player toMove, int32_t gc,
                         const std::atomic<bool>* cancel = nullptr);

    // As Analyse, but looking at most `horizon` moves ahead: a value needing
    // more moves stays undecided.
    GameAnalysis AnalyseWithin(const TRAutoGame& g, Player toMove, int32_t gc, int32_t horizon,
                               const std::atomic<bool>* cancel = nullptr);

    // The value of the position alone: quicker than Analyse, which also proves
    // the value of the move that is not the best.
    GameValue Value(const TRAutoGame& g, Player toMove, int32_t gc,
                    const std::atomic<bool>* cancel = nullptr);

    // The move (_Straight or _Curved) a computer player of this strength makes:
    // within its reach the fastest proven win, else a move not proven to lose,
    // else the slowest loss. Between moves with nothing proven, "gevorderd" and
    // "perfect" keep the most options open: they take the move after which,
    // whatever the opponent replies each time, they keep the most ways to make
    // their next three moves without losing. A beginner takes either. Moves
    // still equal after that are chosen by `seed`.
    int32_t ChooseMove(const TRAutoGame& g, Player toMove, int32_t gc, Strength strength,
                       std::uint64_t seed, const std::atomic<bool>* cancel = nullptr);

    // The moves of both players with perfect play from the position until the
    // game ends, when its value is proven; otherwise empty.
    std::vector<int32_t> BestLine(const TRAutoGame& g, Player toMove, int32_t gc);

    // Positions searched per question before the search gives up and calls
    // what is left undecided. Default: 50 million (a few seconds).
    void SetNodeBudget(std::uint64_t nodes);
    // Positions searched by the last question.
    std::uint64_t NodesSearched() const;
    // The memory of the transposition table in bytes; fixed at construction.
    std::size_t TableBytes() const;
    // Forgets everything the table holds.
    void ClearTable();

  private:
    struct Impl;
    Impl* m_impl;
};

// "Rood wint in 5 zetten", "Geel wint in 1 zet", "onbeslist".
std::string GameValueText(const GameValue& v);

// Whether the search can take this position at all: both cars on distinct cells
// of the board facing one of the four directions, cells and marks 0 or 1, and
// nobody at 16 cells yet. Others are left undecided.
bool IsSearchablePosition(const TRAutoGame& g);
