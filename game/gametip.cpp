#include "game/gametip.h"

std::string MoveName(int32_t kind) {
    return kind == _Curved ? "Afslaan" : "Rechtuit";
}

std::string TipText(const GameAnalysis& a, Player toMove) {
    const std::string best = MoveName(a.best);
    if (a.value.outcome == GameOutcome::Undecided)
        return "Tip: binnen bereik nog niet beslist; probeer " + best;
    const bool moverWins = (a.value.outcome == GameOutcome::RedWins) == (toMove == Player::Red);
    if (moverWins)
        return "Tip: " + GameValueText(a.value) + " met " + best;
    return "Tip: " + LostPositionText(a, toMove, best);
}

std::string LostPositionText(const GameAnalysis& a, Player toMove, const std::string& bestName) {
    const std::string mover = toMove == Player::Red ? "Rood" : "Geel";
    // A loss in one move is the mover's own move: "Geel wint in 1 zet" would
    // read as if the winner still had to move.
    if (a.value.moves == 1)
        return mover + " verliest met elke zet";
    // The best move is the one that holds out longest, unless both lose
    // equally fast and no move holds out longer.
    const std::string lost = GameValueText(a.value) + ", wat " + mover + " ook doet";
    if (a.straight == a.turn)
        return lost;
    return lost + "; " + bestName + " houdt het langst stand";
}
