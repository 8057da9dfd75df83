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
