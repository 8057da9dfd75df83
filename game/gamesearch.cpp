#include "game/gamesearch.h"

// Placeholder until the real search lands: proves nothing.
struct GameSolver::Impl {};

GameSolver::GameSolver(std::size_t) : m_impl(new Impl) {}
GameSolver::~GameSolver() {
    delete m_impl;
}

GameAnalysis GameSolver::Analyse(const TRAutoGame&, Player, int32_t, const std::atomic<bool>*) {
    return {};
}

int32_t GameSolver::ChooseMove(const TRAutoGame&, Player, int32_t, Strength, std::uint64_t,
                               const std::atomic<bool>*) {
    return _Straight;
}

std::string GameValueText(const GameValue& v) {
    if (v.outcome == GameOutcome::Undecided)
        return "onbeslist";
    return std::string(v.outcome == GameOutcome::RedWins ? "Rood" : "Geel") + " wint in " +
           std::to_string(v.moves) + (v.moves == 1 ? " zet" : " zetten");
}
