// Paints real program states through the image canvas into PNG files, and a
// contact sheet of every picture, so that the board and the pictures can be
// looked at without starting the window. Usage: screens [output folder].
#include "base/state.h"
#include "game/gamerule.h"
#include "path/pathstep.h"
#include "render/boardpainter.h"
#include "render/imagecanvas.h"
#include "render/pictures.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace {

class PrintedLines : public StatusLines {
  public:
    void SetTekst(const std::string& text) override { m_tekst = text; }
    void SetTekst1(const std::string& text) override { m_tekst1 = text; }
    std::string m_tekst, m_tekst1;
};

class Screens {
  public:
    Screens(QString folder, const Pictures& pictures)
        : m_folder(std::move(folder)), m_pictures(pictures),
          m_background(QApplication::palette().color(QPalette::Window)) {}

    // Paints the state as a full repaint does, then `after` (what a handler
    // draws on top), and writes <name>.png.
    void shoot(const QString& name, const ProgramState& s,
               const std::function<void(BoardCanvas&)>& after = {}) {
        QImage img(DisplaySize, DisplaySize, QImage::Format_ARGB32_Premultiplied);
        img.fill(m_background);
        PrintedLines lines;
        {
            ImageCanvas c(img, m_pictures, m_background, QApplication::font());
            PaintBoxPaint(s, c, &lines);
            if (after)
                after(c);
        }
        save(name, img);
        if (!lines.m_tekst.empty() || !lines.m_tekst1.empty())
            std::printf("    status lines: \"%s\" | \"%s\"\n", lines.m_tekst.c_str(),
                        lines.m_tekst1.c_str());
    }

    void save(const QString& name, const QImage& img) {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!img.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            m_failed = true;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    }

    bool failed() const { return m_failed; }

  private:
    QString m_folder;
    const Pictures& m_pictures;
    QColor m_background;
    bool m_failed = false;
};

std::unique_ptr<ProgramState> Fresh() {
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    return s;
}

// Plays one move as GameStep does when it does not lose; returns false (and
// changes nothing) when the move loses.
bool Play(ProgramState& s, int32_t kind) {
    const Player mover = MoverOf(s.GameStatus);
    const MoveResult r = ApplyMove(s.AGA[s.GC], mover, kind);
    if (r.loses)
        return false;
    s.AGA[s.GC + 1] = r.next;
    s.GC += 1;
    s.GCMax = s.GC;
    s.GameStatus = TurnStatusOfIndex(s.GC);
    return true;
}

// Both moves of the player to move lose.
bool Stuck(const ProgramState& s) {
    const Player mover = MoverOf(s.GameStatus);
    return ApplyMove(s.AGA[s.GC], mover, _Straight).loses &&
           ApplyMove(s.AGA[s.GC], mover, _Curved).loses;
}

// Plays up to `moves` moves, choosing at random among the moves that do not lose.
void PlayGame(ProgramState& s, int moves, std::mt19937& rng) {
    for (int i = 0; i < moves && !Stuck(s); ++i) {
        const int32_t first = rng() % 2 ? _Straight : _Curved;
        if (!Play(s, first))
            Play(s, first == _Straight ? _Curved : _Straight);
    }
}

// Which of the four kinds of cell the visited view would show: both, Red, Yellow, none.
std::array<int, 4> VisitKinds(const TRAutoGame& g) {
    std::array<int, 4> kinds{};
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y) {
            const bool a = g.BezoekAArray(x, y) > 0, b = g.BezoekBArray(x, y) > 0;
            kinds[a && b ? 0 : a ? 1 : b ? 2 : 3] += 1;
        }
    return kinds;
}

std::unique_ptr<ProgramState> GameSetUp() {
    auto s = Fresh();
    // Each player has coloured a few cells of its half blue.
    for (auto [x, y] : {std::pair{1, 1}, {3, 2}, {4, 1}, {2, 4}, {4, 3}, {3, 4}})
        s->AGA[0].Pixel4Array(x, y) = 1;
    s->GameStatus = G10;
    return s;
}

// A random N x N board after up to `steps` steps of the car; the run stops
// one step short of the edge so that the car is seen, unless `toEdge`.
std::unique_ptr<ProgramState> PathBoard(int32_t N, int steps, unsigned seed, bool toEdge = false) {
    auto s = Fresh();
    s->GameNSize = N;
    s->CelNSize = DisplaySize / N;
    std::mt19937 rng(seed);
    for (int x = 1; x <= N; ++x)
        for (int y = 1; y <= N; ++y)
            s->InitPixellArray[x][y] = s->PixellArray[x][y] = int(rng() % 2);
    s->InitX = s->NewX = (N + 1) / 2;
    s->InitY = s->NewY = N / 2 + 1;
    s->InitO = s->NewO = 3;
    s->GameStatus = G23;
    auto next = std::make_unique<ProgramState>(*s);
    for (int i = 0; i < steps; ++i) {
        if (PathStep(*next) == StepResult::Edge && !toEdge)
            break;
        *s = *next;
        if (s->GameStatus == G24)
            break;
    }
    return s;
}

struct SheetItem {
    QString label;
    QImage image;
};

// Every picture at every size it is used at, each over a checkerboard (so that
// transparency shows) with its name under it.
QImage ContactSheet(const Pictures& pictures) {
    std::vector<SheetItem> items;
    for (Tile t : {Tile::PathRight, Tile::PathLeft})
        for (int size : {150, 120, 100, 85, 75, 66, 60})
            items.push_back({Pictures::tileName(t) + QStringLiteral(" %1").arg(size),
                             pictures.tile({t, size})});
    for (Tile t : {Tile::GameGreen, Tile::GameCyan})
        items.push_back({Pictures::tileName(t) + QStringLiteral(" 150"), pictures.tile({t, 150})});

    const std::map<QString, QSize> sizes = {
        {QStringLiteral("car_red"), {32, 32}},  {QStringLiteral("car_yellow"), {32, 32}},
        {QStringLiteral("logo"), {231, 127}},   {QStringLiteral("icon"), {150, 150}},
        {QStringLiteral("social_a"), {48, 48}}, {QStringLiteral("social_b"), {48, 48}},
    };
    QStringList names;
    QDirIterator it(QStringLiteral(":/assets"), {QStringLiteral("*.svg")});
    while (it.hasNext())
        names << QFileInfo(it.next()).completeBaseName();
    names.sort();
    for (const QString& name : names) {
        if (name.startsWith(QStringLiteral("path_")) || name.startsWith(QStringLiteral("game_")))
            continue;
        const auto found = sizes.find(name);
        const QSize size = found != sizes.end() ? found->second : QSize(40, 40);
        items.push_back({name, pictures.render(name, size.width(), size.height())});
        // Small buttons are hard to judge at 1:1; show them four times as large too.
        if (size.width() <= 48)
            items.push_back({name + QStringLiteral(" x4"),
                             pictures.render(name, size.width(), size.height())
                                 .scaled(size * 4, Qt::KeepAspectRatio, Qt::FastTransformation)});
    }

    constexpr int Width = 1400, Gap = 12, LabelHeight = 16;
    QFont font = QApplication::font();
    font.setPixelSize(11);
    // Lay out in rows first to know the height.
    std::vector<QPoint> at;
    int x = Gap, y = Gap, rowHeight = 0;
    for (const SheetItem& item : items) {
        const QSize s = item.image.deviceIndependentSize().toSize();
        const int w = std::max(s.width(), 90);
        if (x + w + Gap > Width) {
            x = Gap;
            y += rowHeight + LabelHeight + Gap;
            rowHeight = 0;
        }
        at.emplace_back(x, y);
        x += w + Gap;
        rowHeight = std::max(rowHeight, s.height());
    }
    QImage sheet(Width, y + rowHeight + LabelHeight + Gap, QImage::Format_RGB32);
    sheet.fill(QColor(235, 235, 235));
    QPainter p(&sheet);
    p.setFont(font);
    for (size_t i = 0; i < items.size(); ++i) {
        const QImage& img = items[i].image;
        const QRect r(at[i], img.deviceIndependentSize().toSize());
        for (int cy = r.top(); cy <= r.bottom(); cy += 8)
            for (int cx = r.left(); cx <= r.right(); cx += 8)
                p.fillRect(QRect(cx, cy, 8, 8).intersected(r),
                           ((cx - r.left()) / 8 + (cy - r.top()) / 8) % 2 ? QColor(190, 190, 190)
                                                                          : QColor(250, 250, 250));
        p.drawImage(r.topLeft(), img);
        p.setPen(Qt::black);
        p.drawText(QPoint(r.left(), r.bottom() + 1 + QFontMetrics(font).ascent() + 2),
                   items[i].label);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(folder);
    const Pictures pictures(1.0);
    Screens screens(folder, pictures);
    std::mt19937 rng(2012);

    screens.shoot(QStringLiteral("main_menu"), *Fresh());

    auto setUp = GameSetUp();
    screens.shoot(QStringLiteral("game_setup"), *setUp);

    // Games with random moves from the set-up until one shows every kind of
    // cell in the visited view; the first game of at least six moves is shown
    // in play.
    std::unique_ptr<ProgramState> game, visited;
    for (int tries = 0; tries < 1000 && !(game && visited); ++tries) {
        auto g = GameSetUp();
        g->GameStatus = G15;
        PlayGame(*g, 40, rng);
        const auto kinds = VisitKinds(g->AGA[g->GC]);
        if (!game && g->GC >= 6) {
            game = std::make_unique<ProgramState>(*g);
            game->GC = 6;
            game->GameStatus = TurnStatusOfIndex(6);
        }
        if (!visited && kinds[0] && kinds[1] && kinds[2] && kinds[3])
            visited = std::move(g);
    }
    if (!game || !visited) {
        std::fprintf(stderr, "no suitable game found\n");
        return 1;
    }
    screens.shoot(QStringLiteral("game_play"), *game);

    // From the position in play, Red loses: the first time Red is to move
    // with a losing move, it takes it and Yellow has won.
    auto over = std::make_unique<ProgramState>(*game);
    for (int i = 0; i < 200; ++i) {
        if (over->GameStatus == G15 &&
            (ApplyMove(over->AGA[over->GC], Player::Red, _Straight).loses ||
             ApplyMove(over->AGA[over->GC], Player::Red, _Curved).loses))
            break;
        PlayGame(*over, 1, rng);
    }
    over->GameStatus = G17;
    screens.shoot(QStringLiteral("game_over"), *over);

    const auto kinds = VisitKinds(visited->AGA[visited->GC]);
    std::printf("visited view after %d moves: both %d, Red %d, Yellow %d, none %d\n", visited->GC,
                kinds[0], kinds[1], kinds[2], kinds[3]);
    visited->OldGameStatus = visited->GameStatus;
    visited->GameStatus = G19;
    screens.shoot(QStringLiteral("game_visited"), *visited);

    for (int n : {4, 7, 10, 11, 25}) {
        auto path = PathBoard(n, 4 * n, unsigned(n));
        screens.shoot(QStringLiteral("path_%1").arg(n, 2, 10, QLatin1Char('0')), *path);
    }

    // A run to the edge: the timer's last tick draws the car black on its last
    // cell over the board as it was.
    auto edge = PathBoard(8, 100000, 8, true);
    const std::unique_ptr<ProgramState> edgeCopy = std::make_unique<ProgramState>(*edge);
    edgeCopy->GameStatus = G23;
    screens.shoot(QStringLiteral("path_08_edge"), *edgeCopy, [&edge](BoardCanvas& c) {
        DrawPathCellWithCar(*edge, c, edge->OldX, edge->OldY, edge->NewO, S_Zwart);
    });

    // Cell values 2 to 4 only come from a start-data file.
    auto values = PathBoard(11, 0, 11);
    values->GameStatus = G21;
    for (int x = 1; x <= 11; ++x)
        values->PixellArray[x][6] = x % 5;
    screens.shoot(QStringLiteral("path_11_values"), *values);

    // Every car position on both kinds of tile: column = orientation; the upper
    // row of each pair in colour (where it comes in), the lower one black
    // (where it leaves).
    auto cars = Fresh();
    cars->GameStatus = G15;
    cars->AGA[0].AutoAO = cars->AGA[0].AutoBO = 0;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            cars->AGA[0].Pixel4Array(x, y) = (y - 1) / 2;
    screens.shoot(QStringLiteral("car_lanes_game"), *cars, [&cars](BoardCanvas& c) {
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                DrawCar(*cars, c, x, y, 150, x, y % 2 ? S_Rood : S_Zwart);
    });
    auto pathCars = PathBoard(4, 0, 4);
    pathCars->GameStatus = G22;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            pathCars->PixellArray[x][y] = (y - 1) / 2;
    pathCars->NewX = 0; // the painter's own car off the board
    screens.shoot(QStringLiteral("car_lanes_path"), *pathCars, [&pathCars](BoardCanvas& c) {
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                DrawPathCellWithCar(*pathCars, c, x, y, x, y % 2 ? S_Geel : S_Zwart);
    });

    // Counts of one to five digits on every board size the picture sizes
    // change at, with the car over counts facing each way: yellow in row 2,
    // black in row 3, facing left, up, right and down in columns 2 to 5.
    for (int n : {4, 10, 11, 16, 21, 25}) {
        auto counts = PathBoard(n, 0, unsigned(n));
        const int shown[] = {7, 42, 110, 124, 1000, 99999, 21, 10888, 8, 125};
        for (int x = 1; x <= n; ++x)
            for (int y = 1; y <= n; ++y)
                counts->BezoekCountArray[x][y] = shown[(x * 3 + y) % 10];
        counts->NewX = 0;
        screens.shoot(QStringLiteral("path_counts_cars_%1").arg(n, 2, 10, QLatin1Char('0')),
                      *counts, [&counts](BoardCanvas& c) {
                          for (int o = 1; o <= 4; ++o) {
                              DrawPathCellWithCar(*counts, c, o + 1, 2, o, S_Geel);
                              DrawPathCellWithCar(*counts, c, o + 1, 3, o, S_Zwart);
                          }
                      });
    }

    screens.save(QStringLiteral("contact_sheet"), ContactSheet(pictures));
    return screens.failed() ? 1 : 0;
}
