#pragma once

#include "base/state.h"
#include "render/boardcanvas.h"

#include <array>
#include <string>

// The colour table, indexed by K0..K8. Entries 6 and 7 keep their stored high
// byte; a canvas ignores it.
constexpr std::array<TColor, 9> My_Colors = {
    0x00000000, // K0 black
    0x00FFFFFF, // K1 white
    0x000000FF, // K2 red
    0x0000FFFF, // K3 yellow
    0x00F169FD, // K4 purple: path cell 0, the car turns right
    0x007E7FF9, // K5 light red: path cell 1, the car turns left
    0x028888FF, // K6 pale red
    0x02FF8888, // K7 pale blue
    0x00808080, // K8 grey
};

// Where the painter writes the two status lines of the path puzzle, so it need
// not know about widgets.
class StatusLines {
  public:
    virtual ~StatusLines() = default;
    virtual void SetTekst(const std::string& text) = 0;
    virtual void SetTekst1(const std::string& text) = 0;
};

// "Lengte pad: 7"
std::string PathLengthText(int32_t PC);
// "(2,2) : Orientatie 3": column, row counted from the bottom, orientation.
std::string PathPositionText(int32_t x, int32_t y, int32_t o, int32_t N);

// Draws the main menu: the whole board, whatever the state.
void PaintMainMenu(BoardCanvas& c);
// Draws the whole board for the current GameStatus. In the path statuses it
// also sets both status lines (lines may be null).
void PaintBoxPaint(const ProgramState& s, BoardCanvas& c, StatusLines* lines);
// Fills the strip beside and below a path board that does not fill the 600 x
// 600 area (600 div N times N is less than 600 for most N) in silver.
void PaintPathStrip(const ProgramState& s, BoardCanvas& c);
// Draws game cell (XX, YY) of AGA[GC]: tile, visit dot and car.
void PaintBoxPaintCel(const ProgramState& s, BoardCanvas& c, int32_t XX, int32_t YY);
// A box in a cell, relative to the cell's top-left pixel: columns X..X+W-1,
// rows Y..Y+H-1.
struct CellBox {
    int32_t X, Y, W, H;
    bool operator==(const CellBox&) const = default;
};

// The box a path car's bar covers in a cell of side C, its black border
// included; empty for an orientation outside 1..4.
CellBox CarBarBox(int32_t C, int32_t Orientation, int32_t CarColor);

// The tallest box a visit count is given, in pixels: about the standard
// font's line.
constexpr int32_t CountLineHeight = 14;

// Where a path cell's visit count is written on a board of side N: inside the
// cell's grid lines with a pixel to spare on the right, a strip along its top.
// When a car on the cell (facing CarOrientation, 0 for none) would cover that
// strip, the count goes along the cell's bottom; on a board of pictures
// (N <= PictNum, no grid lines) it keeps its corner left of the car where its
// `width` fits there, else it takes the wider side of the car in the strip.
// On small cells the strip is lower than CountLineHeight, so that every car
// leaves the top or the bottom one free.
CellBox CountBox(int32_t N, int32_t CarOrientation, int32_t CarColor, int32_t width);

// Draws path cell (x, y) of the current board with its visit count. With a
// car on the cell (CarOrientation 1..4) the count keeps clear of its bar; the
// car itself is not drawn.
void DrawPathCell(const ProgramState& s, BoardCanvas& c, int32_t x, int32_t y,
                  int32_t CarOrientation = 0, int32_t CarColor = S_Geel);
// Draws path cell (x, y) and the car on it, the count clear of the car.
void DrawPathCellWithCar(const ProgramState& s, BoardCanvas& c, int32_t x, int32_t y,
                         int32_t Orientation, int32_t CarColor);
// The car bar in its lane: the path lane when GameStatus >= 20, else the game
// lane; a black car (CarColor 0) stands at the far end of its cell. Draws no
// bar for an orientation outside 1..4. On small cells the bar grows toward the
// cell's middle to at least 6 pixels across and 10 along.
void DrawCar(const ProgramState& s, BoardCanvas& c, int32_t NX, int32_t NY, int32_t CelSize,
             int32_t Orientation, int32_t CarColor);
