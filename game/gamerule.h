#pragma once

#include "base/state.h"

#include <string>

enum class Player { Red, Yellow };
enum class Winner { None, Red, Yellow };

// What one move does to a snapshot. `next` equals the snapshot moved from when
// the move loses.
struct MoveResult {
    TRAutoGame next;
    int32_t PO = 0;  // the mover's orientation, after the turn when it turns
    int32_t PNX = 0; // the cell the mover drives to (0..5)
    int32_t PNY = 0;
    bool loses = false;     // off the board or onto the other car
    bool countRose = false; // the mover entered a cell it had not entered before
    Winner winner = Winner::None;
};

// The pure move rule of the two-player game: `kind` is _Straight or _Curved.
// Turning goes right on a green cell (0) and left on any other; the cell left
// behind changes colour; entering a cell marks it for the mover.
MoveResult ApplyMove(const TRAutoGame& s, Player mover, int32_t kind);

// The mover whose turn a play status names: Red in G15, Yellow in G16.
Player MoverOf(int32_t status);

// The status of the player whose turn belongs to snapshot index gc: Red moves
// from even indices, Yellow from odd ones.
int32_t TurnStatusOfIndex(int32_t gc);

// Status line texts of the game.
std::string TurnText(int32_t status);       // "Speler Rood is aan zet" for G15, Yellow otherwise
std::string StatusLineText(int32_t status); // G15..G18; empty for other codes
std::string WinText(Winner w);              // "Het spel is beeindigd, Speler ... heeft gewonnen!"
std::string DrawText();                     // "Het spel is beeindigd, NIEMAND heeft gewonnen!"
std::string VisitedViewText(const TRAutoGame& g);
std::string CountText(int32_t count); // "0 velden", "1 veld"
