#pragma once

#include <array>
#include <cstdint>

// The whole state of the program: one plain struct that every handler reads and
// writes. The names are the ones the handlers and the file format speak of, so
// they are kept as they are rather than renamed to house style.

// Sizes and limits.
constexpr int32_t DisplaySize = 600; // side of the board area in pixels
constexpr int32_t LargeSize = 25;    // largest path board side
constexpr int32_t PictNum = 10;      // largest path board side drawn with pictures
constexpr int32_t GameSum = 31;      // G15 + G16: GameSum - status is the other player
constexpr int32_t Speelduur = 500;   // most moves of a game; snapshots 0..500

// Car colours, indices into My_Colors.
constexpr int32_t S_Zwart = 0;
constexpr int32_t S_Rood = 2;
constexpr int32_t S_Geel = 3;

// Values of CarAction.
constexpr int32_t _Straight = 1;
constexpr int32_t _Curved = 2;

// GameStatus codes: the screen shown and its sub-state.
constexpr int32_t G00 = 0;  // main menu
constexpr int32_t G01 = 1;  // welcome text
constexpr int32_t G02 = 2;  // game rules opened from the main menu
constexpr int32_t G03 = 3;  // path rules opened from the main menu
constexpr int32_t G04 = 4;  // game rules as help over the game
constexpr int32_t G05 = 5;  // path rules as help over the path puzzle
constexpr int32_t G09 = 9;  // start-up only: the game restore asks no question
constexpr int32_t G10 = 10; // game set-up, no player chosen
constexpr int32_t G11 = 11; // Red colours its half
constexpr int32_t G12 = 12; // Yellow colours its half
constexpr int32_t G13 = 13; // Red places its car
constexpr int32_t G14 = 14; // Yellow places its car
constexpr int32_t G15 = 15; // Red to move
constexpr int32_t G16 = 16; // Yellow to move
constexpr int32_t G17 = 17; // Red lost; Yellow has won
constexpr int32_t G18 = 18; // Yellow lost; Red has won
constexpr int32_t G19 = 19; // won or drawn by count/limit, or the visited view
constexpr int32_t G20 = 20; // start-up only, before the path restore
constexpr int32_t G21 = 21; // path set-up: colouring cells
constexpr int32_t G22 = 22; // path set-up: placing the car
constexpr int32_t G23 = 23; // path run under way
constexpr int32_t G24 = 24; // path car has reached the edge

// Indices into My_Colors.
constexpr int32_t K0 = 0;
constexpr int32_t K1 = 1;
constexpr int32_t K2 = 2;
constexpr int32_t K3 = 3;
constexpr int32_t K4 = 4;
constexpr int32_t K5 = 5;
constexpr int32_t K6 = 6;
constexpr int32_t K7 = 7;
constexpr int32_t K8 = 8;

// A path board with its one-cell border, indexed [x][y], both 0..26 so that the
// border row N + 1 exists for every N up to LargeSize.
using TLLArray = std::array<std::array<int32_t, LargeSize + 2>, LargeSize + 2>;

// One plane of a game snapshot, indexed [x][y] with x, y in 1..4 (index 0 unused).
struct T44Array {
    std::array<std::array<int32_t, 5>, 5> v{};
    int32_t& operator()(int32_t x, int32_t y) { return v[x][y]; }
    int32_t operator()(int32_t x, int32_t y) const { return v[x][y]; }
    bool operator==(const T44Array&) const = default;
};

// One snapshot of the two-player game. Red is player A, Yellow player B.
struct TRAutoGame {
    T44Array Pixel4Array;  // 0 green (turn right), 1 blue (turn left)
    T44Array BezoekAArray; // 1 where Red has entered the cell by a move
    T44Array BezoekBArray; // the same for Yellow
    int32_t AutoAX = 0;
    int32_t AutoAY = 0;
    int32_t AutoAO = 0;
    int32_t AutoBX = 0;
    int32_t AutoBY = 0;
    int32_t AutoBO = 0;
    int32_t CountA = 0;
    int32_t CountB = 0;
    bool operator==(const TRAutoGame&) const = default;
};

struct ProgramState {
    std::array<TRAutoGame, Speelduur + 1> AGA{}; // game history; AGA[GC] is shown
    TLLArray InitPixellArray{};                  // path start board, 0 purple / 1 red
    TLLArray PixellArray{};                      // path board as the car left it
    TLLArray BezoekCountArray{};                 // how often the car has left each cell
    int32_t Cel4Size = 150;
    int32_t Game4Size = 4;
    int32_t GC = 0;    // index of the shown snapshot, 0..500
    int32_t GCMax = 0; // highest index a step forward may reach
    int32_t OldGameStatus = 0;
    int32_t CelNSize = 150; // 600 div GameNSize
    int32_t GameNSize = 4;  // N, 4..25
    int32_t PC = 0;         // path length since the last restore
    int32_t Chess = 0;      // pattern counters; only their parity matters
    int32_t StripesH = 0;
    int32_t StripesV = 0;
    int32_t InitX = 2, InitY = 3, InitO = 3;
    int32_t OldX = 2, OldY = 3, OldO = 3;
    int32_t NewX = 2, NewY = 3, NewO = 3;
    int32_t Mode = 2; // number of path colours
    int32_t CarAction = 0;
    int32_t GameStatus = G00;
};

// Sets every variable to the value it has when the main menu first shows
// (path car on (2, 3) facing right on an all-purple 4 x 4 board, snapshot 0
// with Red on (1, 4) facing left and Yellow on (2, 3) facing up). The window's
// start-up runs its restores on top of this.
void SetStartValues(ProgramState& s);

// Snapshot 0 as the game starts out: all green, no visits, the two cars.
TRAutoGame StartSnapshot();
