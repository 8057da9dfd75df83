#pragma once

#include "game/gamerule.h"
#include "game/gamesearch.h"

#include <string>

// "Rechtuit" for _Straight, "Afslaan" for _Curved: the hints of the move buttons.
std::string MoveName(int32_t kind);

// The tip for the player to move, from the analysis of the position shown at
// snapshot `gc`: who wins with perfect play, in how many moves and with which
// move, that the draw rule ends the game (DrawRuleText), or that nothing is
// decided within reach.
std::string TipText(const GameAnalysis& a, Player toMove, int32_t gc);

// What the draw rule decides at snapshot `gc`, from the analysis of that
// position, or empty when it decides nothing yet. The history holds 500
// moves: a move asked for at snapshot 500 ends the game as a draw, and at
// snapshot 499 a move that neither wins nor loses at once leads there.
// "het spel eindigt onbeslist, wat er ook gespeeld wordt: ..." or "met
// Afslaan eindigt het spel onbeslist (...); Rechtuit verliest".
std::string DrawRuleText(const GameAnalysis& a, int32_t gc);

// A position that the player to move loses whatever it does, told from that
// player's side, as the tip and `telmaris game` tell it: "Rood verliest met
// elke zet" when every move loses at once, else "Geel wint in 4 zetten, wat
// Rood ook doet", followed by "; <bestName> houdt het langst stand" when the
// best move holds out longer than the other.
std::string LostPositionText(const GameAnalysis& a, Player toMove, const std::string& bestName);
