/*
 * Draws on an in-memory board through ImageCanvas and checks single pixels of the result. Each
 * test fills an image with white, lets a canvas draw on it inside an inner block, and reads the
 * pixels once that canvas is gone. Drawing calls take logical coordinates, while the checks read
 * device pixels, so the two differ by a factor of two in the tests at ratio 2. The tests at ratio
 * 1 mostly share one set of pictures, made before the first test; the others build pictures for
 * their own ratio.
 */
#include "base/state.h"
#include "render/boardpainter.h"
#include "render/imagecanvas.h"
#include "render/pictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

const QColor Marker(255, 255, 255);
// Stands in for the colour that clDefault gives a brush. Its three components differ, so exchanged
// colour channels would show.
const QColor Background(12, 34, 56);

// A board image that starts out white so that untouched pixels are seen.
QImage Board(int side = DisplaySize, qreal dpr = 1.0) {
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Marker);
    return img;
}

// Reads a device pixel, whatever ratio the image has, and gives it as #rrggbb, so a failed
// comparison prints a readable colour. Transparency is left out of that name.
QString At(const QImage& img, int x, int y) {
    return img.pixelColor(x, y).name();
}
QString Name(int r, int g, int b) {
    return QColor(r, g, b).name();
}

// The margin of 80 lets the softened edge pixels of glyphs and curves count as dark, not just pure
// black.
bool IsDark(const QColor& c) {
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

} // namespace

class TestCanvas : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rectangleCoversExactPixels_data();
    void rectangleCoversExactPixels();
    void defaultColour();
    void colourTable_data();
    void colourTable();
    void textOutFillsBackground();
    void textOutLikeDrawText_data();
    void textOutLikeDrawText();
    void countOutInsideItsBox_data();
    void countOutInsideItsBox();
    void gridLinesStayVisible_data();
    void gridLinesStayVisible();
    void ellipseInsideItsBox();
    void clipsAtTheBoardEdge();
    void drawCopiesAtOwnSize();
    void doubleDevicePixelRatio();

  private:
    std::unique_ptr<Pictures> m_pictures;
    QFont m_font;
};

void TestCanvas::initTestCase() {
    // These pictures are for ratio 1 only; a test at another ratio has to make its own.
    m_pictures = std::make_unique<Pictures>(1.0);
    m_font = QApplication::font();
}

void TestCanvas::cleanupTestCase() {
    m_pictures.reset();
}

// The rows name the same rectangle by each pair of opposite corners, in both orders, and all four
// must give the same pixels.
void TestCanvas::rectangleCoversExactPixels_data() {
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addRow("top-left first") << 10 << 20 << 30 << 50;
    QTest::addRow("bottom-right first") << 30 << 50 << 10 << 20;
    QTest::addRow("top-right first") << 30 << 20 << 10 << 50;
    QTest::addRow("bottom-left first") << 10 << 50 << 30 << 20;
}

void TestCanvas::rectangleCoversExactPixels() {
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QImage img = Board();
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        // Colours are written with blue in the high byte and red in the low one, so 0xFF0000 is
        // blue and 0x0000FF is red.
        c.SetPenColor(0xFF0000);   // blue
        c.SetBrushColor(0x00FF00); // green
        c.Rectangle(x1, y1, x2, y2);
    }
    // Columns 10..29 and rows 20..49; border 1 pixel.
    const QString white = Marker.name(), pen = Name(0, 0, 255), brush = Name(0, 255, 0);
    QCOMPARE(At(img, 9, 35), white);
    QCOMPARE(At(img, 10, 35), pen);
    QCOMPARE(At(img, 11, 35), brush);
    QCOMPARE(At(img, 28, 35), brush);
    QCOMPARE(At(img, 29, 35), pen);
    QCOMPARE(At(img, 30, 35), white);
    QCOMPARE(At(img, 20, 19), white);
    QCOMPARE(At(img, 20, 20), pen);
    QCOMPARE(At(img, 20, 21), brush);
    QCOMPARE(At(img, 20, 48), brush);
    QCOMPARE(At(img, 20, 49), pen);
    QCOMPARE(At(img, 20, 50), white);
    // The corners belong to the border: the first pixel is 10,20 and the last 29,49, since the
    // right and bottom coordinates themselves are left out.
    QCOMPARE(At(img, 10, 20), pen);
    QCOMPARE(At(img, 29, 49), pen);
    QCOMPARE(At(img, 30, 50), white);
}

// The same constant means two things: a pen set to clDefault draws black, a brush set to it fills
// with the background colour given to the canvas.
void TestCanvas::defaultColour() {
    QImage img = Board();
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        c.SetBrushColor(clDefault);
        c.SetPenColor(clDefault);
        c.Rectangle(100, 100, 120, 120);
    }
    QCOMPARE(At(img, 100, 110), Name(0, 0, 0));
    QCOMPARE(At(img, 110, 110), Background.name());
    QCOMPARE(At(img, 119, 119), Name(0, 0, 0));
}

// The rows for 6 and 7 have an extra high byte of 02, which must not affect the colour: only the
// lower three bytes give red, green and blue.
void TestCanvas::colourTable_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("rgb");
    QTest::addRow("K0 black") << 0 << Name(0, 0, 0);
    QTest::addRow("K1 white") << 1 << Name(255, 255, 255);
    QTest::addRow("K2 red") << 2 << Name(255, 0, 0);
    QTest::addRow("K3 yellow") << 3 << Name(255, 255, 0);
    QTest::addRow("K4 purple") << 4 << Name(253, 105, 241);
    QTest::addRow("K5 light red") << 5 << Name(249, 127, 126);
    QTest::addRow("K6 pale red, high byte 02") << 6 << Name(255, 136, 136);
    QTest::addRow("K7 pale blue, high byte 02") << 7 << Name(136, 136, 255);
    QTest::addRow("K8 grey") << 8 << Name(128, 128, 128);
}

void TestCanvas::colourTable() {
    QFETCH(int, index);
    QFETCH(QString, rgb);
    QImage img = Board();
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        c.SetPenColor(My_Colors[index]);
        c.SetBrushColor(My_Colors[index]);
        // With pen and brush alike, 0,0 tests the colour as a border and 5,5 tests it as a fill.
        c.Rectangle(0, 0, 10, 10);
    }
    QCOMPARE(At(img, 0, 0), rgb);
    QCOMPARE(At(img, 5, 5), rgb);
}

void TestCanvas::textOutFillsBackground() {
    QImage img = Board();
    const QString text = QStringLiteral("Error: G7");
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        c.SetBrushColor(0x0000FF); // red
        c.TextOut(100, 200, text.toStdString());
    }
    const QFontMetrics fm(m_font);
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    // A font with hardly any size would make the text cell too small for the samples below to mean
    // anything.
    QVERIFY(w > 20 && h > 8);
    const QString red = Name(255, 0, 0), white = Marker.name();
    // The text cell starts exactly at (X, Y); its top row lies above the glyphs.
    QCOMPARE(At(img, 100, 200), red);
    // The cell's last column is 100 + w - 1. The two white checks beyond the far edges look one
    // pixel further out than needed, so column 100 + w and row 200 + h go unchecked.
    QCOMPARE(At(img, 100 + w - 1, 200), red);
    QCOMPARE(At(img, 99, 200), white);
    QCOMPARE(At(img, 100, 199), white);
    QCOMPARE(At(img, 100 + w + 1, 200 + h / 2), white);
    QCOMPARE(At(img, 100, 200 + h + 1), white);
    int dark = 0;
    for (int y = 200; y < 200 + h; ++y)
        for (int x = 100; x < 100 + w; ++x)
            dark += IsDark(img.pixelColor(x, y)) ? 1 : 0;
    QVERIFY2(dark > 10, "the text is black");
}

void TestCanvas::textOutLikeDrawText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("dpr");
    QTest::addRow("a count") << "0" << 1.0;
    QTest::addRow("a long count") << "1234567890" << 1.0;
    QTest::addRow("an error line") << "Error: OG15" << 1.0;
    QTest::addRow("a count, ratio 2") << "907" << 2.0;
    QTest::addRow("an error line, ratio 2") << "Error: G-1" << 2.0;
}

// Counts take a faster road to the glyphs than other texts; both must give
// the pixels of a plain drawText on the brush-coloured text cell.
void TestCanvas::textOutLikeDrawText() {
    QFETCH(QString, text);
    QFETCH(qreal, dpr);
    const int side = int(DisplaySize * dpr);
    QImage img = Board(side, dpr);
    QImage expected = Board(side, dpr);
    // Made for the ratio of this row, since the shared pictures are for ratio 1.
    const Pictures pictures(dpr);
    {
        ImageCanvas c(img, pictures, Background, m_font);
        c.SetBrushColor(0x7E7FF9);
        c.TextOut(37, 58, text.toStdString());
    }
    {
        QPainter p(&expected);
        p.setFont(m_font);
        const QFontMetrics fm(m_font);
        p.fillRect(QRect(37, 58, fm.horizontalAdvance(text), fm.height()), QColor(249, 127, 126));
        p.setPen(Qt::black);
        // drawText takes the baseline and TextOut the top of the text cell, so the ascent is added
        // to reach the same place. The fill colour is 0x7E7FF9 read from the low byte up: 249,
        // 127, 126.
        p.drawText(QPoint(37, 58 + fm.ascent()), text);
    }
    QCOMPARE(img, expected);
}

void TestCanvas::countOutInsideItsBox_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("car"); // the yellow car on the cell faces this way; 0 none
    for (int n = 4; n <= LargeSize; ++n)
        for (const char* digits : {"0", "7", "42", "108", "999", "4321", "10888", "99999"})
            QTest::addRow("N %d, %s", n, digits) << n << QString::fromLatin1(digits) << 1.0 << 0;
    // Rows with a car stop at PictNum, because larger boards are drawn with rectangles instead of
    // pictures.
    for (int n = 4; n <= PictNum; ++n)
        for (const char* digits : {"42", "999", "99999"})
            QTest::addRow("N %d, %s left of the car", n, digits)
                << n << QString::fromLatin1(digits) << 1.0 << 4;
    QTest::addRow("N 25, 99999, ratio 2") << 25 << QStringLiteral("99999") << 2.0 << 0;
    QTest::addRow("N 21, 124, ratio 2") << 21 << QStringLiteral("124") << 2.0 << 0;
    QTest::addRow("N 4, 12345, ratio 2") << 4 << QStringLiteral("12345") << 2.0 << 0;
    QTest::addRow("N 10, 999 left of the car, ratio 2") << 10 << QStringLiteral("999") << 2.0 << 4;
}

// A count stays inside the box the painter gives it (the cell within its grid
// lines), also when it has five digits on the smallest cells: its background
// and every glyph pixel. The digits stay tall enough to read, and a number
// that fits is written in the standard font, as before.
void TestCanvas::countOutInsideItsBox() {
    QFETCH(int, n);
    QFETCH(QString, digits);
    QFETCH(qreal, dpr);
    QFETCH(int, car);
    const int C = DisplaySize / n;
    const int side = int(DisplaySize * dpr);
    QImage img = Board(side, dpr);
    const Pictures pictures(dpr);
    CellBox box{};
    {
        ImageCanvas c(img, pictures, Background, m_font);
        // The box is found in two steps. The box without a car gives the room in which CountWidth
        // measures the digits, and that width then goes into CountBox together with the car to get
        // the final box.
        const CellBox free = CountBox(n, 0, S_Geel, 0);
        box = CountBox(n, car, S_Geel, c.CountWidth(free.W, free.H, digits.toStdString()));
        c.SetBrushColor(0x7E7FF9);
        // Column 1 and row 2, counted from 0, so that exchanging X and Y would put the count in
        // another cell.
        c.CountOut(C + box.X, 2 * C + box.Y, box.W, box.H, digits.toStdString());
    }
    const int X = C + box.X;
    const int Y = 2 * C + box.Y;
    // The box in device pixels. On a 600-pixel board with n = 25 a cell is 24 wide, so at ratio 2
    // this cell starts at 48,96.
    const QRect inside(int(X * dpr), int(Y * dpr), int(box.W * dpr), int(box.H * dpr));
    QRect ink;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QColor c = img.pixelColor(x, y);
            // White means untouched. Any other pixel was drawn and must lie inside the box; the
            // dark ones together make up the rectangle around the digits.
            if (c == Marker)
                continue;
            if (!inside.contains(x, y))
                QFAIL(qPrintable(QStringLiteral("drawn at %1,%2, outside the box %3,%4 %5x%6")
                                     .arg(x)
                                     .arg(y)
                                     .arg(inside.x())
                                     .arg(inside.y())
                                     .arg(inside.width())
                                     .arg(inside.height())));
            if (IsDark(c))
                ink |= QRect(x, y, 1, 1);
        }
    QCOMPARE(At(img, inside.x(), inside.y()), Name(249, 127, 126));
    // The least readable size, in logical pixels: 7 high and 3 wide for each digit, so five digits
    // need at least 15.
    QVERIFY2(ink.height() >= 7 * dpr, qPrintable(QString::number(ink.height())));
    QVERIFY2(ink.width() >= 3 * dpr * digits.size(), qPrintable(QString::number(ink.width())));
    // Its own font where the box allows it.
    const QFontMetrics fm(m_font);
    // Where the standard font fits, the digits may not be shrunk. The height may fall one device
    // pixel short of the font's tallest digit, and the width two logical pixels short of the
    // measured text.
    if (fm.height() <= box.H && fm.horizontalAdvance(digits) <= box.W) {
        QVERIFY2(ink.height() >=
                     fm.tightBoundingRect(QStringLiteral("0123456789")).height() * dpr - 1,
                 qPrintable(QString::number(ink.height())));
        QVERIFY2(ink.width() >= fm.tightBoundingRect(digits).width() * dpr - 2 * dpr,
                 qPrintable(QStringLiteral("%1 %2")
                                .arg(ink.width())
                                .arg(fm.tightBoundingRect(digits).width())));
    }
}

void TestCanvas::gridLinesStayVisible_data() {
    QTest::addColumn<int>("n");
    for (int n = PictNum + 1; n <= LargeSize; ++n)
        QTest::addRow("N %d", n) << n;
}

// On the boards drawn with rectangles every cell keeps its silver border
// whatever it counts, so the counts of neighbouring cells never meet.
void TestCanvas::gridLinesStayVisible() {
    QFETCH(int, n);
    auto s = std::make_unique<ProgramState>();
    // Must come first, as it sets a board of 4 cells with a cell size of 150, which the lines
    // below replace.
    SetStartValues(*s);
    s->GameStatus = G23;
    s->GameNSize = n;
    s->CelNSize = DisplaySize / n;
    const int counts[] = {99999, 8, 124, 1000, 57, 10888};
    for (int x = 1; x <= n; ++x)
        for (int y = 1; y <= n; ++y) {
            // Since 7 leaves 1 when divided by 6, this equals (x + y) % 6: a step right or down
            // moves on to the next count, so neighbours never hold the same number and long ones
            // stand beside short ones. Cell 1,1 gets 8 % 6 = 2, which is 124.
            s->BezoekCountArray[x][y] = counts[(x * 7 + y) % 6];
            s->PixellArray[x][y] = (x + y) % 2;
        }
    s->NewX = s->NewY = 0; // no car on the board
    QImage img = Board();
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        PaintBoxPaint(*s, c, nullptr);
    }
    const int C = s->CelNSize;
    const QString silver = Name(192, 192, 192);
    for (int cx = 0; cx < n; ++cx)
        for (int cy = 0; cy < n; ++cy)
            for (int k = 0; k < C; ++k) {
                const int x0 = cx * C, y0 = cy * C;
                // One step k checks a pixel on each of the four sides: top, bottom, left and
                // right. The last row and column of a cell lie at C - 1, right beside the next
                // cell's first, so both cells keep a border of their own.
                for (const QPoint p : {QPoint(x0 + k, y0), QPoint(x0 + k, y0 + C - 1),
                                       QPoint(x0, y0 + k), QPoint(x0 + C - 1, y0 + k)})
                    if (At(img, p.x(), p.y()) != silver)
                        QFAIL(qPrintable(QStringLiteral("cell %1,%2: %3 at %4,%5")
                                             .arg(cx + 1)
                                             .arg(cy + 1)
                                             .arg(At(img, p.x(), p.y()))
                                             .arg(p.x())
                                             .arg(p.y())));
            }
}

void TestCanvas::ellipseInsideItsBox() {
    QImage img = Board();
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        c.SetPenColor(0);
        c.SetBrushColor(0x0000FF);
        // The box covers pixels 70 to 79; 80 already lies outside, as with a rectangle. The corner
        // 70,70 is inside the box but outside the curve, so it stays white.
        c.Ellipse(70, 70, 80, 80); // the visit dot of game cell (1, 1)
    }
    const QString white = Marker.name();
    QCOMPARE(At(img, 75, 75), Name(255, 0, 0));
    QCOMPARE(At(img, 69, 75), white);
    QCOMPARE(At(img, 80, 75), white);
    QCOMPARE(At(img, 75, 69), white);
    QCOMPARE(At(img, 75, 80), white);
    QCOMPARE(At(img, 70, 70), white);
    // The outline only has to be dark, not exactly black as the border of a rectangle must be.
    QVERIFY(IsDark(img.pixelColor(70, 75)));
    QVERIFY(IsDark(img.pixelColor(75, 79)));
}

void TestCanvas::clipsAtTheBoardEdge() {
    // The image is larger than the board, so drawing that runs past 600 has somewhere to land and
    // would be seen. All four shapes below cross the right edge, and the rectangle crosses the
    // bottom edge too.
    QImage img = Board(700);
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        c.SetPenColor(0);
        c.SetBrushColor(0x0000FF);
        c.Rectangle(590, 590, 650, 650);
        c.Ellipse(580, 100, 640, 160);
        c.TextOut(595, 300, "123456789");
        c.Draw(550, 400, {Tile::PathRight, 150});
    }
    // The rectangle's own border would be at 649, so its cut-off part still shows the fill here:
    // clipping does not move the border inwards.
    QCOMPARE(At(img, 599, 599), Name(255, 0, 0));
    // Takes every row, including the square below and to the right of the board, so the second
    // loop only needs columns 0 to 599.
    for (int y = 0; y < 700; ++y)
        for (int x = 600; x < 700; ++x)
            if (img.pixelColor(x, y) != Marker)
                QFAIL(qPrintable(QStringLiteral("drawn beyond the board at %1,%2").arg(x).arg(y)));
    for (int x = 0; x < 600; ++x)
        for (int y = 600; y < 700; ++y)
            if (img.pixelColor(x, y) != Marker)
                QFAIL(qPrintable(QStringLiteral("drawn below the board at %1,%2").arg(x).arg(y)));
}

void TestCanvas::drawCopiesAtOwnSize() {
    const QImage& tile = m_pictures->tile({Tile::PathRight, 60});
    QCOMPARE(tile.size(), QSize(60, 60));
    QImage img = Board();
    {
        ImageCanvas c(img, *m_pictures, Background, m_font);
        c.Draw(100, 130, {Tile::PathRight, 60});
    }
    // Images of different formats never compare equal, so both are brought to RGB32 first. The
    // tile covers columns 100 to 159 and rows 130 to 189, and the four white checks lie just
    // outside it.
    QCOMPARE(img.copy(100, 130, 60, 60).convertToFormat(QImage::Format_RGB32),
             tile.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(At(img, 99, 130), Marker.name());
    QCOMPARE(At(img, 160, 130), Marker.name());
    QCOMPARE(At(img, 100, 129), Marker.name());
    QCOMPARE(At(img, 100, 190), Marker.name());
}

void TestCanvas::doubleDevicePixelRatio() {
    Pictures sharp(2.0);
    QImage img = Board(1200, 2.0);
    {
        ImageCanvas c(img, sharp, Background, m_font);
        c.SetPenColor(0);
        c.SetBrushColor(0x0000FF);
        // Logical 10 to 20 becomes device pixels 20 to 39, so 19 and 40 must stay white.
        c.Rectangle(10, 10, 20, 20);
        c.Draw(300, 300, {Tile::PathRight, 150});
        // Runs from device pixel 1180 to 1399 and is cut at 1200. The last column, 1199, must
        // therefore show the fill and not a border.
        c.Rectangle(590, 0, 700, 10);
    }
    const QString white = Marker.name(), red = Name(255, 0, 0), black = Name(0, 0, 0);
    QCOMPARE(At(img, 19, 30), white);
    QCOMPARE(At(img, 20, 30), black);
    QCOMPARE(At(img, 30, 30), red);
    QCOMPARE(At(img, 39, 30), black);
    QCOMPARE(At(img, 40, 30), white);
    QCOMPARE(At(img, 30, 19), white);
    QCOMPARE(At(img, 30, 20), black);
    QCOMPARE(At(img, 30, 39), black);
    QCOMPARE(At(img, 30, 40), white);
    // The picture keeps its 300 device pixels: no scaling either way.
    const QImage& tile = sharp.tile({Tile::PathRight, 150});
    QCOMPARE(img.copy(600, 600, 300, 300).convertToFormat(QImage::Format_RGB32),
             tile.convertToFormat(QImage::Format_RGB32));
    // The clip is the board's 600 logical pixels, 1200 device pixels.
    QCOMPARE(At(img, 1199, 10), red);
}

// Fonts and text need an application object, so this main makes one before the tests run.
QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
