#pragma once

#include <cstdint>
#include <string>

// Colours are $00BBGGRR values: the low byte is red. clDefault is the window's
// background colour as a brush and black as a pen.
using TColor = uint32_t;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSilver = 0xC0C0C0;

// The pictures the board draws, named by tile and size in pixels: path tiles
// exist at 600 div N for N = 4..10, game tiles at 150.
enum class Tile { PathRight, PathLeft, GameGreen, GameCyan };
struct PictureRef {
    Tile tile = Tile::PathRight;
    int32_t size = 150;
    bool operator==(const PictureRef&) const = default;
};

// The drawing surface of the 600 x 600 board. Pen and brush colours stay as
// last set. Everything outside 0..599 is clipped.
class BoardCanvas {
  public:
    virtual ~BoardCanvas() = default;
    virtual void SetPenColor(TColor c) = 0;
    virtual void SetBrushColor(TColor c) = 0;
    // Covers columns min(X1,X2)..max(X1,X2)-1 and rows likewise: a 1-pixel
    // border in the pen colour, the inside in the brush colour.
    virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
    // The ellipse inscribed in the same box.
    virtual void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
    // Copies the picture at its own size with its top-left pixel at (X, Y).
    virtual void Draw(int32_t X, int32_t Y, PictureRef picture) = 0;
    // Black text in the standard font on a background of the brush colour.
    virtual void TextOut(int32_t X, int32_t Y, const std::string& text) = 0;
    // A number (digits only) in black inside the box of W x H pixels at
    // (X, Y): in the standard font where it fits, else smaller to fit the
    // box's height and narrower to fit its width. Its background, in the
    // brush colour, covers the number's width and the box's height, never
    // more than the box.
    virtual void CountOut(int32_t X, int32_t Y, int32_t W, int32_t H,
                          const std::string& digits) = 0;
    // The width CountOut fills for the number in a box of W x H pixels.
    virtual int32_t CountWidth(int32_t W, int32_t H, const std::string& digits) = 0;
};
