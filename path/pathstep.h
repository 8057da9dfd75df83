#pragma once

#include "base/state.h"

enum class StepResult { Moved, Edge };

// One step of the path car (Langton's ant on an N x N board): turn right on a
// purple cell (0) and left on any other value, drive one cell on, flip the cell
// left behind and count. A move that would leave 1..N ends the run: GameStatus
// goes up by one (G23 -> G24) and nothing else changes. The car's cell must lie
// within 0..26.
StepResult PathStep(ProgramState& s);

// How far back a run can be followed: the moves made when its board last
// changed by hand during the run (a cell pressed), and where the car had come
// from then. The moves before that change were made on another board, which
// this one cannot tell, so the way back ends there. The default is the start
// of the run, whose car comes from its start cell.
struct RunFloor {
    int32_t PC = 0;
    int32_t OldX = 0;
    int32_t OldY = 0;
    int32_t OldO = 0;
    bool operator==(const RunFloor&) const = default;
};

// The floor of a run whose board is changed now.
RunFloor FloorOf(const ProgramState& s);

// The exact inverse of PathStep, so that a run can be followed backwards
// without keeping its history. In G23 it takes back the latest move: the car
// returns to the cell it left, that cell gets its colour and its count back
// and PC goes down by one. In G24 it takes back the step that left the board:
// the car stands on its last cell again and GameStatus goes back to G23.
// Either way New and Old are as they were before that step. The place before
// Old is worked out from Old's orientation and the colour of the cell behind
// it, except at the floor, whose place is kept (at the start of the run, the
// start cell).
//
// Returns false and changes nothing when there is no step to take back: in
// any other status, or in G23 with PC at the floor (0 for a run whose board
// was not changed by hand).
bool PathStepBack(ProgramState& s, const RunFloor& floor = {});

// Whether PathStepBack would take a step back now.
bool CanStepBack(const ProgramState& s, const RunFloor& floor = {});

// Turns an orientation a quarter to the right (4 -> 1) or left (1 -> 4). A 5
// (pressed on a diagonal) becomes 2 on the right turn and 4 on the left one.
int32_t TurnRight(int32_t o);
int32_t TurnLeft(int32_t o);
