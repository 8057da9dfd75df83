// Time of one full repaint of the board through the image canvas, as the
// window does it (a fresh canvas on the 600 x 600 backing image per paint),
// for the largest path board, a pictured path board, the game board and the
// main menu, and of one game cell. Prints the median of many runs.
#include "base/state.h"
#include "benchutil.h"
#include "render/boardpainter.h"
#include "render/imagecanvas.h"
#include "render/pictures.h"

#include <QApplication>
#include <QPalette>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {

class NoLines : public StatusLines {
  public:
    void SetTekst(const std::string&) override {}
    void SetTekst1(const std::string&) override {}
};

std::unique_ptr<ProgramState> PathBoard(int32_t N) {
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    s->GameNSize = N;
    s->CelNSize = DisplaySize / N;
    std::mt19937 rng{unsigned(N)};
    for (int x = 1; x <= N; ++x)
        for (int y = 1; y <= N; ++y) {
            s->PixellArray[x][y] = int(rng() % 2);
            s->BezoekCountArray[x][y] = int(rng() % 40);
        }
    s->NewX = N / 2;
    s->NewY = N / 2;
    s->NewO = 2;
    s->GameStatus = G23;
    return s;
}

struct Board {
    QImage image;
    const Pictures& pictures;
    QColor background;
    QFont font;
};

// Median milliseconds of `runs` calls of `paint`, each on a fresh canvas.
double MedianMs(Board& b, int runs, const std::function<void(BoardCanvas&)>& paint) {
    std::vector<double> ms;
    for (int i = 0; i < runs + 5; ++i) {
        const auto t0 = BenchClock::now();
        {
            ImageCanvas c(b.image, b.pictures, b.background, b.font);
            paint(c);
        }
        if (i >= 5) // the first runs warm the caches (glyphs, fonts)
            ms.push_back(SecondsSince(t0) * 1e3);
    }
    return Median(ms);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Pictures pictures(1.0);
    QImage image(DisplaySize, DisplaySize, QImage::Format_ARGB32_Premultiplied);
    Board b{image, pictures, QApplication::palette().color(QPalette::Window), QApplication::font()};
    b.image.fill(b.background);
    constexpr int Runs = 300;
    NoLines lines;

    const auto path25 = PathBoard(25);
    const auto path10 = PathBoard(10);
    auto game = std::make_unique<ProgramState>();
    SetStartValues(*game);
    game->GameStatus = G15;
    auto menu = std::make_unique<ProgramState>();
    SetStartValues(*menu);

    const double p25 =
        MedianMs(b, Runs, [&](BoardCanvas& c) { PaintBoxPaint(*path25, c, &lines); });
    const double p10 =
        MedianMs(b, Runs, [&](BoardCanvas& c) { PaintBoxPaint(*path10, c, &lines); });
    const double g = MedianMs(b, Runs, [&](BoardCanvas& c) { PaintBoxPaint(*game, c, &lines); });
    const double m = MedianMs(b, Runs, [&](BoardCanvas& c) { PaintBoxPaint(*menu, c, &lines); });
    const double cel =
        MedianMs(b, Runs * 10, [&](BoardCanvas& c) { PaintBoxPaintCel(*game, c, 1, 4); });
    const double pathCel = MedianMs(b, Runs * 10, [&](BoardCanvas& c) {
        DrawPathCell(*path25, c, 2, 4);
        DrawPathCellWithCar(*path25, c, 3, 4, 2, S_Geel);
    });

    std::printf("bench-paint: median of %d full repaints into the 600 x 600 image canvas\n", Runs);
    std::printf("  path board N = 25 (625 cells):  %7.3f ms   (goal: under 2 ms)\n", p25);
    std::printf("  path board N = 10 (pictures):   %7.3f ms\n", p10);
    std::printf("  game board (16 cells):          %7.3f ms\n", g);
    std::printf("  main menu:                      %7.3f ms\n", m);
    std::printf("  one game cell (PaintBoxPaintCel): %5.3f ms\n", cel);
    std::printf("  one path step's drawing, N = 25:  %5.3f ms\n", pathCel);
    return 0;
}
