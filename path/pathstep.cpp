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

namespace {

struct CarPlace {
    int32_t x;
    int32_t y;
    int32_t o;
};

bool OnBoard(const ProgramState& s, int32_t x, int32_t y) {
    return x >= 1 && x <= s.GameNSize && y >= 1 && y <= s.GameNSize;
}

bool InArrays(int32_t x, int32_t y) {
    return x >= 0 && x <= LargeSize + 1 && y >= 0 && y <= LargeSize + 1;
}

// Where the car stood before it reached `at` by move number `moves` of the
// run, read from the board as that move left it. At the floor that is the
// place kept there (the start cell before the second move of a run whose
// board was not changed); after it, the cell behind `at`, whose colour the
// move flipped, says which way the car turned there.
bool PlaceBefore(const ProgramState& s, const RunFloor& floor, const CarPlace& at, int32_t moves,
                 CarPlace& before) {
    if (floor.PC == 0 && moves <= 1) {
        before = {s.InitX, s.InitY, s.InitO};
        return InArrays(before.x, before.y);
    }
    if (moves <= floor.PC) {
        before = {floor.OldX, floor.OldY, floor.OldO};
        return InArrays(before.x, before.y);
    }
    int32_t x = at.x;
    int32_t y = at.y;
    switch (at.o) {
    case 1:
        x += 1;
        break;
    case 2:
        y += 1;
        break;
    case 3:
        x -= 1;
        break;
    case 4:
        y -= 1;
        break;
    default:
        return false;
    }
    if (!OnBoard(s, x, y))
        return false;
    // The cell held 1 - v before the move; a purple cell (0) turned the car right.
    const bool turnedRight = 1 - s.PixellArray[x][y] == 0;
    before = {x, y, turnedRight ? TurnLeft(at.o) : TurnRight(at.o)};
    return true;
}

// The place of Old once the step is taken back, or false when it cannot be.
bool OldAfterStepBack(const ProgramState& s, const RunFloor& floor, CarPlace& old) {
    const CarPlace last{s.OldX, s.OldY, s.OldO};
    if (s.GameStatus == G24)
        return PlaceBefore(s, floor, last, s.PC, old);
    if (s.GameStatus != G23 || s.PC <= floor.PC || s.PC <= 0 || !InArrays(last.x, last.y) ||
        s.BezoekCountArray[last.x][last.y] <= 0)
        return false;
    // The cell behind Old differs from Old, so its colour is the same before
    // and after Old's own colour is put back.
    return PlaceBefore(s, floor, last, s.PC - 1, old);
}

} // namespace

RunFloor FloorOf(const ProgramState& s) {
    return RunFloor{s.PC, s.OldX, s.OldY, s.OldO};
}

bool CanStepBack(const ProgramState& s, const RunFloor& floor) {
    CarPlace old{};
    return OldAfterStepBack(s, floor, old);
}

bool PathStepBack(ProgramState& s, const RunFloor& floor) {
    CarPlace old{};
    if (!OldAfterStepBack(s, floor, old))
        return false;
    if (s.GameStatus == G24) {
        s.GameStatus = G23;
    } else {
        s.PixellArray[s.OldX][s.OldY] = 1 - s.PixellArray[s.OldX][s.OldY];
        s.BezoekCountArray[s.OldX][s.OldY] -= 1;
        s.PC -= 1;
    }
    s.NewX = s.OldX;
    s.NewY = s.OldY;
    s.NewO = s.OldO;
    s.OldX = old.x;
    s.OldY = old.y;
    s.OldO = old.o;
    return true;
}
