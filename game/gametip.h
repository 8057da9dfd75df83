#pragma once

#include "game/gamerule.h"
#include "game/gamesearch.h"

#include <string>

// "Rechtuit" for _Straight, "Afslaan" for _Curved: the hints of the move buttons.
std::string MoveName(int32_t kind);

// The tip for the player to move, from the analysis of the position shown:
// who wins with perfect play, in how many moves and with which move, or that
// nothing is decided within reach.
std::string TipText(const GameAnalysis& a, Player toMove);

// A position that the player to move loses whatever it does, told from that
// player's side, as the tip and `telmaris game` tell it: "Rood verliest met
// elke zet" when every move loses at once, else "Geel wint in 4 zetten, wat
// Rood ook doet", followed by "; <bestName> houdt het langst stand" when the
// best move holds out longer than the other.
std::string LostPositionText(const GameAnalysis& a, Player toMove, const std::string& bestName);
