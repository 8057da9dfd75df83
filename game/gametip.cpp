#include "game/gametip.h"

std::string MoveName(int32_t kind) {
    return kind == _Curved ? "Afslaan" : "Rechtuit";
}

std::string TipText(const GameAnalysis& a, Player toMove, int32_t gc) {
    if (const std::string draw = DrawRuleText(a, gc); !draw.empty())
        return "Tip: " + draw;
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

std::string DrawRuleText(const GameAnalysis& a, int32_t gc) {
    const std::string whatever = "het spel eindigt onbeslist, wat er ook gespeeld wordt";
    if (gc >= Speelduur)
        return whatever + ": de " + std::to_string(Speelduur) + " zetten zijn gespeeld";
    // One move before the draw the analysis looks one move ahead, so an
    // undecided move is one that neither wins nor loses: the draw follows.
    if (gc != Speelduur - 1 || a.value.outcome != GameOutcome::Undecided)
        return {};
    const std::string last = "dit is de " + std::to_string(Speelduur) + "e zet";
    const bool straightDraws = a.straight.outcome == GameOutcome::Undecided;
    const bool turnDraws = a.turn.outcome == GameOutcome::Undecided;
    if (straightDraws && turnDraws)
        return whatever + ": " + last;
    const int32_t drawing = straightDraws ? _Straight : _Curved;
    const int32_t losing = straightDraws ? _Curved : _Straight;
    return "met " + MoveName(drawing) + " eindigt het spel onbeslist (" + last + "); " +
           MoveName(losing) + " verliest";
}
