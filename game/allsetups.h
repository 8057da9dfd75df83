#pragma once

#include "base/state.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// Solves every set-up of the game: every colouring of the 16 cells, both cars
// on any two distinct cells facing any direction, Red to move at move 0
// (65 536 x 240 x 16 = 251 658 240 set-ups).
//
// Set-ups that a symmetry of the board turns into each other have the same
// value, so only one of each family is searched and counted as many times as
// the family has members. A rotation keeps every turn, so the colours stay;
// a mirror image turns right turns into left ones, so it swaps green and blue.

struct AllSetUpsResult {
    std::uint64_t setUps = 0;   // set-ups counted (all of them when not cancelled)
    std::uint64_t searched = 0; // set-ups searched: one of each symmetry family
    std::uint64_t redWins = 0;
    std::uint64_t yellowWins = 0;
    std::uint64_t undecided = 0;
    int32_t longest = 0; // the longest forced win, in moves
    TRAutoGame longestSetUp;
    std::uint64_t longestCount = 0; // set-ups with a forced win that long
    bool cancelled = false;
};

// `threads` workers, each with a table of `tableMiB` MiB. `progress`, when
// given, is called now and then with the share done (0..1), from the worker
// threads one at a time.
AllSetUpsResult SolveAllSetUps(int threads, std::size_t tableMiB,
                               const std::function<void(double)>& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

// The same for the set-ups of some colourings only (bit i of a colouring is
// cell column i % 4 + 1, row i / 4 + 1, set for blue). With each colouring the
// list must hold its images under the symmetries, or families are lost.
AllSetUpsResult SolveSetUps(const std::vector<std::uint16_t>& colourings, int threads,
                            std::size_t tableMiB, const std::function<void(double)>& progress = {},
                            const std::atomic<bool>* cancel = nullptr);

// The image of a set-up under symmetry 0..7 of the board: 0 leaves it as it
// is, 1..3 turn it a quarter, a half and three quarters, 4..7 mirror it (left
// to right, top to bottom, and in the two diagonals) and swap the colours.
TRAutoGame SymmetricSetUp(const TRAutoGame& setUp, int symmetry);

// The number of set-ups that are the same as this one up to a symmetry of the
// board, itself included. No symmetry other than the identity keeps both cars
// where they are, so this is always 8.
int SymmetryFamilySize(const TRAutoGame& setUp);
