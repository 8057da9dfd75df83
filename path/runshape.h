#pragma once

#include "base/startdata.h"
#include "base/state.h"

#include <cstdint>
#include <string>

// When two boards give the same run up to the eight symmetries of the square.
//
// A run is decided by its start cell, its direction and what the cells it
// reads hold; a cell the car never reads can hold anything. Turning board,
// start cell and direction a quarter gives the turned run. A mirror image
// turns every right turn into a left one, so it gives the mirrored run only
// when purple (0, turn right) and red (1, turn left) are exchanged as well.
// A cell of 2 to 4 turns left for ever and has no mirror image on a board.

// The eight symmetries: 0..3 quarter turns to the right, 4..7 a mirror image
// (left and right exchanged) followed by 0..3 quarter turns.
constexpr int32_t BoardSymmetries = 8;

// The board, start cell and direction under `symmetry`; in a mirror image
// purple and red are exchanged (cells of 2 to 4 keep their value). The start
// cell must lie within 0..N + 1; direction 5 drives as 1 does and becomes
// that direction's image.
StartData TransformStartData(const StartData& data, int32_t symmetry);

// What a finished run read: the start board over 1..N with its start cell and
// direction, the visit counts the run left and the cell the car left the
// board from.
struct FinishedRun {
    const StartData& start;
    const TLLArray& visits;
    int32_t lastX = 0;
    int32_t lastY = 0;
};

// A key that two runs share exactly when one is the other under one of the
// eight symmetries: the smallest of the eight images of (N, start cell,
// direction, every read cell with what it held). Cells of 2 to 4 count alike,
// as the car treats them alike. At most (N + 2)^2 + 24 bytes.
std::string RunShapeKey(const FinishedRun& run);
