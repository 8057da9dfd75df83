/*
 * Builds snapshot 0 and resets the whole state to its defaults around it.
 */
#include "base/state.h"

TRAutoGame StartSnapshot() {
    TRAutoGame g;
    g.AutoAX = 1;
    g.AutoAY = 4;
    g.AutoAO = 1;
    g.AutoBX = 2;
    g.AutoBY = 3;
    g.AutoBO = 2;
    return g;
}

void SetStartValues(ProgramState& s) {
    s = ProgramState{};
    s.AGA[0] = StartSnapshot();
}
