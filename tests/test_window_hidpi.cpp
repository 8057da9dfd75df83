// The window on a screen with twice the pixels (run with QT_SCALE_FACTOR=2):
// the board keeps its logical 600 x 600 coordinates while the backing image,
// the tiles and the button pictures hold device pixels, so nothing is blurred
// or misplaced.
#include "window/mainwindow.h"
#include "fakedialogs.h"
#include "render/boardpainter.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

class TestWindowHiDpi : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void boardHoldsDevicePixels();
    void tileAndCarLandInPlace();
    void pressesUseLogicalPixels();
    void buttonPicturesAreSharp();
    void mainMenuOnScreenAsInTheImage();
};

namespace {

// As "#rrggbb", so a failure prints both colours.
QString DevicePixel(const TF_Telm2012& w, int x, int y) {
    return w.PaintBox->image().pixelColor(x, y).name();
}

const QString Black = QStringLiteral("#000000");
const QString Yellow = QStringLiteral("#ffff00");

} // namespace

void TestWindowHiDpi::initTestCase() {
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestWindowHiDpi::boardHoldsDevicePixels() {
    TF_Telm2012 w(std::make_unique<FakeDialogs>());
    QCOMPARE(w.PaintBox->size(), QSize(600, 600));
    QCOMPARE(w.PaintBox->image().size(), QSize(1200, 1200));
    QCOMPARE(w.PaintBox->image().devicePixelRatio(), 2.0);
    QCOMPARE(w.size(), QSize(708, 626));
}

void TestWindowHiDpi::tileAndCarLandInPlace() {
    TF_Telm2012 w(std::make_unique<FakeDialogs>());
    w.B_Naar_PadClick();
    QCOMPARE(w.state().GameStatus, G21);
    // The car on (2, 3) facing right covers logical columns 165..194 and rows
    // 390..404: device pixels 330..389 and 780..809, its border black and its
    // inside yellow.
    QCOMPARE(DevicePixel(w, 330, 780), Black);
    QCOMPARE(DevicePixel(w, 331, 781), Black); // the border is one logical pixel
    QCOMPARE(DevicePixel(w, 360, 795), Yellow);
    QCOMPARE(DevicePixel(w, 387, 806), Yellow);
    QCOMPARE(DevicePixel(w, 388, 808), Black);
    QVERIFY(DevicePixel(w, 391, 795) != Yellow);
    // A tile's own pixel lands at twice its logical place: the tile of cell
    // (4, 4) starts at logical (450, 450); its count stands in the top-left corner.
    const QImage& tile = w.pictures().tile({Tile::PathRight, 150});
    QCOMPARE(tile.size(), QSize(300, 300));
    for (QPoint p : {QPoint(200, 20), QPoint(150, 60), QPoint(87, 150), QPoint(290, 290)})
        QCOMPARE(DevicePixel(w, 900 + p.x(), 900 + p.y()), tile.pixelColor(p).name());
}

void TestWindowHiDpi::pressesUseLogicalPixels() {
    TF_Telm2012 w(std::make_unique<FakeDialogs>());
    w.B_Naar_PadClick();
    w.S_Auto_Yellow_PClick();
    // Logical (470, 100) is cell (4, 1) of a 4 x 4 board, in its left triangle.
    QTest::mousePress(w.PaintBox, Qt::LeftButton, {}, QPoint(455, 75));
    QCOMPARE(std::tie(w.state().InitX, w.state().InitY, w.state().InitO), std::make_tuple(4, 1, 3));
}

void TestWindowHiDpi::buttonPicturesAreSharp() {
    TF_Telm2012 w(std::make_unique<FakeDialogs>());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QPixmap pixmap = w.S_make_Chess->icon().pixmap(QSize(40, 40), 2.0, mode);
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(pixmap.size(), QSize(80, 80));
    }
    // Drawn at its full 40 x 40, one device pixel for one: squares of 20.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.B_Naar_Pad->click();
    const QImage shown = w.S_make_Chess->grab().toImage();
    QCOMPARE(shown.size(), QSize(80, 80));
    QCOMPARE(shown.pixelColor(19, 19), QColor(253, 105, 241));
    QCOMPARE(shown.pixelColor(20, 19), QColor(249, 127, 126));
}

// The main menu is drawn straight onto the screen at start, into the board
// image once that is needed: the same device pixels either way.
void TestWindowHiDpi::mainMenuOnScreenAsInTheImage() {
    TF_Telm2012 w(std::make_unique<FakeDialogs>());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage shown =
        w.PaintBox->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown.size(), QSize(1200, 1200));
    QCOMPARE(shown, w.PaintBox->image());
}

QTEST_MAIN(TestWindowHiDpi)
#include "test_window_hidpi.moc"
