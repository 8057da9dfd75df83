#include "path/pathstep.h"

int32_t TurnRight(int32_t o) {
    return o <= 3 ? o + 1 : o - 3;
}
int32_t TurnLeft(int32_t o) {
    return o >= 2 ? o - 1 : o + 3;
}

StepResult PathStep(ProgramState& s) {
    s.OldX = s.NewX;
    s.OldY = s.NewY;
    s.OldO = s.NewO;
    const int32_t v = s.PixellArray[s.OldX][s.OldY];
    s.NewO = v == 0 ? TurnRight(s.OldO) : TurnLeft(s.OldO);
    switch (s.NewO) {
    case 1:
        s.NewX = s.OldX - 1;
        break;
    case 2:
        s.NewY = s.OldY - 1;
        break;
    case 3:
        s.NewX = s.OldX + 1;
        break;
    case 4:
        s.NewY = s.OldY + 1;
        break;
    default:
        break;
    }
    const int32_t N = s.GameNSize;
    if (s.NewX < 1 || s.NewX > N || s.NewY < 1 || s.NewY > N) {
        s.GameStatus += 1;
        return StepResult::Edge;
    }
    s.PixellArray[s.OldX][s.OldY] = 1 - v;
    s.BezoekCountArray[s.OldX][s.OldY] += 1;
    s.PC += 1;
    return StepResult::Moved;
}
