#include "render/boardpainter.h"

#include <algorithm>

namespace {

// A path cell's colour; values outside what the table holds show as grey
// rather than reading past it.
TColor PathCellColor(int32_t v) {
    const int32_t k = v + 4;
    return k >= 0 && k < static_cast<int32_t>(My_Colors.size()) ? My_Colors[k] : My_Colors[K8];
}

void PaintVisitedView(const ProgramState& s, BoardCanvas& c) {
    const int32_t C = s.Cel4Size;
    const int32_t H4 = C / 2;
    const TRAutoGame& g = s.AGA[s.GC];
    auto fill = [&c](TColor col) {
        c.SetPenColor(col);
        c.SetBrushColor(col);
    };
    for (int32_t x = 1; x <= s.Game4Size; ++x) {
        for (int32_t y = 1; y <= s.Game4Size; ++y) {
            const int32_t A = g.BezoekAArray(x, y);
            const int32_t B = g.BezoekBArray(x, y);
            if (A + B >= 2) {
                fill(My_Colors[K2]);
                c.Rectangle((x - 1) * C, (y - 1) * C + H4, x * C, y * C);
                fill(My_Colors[K3]);
                c.Rectangle((x - 1) * C, (y - 1) * C, x * C, y * C - H4);
                continue;
            }
            if (A >= 1)
                fill(My_Colors[K2]);
            else if (B >= 1)
                fill(My_Colors[K3]);
            else
                fill(clDefault);
            c.Rectangle((x - 1) * C, (y - 1) * C, x * C, y * C);
        }
    }
}

void PaintPathBoard(const ProgramState& s, BoardCanvas& c, StatusLines* lines) {
    const int32_t N = s.GameNSize;
    for (int32_t x = 1; x <= N; ++x)
        for (int32_t y = 1; y <= N; ++y) {
            const bool car = x == s.NewX && y == s.NewY;
            DrawPathCell(s, c, x, y, car ? s.NewO : 0);
        }
    DrawCar(s, c, s.NewX, s.NewY, s.CelNSize, s.NewO, S_Geel);
    if (lines) {
        lines->SetTekst(PathLengthText(s.PC));
        lines->SetTekst1(PathPositionText(s.NewX, s.NewY, s.NewO, N));
    }
}

} // namespace

void PaintMainMenu(BoardCanvas& c) {
    c.SetBrushColor(clDefault);
    c.SetPenColor(clDefault);
    c.Rectangle(0, 0, DisplaySize, DisplaySize);
    c.Draw(150, 360, {Tile::GameGreen, 150});
    c.Draw(300, 360, {Tile::GameCyan, 150});
    c.Draw(150, 60, {Tile::PathRight, 150});
    c.Draw(300, 60, {Tile::PathLeft, 150});
}

std::string PathLengthText(int32_t PC) {
    return "Lengte pad: " + std::to_string(PC);
}

std::string PathPositionText(int32_t x, int32_t y, int32_t o, int32_t N) {
    return "(" + std::to_string(x) + "," + std::to_string(N + 1 - y) + ") : Orientatie " +
           std::to_string(o);
}

void PaintBoxPaint(const ProgramState& s, BoardCanvas& c, StatusLines* lines) {
    const int32_t st = s.GameStatus;
    if (st == G00) {
        PaintMainMenu(c);
    } else if (st >= G10 && st <= G18) {
        for (int32_t x = 1; x <= s.Game4Size; ++x)
            for (int32_t y = 1; y <= s.Game4Size; ++y)
                PaintBoxPaintCel(s, c, x, y);
    } else if (st == G19) {
        PaintVisitedView(s, c);
    } else if (st >= G20 && st <= G24) {
        PaintPathBoard(s, c, lines);
    } else {
        c.TextOut(10, 10, "Error: G" + std::to_string(st));
        c.TextOut(10, 100, "Error: OG" + std::to_string(s.OldGameStatus));
    }
}

void PaintPathStrip(const ProgramState& s, BoardCanvas& c) {
    const int32_t side = s.GameNSize * s.CelNSize;
    if (side >= DisplaySize)
        return;
    c.SetPenColor(clSilver);
    c.SetBrushColor(clSilver);
    c.Rectangle(side, 0, DisplaySize, DisplaySize);
    c.Rectangle(0, side, side, DisplaySize);
}

void PaintBoxPaintCel(const ProgramState& s, BoardCanvas& c, int32_t XX, int32_t YY) {
    const int32_t C = s.Cel4Size;
    const TRAutoGame& g = s.AGA[s.GC];
    const bool green = g.Pixel4Array(XX, YY) == 0;
    c.Draw((XX - 1) * C, (YY - 1) * C, {green ? Tile::GameGreen : Tile::GameCyan, C});
    c.SetPenColor(0);
    const bool a = g.BezoekAArray(XX, YY) > 0;
    const bool b = g.BezoekBArray(XX, YY) > 0;
    c.SetBrushColor(a && b ? 0x008000 : a ? 0x0000FF : b ? 0x00FFFF : 0xFFFFFF);
    c.Ellipse(((2 * XX - 1) * C - 10) / 2, ((2 * YY - 1) * C - 10) / 2, ((2 * XX - 1) * C + 10) / 2,
              ((2 * YY - 1) * C + 10) / 2);
    int32_t orientation = 0;
    int32_t color = 0;
    if (g.AutoAX == XX && g.AutoAY == YY) {
        orientation = g.AutoAO;
        color = S_Rood;
    }
    if (g.AutoBX == XX && g.AutoBY == YY) {
        orientation = g.AutoBO;
        color = S_Geel;
    }
    if (s.GameStatus > G16)
        color = S_Zwart;
    if (orientation >= 1 && orientation <= 4)
        DrawCar(s, c, XX, YY, C, orientation, color);
}

namespace {

// The corners of a car bar in a cell of side C, relative to the cell, in the
// order DrawCar hands them to Rectangle; false for an orientation outside 1..4.
struct Corners {
    int32_t X1, Y1, X2, Y2;
};

bool CarCorners(int32_t C, int32_t Orientation, int32_t CarColor, bool pathLane, Corners& out) {
    const int32_t RX = pathLane ? 3 : 4;
    const int32_t X1b = (C * RX) / 10;
    int32_t X2b = ((RX + 1) * C) / 10;
    // On the small cells of large boards a tenth of the cell is a dot a player
    // cannot follow: the bar keeps its lane, its end and its direction but
    // grows toward the cell's middle to at least 6 pixels across and 10 along,
    // so its colour fills a 4 by 8 inside within the black border.
    constexpr int32_t MinWidth = 6;
    constexpr int32_t MinLength = 10;
    X2b = std::max(X2b, X1b + MinWidth);
    int32_t Y1b = C / 10;
    int32_t Y2b = std::max((3 * C) / 10, Y1b + MinLength);
    if (CarColor == S_Zwart) {
        Y1b = C - Y1b;
        Y2b = C - Y2b;
    }
    switch (Orientation) {
    case 1:
        out = {C - Y1b, X1b, C - Y2b, X2b};
        return true;
    case 2:
        out = {C - X1b, C - Y1b, C - X2b, C - Y2b};
        return true;
    case 3:
        out = {Y1b, C - X1b, Y2b, C - X2b};
        return true;
    case 4:
        out = {X1b, Y1b, X2b, Y2b};
        return true;
    default:
        return false;
    }
}

bool Overlap(const CellBox& a, const CellBox& b) {
    return a.W > 0 && a.H > 0 && b.W > 0 && b.H > 0 && a.X < b.X + b.W && b.X < a.X + a.W &&
           a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

// The height of the count's strip in a cell of side C: the standard line at
// most, and low enough that every car bar leaves the top strip or the bottom
// one free.
int32_t CountStripHeight(int32_t C) {
    for (int32_t h = std::min(CountLineHeight, C - 2); h > 1; --h) {
        const CellBox top{1, 1, C - 3, h};
        const CellBox bottom{1, C - 1 - h, C - 3, h};
        bool fits = true;
        for (int32_t o = 1; o <= 4 && fits; ++o)
            for (int32_t color : {S_Geel, S_Zwart}) {
                const CellBox bar = CarBarBox(C, o, color);
                fits = fits && (!Overlap(top, bar) || !Overlap(bottom, bar));
            }
        if (fits)
            return h;
    }
    return 1;
}

} // namespace

CellBox CarBarBox(int32_t C, int32_t Orientation, int32_t CarColor) {
    Corners k{};
    if (!CarCorners(C, Orientation, CarColor, true, k))
        return {0, 0, 0, 0};
    const int32_t x = std::min(k.X1, k.X2);
    const int32_t y = std::min(k.Y1, k.Y2);
    return {x, y, std::max(k.X1, k.X2) - x, std::max(k.Y1, k.Y2) - y};
}

CellBox CountBox(int32_t N, int32_t CarOrientation, int32_t CarColor, int32_t width) {
    const int32_t C = DisplaySize / N;
    // Cells are 24 to 150 pixels; the strip's height depends on C alone.
    static const std::array<int32_t, DisplaySize / 4 + 1> heights = [] {
        std::array<int32_t, DisplaySize / 4 + 1> h{};
        for (int32_t c = 3; c < int32_t(h.size()); ++c)
            h[c] = CountStripHeight(c);
        return h;
    }();
    const int32_t h = C >= 3 && C < int32_t(heights.size()) ? heights[C] : CountStripHeight(C);
    // Inside the grid lines (the cell's outer pixels), and a pixel short of
    // the right one, so that the digits never touch the next cell's.
    const CellBox top{1, 1, C - 3, h};
    const CellBox bar = CarBarBox(C, CarOrientation, CarColor);
    if (!Overlap(top, bar))
        return top;
    if (N > PictNum)
        return {1, C - 1 - h, C - 3, h};
    // A picture cell draws no grid line: its count marks the cell by standing
    // in its top-left corner, and keeps that corner, left of the car, where
    // it fits there; else it takes the wider side of the car.
    const CellBox left{1, 1, bar.X - 2, h};
    const CellBox right{bar.X + bar.W + 1, 1, C - 2 - (bar.X + bar.W + 1), h};
    return width <= left.W || left.W >= right.W ? left : right;
}

void DrawPathCell(const ProgramState& s, BoardCanvas& c, int32_t x, int32_t y,
                  int32_t CarOrientation, int32_t CarColor) {
    const int32_t N = s.GameNSize;
    const int32_t C = s.CelNSize;
    const int32_t v = s.PixellArray[x][y];
    c.SetBrushColor(PathCellColor(v));
    if (N > PictNum) {
        c.SetPenColor(clSilver);
        c.Rectangle((x - 1) * C, (y - 1) * C, x * C, y * C);
    } else {
        c.Draw((x - 1) * C, (y - 1) * C, {v == 0 ? Tile::PathRight : Tile::PathLeft, C});
    }
    const std::string count = std::to_string(s.BezoekCountArray[x][y]);
    // Only a car on a picture cell asks how wide the number is written.
    const CellBox free = CountBox(N, 0, CarColor, 0);
    const int32_t width =
        CarOrientation != 0 && N <= PictNum ? c.CountWidth(free.W, free.H, count) : 0;
    const CellBox box = CountBox(N, CarOrientation, CarColor, width);
    c.CountOut((x - 1) * C + box.X, (y - 1) * C + box.Y, box.W, box.H, count);
}

void DrawPathCellWithCar(const ProgramState& s, BoardCanvas& c, int32_t x, int32_t y,
                         int32_t Orientation, int32_t CarColor) {
    DrawPathCell(s, c, x, y, Orientation, CarColor);
    DrawCar(s, c, x, y, s.CelNSize, Orientation, CarColor);
}

void DrawCar(const ProgramState& s, BoardCanvas& c, int32_t NX, int32_t NY, int32_t CelSize,
             int32_t Orientation, int32_t CarColor) {
    const int32_t C = CelSize;
    Corners k{};
    c.SetBrushColor(My_Colors[CarColor]);
    c.SetPenColor(0);
    if (!CarCorners(C, Orientation, CarColor, s.GameStatus >= G20, k))
        return;
    const int32_t ox = (NX - 1) * C;
    const int32_t oy = (NY - 1) * C;
    c.Rectangle(ox + k.X1, oy + k.Y1, ox + k.X2, oy + k.Y2);
}
