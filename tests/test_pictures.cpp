/*
 * Renders board tiles and button pictures and checks their pixels, so that a changed picture
 * cannot silently stop fitting the code that draws over it. The _data slots supply tile kinds,
 * sizes and probe points; most tests take their image from one shared Pictures object and sort its
 * pixels into ground, road and black edge with the colour helpers. Car positions are not written
 * down here: DrawCar runs on a recording canvas, and the rectangle it asks for is looked up in the
 * tile. The last test compares tiles stored in the program with a fresh rendering.
 */
#include "base/state.h"
#include "render/boardpainter.h"
#include "render/pictures.h"
#include "render/prerenderedtiles.h"
#include "tests/recordingcanvas.h"

#include <QDirIterator>
#include <QFile>
#include <QSvgRenderer>
#include <QTest>

#include <cstdlib>
#include <memory>

// QTest stores column values by meta type; this lets addColumn and QFETCH carry a Tile.
Q_DECLARE_METATYPE(Tile)

namespace {

// The exact ground colours of the tile pictures. groundAtCorners compares them without tolerance,
// so recolouring a picture means changing its entry here too.
QColor Ground(Tile t) {
    switch (t) {
    case Tile::PathRight:
        return QColor(253, 105, 241);
    case Tile::PathLeft:
        return QColor(249, 127, 126);
    case Tile::GameGreen:
        return QColor(41, 239, 64);
    case Tile::GameCyan:
        return QColor(8, 211, 228);
    }
    return {};
}

bool IsPath(Tile t) {
    return t == Tile::PathRight || t == Tile::PathLeft;
}

// Slightly grey pixels still pass, but one half covered by a black line, near 127, does not.
bool IsWhite(const QColor& c) {
    return c.red() >= 230 && c.green() >= 230 && c.blue() >= 230;
}
// The road edges are thin black lines; on the smallest tiles an antialiased
// line may fall across two pixels and show as dark grey in both.
bool IsDark(const QColor& c) {
    // All three channels must be low, so neither path ground can pass for a black edge: their red
    // is 253 and 249.
    return c.red() < 128 && c.green() < 128 && c.blue() < 128;
}
// The three channel differences are added up and must stay under 60. White against the PathRight
// ground gives 2 + 150 + 14 = 166, so road and ground stay well apart.
bool NearGround(const QColor& c, const QColor& ground) {
    return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
               std::abs(c.blue() - ground.blue()) <
           60;
}
// A road pixel: white on the path tiles, anything but the ground on the game tiles.
bool IsRoad(Tile t, const QColor& c) {
    // The black edge therefore counts as road on a game tile but not on a path tile, where a car
    // bar touching it fails the test.
    return IsPath(t) ? IsWhite(c) : !NearGround(c, Ground(t));
}

QString Describe(const QColor& c, int x, int y) {
    return QStringLiteral("(%1,%2) is %3,%4,%5")
        .arg(x)
        .arg(y)
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

// Gives 14 path rows, and two game rows more unless pathOnly is set. The columns are declared
// here, so a _data slot needs nothing but this call.
void AddTileRows(bool pathOnly) {
    QTest::addColumn<Tile>("tile");
    QTest::addColumn<int>("size");
    // The cell sizes of path boards with N from 4 to 10, 600 / N rounded down: N = 7 gives 85 and
    // N = 9 gives 66.
    for (int size : {150, 120, 100, 85, 75, 66, 60}) {
        QTest::addRow("path right %d", size) << Tile::PathRight << size;
        QTest::addRow("path left %d", size) << Tile::PathLeft << size;
    }
    if (pathOnly)
        return;
    // The game board is 4 by 4 cells of 150 pixels, so its tiles are tried at that size alone.
    QTest::addRow("game green 150") << Tile::GameGreen << 150;
    QTest::addRow("game cyan 150") << Tile::GameCyan << 150;
}

// A pixel of the edge of a tile: `side` 1 left, 2 top, 3 right, 4 bottom (the
// side a car comes in through when driving in orientation 3, 4, 1, 2), at
// `along` pixels from the side's top or left end.
QPoint EdgePixel(int side, int along, int size) {
    switch (side) {
    case 1:
        return {0, along};
    case 2:
        return {along, 0};
    case 3:
        // The last column is size - 1; size itself already lies outside the image.
        return {size - 1, along};
    default:
        return {along, size - 1};
    }
}

} // namespace

// QTest runs the private slots in the order declared, and calls a slot named with _data first to
// fill the rows of its partner. A renamed test therefore needs its _data slot renamed with it.
class TestPictures : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tileSizeAndOpaque_data() { AddTileRows(false); }
    void tileSizeAndOpaque();
    void groundAtCorners_data() { AddTileRows(false); }
    void groundAtCorners();
    void carBarsLieOnRoads_data() { AddTileRows(false); }
    void carBarsLieOnRoads();
    void roadsJoinNeighbours_data() { AddTileRows(false); }
    void roadsJoinNeighbours();
    void pathRoadsEdgedInBlack_data() { AddTileRows(true); }
    void pathRoadsEdgedInBlack();
    void everyPictureFileIsValid();
    void buttonPictures_data();
    void buttonPictures();
    void plainButtonColours_data();
    void plainButtonColours();
    void doubleDevicePixelRatio();
    void menuTilesMadeInAdvance_data();
    void menuTilesMadeInAdvance();

  private:
    // Lives from initTestCase to cleanupTestCase, so the tests in between share whatever it holds.
    // Tests that need another ratio or a fresh object make their own.
    std::unique_ptr<Pictures> m_pictures;
};

void TestPictures::initTestCase() {
    // At ratio 1.0 a tile of size n is n pixels wide, which the pixel positions in the tests rely
    // on.
    m_pictures = std::make_unique<Pictures>(1.0);
}

void TestPictures::cleanupTestCase() {
    m_pictures.reset();
}

void TestPictures::tileSizeAndOpaque() {
    QFETCH(Tile, tile);
    QFETCH(int, size);
    // Checked before the tile is asked for, so a missing picture is reported by its name and not
    // as a wrong pixel.
    QVERIFY2(QFile::exists(Pictures::svgPath(Pictures::tileName(tile))),
             qPrintable(Pictures::tileName(tile)));
    const QImage& img = m_pictures->tile({tile, size});
    // The size must hold before the loops run: pixelColor outside the image gives an invalid
    // colour and would blur the cause.
    QCOMPARE(img.size(), QSize(size, size));
    QCOMPARE(img.devicePixelRatio(), 1.0);
    // Tiles are drawn opaque: nothing of what lay on the board shows through.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (img.pixelColor(x, y).alpha() != 255)
                QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) is not opaque").arg(x).arg(y)));
}

void TestPictures::groundAtCorners() {
    QFETCH(Tile, tile);
    QFETCH(int, size);
    const QImage& img = m_pictures->tile({tile, size});
    QCOMPARE(img.size(), QSize(size, size));
    const QString ground = Ground(tile).name();
    // The probes lie two pixels in from each corner, at 2 and 57 on a 60-pixel tile. name() gives
    // red, green and blue as text, so a failure shows both colours.
    for (QPoint p :
         {QPoint(2, 2), QPoint(size - 3, 2), QPoint(2, size - 3), QPoint(size - 3, size - 3)})
        QCOMPARE(img.pixelColor(p).name(), ground);
}

// Ties the car painter to the pictures: both must keep the same lanes, at each cell size, facing
// each way, and at both ends of the cell.
void TestPictures::carBarsLieOnRoads() {
    QFETCH(Tile, tile);
    QFETCH(int, size);
    const QImage& img = m_pictures->tile({tile, size});
    QCOMPARE(img.size(), QSize(size, size));
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    // The car lane depends on the board: path statuses from G20 on.
    s->GameStatus = IsPath(tile) ? G22 : G15;
    // Yellow stands where it came in, black where it leaves.
    for (int color : {S_Geel, S_Zwart}) {
        for (int o = 1; o <= 4; ++o) {
            RecordingCanvas c;
            // Cell (1,1) starts at pixel 0,0, so the recorded rectangle can be used directly as a
            // position in the tile.
            DrawCar(*s, c, 1, 1, size, o, color);
            QCOMPARE(c.rects.size(), size_t(1));
            // The corners may come in either order, as a bar is drawn from its edge end inward. A
            // yellow car facing 1 on a 150-pixel path tile gives 135,45 to 105,60, which covers x
            // 105 to 134 and y 45 to 59. The far corner loses one pixel because a QRect made from
            // two points includes both.
            const auto r = c.rects[0];
            // Every pixel the bar covers lies on the road, not only its middle.
            const QRect bar(QPoint(std::min(r.x1, r.x2), std::min(r.y1, r.y2)),
                            QPoint(std::max(r.x1, r.x2) - 1, std::max(r.y1, r.y2) - 1));
            for (int y = bar.top(); y <= bar.bottom(); ++y) {
                for (int x = bar.left(); x <= bar.right(); ++x) {
                    const QColor px = img.pixelColor(x, y);
                    if (!IsRoad(tile, px))
                        QFAIL(qPrintable(QStringLiteral("car colour %1, orientation %2: %3")
                                             .arg(color)
                                             .arg(o)
                                             .arg(Describe(px, x, y))));
                }
            }
        }
    }
}

void TestPictures::roadsJoinNeighbours() {
    QFETCH(Tile, tile);
    QFETCH(int, size);
    const QImage& img = m_pictures->tile({tile, size});
    QCOMPARE(img.size(), QSize(size, size));
    // Where the roads cross every side, in hundredths of its length: both path
    // tiles put them at the same places, and the game tiles likewise.
    const QList<int> places = IsPath(tile) ? QList<int>{35, 63} : QList<int>{42, 58};
    for (int side = 1; side <= 4; ++side) {
        for (int percent : places) {
            // Multiply before dividing, or the integer division would give 0. On an 85-pixel tile
            // 35 becomes 29 and 63 becomes 53.
            const QPoint p = EdgePixel(side, size * percent / 100, size);
            const QColor px = img.pixelColor(p);
            QVERIFY2(IsRoad(tile, px), qPrintable(QStringLiteral("side %1 at %2 %: %3")
                                                      .arg(side)
                                                      .arg(percent)
                                                      .arg(Describe(px, p.x(), p.y()))));
        }
    }
}

void TestPictures::pathRoadsEdgedInBlack() {
    QFETCH(Tile, tile);
    QFETCH(int, size);
    const QImage& img = m_pictures->tile({tile, size});
    QCOMPARE(img.size(), QSize(size, size));
    const QColor ground = Ground(tile);
    // From the middle of each road outward along every side: a black edge comes
    // before the ground.
    for (int side = 1; side <= 4; ++side) {
        for (int percent : {35, 63}) {
            for (int step : {-1, 1}) {
                // Set once a dark pixel is met on the way out. The walk ends at the first ground
                // pixel or at the tile's corner, so an edge beyond the ground does not count.
                bool dark = false;
                int along = size * percent / 100;
                for (; along >= 0 && along < size; along += step) {
                    const QColor px = img.pixelColor(EdgePixel(side, along, size));
                    if (IsDark(px))
                        dark = true;
                    // A pixel where black and ground mix half and half does not stop the walk
                    // early: about 126,52,120 is still far from 253,105,241.
                    if (NearGround(px, ground))
                        break;
                }
                QVERIFY2(dark,
                         qPrintable(QStringLiteral("side %1 from %2 % going %3: no black edge")
                                        .arg(side)
                                        .arg(percent)
                                        .arg(step)));
            }
        }
    }
}

void TestPictures::everyPictureFileIsValid() {
    int count = 0;
    // Without a subdirectory flag the iterator stays in this one folder.
    QDirIterator it(QStringLiteral(":/assets"), {QStringLiteral("*.svg")});
    while (it.hasNext()) {
        const QString path = it.next();
        QSvgRenderer renderer(path);
        QVERIFY2(renderer.isValid(), qPrintable(path));
        ++count;
    }
    // Without this the test would pass when no picture was built into the program at all.
    QVERIFY(count > 0);
}

void TestPictures::buttonPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    for (const char* name :
         {"btn_red", "btn_yellow", "road_sign", "sign_straight", "sign_curved", "arrow_back",
          "arrow_forward", "pattern_pink", "pattern_red", "pattern_random", "pattern_chess",
          "pattern_stripes_h", "pattern_stripes_v"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << 40 << 40;
    QTest::addRow("car_red") << "car_red" << 32 << 32;
    QTest::addRow("car_yellow") << "car_yellow" << 32 << 32;
    QTest::addRow("logo") << "logo" << 231 << 127;
    // The same picture in other proportions, about 2.02 wide to 1 high against 1.82 above.
    QTest::addRow("logo on the welcome button") << "logo" << 220 << 109;
    QTest::addRow("icon") << "icon" << 150 << 150;
    QTest::addRow("social_a") << "social_a" << 48 << 48;
    QTest::addRow("social_b") << "social_b" << 48 << 48;
}

void TestPictures::buttonPictures() {
    QFETCH(QString, name);
    QFETCH(int, w);
    QFETCH(int, h);
    QVERIFY2(QFile::exists(Pictures::svgPath(name)), qPrintable(Pictures::svgPath(name)));
    const QImage img = m_pictures->render(name, w, h);
    QCOMPARE(img.size(), QSize(w, h));
    int visible = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            visible += img.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    // Multiplied out to stay in whole numbers: of the 1600 pixels of a 40 by 40 button at least
    // 401 must be at least partly visible.
    QVERIFY2(visible * 4 > w * h, "less than a quarter of the picture is drawn");
}

void TestPictures::plainButtonColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    // The same two colours as the grounds of PathRight and PathLeft.
    const QColor purple(253, 105, 241), lightRed(249, 127, 126);
    QTest::addRow("red") << "btn_red" << QPoint(20, 20) << QColor(255, 0, 0);
    QTest::addRow("yellow") << "btn_yellow" << QPoint(20, 20) << QColor(255, 255, 0);
    QTest::addRow("pink") << "pattern_pink" << QPoint(20, 20) << purple;
    QTest::addRow("light red") << "pattern_red" << QPoint(20, 20) << lightRed;
    // The chess probes lie in the middle of 10-pixel squares. Column plus row even means purple:
    // (35,35) is column 3, row 3, while (15,5) is column 1, row 0 and light red.
    QTest::addRow("chess top-left") << "pattern_chess" << QPoint(5, 5) << purple;
    QTest::addRow("chess second column") << "pattern_chess" << QPoint(15, 5) << lightRed;
    QTest::addRow("chess second row") << "pattern_chess" << QPoint(5, 15) << lightRed;
    QTest::addRow("chess bottom-right") << "pattern_chess" << QPoint(35, 35) << purple;
    QTest::addRow("stripes h top") << "pattern_stripes_h" << QPoint(35, 5) << purple;
    QTest::addRow("stripes h second") << "pattern_stripes_h" << QPoint(5, 15) << lightRed;
    QTest::addRow("stripes h bottom") << "pattern_stripes_h" << QPoint(20, 35) << lightRed;
    QTest::addRow("stripes v left") << "pattern_stripes_v" << QPoint(5, 35) << purple;
    QTest::addRow("stripes v second") << "pattern_stripes_v" << QPoint(15, 5) << lightRed;
    QTest::addRow("stripes v right") << "pattern_stripes_v" << QPoint(35, 20) << lightRed;
}

void TestPictures::plainButtonColours() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    const QImage img = m_pictures->render(name, 40, 40);
    QCOMPARE(img.size(), QSize(40, 40));
    QCOMPARE(img.pixelColor(at).name(), colour.name());
    // name() leaves the alpha out, so a half-transparent button would pass the line above.
    QCOMPARE(img.pixelColor(at).alpha(), 255);
}

void TestPictures::doubleDevicePixelRatio() {
    Pictures sharp(2.0);
    const QImage& img = sharp.tile({Tile::PathRight, 150});
    // size() counts device pixels: 150 at ratio 2.0 makes 300. The probe at (3,3) below is in
    // device pixels too.
    QCOMPARE(img.size(), QSize(300, 300));
    QCOMPARE(img.devicePixelRatio(), 2.0);
    QCOMPARE(img.pixelColor(3, 3).name(), Ground(Tile::PathRight).name());
    QCOMPARE(sharp.tile({Tile::GameGreen, 150}).size(), QSize(300, 300));
    QCOMPARE(sharp.render(QStringLiteral("btn_red"), 40, 40).size(), QSize(80, 80));
}

void TestPictures::menuTilesMadeInAdvance_data() {
    QTest::addColumn<Tile>("tile");
    QTest::addRow("path right") << Tile::PathRight;
    QTest::addRow("path left") << Tile::PathLeft;
    QTest::addRow("game green") << Tile::GameGreen;
    QTest::addRow("game cyan") << Tile::GameCyan;
}

// The main menu's tiles are rendered while the program is built: they are the
// pixels of their pictures as they stand now, and the program uses them.
void TestPictures::menuTilesMadeInAdvance() {
    QFETCH(Tile, tile);
    // A pointer to 150 x 150 pixels, or null when there is no stored tile of that size.
    const std::uint32_t* made = FindPreRenderedTile(tile, 150);
    QVERIFY(made);
    QVERIFY(!FindPreRenderedTile(tile, 120));
    const QImage rendered = Pictures::renderAt(Pictures::tileName(tile), 150, 150, 1.0);
    // The QImage wraps the stored words without copying them; a row is 150 * 4 = 600 bytes with no
    // padding. Comparison includes the format, so both sides must be premultiplied ARGB.
    QCOMPARE(QImage(reinterpret_cast<const uchar*>(made), 150, 150, 150 * 4,
                    QImage::Format_ARGB32_Premultiplied),
             rendered);
    Pictures pictures(1.0);
    // Equal addresses show that the stored pixels are used and not merely equal ones. It must be
    // constBits: bits() would make a copy of its own and give another address.
    QCOMPARE(pictures.tile({tile, 150}).constBits(), reinterpret_cast<const uchar*>(made));
    QCOMPARE(pictures.tile({tile, 150}), rendered);
}

// The test class is defined in this source file, so the code moc generates for it has to be
// included at the end.
QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
