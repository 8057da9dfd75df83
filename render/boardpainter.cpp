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
        for (int32_t y = 1; y <= N; ++y)
            DrawPathCell(s, c, x, y);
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

void DrawPathCell(const ProgramState& s, BoardCanvas& c, int32_t x, int32_t y) {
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
    c.TextOut((x - 1) * C, (y - 1) * C, std::to_string(s.BezoekCountArray[x][y]));
}

void DrawCar(const ProgramState& s, BoardCanvas& c, int32_t NX, int32_t NY, int32_t CelSize,
             int32_t Orientation, int32_t CarColor) {
    const int32_t C = CelSize;
    const int32_t RX = s.GameStatus >= G20 ? 3 : 4;
    const int32_t X1b = (C * RX) / 10;
    int32_t X2b = ((RX + 1) * C) / 10;
    // On the small cells of large boards a tenth of the cell is a dot a player
    // cannot follow: the bar keeps its lane, its end and its direction but
    // grows toward the cell's middle to at least 6 pixels across and 10 along,
    // so its colour fills a 4 by 8 inside within the black border.
    constexpr int32_t MinWidth = 6;
    constexpr int32_t MinLength = 10;
    X2b = std::max(X2b, X1b + MinWidth);
    c.SetBrushColor(My_Colors[CarColor]);
    c.SetPenColor(0);
    int32_t Y1b = C / 10;
    int32_t Y2b = std::max((3 * C) / 10, Y1b + MinLength);
    if (CarColor == S_Zwart) {
        Y1b = C - Y1b;
        Y2b = C - Y2b;
    }
    int32_t X1, Y1, X2, Y2;
    switch (Orientation) {
    case 1:
        X1 = C - Y1b;
        Y1 = X1b;
        X2 = C - Y2b;
        Y2 = X2b;
        break;
    case 2:
        X1 = C - X1b;
        Y1 = C - Y1b;
        X2 = C - X2b;
        Y2 = C - Y2b;
        break;
    case 3:
        X1 = Y1b;
        Y1 = C - X1b;
        X2 = Y2b;
        Y2 = C - X2b;
        break;
    case 4:
        X1 = X1b;
        Y1 = Y1b;
        X2 = X2b;
        Y2 = Y2b;
        break;
    default:
        return;
    }
    const int32_t ox = (NX - 1) * C;
    const int32_t oy = (NY - 1) * C;
    c.Rectangle(ox + X1, oy + Y1, ox + X2, oy + Y2);
}
