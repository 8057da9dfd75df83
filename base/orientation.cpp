#include "base/orientation.h"

int32_t GetOrientation(int32_t OX, int32_t OY, int32_t NX, int32_t /*NY*/, int32_t /*KIND*/) {
    const int32_t S = NX;
    // Strict tests in this order; the second diagonal is OX + OY = S.
    if (OX > OY && OX + OY > S)
        return 1;
    if (OX < OY && OX + OY > S)
        return 2;
    if (OX < OY && OX + OY < S)
        return 3;
    if (OX > OY && OX + OY < S)
        return 4;
    return 5;
}
