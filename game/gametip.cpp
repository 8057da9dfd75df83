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
    // Both moves lose: the best one is the one that holds out longest, unless
    // they lose equally fast and no move holds out longer.
    const std::string mover = toMove == Player::Red ? "Rood" : "Geel";
    const std::string lost = "Tip: " + GameValueText(a.value) + ", wat " + mover + " ook doet";
    if (a.straight == a.turn)
        return lost;
    return lost + "; " + best + " houdt het langst stand";
}
