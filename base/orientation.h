#pragma once

#include <cstdint>

// The direction a car gets from where a press lies in its cell: the cell's two
// diagonals cut it into four triangles and the car drives away from the pressed
// side. OX, OY: offset of the press from the cell's left and top edge; NX: the
// cell side. Returns 1 left, 2 up, 3 right, 4 down, or 5 exactly on a diagonal.
// NY and KIND are accepted for the callers' sake and do not change the result.
int32_t GetOrientation(int32_t OX, int32_t OY, int32_t NX, int32_t NY, int32_t KIND);
