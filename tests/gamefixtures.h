#pragma once

#include "base/state.h"

// A snapshot with only the two cars set: Red at (ax, ay) facing ao, Yellow at
// (bx, by) facing bo; every cell green and nothing visited.
inline TRAutoGame Cars(int ax, int ay, int ao, int bx, int by, int bo) {
    TRAutoGame g;
    g.AutoAX = ax;
    g.AutoAY = ay;
    g.AutoAO = ao;
    g.AutoBX = bx;
    g.AutoBY = by;
    g.AutoBO = bo;
    return g;
}
