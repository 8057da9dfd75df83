// Pictures of entries against the window that shows the same entries: the
// boards must be the window's board pixel for pixel, sharp at larger scales,
// and the SVG must look like the PNG.
#include "contest/entrypicture.h"
#include "pathwindow.h"
#include "base/startdata.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

QString Fixture(const QString& name) {
    return QStringLiteral(TELMARIS_PICTURES_DIR "/") + name;
}

StartData ReadFixture(const QString& name) {
    QFile file(Fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qWarning("cannot open %s", qPrintable(name));
    const QByteArray bytes = file.readAll();
    const StartDataReadResult r =
        ReadStartData(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!r.ok)
        qWarning("%s: %s", qPrintable(name), r.message.c_str());
    return r.data;
}

// Empty when the two images hold the same pixels, else where they first differ.
QString FirstDifference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != e.pixel(x, y))
                return QStringLiteral("pixel (%1,%2) is %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(e.pixel(x, y), 8, 16);
    return {};
}

QString RgbText(QRgb c) {
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

class TestEntryPicture : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void boardsAreTheWindowsBoards_data();
    void boardsAreTheWindowsBoards();
    void largerScaleIsDrawnAtThatScale();
    void captionNamesTheEntry();
    void pngHoldsThePicture_data();
    void pngHoldsThePicture();
    void svgLooksLikePng_data();
    void svgLooksLikePng();
};

void TestEntryPicture::boardsAreTheWindowsBoards_data() {
    QTest::addColumn<QString>("file");
    QTest::addRow("4 x 4, tiles") << QStringLiteral("../entries/ok-start.txt");
    QTest::addRow("5 x 5, start on the border") << QStringLiteral("../entries/rand-start.txt");
    QTest::addRow("7 x 7, silver strip") << QStringLiteral("zeven.txt");
    QTest::addRow("7 x 7, start beyond the strip") << QStringLiteral("zeven-rand.txt");
    QTest::addRow("10 x 10, tiles") << QStringLiteral("../entries/groot.txt");
    QTest::addRow("13 x 13, rectangles") << QStringLiteral("dertien.txt");
    QTest::addRow("25 x 25, counts of two digits") << QStringLiteral("vijfentwintig.txt");
}

// The window after "Ophalen" (status 21) and after "Start" has run the car to
// the edge (status 24), against the pictures of the same file.
void TestEntryPicture::boardsAreTheWindowsBoards() {
    QFETCH(QString, file);
    Window w = PathWindow();
    w.fake->openFile = Fixture(file);
    Click(w->B_Load);
    QCOMPARE(w.fake->errors, QStringList());
    QCOMPARE(w.s().GameStatus, G21);

    EntryPicture picture(1.0);
    picture.setEntry(ReadFixture(file));
    QCOMPARE(FirstDifference(picture.startBoard(), w->PaintBox->image()), QString());

    Click(w->B_Start);
    for (int tick = 0; tick < 100000 && w.s().GameStatus != G24; ++tick)
        w->TimerTimer();
    QCOMPARE(w.s().GameStatus, G24);
    QCOMPARE(picture.length(), int64_t(w.s().PC));
    QCOMPARE(FirstDifference(picture.endBoard(), w->PaintBox->image()), QString());
}

// At scale 2 every board pixel is two device pixels, a border line stays a
// clean line of two, and the tiles hold detail finer than a board pixel: the
// picture was drawn at that scale, not enlarged.
void TestEntryPicture::largerScaleIsDrawnAtThatScale() {
    EntryPicture one(1.0);
    EntryPicture two(2.0);
    const StartData thirteen = ReadFixture(QStringLiteral("dertien.txt"));
    one.setEntry(thirteen);
    two.setEntry(thirteen);
    const QImage small = one.composeImage(QStringLiteral("dertien.txt"));
    const QImage large = two.composeImage(QStringLiteral("dertien.txt"));
    QCOMPARE(large.width(), 2 * small.width());
    QCOMPARE(large.height(), 2 * small.height());

    // The left edge of cell (1, 5): a 1-pixel silver border, then the cell.
    const QImage board = two.startBoard();
    QCOMPARE(board.width(), 1200);
    const int C = DisplaySize / 13;
    const int y = 2 * (4 * C + C / 2);
    const QRgb cell = qRgb(253, 105, 241);
    const QRgb other = qRgb(249, 127, 126);
    const QRgb inside = board.pixel(2, y);
    QVERIFY2(inside == cell || inside == other, qPrintable(RgbText(inside)));
    QCOMPARE(RgbText(board.pixel(0, y)), RgbText(qRgb(192, 192, 192)));
    QCOMPARE(RgbText(board.pixel(1, y)), RgbText(qRgb(192, 192, 192)));
    QCOMPARE(RgbText(board.pixel(3, y)), RgbText(inside));
    // The right border of the same cell ends the same way: 2 silver pixels.
    QCOMPARE(RgbText(board.pixel(2 * C - 3, y)), RgbText(inside));
    QCOMPARE(RgbText(board.pixel(2 * C - 2, y)), RgbText(qRgb(192, 192, 192)));
    QCOMPARE(RgbText(board.pixel(2 * C - 1, y)), RgbText(qRgb(192, 192, 192)));

    EntryPicture tiles(2.0);
    tiles.setEntry(ReadFixture(QStringLiteral("../entries/groot.txt")));
    const QImage tileBoard = tiles.endBoard();
    int finerBlocks = 0;
    for (int by = 0; by + 1 < tileBoard.height(); by += 2)
        for (int bx = 0; bx + 1 < tileBoard.width(); bx += 2) {
            const QRgb p = tileBoard.pixel(bx, by);
            if (tileBoard.pixel(bx + 1, by) != p || tileBoard.pixel(bx, by + 1) != p ||
                tileBoard.pixel(bx + 1, by + 1) != p)
                ++finerBlocks;
        }
    QVERIFY2(finerBlocks > 1000, qPrintable(QString::number(finerBlocks)));
}

void TestEntryPicture::captionNamesTheEntry() {
    EntryPicture picture(1.0);
    picture.setEntry(ReadFixture(QStringLiteral("zeven.txt")));
    QCOMPARE(picture.caption(), QStringLiteral("7 × 7, start (4,3) richting 1, lengte 44"));
    const QByteArray svg = picture.composeSvg(QStringLiteral("<zeven> & co.txt"));
    QVERIFY(svg.contains("&lt;zeven&gt; &amp; co.txt"));
    QVERIFY(svg.contains("7 × 7, start (4,3) richting 1, lengte 44"));
}

void TestEntryPicture::pngHoldsThePicture_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<qreal>("scale");
    QTest::addRow("10 x 10") << QStringLiteral("../entries/groot.txt") << 1.0;
    QTest::addRow("25 x 25 at scale 2") << QStringLiteral("vijfentwintig.txt") << 2.0;
}

// The PNG file decodes to the very pixels drawn.
void TestEntryPicture::pngHoldsThePicture() {
    QFETCH(QString, file);
    QFETCH(qreal, scale);
    EntryPicture picture(scale);
    picture.setEntry(ReadFixture(file));
    const QImage drawn = picture.composeImage(file);
    const QImage decoded = QImage::fromData(picture.composePng(file), "png");
    QCOMPARE(FirstDifference(decoded, drawn), QString());
}

// The SVG as Qt's own renderer shows it, against the PNG: the same picture
// within what the text's rendering may vary.
void TestEntryPicture::svgLooksLikePng_data() {
    QTest::addColumn<QString>("file");
    QTest::addRow("10 x 10, tiles") << QStringLiteral("../entries/groot.txt");
    // The SVG cannot clip: the car on the border ring must still not show.
    QTest::addRow("7 x 7, start beyond the strip") << QStringLiteral("zeven-rand.txt");
}

void TestEntryPicture::svgLooksLikePng() {
    QFETCH(QString, file);
    EntryPicture picture(1.0);
    picture.setEntry(ReadFixture(file));
    const QImage png = picture.composeImage(file);
    QSvgRenderer renderer(picture.composeSvg(file));
    QVERIFY(renderer.isValid());
    QImage shown(png.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    {
        QPainter p(&shown);
        renderer.render(&p);
    }
    int differing = 0;
    // Around the boards' own cells (the strip, the frame) the yellow car on
    // the border ring must not show.
    const int side = DisplaySize / ReadFixture(file).N * ReadFixture(file).N;
    const auto onBoard = [side](int x, int y) {
        return y >= EntryPictureBoardY && y < EntryPictureBoardY + side &&
               ((x >= EntryPictureStartX && x < EntryPictureStartX + side) ||
                (x >= EntryPictureEndX && x < EntryPictureEndX + side));
    };
    const auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60; };
    int yellowBesideBoard = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            const QRgb a = png.pixel(x, y);
            const QRgb b = shown.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
                std::abs(qBlue(a) - qBlue(b)) > 48) {
                ++differing;
            }
            if (!onBoard(x, y) && (yellow(a) || yellow(b)))
                ++yellowBesideBoard;
        }
    QCOMPARE(yellowBesideBoard, 0);
    const int total = png.width() * png.height();
    qInfo("%d of %d pixels differ", differing, total);
    QVERIFY2(differing * 100 < total,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(total)));
}

QTEST_MAIN(TestEntryPicture)
#include "test_entrypicture.moc"
