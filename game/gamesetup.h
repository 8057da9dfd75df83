#pragma once

#include "base/state.h"

#include <random>
#include <string>
#include <string_view>

// A game set-up written as one line of text, for the command line:
//   gggggggggggggggg 1,4,1 2,3,2
// 16 letters g (green) or b (blue) for the cells, row by row from the top row
// and each row from the left; then Red's car and Yellow's car, each as
// column,row,direction (column 1..4 from the left, row 1..4 from the top,
// direction 1 left, 2 up, 3 right, 4 down). The parts are separated by spaces.

struct GameSetupResult {
    bool ok = false;
    TRAutoGame setup; // snapshot 0: the colours and the cars, no marks
    // When refused: what is wrong, in Dutch, naming what was typed as typed
    // (at most 20 characters of it). It is valid UTF-8 without control
    // characters: input that is neither shows as "?" or as a byte's code.
    std::string message;
};

GameSetupResult ParseGameSetup(std::string_view text);

// The set-up of a snapshot in the same form (its marks are not written).
std::string GameSetupText(const TRAutoGame& g);

// A random set-up as the benchmarks and tests draw them: every cell green or
// blue at random, both cars on distinct random cells with random directions.
TRAutoGame MakeRandomSetup(std::mt19937& random);
