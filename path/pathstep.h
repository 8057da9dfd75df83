#pragma once

#include "app/state.h"

enum class StepResult { Moved, Edge };

// One step of the path car (Langton's ant on an N x N board): turn right on a
// purple cell (0) and left on any other value, drive one cell on, flip the cell
// left behind and count. A move that would leave 1..N ends the run: GameStatus
// goes up by one (G23 -> G24) and nothing else changes. The car's cell must lie
// within 0..26.
StepResult PathStep(ProgramState& s);

// Turns an orientation a quarter to the right (4 -> 1) or left (1 -> 4). A 5
// (pressed on a diagonal) becomes 2 on the right turn and 4 on the left one.
int32_t TurnRight(int32_t o);
int32_t TurnLeft(int32_t o);
