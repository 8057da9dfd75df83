/*
 * Checks what the board painter draws, as text: a RecordingCanvas stores each drawing call as a
 * line such as "Rect 0 0 600 600", and the tests compare these lists exactly, order included.
 * Helpers build a ProgramState for a status and board size, paint the whole board or one cell, and
 * hand back the recorded lines. The first group covers menu and game board, the second the path
 * board with its visit counts and status lines, and the last the car bar on its own. Since nothing
 * becomes a pixel, a changed coordinate, colour or drawing order shows up directly.
 */
#include "base/state.h"
#include "render/boardpainter.h"
#include "tests/recordingcanvas.h"
#include "tests/gamefixtures.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

// Needed so that a whole game snapshot can be a column in the gameCell table.
Q_DECLARE_METATYPE(TRAutoGame)

namespace {

// The state is large (500 snapshots); keep it off the stack.
std::unique_ptr<ProgramState> StartState(int32_t status) {
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    // Set after SetStartValues, so that the start values cannot overwrite the status asked for.
    s->GameStatus = status;
    return s;
}

// A state showing an N by N path board. The board size and the cell size are set together because
// the painter's positions come from the cell size, rounded down: N = 7 gives 85 and leaves 5
// pixels of the display unused.
std::unique_ptr<ProgramState> PathState(int32_t N, int32_t status = G21) {
    auto s = StartState(status);
    s->GameNSize = N;
    s->CelNSize = DisplaySize / N;
    return s;
}

// Repaints the whole board on a fresh canvas and returns its lines. With lines left null the
// status texts are not recorded.
QStringList Paint(const ProgramState& s, StatusLines* lines = nullptr) {
    RecordingCanvas c;
    PaintBoxPaint(s, c, lines);
    return c.ops;
}

// Draws one cell, counted from 1, so XX = 1 and YY = 4 is the bottom-left cell of the game board.
QStringList PaintCel(const ProgramState& s, int32_t XX, int32_t YY) {
    RecordingCanvas c;
    PaintBoxPaintCel(s, c, XX, YY);
    return c.ops;
}

// The numbers of an op line after its name: "Rect 1 2 3 4" -> {1, 2, 3, 4}.
QList<int> Numbers(const QString& op) {
    QList<int> out;
    const QStringList parts = op.split(QLatin1Char(' '));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (ok)
            out << v;
    }
    return out;
}

} // namespace

// The slots keep no state in the class; each test builds its own ProgramState and canvas and can
// run alone.
class TestRender : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void mainMenu();
    void gameBoardCellOrder();
    void gameCell_data();
    void gameCell();
    void dotColour_data();
    void dotColour();
    void noCarWithoutOrientation_data();
    void noCarWithoutOrientation();
    void gameOverCarsAreBlack_data();
    void gameOverCarsAreBlack();
    void visitedView();
    void pathBoardSevenLeavesStrips();
    void pathBoardElevenHasSilverCells();
    void pathCellPicture_data();
    void pathCellPicture();
    void pathCountsIncludeZero();
    void pathCarLastInYellow();
    void countBoxLeavesGridAndCar_data();
    void countBoxLeavesGridAndCar();
    void carCellCountClearOfCar_data();
    void carCellCountClearOfCar();
    void pathStatusLines_data();
    void pathStatusLines();
    void statusLinesOnlyOnPathBoard();
    void errorLines_data();
    void errorLines();
    void drawCar_data();
    void drawCar();
};

void TestRender::mainMenu() {
    const auto s = StartState(G00);
    // The background is painted first, then the four tiles as a block of two by two over it.
    // Colours are hexadecimal without leading zeros.
    const QStringList expected = {
        "Brush 20000000",
        "Pen 20000000",
        "Rect 0 0 600 600",
        "Draw 150 360 GameGreen 150",
        "Draw 300 360 GameCyan 150",
        "Draw 150 60 PathRight 150",
        "Draw 300 60 PathLeft 150",
    };
    QCOMPARE(Paint(*s), expected);
}

void TestRender::gameBoardCellOrder() {
    const auto s = StartState(G15);
    RecordingCanvas c;
    PaintBoxPaint(*s, c, nullptr);
    QStringList expected;
    // Column by column: x is the outer loop, so (1,1) to (1,4) come before (2,1).
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            expected << QStringLiteral("Draw %1 %2 GameGreen 150").arg(x * 150).arg(y * 150);
    QCOMPARE(c.only("Draw"), expected);
    // Each cell is drawn whole before the next one starts: tile, pen, brush,
    // dot, and the car right after the dot of the cell it stands on.
    QCOMPARE(c.ops.mid(0, 4), QStringList({"Draw 0 0 GameGreen 150", "Pen 0", "Brush FFFFFF",
                                           "Ellipse 70 70 80 80"}));
    QCOMPARE(c.ops.mid(12, 8), QStringList({"Draw 0 450 GameGreen 150", "Pen 0", "Brush FFFFFF",
                                            "Ellipse 70 520 80 530", "Brush FF", "Pen 0",
                                            "Rect 135 510 105 525", "Draw 150 0 GameGreen 150"}));
}

void TestRender::gameCell_data() {
    QTest::addColumn<TRAutoGame>("game");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("xx");
    QTest::addColumn<int>("yy");
    QTest::addColumn<QStringList>("expected");

    // In the start position Red stands on (1,4) facing 1 and Yellow on (2,3) facing 2; the rows
    // below count on it.
    const TRAutoGame start = StartSnapshot();
    QTest::addRow("green cell (1,1)")
        << start << G15 << 1 << 1
        << QStringList{"Draw 0 0 GameGreen 150", "Pen 0", "Brush FFFFFF", "Ellipse 70 70 80 80"};
    TRAutoGame blue = start;
    // A cell value of 1 chooses the cyan tile. The dot stays 70 to 80 pixels into the cell: 450 +
    // 70 = 520.
    blue.Pixel4Array(4, 4) = 1;
    QTest::addRow("blue cell (4,4)") << blue << G15 << 4 << 4
                                     << QStringList{"Draw 450 450 GameCyan 150", "Pen 0",
                                                    "Brush FFFFFF", "Ellipse 520 520 530 530"};
    // Red's brush is FF and Yellow's FFFF: the lowest byte is red, the next green, the highest
    // blue.
    QTest::addRow("Red's car on (1,4)")
        << start << G15 << 1 << 4
        << QStringList{"Draw 0 450 GameGreen 150", "Pen 0",    "Brush FFFFFF",
                       "Ellipse 70 520 80 530",    "Brush FF", "Pen 0",
                       "Rect 135 510 105 525"};
    QTest::addRow("Yellow's car on (2,3)")
        << start << G16 << 2 << 3
        << QStringList{"Draw 150 300 GameGreen 150", "Pen 0",      "Brush FFFFFF",
                       "Ellipse 220 370 230 380",    "Brush FFFF", "Pen 0",
                       "Rect 240 435 225 405"};
    // Cars takes x, y and orientation for Red, then the same for Yellow. The bar runs from 15 to
    // 45 pixels into the cell, where Yellow, facing 3, came in.
    QTest::addRow("both cars on one cell: Yellow's car only")
        << Cars(3, 2, 1, 3, 2, 3) << G15 << 3 << 2
        << QStringList{"Draw 300 150 GameGreen 150", "Pen 0",      "Brush FFFFFF",
                       "Ellipse 370 220 380 230",    "Brush FFFF", "Pen 0",
                       "Rect 315 240 345 225"};
    QTest::addRow("set-up draws cars too")
        << start << G10 << 1 << 4
        << QStringList{"Draw 0 450 GameGreen 150", "Pen 0",    "Brush FFFFFF",
                       "Ellipse 70 520 80 530",    "Brush FF", "Pen 0",
                       "Rect 135 510 105 525"};
}

void TestRender::gameCell() {
    QFETCH(TRAutoGame, game);
    QFETCH(int, status);
    QFETCH(int, xx);
    QFETCH(int, yy);
    QFETCH(QStringList, expected);
    auto s = StartState(status);
    // Snapshot 0 is the one on show because the start values leave GC at 0.
    s->AGA[0] = game;
    QCOMPARE(PaintCel(*s, xx, yy), expected);
}

void TestRender::dotColour_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("brush");
    // 8000 is a half-bright green, the dot of a cell that both players have visited.
    QTest::addRow("both") << 1 << 1 << "Brush 8000";
    QTest::addRow("Red only") << 1 << 0 << "Brush FF";
    QTest::addRow("Yellow only") << 0 << 1 << "Brush FFFF";
    QTest::addRow("neither") << 0 << 0 << "Brush FFFFFF";
}

void TestRender::dotColour() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, brush);
    auto s = StartState(G16);
    // The shown snapshot is AGA[GC], not snapshot 0.
    s->GC = 3;
    // Both cars stand in column 1, away from cell (3,2), so the expected lines end with the dot.
    s->AGA[3] = Cars(1, 1, 1, 1, 2, 1);
    s->AGA[3].BezoekAArray(3, 2) = a;
    s->AGA[3].BezoekBArray(3, 2) = b;
    QCOMPARE(PaintCel(*s, 3, 2), QStringList({"Draw 300 150 GameGreen 150", "Pen 0", brush,
                                              "Ellipse 370 220 380 230"}));
}

void TestRender::noCarWithoutOrientation_data() {
    QTest::addColumn<int>("orientation");
    QTest::addRow("0") << 0;
    QTest::addRow("5, a press on a diagonal") << 5;
}

void TestRender::noCarWithoutOrientation() {
    // Both cars get the same bad orientation, so neither may appear.
    QFETCH(int, orientation);
    auto s = StartState(G15);
    s->AGA[0] = Cars(1, 4, orientation, 2, 3, orientation);
    const QStringList ops = Paint(*s);
    // Tiles and dots only: four operations per cell, no car brush, no bar.
    QCOMPARE(ops.size(), 16 * 4);
    QCOMPARE(ops.filter(QStringLiteral("Rect")), QStringList());
    // DrawCar on its own still sets brush and pen for such an orientation, as the drawCar rows
    // show. The board must therefore produce no car lines at all: the 16 brushes are those of the
    // dots.
    QCOMPARE(ops.filter(QStringLiteral("Brush")), QStringList(16, QStringLiteral("Brush FFFFFF")));
}

void TestRender::gameOverCarsAreBlack_data() {
    QTest::addColumn<int>("status");
    QTest::addRow("17, Red lost") << G17;
    QTest::addRow("18, Yellow lost") << G18;
}

void TestRender::gameOverCarsAreBlack() {
    QFETCH(int, status);
    const auto s = StartState(status);
    RecordingCanvas c;
    PaintBoxPaint(*s, c, nullptr);
    // Both cars black, each at the far end of its cell in the game lane.
    QCOMPARE(c.only("Rect"), QStringList({"Rect 15 510 45 525", "Rect 240 315 225 345"}));
    // The pattern is anchored at both ends, otherwise the white dots' "Brush FFFFFF" would match
    // as well.
    QCOMPARE(c.ops.filter(QRegularExpression(QStringLiteral("^Brush (FF|FFFF)$"))), QStringList());
    QCOMPARE(c.ops.count(QStringLiteral("Brush 0")), 2);
}

void TestRender::visitedView() {
    auto s = StartState(G19);
    s->GC = 2;
    // A reference into the state, so the marks set below are the ones painted. GC = 2 makes this
    // the snapshot on show.
    TRAutoGame& g = s->AGA[2];
    g = StartSnapshot();
    g.BezoekAArray(2, 3) = 1; // both
    g.BezoekBArray(2, 3) = 1;
    g.BezoekAArray(1, 1) = 1; // Red only
    g.BezoekBArray(4, 2) = 1; // Yellow only

    QStringList expected;
    for (int x = 1; x <= 4; ++x) {
        for (int y = 1; y <= 4; ++y) {
            const QString whole = QStringLiteral("Rect %1 %2 %3 %4")
                                      .arg((x - 1) * 150)
                                      .arg((y - 1) * 150)
                                      .arg(x * 150)
                                      .arg(y * 150);
            // A cell visited by both is split halfway: it spans y 300 to 450, Red takes the part
            // below 375 and Yellow the part above. Red's half is drawn first.
            if (x == 2 && y == 3)
                expected << "Pen FF"
                         << "Brush FF"
                         << "Rect 150 375 300 450"
                         << "Pen FFFF"
                         << "Brush FFFF"
                         << "Rect 150 300 300 375";
            else if (x == 1 && y == 1)
                expected << "Pen FF"
                         << "Brush FF" << whole;
            else if (x == 4 && y == 2)
                expected << "Pen FFFF"
                         << "Brush FFFF" << whole;
            else
                expected << "Pen 20000000"
                         << "Brush 20000000" << whole;
        }
    }
    // No tiles, dots or cars: the cars of the snapshot stand on visited cells.
    QCOMPARE(Paint(*s), expected);
}

void TestRender::pathBoardSevenLeavesStrips() {
    auto s = PathState(7);
    // The car stands in the last cell, so its bar and its count are tested against the strips as
    // well.
    s->NewX = 7;
    s->NewY = 7;
    s->NewO = 3;
    RecordingCanvas c;
    PaintBoxPaint(*s, c, nullptr);
    QCOMPARE(c.only("Draw").size(), 49);
    QCOMPARE(c.only("Count").size(), 49);
    int right = 0;
    int bottom = 0;
    for (const QString& op : c.only("Draw")) {
        const QList<int> n = Numbers(op);
        // Index 2 is the size here, as Numbers drops the picture's name.
        QCOMPARE(n.value(2), 85);
        QCOMPARE(n.value(0) % 85, 0);
        QCOMPARE(n.value(1) % 85, 0);
        right = std::max(right, n.value(0) + 85);
        bottom = std::max(bottom, n.value(1) + 85);
    }
    QCOMPARE(right, 595);
    QCOMPARE(bottom, 595);
    for (const QString& op : c.only("Rect")) {
        const QList<int> n = Numbers(op);
        // A car bar can run right to left or bottom to top, so the larger of the two coordinates
        // is the one to limit.
        QVERIFY2(std::max(n[0], n[2]) <= 595 && std::max(n[1], n[3]) <= 595, qPrintable(op));
    }
    for (const QString& op : c.only("Count")) {
        const QList<int> n = Numbers(op);
        // A Count line holds a place and a size, not two corners, hence the sums. In the last
        // column the box starts at 6 * 85 + 1 = 511, and with the full width of 82 it ends at 593.
        QVERIFY2(n[0] + n[2] <= 594 && n[1] + n[3] <= 594, qPrintable(op));
    }
}

void TestRender::pathBoardElevenHasSilverCells() {
    auto s = PathState(11);
    s->PixellArray[11][11] = 1;
    s->BezoekCountArray[11][11] = 3;
    RecordingCanvas c;
    PaintBoxPaint(*s, c, nullptr);
    // N = 11 is drawn with plain rectangles; N = 10, in pathCellPicture, still uses pictures.
    QCOMPARE(c.only("Draw"), QStringList());
    QCOMPARE(c.ops.mid(0, 4),
             QStringList({"Brush F169FD", "Pen C0C0C0", "Rect 0 0 54 54", "Count 1 1 51 14 0"}));
    const qsizetype last = 121 * 4 - 4;
    QCOMPARE(c.ops.mid(last, 4), QStringList({"Brush 7E7FF9", "Pen C0C0C0", "Rect 540 540 594 594",
                                              "Count 541 541 51 14 3"}));
    // The three lines after the last cell are the car's brush, pen and bar: 480 + 4 + 3 = 487.
    QCOMPARE(c.ops.size(), last + 4 + 3);
    for (qsizetype i = 0; i < last; i += 4) {
        QCOMPARE(c.ops[i + 1], QStringLiteral("Pen C0C0C0"));
        const QList<int> n = Numbers(c.ops[i + 2]);
        // 600 / 11 rounded down is 54, so 11 cells cover 594 pixels.
        QCOMPARE(n.value(2) - n.value(0), 54);
        QCOMPARE(n.value(3) - n.value(1), 54);
    }
}

void TestRender::pathCellPicture_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("expected");
    // Cell (2, 3) with visit count 7.
    QTest::addRow("N 4, value 0") << 4 << 0
                                  << QStringList{"Brush F169FD", "Draw 150 300 PathRight 150",
                                                 "Count 151 301 147 14 7"};
    QTest::addRow("N 4, value 1") << 4 << 1
                                  << QStringList{"Brush 7E7FF9", "Draw 150 300 PathLeft 150",
                                                 "Count 151 301 147 14 7"};
    QTest::addRow("N 10, value 0")
        << 10 << 0
        << QStringList{"Brush F169FD", "Draw 60 120 PathRight 60", "Count 61 121 57 14 7"};
    QTest::addRow("N 10, value 1")
        << 10 << 1
        << QStringList{"Brush 7E7FF9", "Draw 60 120 PathLeft 60", "Count 61 121 57 14 7"};
    // Values above 1 share the PathLeft picture and differ in the brush alone.
    QTest::addRow("N 10, value 2")
        << 10 << 2
        << QStringList{"Brush 28888FF", "Draw 60 120 PathLeft 60", "Count 61 121 57 14 7"};
    QTest::addRow("N 10, value 3")
        << 10 << 3
        << QStringList{"Brush 2FF8888", "Draw 60 120 PathLeft 60", "Count 61 121 57 14 7"};
    QTest::addRow("N 10, value 4")
        << 10 << 4
        << QStringList{"Brush 808080", "Draw 60 120 PathLeft 60", "Count 61 121 57 14 7"};
    // Cell (2,3) starts at 1 * 85 and 2 * 85. The count box begins one pixel further in and is
    // three narrower than the cell: 86, 171 and 82.
    QTest::addRow("N 7, value 1") << 7 << 1
                                  << QStringList{"Brush 7E7FF9", "Draw 85 170 PathLeft 85",
                                                 "Count 86 171 82 14 7"};
}

void TestRender::pathCellPicture() {
    QFETCH(int, n);
    QFETCH(int, value);
    QFETCH(QStringList, expected);
    auto s = PathState(n);
    s->PixellArray[2][3] = value;
    s->BezoekCountArray[2][3] = 7;
    RecordingCanvas cell;
    DrawPathCell(*s, cell, 2, 3);
    QCOMPARE(cell.ops, expected);
    // The full board draws the same three operations for that cell.
    const QStringList ops = Paint(*s);
    // The Draw line is searched because it contains the cell's position and so occurs once; the
    // brush line before it is shared by many cells.
    const qsizetype at = ops.indexOf(expected[1]);
    // Zero would not do either: the brush line at at - 1 has to exist.
    QVERIFY(at > 0);
    QCOMPARE(ops.mid(at - 1, 3), expected);
}

void TestRender::pathCountsIncludeZero() {
    auto s = PathState(4);
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            s->BezoekCountArray[x][y] = (x == 3 && y == 2) ? 12345 : (x + y) % 3;
    RecordingCanvas c;
    PaintBoxPaint(*s, c, nullptr);
    QStringList expected;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            expected << QStringLiteral("Count %1 %2 147 14 %3")
                            .arg((x - 1) * 150 + 1)
                            .arg((y - 1) * 150 + 1)
                            .arg((x == 3 && y == 2) ? 12345 : (x + y) % 3);
    // Among them "Count 1 151 147 14 0": a count of 0 is written too.
    QCOMPARE(c.only("Count"), expected);
}

void TestRender::pathCarLastInYellow() {
    auto s = PathState(4, G22);
    s->NewX = 2;
    s->NewY = 3;
    s->NewO = 4;
    const QStringList ops = Paint(*s);
    // The bar starts 45 and 15 pixels into cell (2,3), whose corner is at 150,300.
    QCOMPARE(ops.mid(ops.size() - 3), QStringList({"Brush FFFF", "Pen 0", "Rect 195 315 210 345"}));
    // Even after the car has left the board, a full repaint draws it yellow; it
    // then stands outside the board.
    s->GameStatus = G24;
    // Column 0 starts at -150, so the bar facing 1 runs from -150 + 135 = -15 to -150 + 105 = -45.
    s->NewX = 0;
    s->NewO = 1;
    const QStringList edge = Paint(*s);
    QCOMPARE(edge.mid(edge.size() - 3),
             QStringList({"Brush FFFF", "Pen 0", "Rect -15 345 -45 360"}));
}

void TestRender::countBoxLeavesGridAndCar_data() {
    QTest::addColumn<int>("n");
    for (int n = 4; n <= LargeSize; ++n)
        QTest::addRow("N %d", n) << n;
}

// Every cell's count has a strip of the cell inside its grid lines (the
// cell's outer pixels) and a pixel short of the right one, at least 10 pixels
// high, the same on every cell of a board: along the top where no car covers
// it. A car on the cell, yellow or black, facing any way, leaves the count
// free: on a board of rectangles the count goes to the bottom, on one of
// pictures it keeps its corner, narrower, left of the car, with room for two
// digits of the standard font at least. The bar's box is the rectangle DrawCar
// draws.
void TestRender::countBoxLeavesGridAndCar() {
    QFETCH(int, n);
    const int C = DisplaySize / n;
    // Orientation 0 stands for a cell without a car. The height is taken over from the result in
    // the next check and bounded in the one after it.
    const CellBox free = CountBox(n, 0, S_Geel, 0);
    QCOMPARE(free, (CellBox{1, 1, C - 3, free.H}));
    QVERIFY2(free.H >= 10 && free.H <= CountLineHeight, qPrintable(QString::number(free.H)));
    // One, two, three and five digits at 7 pixels each.
    for (int width : {7, 14, 21, 35})
        for (int color : {S_Geel, S_Zwart})
            for (int o = 1; o <= 4; ++o) {
                const CellBox count = CountBox(n, o, color, width);
                const CellBox bar = CarBarBox(C, o, color);
                // %11 stands first in the text but is filled by the last arg: Qt replaces the
                // lowest number still open, whatever its place. A new value must keep the numbers
                // and the arg calls in step.
                const QString where = QStringLiteral("width %11 colour %1 facing %2: count %3,%4 "
                                                     "%5x%6, bar %7,%8 %9x%10")
                                          .arg(color)
                                          .arg(o)
                                          .arg(count.X)
                                          .arg(count.Y)
                                          .arg(count.W)
                                          .arg(count.H)
                                          .arg(bar.X)
                                          .arg(bar.Y)
                                          .arg(bar.W)
                                          .arg(bar.H)
                                          .arg(width);
                // Two boxes are apart when one ends before or exactly where the other begins, on
                // either axis; touching is allowed.
                const bool apart = count.X + count.W <= bar.X || bar.X + bar.W <= count.X ||
                                   count.Y + count.H <= bar.Y || bar.Y + bar.H <= count.Y;
                QVERIFY2(apart, qPrintable(where));
                QVERIFY2(count.H == free.H && count.X >= 1 && count.X + count.W <= C - 2,
                         qPrintable(where));
                const CellBox top{1, 1, C - 3, free.H};
                // The same test for the full-width strip at the top. When that strip is clear, the
                // car must not change the count's box at all.
                const bool topFree = top.Y + top.H <= bar.Y || bar.Y + bar.H <= top.Y ||
                                     top.X + top.W <= bar.X || bar.X + bar.W <= top.X;
                if (topFree) {
                    QVERIFY2(count == top, qPrintable(where));
                } else if (n > PictNum) {
                    // N = 11, yellow facing 4: the bar covers y 5 to 16 of the 54-pixel cell and
                    // cuts the strip, so a 14-high count moves down to y = 54 - 1 - 14 = 39.
                    QVERIFY2(count == (CellBox{1, C - 1 - free.H, C - 3, free.H}),
                             qPrintable(where));
                } else {
                    // Left of the car while the number fits there; else the wider side.
                    const int left = bar.X - 2;
                    // One pixel stays free on each side of the bar. N = 10, yellow facing 4: the
                    // bar spans x 18 to 24 of 60, which leaves 16 on the left and 33 on the right.
                    // A count of 14 fits left at x = 1; one of 21 goes right, to x = 25.
                    const int right = C - 3 - (bar.X + bar.W);
                    QVERIFY2(count.Y == 1 && count.W >= 16, qPrintable(where));
                    if (width <= left || left >= right)
                        QVERIFY2(count.X == 1 && count.X + count.W + 1 == bar.X, qPrintable(where));
                    else
                        QVERIFY2(count.X == bar.X + bar.W + 1 && count.W == right,
                                 qPrintable(where));
                }

                // Last, CarBarBox is held against what DrawCar really draws. Were the two to
                // differ, the checks above would keep the count clear of a bar that is somewhere
                // else.
                auto s = PathState(n, color == S_Zwart ? G24 : G23);
                RecordingCanvas c;
                DrawCar(*s, c, 1, 1, C, o, color);
                const QList<int> r = Numbers(c.ops.last());
                // The recorded corners are put in order first, since the direction of the bar
                // decides which comes first.
                QCOMPARE((CellBox{std::min(r[0], r[2]), std::min(r[1], r[3]), std::abs(r[2] - r[0]),
                                  std::abs(r[3] - r[1])}),
                         bar);
            }
}

void TestRender::carCellCountClearOfCar_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("o");
    QTest::addColumn<int>("color");
    // Boards with pictures (4 and 10) and with rectangles (11 and up), as the count moves in
    // different ways on them.
    for (int n : {4, 10, 11, 16, 21, 25})
        for (int o = 1; o <= 4; ++o) {
            QTest::addRow("N %d, yellow facing %d", n, o) << n << o << S_Geel;
            QTest::addRow("N %d, black facing %d", n, o) << n << o << S_Zwart;
        }
}

// The car's cell writes its count where the car leaves it free, in a full
// repaint and when a step draws the cell with the car; the car comes last.
void TestRender::carCellCountClearOfCar() {
    QFETCH(int, n);
    QFETCH(int, o);
    QFETCH(int, color);
    auto s = PathState(n, G23);
    s->NewX = 2;
    s->NewY = 3;
    s->NewO = o;
    s->BezoekCountArray[2][3] = 99999;
    const int C = s->CelNSize;
    // The recording canvas takes a digit to be 7 pixels wide.
    const CellBox box = CountBox(n, o, color, 35);
    const QString count = QStringLiteral("Count %1 %2 %3 %4 99999")
                              .arg(C + box.X)
                              .arg(2 * C + box.Y)
                              .arg(box.W)
                              .arg(box.H);
    RecordingCanvas step;
    DrawPathCellWithCar(*s, step, 2, 3, o, color);
    QCOMPARE(step.only("Count"), QStringList{count});
    RecordingCanvas car;
    DrawCar(*s, car, 2, 3, C, o, color);
    // The step must end with exactly the lines DrawCar gives alone, and the count must be the line
    // just before them.
    QCOMPARE(step.ops.mid(step.ops.size() - 3), car.ops);
    QCOMPARE(step.ops.indexOf(count), step.ops.size() - 4);
    // A full repaint draws the car in yellow, so for a black car there is nothing to compare.
    if (color == S_Geel) {
        const QStringList full = Paint(*s);
        QVERIFY(full.contains(count));
        QCOMPARE(full.mid(full.size() - 3), car.ops);
    }
}

void TestRender::pathStatusLines_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("o");
    QTest::addColumn<int>("pc");
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<QString>("tekst1");
    // The text counts rows from the bottom while the state counts from the top: N + 1 - y is
    // shown, so y = 3 on a board of 4 becomes 2.
    QTest::addRow("N 4, car (2,3) facing down") << 4 << G21 << 2 << 3 << 4 << 0 << "Lengte pad: 0"
                                                << "(2,2) : Orientatie 4";
    QTest::addRow("N 25, top-right corner")
        << 25 << G23 << 25 << 1 << 2 << 1234 << "Lengte pad: 1234"
        << "(25,25) : Orientatie 2";
    QTest::addRow("N 7, car off the left edge") << 7 << G24 << 0 << 4 << 1 << 17 << "Lengte pad: 17"
                                                << "(0,4) : Orientatie 1";
    // One row below the board, y = 11 of 10, shows as 0 by the same sum; the value is not clamped.
    QTest::addRow("N 10, car off the bottom") << 10 << G24 << 5 << 11 << 4 << 9 << "Lengte pad: 9"
                                              << "(5,0) : Orientatie 4";
}

void TestRender::pathStatusLines() {
    QFETCH(int, n);
    QFETCH(int, status);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, o);
    QFETCH(int, pc);
    QFETCH(QString, tekst);
    QFETCH(QString, tekst1);
    auto s = PathState(n, status);
    s->NewX = x;
    s->NewY = y;
    s->NewO = o;
    s->PC = pc;
    RecordingLines lines;
    // A longer old text stands in the first line, so the check fails if painting leaves it there
    // or appends to it.
    lines.tekst = QStringLiteral("Lengte pad: 3 De auto is aan de rand van het speelbord gekomen");
    Paint(*s, &lines);
    QCOMPARE(lines.tekst, tekst);
    QCOMPARE(lines.tekst1, tekst1);
    // Without status lines the painter draws the same.
    QCOMPARE(Paint(*s, nullptr), Paint(*s, &lines));
}

void TestRender::statusLinesOnlyOnPathBoard() {
    for (int status : {G00, G10, G15, G17, G19, 7}) {
        const auto s = StartState(status);
        RecordingLines lines;
        Paint(*s, &lines);
        // A new RecordingLines holds null strings, so isNull also notices a line that was set to
        // empty text.
        QVERIFY2(lines.tekst.isNull() && lines.tekst1.isNull(),
                 qPrintable(QString::number(status)));
    }
}

void TestRender::errorLines_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("old");
    QTest::addColumn<QStringList>("expected");
    // The whole output is these two lines: the present status and the one before it. No board,
    // background or car is drawn under them.
    QTest::addRow("7 after 15") << 7 << 15
                                << QStringList{"Text 10 10 Error: G7", "Text 10 100 Error: OG15"};
    QTest::addRow("a text view") << G03 << G00
                                 << QStringList{"Text 10 10 Error: G3", "Text 10 100 Error: OG0"};
    QTest::addRow("start-up 9") << G09 << 21
                                << QStringList{"Text 10 10 Error: G9", "Text 10 100 Error: OG21"};
    QTest::addRow("25") << 25 << 24
                        << QStringList{"Text 10 10 Error: G25", "Text 10 100 Error: OG24"};
    // The numbers are written with their sign, not taken as unsigned.
    QTest::addRow("negative") << -1 << -2
                              << QStringList{"Text 10 10 Error: G-1", "Text 10 100 Error: OG-2"};
}

void TestRender::errorLines() {
    QFETCH(int, status);
    QFETCH(int, old);
    QFETCH(QStringList, expected);
    auto s = StartState(status);
    s->OldGameStatus = old;
    QCOMPARE(Paint(*s), expected);
}

void TestRender::drawCar_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::addColumn<int>("o");
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("pen");
    QTest::addColumn<QString>("rect"); // empty: no Rectangle

    // In the path lane the bar lies 3/10 to 4/10 across the cell and 1/10 to 3/10 along it. Facing
    // left in a 150-pixel cell it runs from 135,45 to 105,60, and (2,3) adds 150 and 300. Each
    // next orientation is this bar turned a quarter: (x, y) becomes (150 - y, x).
    QTest::addRow("path lane, left") << 22 << 150 << 2 << 3 << 1 << 3 << "Pen 0"
                                     << "Rect 285 345 255 360";
    QTest::addRow("path lane, up") << 22 << 150 << 2 << 3 << 2 << 3 << "Pen 0"
                                   << "Rect 255 435 240 405";
    QTest::addRow("path lane, right") << 22 << 150 << 2 << 3 << 3 << 3 << "Pen 0"
                                      << "Rect 165 405 195 390";
    QTest::addRow("path lane, down") << 22 << 150 << 2 << 3 << 4 << 3 << "Pen 0"
                                     << "Rect 195 315 210 345";
    // The game lane lies nearer the middle, 60 to 75 pixels across instead of 45 to 60.
    QTest::addRow("game lane, red") << 15 << 150 << 1 << 4 << 1 << 2 << "Pen 0"
                                    << "Rect 135 510 105 525";
    QTest::addRow("game over, black at the far end") << 17 << 150 << 1 << 4 << 1 << 0 << "Pen 0"
                                                     << "Rect 15 510 45 525";
    // Each edge is rounded down by itself: 25.5 and 8.5 become 25 and 8, so the bar is 9 pixels
    // across and 17 along.
    QTest::addRow("cell 85 truncates") << 23 << 85 << 3 << 5 << 4 << 3 << "Pen 0"
                                       << "Rect 195 348 204 365";
    QTest::addRow("status 19 keeps the game lane") << 19 << 150 << 1 << 4 << 1 << 0 << "Pen 0"
                                                   << "Rect 15 510 45 525";
    QTest::addRow("status 20 is a path status") << 20 << 150 << 2 << 3 << 4 << 3 << "Pen 0"
                                                << "Rect 195 315 210 345";
    // Black moves the bar to the other end of the cell and leaves the lane alone; the lane follows
    // from the status.
    QTest::addRow("status 24 keeps the path lane") << 24 << 150 << 2 << 3 << 1 << 0 << "Pen 0"
                                                   << "Rect 165 345 195 360";
    QTest::addRow("black, left") << 17 << 150 << 2 << 3 << 1 << 0 << "Pen 0"
                                 << "Rect 165 360 195 375";
    QTest::addRow("black, up") << 17 << 150 << 2 << 3 << 2 << 0 << "Pen 0"
                               << "Rect 240 315 225 345";
    QTest::addRow("black, right") << 17 << 150 << 2 << 3 << 3 << 0 << "Pen 0"
                                  << "Rect 285 390 255 375";
    QTest::addRow("black, down") << 17 << 150 << 2 << 3 << 4 << 0 << "Pen 0"
                                 << "Rect 210 435 225 405";
    // Column 0 is not refused. The cell starts at -60, and the bar lies 6 to 18 pixels into it.
    QTest::addRow("off the board") << 24 << 60 << 0 << 4 << 1 << 0 << "Pen 0"
                                   << "Rect -54 198 -42 204";
    // Brush and pen are set before the orientation is looked at, so a car without a direction
    // still gives these two lines.
    QTest::addRow("orientation 0") << 22 << 150 << 2 << 3 << 0 << 3 << "Pen 0"
                                   << "";
    QTest::addRow("orientation 5") << 15 << 150 << 2 << 3 << 5 << 2 << "Pen 0"
                                   << "";
    QTest::addRow("orientation -1") << 15 << 150 << 2 << 3 << -1 << 2 << "Pen 0"
                                    << "";

    // Small path cells: the bar grows toward the cell's middle to 6 pixels
    // across and 10 along, so its colour fills a 4 x 8 inside its black
    // border; lane, end and direction stay.
    QTest::addRow("N 10, 6 by 12 pixels: as before") << 23 << 60 << 1 << 1 << 4 << 3 << "Pen 0"
                                                     << "Rect 18 6 24 18";
    // 3/10 and 4/10 of 54 round down to 16 and 21, which is 5 across. The first edge stays and the
    // second moves to 22; the length of 11 is already enough.
    QTest::addRow("N 11, 5 pixels grow to 6") << 23 << 54 << 1 << 1 << 4 << 3 << "Pen 0"
                                              << "Rect 16 5 22 16";
    QTest::addRow("N 15, 4 by 8 grow to 6 by 10") << 23 << 40 << 1 << 1 << 4 << 3 << "Pen 0"
                                                  << "Rect 12 4 18 14";
    QTest::addRow("N 22, 2 by 6 grow to 6 by 10") << 23 << 27 << 2 << 3 << 4 << 3 << "Pen 0"
                                                  << "Rect 35 56 41 66";
    QTest::addRow("N 25, down") << 23 << 24 << 1 << 1 << 4 << 3 << "Pen 0"
                                << "Rect 7 2 13 12";
    // Facing left, the bar starts 2 pixels from the right edge, at 22, and grows leftward to 12,
    // so its end near the edge stays put.
    QTest::addRow("N 25, left") << 23 << 24 << 1 << 1 << 1 << 3 << "Pen 0"
                                << "Rect 22 7 12 13";
    QTest::addRow("N 25, up") << 23 << 24 << 1 << 1 << 2 << 3 << "Pen 0"
                              << "Rect 17 22 11 12";
    QTest::addRow("N 25, right") << 23 << 24 << 1 << 1 << 3 << 3 << "Pen 0"
                                 << "Rect 2 17 12 11";
    // The black car grows from the far end toward the middle.
    QTest::addRow("N 25, stopped car stays black") << 24 << 24 << 1 << 1 << 1 << 0 << "Pen 0"
                                                   << "Rect 2 7 12 13";
    QTest::addRow("N 25, no orientation") << 23 << 24 << 1 << 1 << 5 << 3 << "Pen 0"
                                          << "";
}

void TestRender::drawCar() {
    QFETCH(int, status);
    QFETCH(int, size);
    QFETCH(int, nx);
    QFETCH(int, ny);
    QFETCH(int, o);
    QFETCH(int, color);
    QFETCH(QString, pen);
    QFETCH(QString, rect);
    const auto s = StartState(status);
    RecordingCanvas c;
    DrawCar(*s, c, nx, ny, size, o, color);
    // The colour is looked up in the program's own table, so this test checks position and order;
    // the fixed colour values are checked by the board tests above.
    QStringList expected = {QStringLiteral("Brush ") + RecordingCanvas::Hex(My_Colors[color]), pen};
    if (!rect.isEmpty())
        expected << rect;
    QCOMPARE(c.ops, expected);
}

// No application object is created: these tests record drawing calls and need neither window nor
// font.
QTEST_APPLESS_MAIN(TestRender)
#include "test_render.moc"
