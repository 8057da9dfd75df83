// The path puzzle in the real main window: running and stepping the car, the
// restore, speeds, board sizes, patterns, presses on the board in every path
// status, and saving and loading the start data through the dialog seam.
#include "window/mainwindow.h"
#include "pathwindow.h"
#include "base/startdata.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <sys/stat.h>

namespace {

// Begins with a space because the tests glue it straight onto the length text: "Lengte pad: 19" +
// EdgeText is the whole label at the edge.
const QString EdgeText = QStringLiteral(" De auto is aan de rand van het speelbord gekomen");

// A pixel at a fraction of path cell (x, y): where a car bar lies.
QString CellPixel(const Window& w, int x, int y, double fx, double fy) {
    // The cell size follows from the board size (150 pixels for N 4, 85 for N 7), so a bar is
    // named by fractions. Cells count from 1 and int() cuts off: cell (2, 3) at (0.2, 0.65) with C
    // 150 is pixel (180, 397).
    const int C = w.s().CelNSize;
    return Pixel(w, (x - 1) * C + int(fx * C), (y - 1) * C + int(fy * C));
}

// Everything a path handler may change, as text, so that a failure shows
// both versions.
QString PathStateText(const Window& w) {
    // The text takes in the labels, the spin box and the arrays. The timer and the visibility of
    // the buttons are not in it, so tests that care about those check them separately.
    const ProgramState& s = w.s();
    QStringList out;
    out << QStringLiteral("N %1 C %2 spin %3 status %4 PC %5")
               .arg(s.GameNSize)
               .arg(s.CelNSize)
               .arg(w->SpinEdit->value())
               .arg(s.GameStatus)
               .arg(s.PC);
    // Init is the start that a restore goes back to, Old the cell the car came from, New the cell
    // it goes to. At the edge New lies off the board while the car is still drawn on Old.
    out << QStringLiteral("init %1,%2,%3 old %4,%5,%6 new %7,%8,%9")
               .arg(s.InitX)
               .arg(s.InitY)
               .arg(s.InitO)
               .arg(s.OldX)
               .arg(s.OldY)
               .arg(s.OldO)
               .arg(s.NewX)
               .arg(s.NewY)
               .arg(s.NewO);
    // Printed from index 0 up to LargeSize + 1, so the ring around the board and the cells outside
    // a smaller board are compared too. A change there would not show on the screen.
    out << QStringLiteral("start ") + BoardText(s.InitPixellArray, LargeSize + 1, 0);
    out << QStringLiteral("board ") + BoardText(s.PixellArray, LargeSize + 1, 0);
    QStringList counts;
    // Visit counts can grow past one digit, so they are listed as "x,y:count" for the cells that
    // are not zero instead of as a board of digits.
    for (int x = 0; x <= LargeSize + 1; ++x)
        for (int y = 0; y <= LargeSize + 1; ++y)
            if (s.BezoekCountArray[x][y] != 0)
                counts << QStringLiteral("%1,%2:%3").arg(x).arg(y).arg(s.BezoekCountArray[x][y]);
    out << QStringLiteral("counts ") + counts.join(QLatin1Char(' '));
    out << w->L_Tekst->text() << w->L_Tekst1->text() << w->B_Start->text();
    return out.join(QLatin1Char('\n'));
}

// Gives one word when the eight set-up buttons agree and two when they differ, so comparing with a
// single "shown" or "hidden" fails as soon as one button is out of step.
QStringList SetUpButtonsShown(const Window& w) {
    QStringList shown;
    for (QToolButton* b :
         {w->S_Auto_Yellow_P, w->S_Road_P, w->S_make_Pink, w->S_make_Red, w->S_make_Random,
          w->S_make_Chess, w->S_make_StripesH, w->S_make_StripesV})
        shown << (b->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    // Equal words collapse into one: eight times "hidden" becomes {"hidden"}, while a mixture
    // leaves both words in the list.
    shown.removeDuplicates();
    return shown;
}

// The strip right of and below the N x C square: "silver", or where it is not.
QString StripText(const Window& w) {
    // The square is N x C pixels wide; for N 7 that is 7 x 85 = 595, so the strip is what lies
    // from 595 on. Where the cells fill the display exactly, no pixel is looked at and the answer
    // is "silver".
    const int edge = w.s().GameNSize * w.s().CelNSize;
    const QImage& image = w->PaintBox->image();
    for (int y = 0; y < DisplaySize; ++y) {
        // Beside the square a row starts at the edge; below the square it starts at 0. Together
        // the two cover the strip and its corner once.
        for (int x = y < edge ? edge : 0; x < DisplaySize; ++x) {
            const QRgb c = image.pixel(x, y);
            if (c != qRgb(192, 192, 192))
                return QStringLiteral("(%1,%2) is %3").arg(x).arg(y).arg(Pixel(w, x, y));
        }
    }
    return QStringLiteral("silver");
}

// How many pixels of path cell (x, y) have the colour `rgb`.
int CountInCell(const Window& w, int x, int y, const QString& rgb) {
    // The ranges are half open, so neighbouring cells share no pixel: with C 60, cell (2, 3) is x
    // 60 to 119 and y 120 to 179.
    const int C = w.s().CelNSize;
    int count = 0;
    for (int py = (y - 1) * C; py < y * C; ++py)
        for (int px = (x - 1) * C; px < x * C; ++px)
            count += Pixel(w, px, py) == rgb ? 1 : 0;
    return count;
}

// The colour of the position line is read from the label's palette; the tests expect red at the
// edge and black again after a restore.
QColor Tekst1Colour(const Window& w) {
    return w->L_Tekst1->palette().color(QPalette::WindowText);
}

// Steps until the car reaches the edge; the number of Step presses.
int StepToEdge(const Window& w) {
    // The last press, the one that reaches the edge, is counted here but not in PC: the standard 4
    // x 4 walk takes 20 presses and ends with PC 19.
    int presses = 0;
    // The limit ends the loop when a walk does not reach the edge. It then returns 100000 without
    // failing the test by itself; the comparisons after the call have to notice.
    while (w.s().GameStatus != G24 && presses < 100000) {
        w->B_StepClick();
        ++presses;
    }
    return presses;
}

// An unreadable file gives a marker text instead of empty bytes, so that a missing file cannot
// pass for an empty one in a comparison.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read>");
    return f.readAll();
}

// Opening with WriteOnly empties an existing file first. A short write counts as failure, so
// callers wrap this in QVERIFY before they rely on the file.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The filter string is a row of name|pattern pairs. arg() fills both places of %1: for 7 the first
// pair is "TelmarisAuto 7|T2012auto7.txt".
QString Filter(int n) {
    return QStringLiteral("TelmarisAuto %1|T2012auto%1.txt|TelmarisAuto|T2012auto*.txt|"
                          "platte tekst|*.txt|elk bestand|*")
        .arg(n);
}

// The expected file for a state, built from the start board and the start of the car, not from the
// board as it has been driven on. The length PC is the one part taken from the walk.
QByteArray FileBytes(const ProgramState& s) {
    // Because the text comes from StartDataLines and StartDataFileText, a comparison with it shows
    // that the window handed over the right values. The format itself is pinned by the literal
    // bytes in saveAfterStartUp.
    const std::string text = StartDataFileText(
        StartDataLines(s.GameNSize, s.InitPixellArray, s.InitX, s.InitY, s.InitO, s.PC));
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Turns the name in a test table into the button to press. A name that matches none of the five
// gives the random button.
QToolButton* PatternButton(const Window& w, const QString& name) {
    if (name == QLatin1String("pink"))
        return w->S_make_Pink;
    if (name == QLatin1String("red"))
        return w->S_make_Red;
    if (name == QLatin1String("chess"))
        return w->S_make_Chess;
    if (name == QLatin1String("stripesH"))
        return w->S_make_StripesH;
    if (name == QLatin1String("stripesV"))
        return w->S_make_StripesV;
    return w->S_make_Random;
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls a test once for each row of its
// _data slot. The tests build their own windows with PathWindow, so no test depends on what an
// earlier one left behind, and a row can be run alone. The window's handlers are driven by clicks
// and presses or called directly, and results are read back from the program state, the labels and
// the pixels of the paint box.
class TestWindowPath : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void stepsToTheEdge_data();
    void stepsToTheEdge();
    void edgeOnFirstStep();
    void startAndStop();
    void stoppingActionsShowStart_data();
    void stoppingActionsShowStart();
    void runStepsAtShownSpeed_data();
    void runStepsAtShownSpeed();
    void speeds_data();
    void speeds();
    void leavingDuringRunStopsAtNextTick_data();
    void leavingDuringRunStopsAtNextTick();
    void sizeChangeKeepsStartBoard();
    void tilesRenderedWhenNeeded();
    void silverStripBesideSmallerBoard();
    void patterns_data();
    void patterns();
    void randomPatternHasTwoColours();
    void pressColoursStartBoard_data();
    void pressColoursStartBoard();
    void pressOnCarCellKeepsCar();
    void pressInStripIgnored_data();
    void pressInStripIgnored();
    void placeCar_data();
    void placeCar();
    void turnAndDiagonalPresses();
    void modeButtons();
    void pressDuringRun();
    void pressAfterEdgeRestores_data();
    void pressAfterEdgeRestores();
    void borderCellRestored_data();
    void borderCellRestored();
    void borderStartRunsAsLoaded();
    void stripStaysSilver_data();
    void stripStaysSilver();
    void carShowsItsColour_data();
    void carShowsItsColour();
    void saveAfterStartUp();
    void saveAndLoadRoundTrip();
    void overwriteQuestion();
    void saveIntoMissingFolder();
    void saveRefusesWhatIsNoFile_data();
    void saveRefusesWhatIsNoFile();
    void saveWithContestant_data();
    void saveWithContestant();
    void folderRememberedAfterSuccessOnly_data();
    void folderRememberedAfterSuccessOnly();
    void cancelledDialogsChangeNothing();
    void loadRefused_data();
    void loadRefused();
};

void TestWindowPath::initTestCase() {
    // Windows come and go with the tests. Without this, closing the last one would ask the
    // application to quit while further tests still have to run.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Both rows walk the same path and expect the same results, so a step made by the button and one
// made by a tick must do the same thing.
void TestWindowPath::stepsToTheEdge_data() {
    QTest::addColumn<bool>("byTimer");
    QTest::addRow("Step button") << false;
    QTest::addRow("Start and timer ticks") << true;
}

// Follows the start-up walk on a purple 4 x 4 board from (2, 3), facing right, to the edge and
// back to the start. Orientation 1 is left, 2 up, 3 right and 4 down; a purple cell turns the car
// right, a red one left.
void TestWindowPath::stepsToTheEdge() {
    QFETCH(bool, byTimer);
    Window w = PathWindow();
    QCOMPARE(w.s().GameStatus, G21);

    if (byTimer) {
        // Start switches the timer on; the step itself comes from the tick. The test calls
        // TimerTimer itself, so it does not wait for the interval to pass.
        Click(w->B_Start);
        QVERIFY(w->Timer->enabled());
        w->TimerTimer();
    } else {
        Click(w->B_Step);
    }
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 1 en nu naar rechts"));
    // The shown row counts from the bottom, the stored one from the top: N + 1 - y, here 4 + 1 - 4
    // = 1. Turned right from facing right, the car now has orientation 4.
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(2,1) : Orientatie 4"));
    QCOMPARE(SetUpButtonsShown(w), QStringList{QStringLiteral("hidden")});
    // The car left (2, 3), which turned red, and stands on (2, 4) facing down.
    QCOMPARE(Ground(w, 2, 3), LightRed);
    QCOMPARE(CellPixel(w, 2, 4, 0.35, 0.2), Yellow);
    QVERIFY(CellPixel(w, 2, 3, 0.2, 0.65) != Yellow); // no car left behind

    // One step is done already, so the loop makes 18 more and leaves the car at length 19, one
    // step before the edge.
    for (int i = 2; i <= 19; ++i) {
        if (byTimer)
            w->TimerTimer();
        else
            Click(w->B_Step);
    }
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w.s().PC, 19);
    QCOMPARE(Tekst1Colour(w), QColor(Qt::black));

    if (byTimer)
        w->TimerTimer();
    else
        Click(w->B_Step);
    // The twentieth step leads off the board. It changes the status but does not add to the
    // length, so PC stays 19.
    QCOMPARE(w.s().GameStatus, G24);
    QCOMPARE(w.s().PC, 19);
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 19") + EdgeText);
    // The position line shows the cell off the board, column 0 and stored row 1, shown as 4 + 1 -
    // 1 = 4. The car itself is still drawn on (1, 1).
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(0,4) : Orientatie 1"));
    QCOMPARE(Tekst1Colour(w), QColor(255, 0, 0));
    // The black car stands at the far end of cell (1, 1), pointing left:
    // the rectangle (15, 45)..(45, 60).
    QCOMPARE(Pixel(w, 30, 52), Black);
    // Two points just inside opposite corners of the rectangle; with the middle point they show
    // that the bar has its full size and is not only partly black.
    QCOMPARE(Pixel(w, 16, 46), Black);
    QCOMPARE(Pixel(w, 43, 58), Black);
    // At the edge there is nothing left to step, so both buttons are off and the timer has
    // stopped, whichever way the car got there.
    QVERIFY(!w->B_Step->isEnabled());
    QVERIFY(!w->B_Start->isEnabled());
    QCOMPARE(w->B_Start->text(), QStringLiteral("Start"));
    QVERIFY(!w->Timer->enabled());

    // The restore has to undo everything the walk changed: status, length, labels, colour,
    // buttons, the board and the visit counts.
    Click(w->B_Opnieuw_P);
    QCOMPARE(w.s().GameStatus, G21);
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(2,2) : Orientatie 3"));
    QCOMPARE(Tekst1Colour(w), QColor(Qt::black));
    QVERIFY(w->B_Step->isEnabled());
    QVERIFY(w->B_Start->isEnabled());
    QCOMPARE(SetUpButtonsShown(w), QStringList{QStringLiteral("shown")});
    QCOMPARE(BoardText(w.s().PixellArray, 4), QStringLiteral("0000/0000/0000/0000"));
    QCOMPARE(BoardText(w.s().BezoekCountArray, 4), QStringLiteral("0000/0000/0000/0000"));
    QCOMPARE(CellPixel(w, 2, 3, 0.2, 0.65), Yellow);
    // (0.2, 0.35) of cell (1, 1) is pixel (30, 52), which was black a moment ago. It must now look
    // like the same spot of the empty cell (4, 4).
    QCOMPARE(CellPixel(w, 1, 1, 0.2, 0.35), CellPixel(w, 4, 4, 0.2, 0.35));
}

// The shortest walk there is: the first step already leaves the board, so the length stays 0 and
// the board must stay as it was.
void TestWindowPath::edgeOnFirstStep() {
    Window w = PathWindow();
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 1, 1, 140, 60); // right-hand triangle: the car drives left
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(1, 1, 1));
    // On purple the car facing left turns right, to facing up, and would go to (1, 0). That row is
    // shown as 4 + 1 - 0 = 5.
    Click(w->B_Step);
    QCOMPARE(w.s().GameStatus, G24);
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0") + EdgeText);
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(1,5) : Orientatie 2"));
    // A step that ends off the board neither recolours nor counts the cell the car stands on.
    QCOMPARE(w.s().PixellArray[1][1], 0);
    QCOMPARE(w.s().BezoekCountArray[1][1], 0);
    // Black, pointing up, at the far end of its lane in cell (1, 1).
    QCOMPARE(CellPixel(w, 1, 1, 0.65, 0.2), Black);
}

// Start and Stop share one button, and its text tells what the next press does. Stopping keeps the
// status G23 and the length, so a stopped walk can go on by step or by run.
void TestWindowPath::startAndStop() {
    Window w = PathWindow();
    Click(w->B_Start);
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));
    QVERIFY(w->Timer->enabled());
    QCOMPARE(SetUpButtonsShown(w), QStringList{QStringLiteral("hidden")});
    // Pressing Start makes no step of its own; the length grows at the first tick.
    QCOMPARE(w.s().PC, 0);
    w->TimerTimer();
    w->TimerTimer();
    QCOMPARE(w.s().PC, 2);

    // Step during the run makes one extra step and leaves the run going.
    Click(w->B_Step);
    QCOMPARE(w.s().PC, 3);
    QVERIFY(w->Timer->enabled());
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));

    // The second press of the same button stops the timer but leaves the car where it is: status
    // G23 and length 3 remain.
    Click(w->B_Start);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Start"));
    QVERIFY(!w->Timer->enabled());
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w.s().PC, 3);

    // Step after Stop: one step, and the run stays stopped.
    Click(w->B_Step);
    QCOMPARE(w.s().PC, 4);
    QVERIFY(!w->Timer->enabled());

    // Start again goes on from where the car is, not from its start.
    Click(w->B_Start);
    QVERIFY(w->Timer->enabled());
    w->TimerTimer();
    QCOMPARE(w.s().PC, 5);
}

// Four ways to break off a run. They must all end in the same state, so the checks after the
// action are shared.
void TestWindowPath::stoppingActionsShowStart_data() {
    QTest::addColumn<QString>("action");
    QTest::addRow("Opnieuw") << "restore";
    QTest::addRow("size change") << "size";
    QTest::addRow("pattern") << "pattern";
    QTest::addRow("load") << "load";
}

// Checks that a run broken off in any of these ways leaves no half-stopped window: timer, status,
// length, set-up buttons and the text on the Start button must agree.
void TestWindowPath::stoppingActionsShowStart() {
    QFETCH(QString, action);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    const QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    w.fake->saveFile = path;
    // Saved before the run in every row, though only the load row reads the file; it holds the
    // start board that is loaded back later.
    Click(w->B_Save);
    Click(w->B_Start);
    w->TimerTimer();
    w->TimerTimer();
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));

    if (action == QLatin1String("restore")) {
        Click(w->B_Opnieuw_P);
    } else if (action == QLatin1String("size")) {
        w->SpinEdit->setValue(6);
    } else if (action == QLatin1String("pattern")) {
        Click(w->S_make_Chess);
    } else {
        // The file saved above is for the same 4 x 4 board, so here the load differs from the
        // running state only by the walk.
        w.fake->openFile = path;
        Click(w->B_Load);
    }
    // Status G21 is the colouring mode in which the board is set up; the buttons for that are
    // shown again.
    QCOMPARE(w.s().GameStatus, G21);
    QVERIFY(!w->Timer->enabled());
    QCOMPARE(w.s().PC, 0);
    QCOMPARE(SetUpButtonsShown(w), QStringList{QStringLiteral("shown")});
    QCOMPARE(w->B_Start->text(), QStringLiteral("Start"));

    // The next press starts a run at once.
    Click(w->B_Start);
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));
    QVERIFY(w->Timer->enabled());
    w->TimerTimer();
    QCOMPARE(w.s().PC, 1);
}

// The numbers are the ids of the radio buttons: 0 traag, 1 normaal, 2 snel, with 1000, 100 and 10
// ms.
void TestWindowPath::runStepsAtShownSpeed_data() {
    QTest::addColumn<int>("item"); // -1: the speed shown at start-up
    QTest::addColumn<bool>("visitGame");
    QTest::addColumn<int>("interval");
    QTest::addRow("after start-up, normaal shown") << -1 << false << 100;
    QTest::addRow("after the game, normaal shown") << -1 << true << 100;
    QTest::addRow("traag, then the game") << 0 << true << 1000;
    QTest::addRow("snel, then the game") << 2 << true << 10;
}

// The path and the game use the same timer, and the game sets its own interval. Start must
// therefore take the interval from the speed shown, not from what the timer last had.
void TestWindowPath::runStepsAtShownSpeed() {
    QFETCH(int, item);
    QFETCH(bool, visitGame);
    QFETCH(int, interval);
    Window w = PathWindow();
    if (item >= 0)
        Click(w->RadioGroup1Items->button(item));
    // The detour through the main menu and the game leaves the timer at 300 ms, an interval that
    // belongs to none of the three speeds.
    if (visitGame) {
        Click(w->B_Hoofdmenu1);
        Click(w->B_Naar_Spel);
        Click(w->S_Red); // the highlight's tick sets the timer to 300 ms
        w->TimerTimer();
        QCOMPARE(w->Timer->interval(), 300);
        Click(w->B_Hoofdmenu);
        Click(w->B_Naar_Pad);
    }
    // The radio group must have kept its choice during the detour; in the rows without a choice
    // that is item 1, normaal.
    const int shown = w->RadioGroup1Items->checkedId();
    QCOMPARE(shown, item >= 0 ? item : 1);
    Click(w->B_Start);
    QVERIFY(w->Timer->enabled());
    QCOMPARE(w->Timer->interval(), interval);
    QCOMPARE(w->RadioGroup1Items->checkedId(), shown);
}

// Each speed is chosen once during a run and once with the timer off, since choosing must set the
// interval in both cases and start nothing.
void TestWindowPath::speeds_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("interval");
    QTest::addRow("traag, running") << 0 << true << 1000;
    QTest::addRow("normaal, running") << 1 << true << 100;
    QTest::addRow("snel, running") << 2 << true << 10;
    QTest::addRow("traag, stopped") << 0 << false << 1000;
    QTest::addRow("normaal, stopped") << 1 << false << 100;
    QTest::addRow("snel, stopped") << 2 << false << 10;
}

void TestWindowPath::speeds() {
    QFETCH(int, item);
    QFETCH(bool, running);
    QFETCH(int, interval);
    Window w = PathWindow();
    if (running)
        Click(w->B_Start);
    // Taken before the choice: G23 for the running rows, G21 for the others. Choosing a speed must
    // leave it, the timer's on or off state and the length as they are.
    const int32_t status = w.s().GameStatus;
    Click(w->RadioGroup1Items->button(item));
    QCOMPARE(w->RadioGroup1Items->checkedId(), item);
    QCOMPARE(w->Timer->interval(), interval);
    QCOMPARE(w->Timer->enabled(), running);
    QCOMPARE(w.s().GameStatus, status);
    QCOMPARE(w.s().PC, 0);
}

void TestWindowPath::leavingDuringRunStopsAtNextTick_data() {
    QTest::addColumn<bool>("toMainMenu");
    QTest::addRow("main menu") << true;
    QTest::addRow("help") << false;
}

// Leaving the path page does not itself stop the timer; the next tick does, when it finds a status
// that is not a path status. The test makes that tick by hand and then goes back to the page.
void TestWindowPath::leavingDuringRunStopsAtNextTick() {
    QFETCH(bool, toMainMenu);
    Window w = PathWindow();
    Click(w->RadioGroup1Items->button(2));
    Click(w->B_Start);
    w->TimerTimer();
    QCOMPARE(w.s().PC, 1);
    // A copy of its own, because the paint box goes on drawing in its image; the comparison
    // further down needs the board as it was before leaving.
    const QImage board = w->PaintBox->image().copy();

    Click(toMainMenu ? w->B_Hoofdmenu1 : w->B_HelpP);
    QCOMPARE(w.s().GameStatus, toMainMenu ? G00 : G05);
    // The timer is still on right after leaving. A tick in this state must not step the car or
    // draw over the page now shown.
    QVERIFY(w->Timer->enabled());
    const QImage shown = w->PaintBox->image().copy();

    // The next tick finds no path status: it stops the timer instead of
    // stepping, and sets the interval to 300 ms.
    w->TimerTimer();
    QVERIFY(!w->Timer->enabled());
    QCOMPARE(w->Timer->interval(), 300);
    QCOMPARE(w.s().PC, 1);
    QCOMPARE(w->PaintBox->image(), shown);
    if (!toMainMenu) {
        // Under the help text the board was left alone.
        QCOMPARE(shown, board);
        // The same button closes the help text again, and the walk is still there: status G23, and
        // length 1 as checked above. By way of the main menu the page starts afresh, in G21 with
        // length 0.
        Click(w->B_HelpP);
        QCOMPARE(w.s().GameStatus, G23);
    } else {
        Click(w->B_Naar_Pad);
        QCOMPARE(w.s().GameStatus, G21);
        QCOMPARE(w.s().PC, 0);
    }
    // The run was stopped, and the button says so.
    QCOMPARE(w->B_Start->text(), QStringLiteral("Start"));
    QVERIFY(!w->Timer->enabled());
}

// The start board covers the largest size, whatever size is shown. Shrinking only hides cells, so
// growing back must bring them up again, while the walk is dropped at each change.
void TestWindowPath::sizeChangeKeepsStartBoard() {
    Window w = PathWindow();
    w->SpinEdit->setValue(8);
    QCOMPARE(w.s().GameNSize, 8);
    QCOMPARE(w.s().CelNSize, 75);
    // (1, 1) and (3, 5) still lie on a 5 x 5 board; (8, 8) and (8, 1) do not. The text lists row
    // by row, so (3, 5) is the third digit of the fifth group.
    PressCell(w, 1, 1, 30, 30);
    PressCell(w, 3, 5, 30, 30);
    PressCell(w, 8, 8, 30, 30);
    PressCell(w, 8, 1, 30, 30);
    const QString start = BoardText(w.s().InitPixellArray, 8);
    QCOMPARE(start, QStringLiteral("10000001/00000000/00000000/00000000/"
                                   "00100000/00000000/00000000/00000001"));
    const QImage startImage = w->PaintBox->image().copy();
    // Two steps recolour cells and count visits, so that the size change has something to throw
    // away.
    Click(w->B_Step);
    Click(w->B_Step);
    QCOMPARE(w.s().PC, 2);

    w->SpinEdit->setValue(5);
    QCOMPARE(w.s().GameNSize, 5);
    QCOMPARE(w.s().CelNSize, 120);
    QCOMPARE(w.s().GameStatus, G21);
    QCOMPARE(w.s().PC, 0);
    QCOMPARE(BoardText(w.s().BezoekCountArray, 8), BoardText(TLLArray{}, 8));
    // The two cells that fit are there and the colours left by the steps are gone: the board is
    // taken from the start board and not from the driven one.
    QCOMPARE(BoardText(w.s().PixellArray, 5), QStringLiteral("10000/00000/00000/00000/00100"));
    QCOMPARE(Ground(w, 1, 1), LightRed);
    QCOMPARE(Ground(w, 2, 1), Purple);

    w->SpinEdit->setValue(8);
    QCOMPARE(w.s().CelNSize, 75);
    // Back at 8, the cells hidden at size 5 are red again, in the start board and in the board in
    // use.
    QCOMPARE(BoardText(w.s().InitPixellArray, 8), start);
    QCOMPARE(BoardText(w.s().PixellArray, 8), start);
    QCOMPARE(BoardText(w.s().BezoekCountArray, 8), BoardText(TLLArray{}, 8));
    QCOMPARE(w.s().PC, 0);
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    // The start of the car is kept in stored coordinates; only the shown row moves with the size:
    // 8 + 1 - 3 = 6.
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(2,6) : Orientatie 3"));
    // The whole picture equals the one from before the steps, so no trace of the walk or of the
    // smaller board is left in it.
    QCOMPARE(w->PaintBox->image(), startImage);
}

// A tile is rendered the first time a picture of its kind and size is drawn, and kept. keptTiles()
// counts them, so a needless rendering shows as a number too high.
void TestWindowPath::tilesRenderedWhenNeeded() {
    Window w = PathWindow();
    // The main menu's four tiles of 150 pixels; no other size yet.
    QCOMPARE(w->pictures().keptTiles(), std::size_t(4));
    w->SpinEdit->setValue(7);
    QCOMPARE(w->pictures().keptTiles(), std::size_t(5)); // purple only
    const QImage& tile = w->pictures().tile({Tile::PathRight, 85});
    QCOMPARE(tile.size(), QSize(85, 85));
    // Asking twice gives the same object, not an equal one: the tile was kept. The count below
    // confirms that these calls added none, since the purple tile of 85 pixels was there already.
    QCOMPARE(&w->pictures().tile({Tile::PathRight, 85}), &tile);
    // The first red cell of this size needs one more tile, which takes the count from 5 to 6.
    PressCell(w, 1, 1, 10, 10);
    QCOMPARE(w->pictures().keptTiles(), std::size_t(6));
    w->SpinEdit->setValue(11); // rectangles, no tiles
    QCOMPARE(w->pictures().keptTiles(), std::size_t(6));
    // Cells of 54 pixels have no tile: the answer is a null image, which a caller must be ready
    // for.
    QVERIFY(w->pictures().tile({Tile::PathRight, 54}).isNull());
}

// The cell size is rounded down, so N x C can fall short of the display. For N 7 the square ends
// at 595 and pixels 595 to 599 are the strip.
void TestWindowPath::silverStripBesideSmallerBoard() {
    Window w = PathWindow();
    w->SpinEdit->setValue(7);
    QCOMPARE(w.s().CelNSize, 85);
    QCOMPARE(Pixel(w, 597, 10), Silver);
    QCOMPARE(Pixel(w, 10, 597), Silver);
    QCOMPARE(Pixel(w, 599, 599), Silver);
    QCOMPARE(Ground(w, 7, 7), Purple);
    // Larger boards are drawn as rectangles in the cell colour.
    w->SpinEdit->setValue(23);
    QCOMPARE(w.s().CelNSize, 26);
    // 23 x 26 = 598, so here the strip is two pixels wide and 598 is its first pixel.
    QCOMPARE(Pixel(w, 598, 10), Silver);
    QCOMPARE(Ground(w, 23, 23), Purple);
    QCOMPARE(Ground(w, 5, 5), Purple);
}

// The boards are written row by row, so "0101/1010" has (1, 1) purple and (2, 1) red. A second
// press of chess or stripes swaps the two colours; a third, tried with chess, swaps them back.
void TestWindowPath::patterns_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("board");
    QTest::addRow("red") << "red" << 1 << "1111/1111/1111/1111";
    QTest::addRow("red, then pink") << "pink" << 1 << "0000/0000/0000/0000";
    QTest::addRow("chess, first") << "chess" << 1 << "0101/1010/0101/1010";
    QTest::addRow("chess, second") << "chess" << 2 << "1010/0101/1010/0101";
    QTest::addRow("chess, third") << "chess" << 3 << "0101/1010/0101/1010";
    QTest::addRow("stripes H, first") << "stripesH" << 1 << "1111/0000/1111/0000";
    QTest::addRow("stripes H, second") << "stripesH" << 2 << "0000/1111/0000/1111";
    QTest::addRow("stripes V, first") << "stripesV" << 1 << "1010/1010/1010/1010";
    QTest::addRow("stripes V, second") << "stripesV" << 2 << "0101/0101/0101/0101";
}

// A pattern replaces the colours of the start board and puts the path back at its beginning, but
// leaves the start cell and direction of the car alone.
void TestWindowPath::patterns() {
    QFETCH(QString, button);
    QFETCH(int, presses);
    QFETCH(QString, board);
    Window w = PathWindow();
    // A start of its own, which the patterns must keep.
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 3, 1, 60, 140); // bottom triangle: the car drives up
    // A step and a restore come first, so that the pattern is pressed after a walk and must still
    // use the chosen start instead of the one from start-up.
    Click(w->B_Step);
    Click(w->B_Opnieuw_P);
    // The board is purple already, so pink would prove nothing; red is pressed first to give it
    // something to change.
    if (button == QLatin1String("pink"))
        Click(w->S_make_Red);
    for (int i = 0; i < presses; ++i)
        Click(PatternButton(w, button));

    QCOMPARE(BoardText(w.s().InitPixellArray, 4), board);
    QCOMPARE(BoardText(w.s().PixellArray, 4), board);
    QCOMPARE(BoardText(w.s().BezoekCountArray, 4), QStringLiteral("0000/0000/0000/0000"));
    QCOMPARE(w.s().PC, 0);
    QCOMPARE(w.s().GameStatus, G21);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(3, 1, 2));
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(3, 1, 2));
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(3,4) : Orientatie 2"));
    // The pattern covers the whole array, so a larger board shows it too.
    QCOMPARE(w.s().InitPixellArray[25][25], w.s().InitPixellArray[1][1]);
    QCOMPARE(w.s().InitPixellArray[0][0], w.s().InitPixellArray[2][2]);
    // What the board shows: cells (1, 1) and (2, 1).
    QCOMPARE(Ground(w, 1, 1), board.at(0) == QLatin1Char('0') ? Purple : LightRed);
    QCOMPARE(Ground(w, 2, 1), board.at(1) == QLatin1Char('0') ? Purple : LightRed);
    QCOMPARE(Ground(w, 1, 2), board.at(5) == QLatin1Char('0') ? Purple : LightRed);
    // The car on (3, 1), facing up, drawn on top of the new cell.
    QCOMPARE(CellPixel(w, 3, 1, 0.65, 0.8), Yellow);
}

// The outcome cannot be known, so the test checks what must hold for every draw: the values are 0
// or 1, both occur, and the picture agrees with the board.
void TestWindowPath::randomPatternHasTwoColours() {
    Window w = PathWindow();
    w->SpinEdit->setValue(25);
    Click(w->S_make_Random);
    int ones = 0;
    // Indexes 0 to 25 in both directions give the 676 cells; row and column 0 belong to the filled
    // part although they are never shown.
    for (int x = 0; x <= LargeSize; ++x) {
        for (int y = 0; y <= LargeSize; ++y) {
            const int v = w.s().InitPixellArray[x][y];
            QVERIFY2(v == 0 || v == 1,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(v)));
            ones += v;
        }
    }
    // 676 fair coins: both colours occur (all alike has chance 2^-675).
    QVERIFY(ones > 0 && ones < 26 * 26);
    QCOMPARE(BoardText(w.s().PixellArray, 25), BoardText(w.s().InitPixellArray, 25));
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(2, 3, 3));
    QCOMPARE(w.s().GameStatus, G21);
    // A sample of five cells of the bottom row, x = 1, 7, 13, 19 and 25, is compared with the
    // colours in the array.
    for (int x = 1; x <= 25; x += 6)
        QCOMPARE(Ground(w, x, 25), w.s().PixellArray[x][25] == 0 ? Purple : LightRed);
}

void TestWindowPath::pressColoursStartBoard_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addRow("left button") << Qt::LeftButton;
    QTest::addRow("right button") << Qt::RightButton;
    QTest::addRow("middle button") << Qt::MiddleButton;
}

// In colouring mode a press switches the cell between purple and red, with any of the three
// buttons. It writes to the start board as well as to the board in use, so a later restore keeps
// it.
void TestWindowPath::pressColoursStartBoard() {
    QFETCH(Qt::MouseButton, button);
    Window w = PathWindow();
    const QImage before = w->PaintBox->image().copy();
    PressCell(w, 3, 2, 70, 70, button);
    QCOMPARE(BoardText(w.s().InitPixellArray, 4), QStringLiteral("0000/0010/0000/0000"));
    QCOMPARE(BoardText(w.s().PixellArray, 4), QStringLiteral("0000/0010/0000/0000"));
    QCOMPARE(Ground(w, 3, 2), LightRed);
    QCOMPARE(w.s().GameStatus, G21);

    // Another spot of the same cell counts as the same cell. The second press undoes the first,
    // and the picture must be equal to the last pixel.
    PressCell(w, 3, 2, 10, 140, button);
    QCOMPARE(BoardText(w.s().InitPixellArray, 4), QStringLiteral("0000/0000/0000/0000"));
    QCOMPARE(BoardText(w.s().PixellArray, 4), QStringLiteral("0000/0000/0000/0000"));
    QCOMPARE(w->PaintBox->image(), before);
}

// Colouring the cell under the car repaints it, so the car has to be drawn again on top; its start
// must not change.
void TestWindowPath::pressOnCarCellKeepsCar() {
    Window w = PathWindow();
    PressCell(w, 2, 3, 75, 20);
    QCOMPARE(w.s().InitPixellArray[2][3], 1);
    QCOMPARE(w.s().PixellArray[2][3], 1);
    QCOMPARE(Ground(w, 2, 3), LightRed);
    QCOMPARE(CellPixel(w, 2, 3, 0.2, 0.65), Yellow);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(2, 3, 3));
    // The first step now turns left on the red cell: up to (2, 2).
    Click(w->B_Step);
    // From facing right, orientation 3, a left turn gives 2, up. The stored row goes from 3 to 2,
    // shown as 4 + 1 - 2 = 3.
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(2, 2, 2));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(2,3) : Orientatie 2"));
}

// These are the three path statuses in which a press means something on the board. At the edge a
// press in the strip does count, as pressAfterEdgeRestores shows.
void TestWindowPath::pressInStripIgnored_data() {
    QTest::addColumn<int>("status");
    QTest::addRow("colouring") << int(G21);
    QTest::addRow("placing the car") << int(G22);
    QTest::addRow("car started") << int(G23);
}

// 597 / 85 gives 7 whole cells, so the press would fall in column 8. Such a press must not colour
// a cell that the board does not show, nor send the car there.
void TestWindowPath::pressInStripIgnored() {
    QFETCH(int, status);
    Window w = PathWindow();
    w->SpinEdit->setValue(7);
    // The two ifs bring the window into the status of the row; for colouring nothing is needed, as
    // the window starts in it.
    if (status == G22)
        Click(w->S_Auto_Yellow_P);
    if (status == G23)
        Click(w->B_Step);
    QCOMPARE(w.s().GameStatus, status);
    const QString state = PathStateText(w);
    const QImage image = w->PaintBox->image().copy();
    // Column 8 and row 8 of a 7 x 7 board lie in the 5-pixel strip.
    Press(w, 597, 100);
    Press(w, 100, 597);
    Press(w, 595, 595);
    Press(w, 599, 599, Qt::RightButton);
    QCOMPARE(PathStateText(w), state);
    QCOMPARE(w->PaintBox->image(), image);
    // The last pixel of a board cell still counts.
    Press(w, 594, 10);
    // 594 is still in column 7, so this press works in whichever status the row set up. It shows
    // that the strip is ignored because of its place and not because presses do nothing at all.
    QVERIFY(PathStateText(w) != state);
}

// The two diagonals cut a cell into four triangles, and the car drives away from the side pressed.
// In a cell of 150, (140, 60) is in the right-hand triangle, as 140 > 60 and 140 + 60 > 150, so
// the car faces left.
void TestWindowPath::placeCar_data() {
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPointF>("carAt");     // a point of the car bar, as fractions of the cell
    QTest::addColumn<QString>("afterStep"); // the position line after the first step
    // On the purple cell (3, 1) of the top row the car turns right first.
    QTest::addRow("right-hand triangle")
        << QPoint(140, 60) << 1 << QPointF(0.8, 0.35) << "(3,5) : Orientatie 2";
    // Facing up and turned right, the car goes to the right, to (4, 1). The right-hand row above
    // goes up and off the board instead, so its position line shows row 5.
    QTest::addRow("bottom triangle")
        << QPoint(60, 140) << 2 << QPointF(0.65, 0.8) << "(4,4) : Orientatie 3";
    QTest::addRow("left-hand triangle")
        << QPoint(10, 60) << 3 << QPointF(0.2, 0.65) << "(3,3) : Orientatie 4";
    QTest::addRow("top triangle") << QPoint(100, 20) << 4 << QPointF(0.35, 0.2)
                                  << "(2,4) : Orientatie 1";
}

void TestWindowPath::placeCar() {
    QFETCH(QPoint, offset);
    QFETCH(int, orientation);
    QFETCH(QPointF, carAt);
    QFETCH(QString, afterStep);
    Window w = PathWindow();
    Click(w->S_Auto_Yellow_P);
    QCOMPARE(w.s().GameStatus, G22);
    PressCell(w, 3, 1, offset.x(), offset.y());
    // The status stays G22 after the press, so the car can be placed again without pressing its
    // button again.
    QCOMPARE(w.s().GameStatus, G22);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(3, 1, orientation));
    // Old and New must follow the start at once. A step reads them, so a value left from the old
    // place would make the car drive off from there.
    QCOMPARE(std::tie(w.s().OldX, w.s().OldY, w.s().OldO), std::make_tuple(3, 1, orientation));
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(3, 1, orientation));
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(3,4) : Orientatie %1").arg(orientation));
    QCOMPARE(CellPixel(w, 3, 1, carAt.x(), carAt.y()), Yellow);
    // The car has gone from its old cell.
    QCOMPARE(CellPixel(w, 2, 3, 0.2, 0.65), Pixel(w, 150 + 30, 150 + 97));
    QCOMPARE(BoardText(w.s().PixellArray, 4), QStringLiteral("0000/0000/0000/0000"));

    // The run starts from the new start.
    Click(w->B_Step);
    // After the step Old is the new start cell. This holds as well in the row where the step leads
    // off the board.
    QCOMPARE(std::tie(w.s().OldX, w.s().OldY), std::make_tuple(3, 1));
    QCOMPARE(w->L_Tekst1->text(), afterStep);
}

// Only a press strictly inside a triangle sets the direction. On a diagonal there is no nearest
// side, so the car takes the cell and keeps the direction it had.
void TestWindowPath::turnAndDiagonalPresses() {
    Window w = PathWindow();
    Click(w->S_Auto_Yellow_P);
    // On the car's own cell a press only turns it.
    PressCell(w, 2, 3, 100, 20);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(2, 3, 4));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(2,2) : Orientatie 4"));
    QCOMPARE(CellPixel(w, 2, 3, 0.35, 0.2), Yellow);
    // Where it stood facing right, the cell shows as a plain cell (3, 3) does.
    QCOMPARE(CellPixel(w, 2, 3, 0.2, 0.65), CellPixel(w, 3, 3, 0.2, 0.65));

    // Exactly on a diagonal: the car moves but keeps its direction.
    PressCell(w, 1, 1, 75, 75);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(1, 1, 4));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(1,4) : Orientatie 4"));
    // Sets a direction other than the one before, so that the two diagonal presses that follow
    // show it is kept.
    PressCell(w, 1, 1, 140, 60);
    QCOMPARE(w.s().InitO, 1);
    PressCell(w, 1, 1, 149, 1); // on the second diagonal, OX + OY = S
    QCOMPARE(w.s().InitO, 1);
    PressCell(w, 4, 4, 0, 0);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(4, 4, 1));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(4,1) : Orientatie 1"));
    QCOMPARE(CellPixel(w, 4, 4, 0.8, 0.35), Yellow);
    // 149 + 0 is one less than the 150 of the diagonal, and 149 > 0, so this corner pixel belongs
    // to the top triangle and the car faces down.
    PressCell(w, 4, 4, 149, 0); // just off the second diagonal: the top triangle
    QCOMPARE(w.s().InitO, 4);
}

// The two buttons choose what a press on the board means. Switching changes neither the labels nor
// the picture, and pressing the button of the current mode again does not switch it off.
void TestWindowPath::modeButtons() {
    Window w = PathWindow();
    const QString texts = w->L_Tekst->text() + w->L_Tekst1->text();
    const QImage image = w->PaintBox->image().copy();
    Click(w->S_Auto_Yellow_P);
    QCOMPARE(w.s().GameStatus, G22);
    Click(w->S_Road_P);
    QCOMPARE(w.s().GameStatus, G21);
    Click(w->S_Auto_Yellow_P);
    Click(w->S_Auto_Yellow_P);
    QCOMPARE(w.s().GameStatus, G22);
    QCOMPARE(w->L_Tekst->text() + w->L_Tekst1->text(), texts);
    QCOMPARE(w->PaintBox->image(), image);
    // Back to colouring: a press colours again instead of moving the car.
    Click(w->S_Road_P);
    PressCell(w, 4, 4, 20, 100);
    QCOMPARE(w.s().InitPixellArray[4][4], 1);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY), std::make_tuple(2, 3));
}

// Once the car has started, a press recolours the board in use but not the start board. It can
// change the rest of the walk, yet a restore forgets it.
void TestWindowPath::pressDuringRun() {
    Window w = PathWindow();
    // One step is enough to reach status G23; the timer stays out of it.
    Click(w->B_Step);
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(2, 4, 4));
    PressCell(w, 1, 1, 75, 75);
    QCOMPARE(w.s().PixellArray[1][1], 1);
    QCOMPARE(w.s().InitPixellArray[1][1], 0);
    QCOMPARE(Ground(w, 1, 1), LightRed);

    // The car's own cell: recoloured, and the car drawn again on top.
    PressCell(w, 2, 4, 75, 75, Qt::RightButton);
    QCOMPARE(w.s().PixellArray[2][4], 1);
    QCOMPARE(w.s().InitPixellArray[2][4], 0);
    QCOMPARE(Ground(w, 2, 4), LightRed);
    QCOMPARE(CellPixel(w, 2, 4, 0.35, 0.2), Yellow);
    QCOMPARE(w.s().GameStatus, G23);

    // The next step reads the new colour: left from facing down, to (3, 4).
    Click(w->B_Step);
    // On red the car turns left, from facing down to facing right. The purple of before the press
    // would have sent it to the left.
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(3, 4, 3));
    // Leaving a cell switches its colour, so the cell made red by the press is purple again.
    QCOMPARE(w.s().PixellArray[2][4], 0);

    Click(w->B_Opnieuw_P);
    QCOMPARE(BoardText(w.s().PixellArray, 4), QStringLiteral("0000/0000/0000/0000"));
    QCOMPARE(Ground(w, 1, 1), Purple);
}

// The places are pixels of the whole display, not offsets in a cell. The last row presses in the
// strip, which is ignored in the other statuses.
void TestWindowPath::pressAfterEdgeRestores_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addRow("on the car") << 4 << QPoint(75, 75) << Qt::LeftButton;
    QTest::addRow("far cell, right button") << 4 << QPoint(500, 520) << Qt::RightButton;
    QTest::addRow("middle button") << 4 << QPoint(599, 0) << Qt::MiddleButton;
    QTest::addRow("strip of a 7 x 7 board") << 7 << QPoint(597, 597) << Qt::LeftButton;
}

// At the edge a press means "start again", wherever it falls and whichever button is used. It must
// not also colour a cell or move the car.
void TestWindowPath::pressAfterEdgeRestores() {
    QFETCH(int, n);
    QFETCH(QPoint, where);
    QFETCH(Qt::MouseButton, button);
    Window w = PathWindow();
    w->SpinEdit->setValue(n);
    const int C = w.s().CelNSize;
    PressCell(w, 2, 2, 5, 5);
    Click(w->S_Auto_Yellow_P);
    // Given as parts of C so that it fits both sizes: (135, 60) for cells of 150 and (76, 34) for
    // cells of 85, both in the right-hand triangle.
    PressCell(w, 1, 1, C * 9 / 10, C * 4 / 10); // facing left
    // (1, 1) is purple, so the car turns from left to up and leaves the board at once. The red
    // cell (2, 2) is not touched by this walk.
    Click(w->B_Step);
    QCOMPARE(w.s().GameStatus, G24);
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(1,%1) : Orientatie 2").arg(n + 1));
    QCOMPARE(CellPixel(w, 1, 1, 0.65, 0.2), Black);

    Press(w, where.x(), where.y(), button);
    QCOMPARE(w.s().GameStatus, G21);
    QCOMPARE(w.s().PC, 0);
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(1, 1, 1));
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(1,%1) : Orientatie 1").arg(n));
    QCOMPARE(Tekst1Colour(w), QColor(Qt::black));
    QVERIFY(w->B_Step->isEnabled());
    QVERIFY(w->B_Start->isEnabled());
    QCOMPARE(SetUpButtonsShown(w), QStringList{QStringLiteral("shown")});
    // The press did nothing else: the start board keeps its one red cell.
    QCOMPARE(w.s().InitPixellArray[2][2], 1);
    QCOMPARE(w.s().PixellArray[2][2], 1);
    QCOMPARE(w.s().InitPixellArray[1][1], 0);
    QCOMPARE(CellPixel(w, 1, 1, 0.8, 0.35), Yellow);
    // The pixel where the black car pointed up must look like the same spot of the empty cell (n,
    // n).
    QCOMPARE(CellPixel(w, 1, 1, 0.65, 0.2), CellPixel(w, n, n, 0.65, 0.2));
}

// A start can end up one column or row outside the board when the board shrinks. The car may then
// drive back onto it, or be at the edge with its first step.
void TestWindowPath::borderCellRestored_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("drivesBack");
    // Placed on a 5 x 5 board facing down; the board is then made 4 x 4.
    QTest::addRow("(5, 4): turns right onto the board") << 4 << true;
    QTest::addRow("(5, 5): every neighbour is off the board") << 5 << false;
}

// The ring cell takes part in the walk, so a restore must clean it too. If (5, 4) stayed red, the
// second run would turn left instead of right and end differently.
void TestWindowPath::borderCellRestored() {
    QFETCH(int, y);
    QFETCH(bool, drivesBack);
    Window w = PathWindow();
    w->SpinEdit->setValue(5);
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 5, y, 60, 10); // top triangle: facing down
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(5, y, 4));
    w->SpinEdit->setValue(4);
    // The start is not pulled onto the smaller board. With N 4 the shown row is 4 + 1 - y, which
    // gives 0 for y = 5.
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(5,%1) : Orientatie 4").arg(5 - y));

    StepToEdge(w);
    const int firstLength = w.s().PC;
    const QString firstRun = PathStateText(w);
    // From (5, 5) the car turns left towards (4, 5), which is off a 4 x 4 board, so the length is
    // 0. From (5, 4) it reaches (4, 4) and the length is above 0.
    QCOMPARE(firstLength > 0, drivesBack);
    if (drivesBack) {
        // The border cell it left changed colour and was counted.
        QCOMPARE(w.s().PixellArray[5][y], 1);
        QCOMPARE(w.s().BezoekCountArray[5][y], 1);
    }

    Click(w->B_Opnieuw_P);
    QCOMPARE(w.s().PixellArray[5][y], 0);
    QCOMPARE(w.s().BezoekCountArray[5][y], 0);
    StepToEdge(w);
    // The text covers ring, counts, labels and positions, so the second run must match the first
    // in all of these.
    QCOMPARE(PathStateText(w), firstRun);
}

// The example of a start on the border ring whose saved file used to run
// differently: the file alone decides the run.
void TestWindowPath::borderStartRunsAsLoaded() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    w->SpinEdit->setValue(5);
    // Red on the 5 x 5 board, this cell lies outside the 4 x 4 one used later. The file lists the
    // cells of the 4 x 4 board and so cannot carry its colour.
    PressCell(w, 5, 4, 60, 60); // red
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 5, 4, 60, 10); // facing down
    w->SpinEdit->setValue(4);
    // The ring counts as purple: from (5, 4) the car goes to (4, 4), then up to (4, 3), and its
    // next step leads off the board at (5, 3). That makes length 2. Read as red, the cell would
    // have sent it off at once, with length 0.
    StepToEdge(w);
    const QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    w.fake->saveFile = path;
    Click(w->B_Save);
    // Saved at the edge, the file has the length of the finished walk on a line of its own.
    QVERIFY(
        ReadAll(path).contains(QStringLiteral("\r\n%1 Aantal stappen").arg(w.s().PC).toLatin1()));

    // A second window has no knowledge of the hidden red cell. If its walk equals the first, the
    // file alone was enough to repeat it.
    Window fresh = PathWindow();
    fresh.fake->openFile = path;
    Click(fresh->B_Load);
    StepToEdge(fresh);
    QCOMPARE(w.s().PC, 2);
    // Printed from index 0 to 5, so the ring around the 4 x 4 board is compared along with the
    // board.
    QCOMPARE(BoardText(w.s().PixellArray, 5, 0), BoardText(fresh.s().PixellArray, 5, 0));
    QCOMPARE(w->L_Tekst->text(), fresh->L_Tekst->text());
    QCOMPARE(w->L_Tekst1->text(), fresh->L_Tekst1->text());

    // Restored again, the ring is purple, and the hidden red cell of the start
    // board comes back when the board grows.
    Click(w->B_Opnieuw_P);
    QCOMPARE(BoardText(w.s().PixellArray, 5, 0), BoardText(TLLArray{}, 5, 0));
    QCOMPARE(w.s().InitPixellArray[5][4], 1);
    w->SpinEdit->setValue(5);
    QCOMPARE(w.s().PixellArray[5][4], 1);
    QCOMPARE(Ground(w, 5, 4), LightRed);
}

// The start is put on column or row N + 1 by way of a larger board, as a press cannot reach it at
// size N. The sizes chosen leave strips of different widths: 5 pixels for N 7, 6 for N 11.
void TestWindowPath::stripStaysSilver_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("onColumn"); // the car on column N + 1, else on row N + 1
    QTest::addColumn<int>("o");
    QTest::addColumn<QString>("action");
    // Facing right on a column, or down on a row, the car reaches into the
    // strip; facing down on a column, or left on a row, its step on purple
    // turns back onto the board.
    QTest::addRow("N 7, car moved") << 7 << true << 3 << "move";
    QTest::addRow("N 7, step back onto the board") << 7 << true << 4 << "step";
    QTest::addRow("N 7, row, step") << 7 << false << 1 << "step";
    QTest::addRow("N 7, main menu and back") << 7 << true << 3 << "menu";
    QTest::addRow("N 11, row, car moved") << 11 << false << 4 << "move";
    QTest::addRow("N 14, car moved") << 14 << true << 3 << "move";
    QTest::addRow("N 14, row, step") << 14 << false << 1 << "step";
    QTest::addRow("N 19, step") << 19 << true << 4 << "step";
    QTest::addRow("N 24, row, car moved") << 24 << false << 4 << "move";
    QTest::addRow("N 24, step") << 24 << true << 4 << "step";
}

// A car just outside the board is partly over the strip. Neither drawing it nor wiping it out may
// leave colour there, so the strip is checked before and after the action.
void TestWindowPath::stripStaysSilver() {
    QFETCH(int, n);
    QFETCH(bool, onColumn);
    QFETCH(int, o);
    QFETCH(QString, action);
    Window w = PathWindow();
    w->SpinEdit->setValue(n + 1);
    const int C = w.s().CelNSize;
    // The car drives away from the side pressed.
    const QPoint offsets[] = {
        {C * 9 / 10, C / 2}, {C / 2, C * 9 / 10}, {C / 10, C / 2}, {C / 2, C / 10}};
    // The offsets stand in the order of the directions: right side for 1 (left), bottom for 2
    // (up), left side for 3 (right), top for 4 (down).
    const QPoint at = offsets[o - 1];
    Click(w->S_Auto_Yellow_P);
    if (onColumn)
        PressCell(w, n + 1, 3, at.x(), at.y());
    else
        PressCell(w, 3, n + 1, at.x(), at.y());
    QCOMPARE(w.s().InitO, o);
    w->SpinEdit->setValue(n);
    QCOMPARE(StripText(w), QStringLiteral("silver"));

    if (action == QLatin1String("move")) {
        Click(w->S_Auto_Yellow_P);
        // The car goes from the ring to (2, 2), pressed just inside the top triangle. Wiping its
        // old place is what could touch the strip.
        PressCell(w, 2, 2, w.s().CelNSize / 2, 1);
        QCOMPARE(std::tie(w.s().InitX, w.s().InitY), std::make_tuple(2, 2));
    } else if (action == QLatin1String("step")) {
        // Purple turns it right, back onto the board.
        Click(w->B_Step);
        QCOMPARE(w.s().GameStatus, G23);
        // On a column the car faces down and turns left, to (n, 3); on a row it faces left and
        // turns up, to (3, n).
        QCOMPARE(std::tie(w.s().NewX, w.s().NewY),
                 onColumn ? std::make_tuple(n, 3) : std::make_tuple(3, n));
    } else {
        // Coming back from the main menu draws the whole board anew, including a car that still
        // starts on the ring.
        Click(w->B_Hoofdmenu1);
        Click(w->B_Naar_Pad);
    }
    QCOMPARE(StripText(w), QStringLiteral("silver"));
}

// The cells go from 60 pixels for N 10 down to 24 for N 25, the sizes at which a bar scaled with
// the cell could shrink to an outline.
void TestWindowPath::carShowsItsColour_data() {
    QTest::addColumn<int>("n");
    QTest::addRow("N 10") << 10;
    QTest::addRow("N 16") << 16;
    QTest::addRow("N 20") << 20;
    QTest::addRow("N 21") << 21;
    QTest::addRow("N 22") << 22;
    QTest::addRow("N 25") << 25;
}

// However small the cells, the car is a bar of at least 6 by 10 pixels whose
// colour fills its inside: at least 4 by 5 pixels of pure yellow.
void TestWindowPath::carShowsItsColour() {
    QFETCH(int, n);
    Window w = PathWindow();
    w->SpinEdit->setValue(n);
    // 20 is the 4 by 5 pixels named above. On failure the message gives the number that was
    // counted.
    QVERIFY2(CountInCell(w, 2, 3, Yellow) >= 20,
             qPrintable(QString::number(CountInCell(w, 2, 3, Yellow))));
    Click(w->B_Start);
    w->TimerTimer();
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY), std::make_tuple(2, 4));
    QVERIFY2(CountInCell(w, 2, 4, Yellow) >= 20,
             qPrintable(QString::number(CountInCell(w, 2, 4, Yellow))));
    // The cell just left must hold no yellow at all; a single pixel means the old car was not
    // fully wiped out.
    QCOMPARE(CountInCell(w, 2, 3, Yellow), 0);

    // Stopped at the edge, the car is black, shows no colour, and is as
    // large as the running car: 6 by 10 pixels at least.
    StepToEdge(w);
    // The stopped car is drawn on Old, the last cell on the board. The walk from (2, 3) ends at
    // (1, 1) for each of these sizes.
    QCOMPARE(std::tie(w.s().OldX, w.s().OldY), std::make_tuple(1, 1));
    QCOMPARE(CountInCell(w, 1, 1, Yellow), 0);
    // 60 is 6 by 10. The black car has no coloured inside, so its whole bar is counted and not
    // just the filling.
    QVERIFY2(CountInCell(w, 1, 1, Black) >= 60,
             qPrintable(QString::number(CountInCell(w, 1, 1, Black))));
}

// Pins the file format byte by byte, with line ends \r\n and the contestant lines left blank.
// Other tests build the expected bytes with the program's own functions and would not notice a
// change of format.
void TestWindowPath::saveAfterStartUp() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    const QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    w.fake->saveFile = path;
    const QString before = PathStateText(w);
    Click(w->B_Save);
    QCOMPARE(w.fake->saveFilters, QStringList{Filter(4)});
    // Filter() is compared with the literal text once here, so the other tests may use it as their
    // measure.
    QCOMPARE(w.fake->saveFilters.first(),
             QStringLiteral("TelmarisAuto 4|T2012auto4.txt|TelmarisAuto|T2012auto*.txt|"
                            "platte tekst|*.txt|elk bestand|*"));
    QCOMPARE(w.fake->proposedNames, QStringList{QStringLiteral("T2012auto4.txt")});
    // The file does not exist yet, so there is nothing to overwrite and no question to ask.
    QCOMPARE(w.fake->questions, QStringList{});
    QCOMPARE(w.fake->errors, QStringList{});
    QCOMPARE(ReadAll(path), QByteArray("4\r\n0000\r\n0000\r\n0000\r\n0000\r\n"
                                       "(2,2) Startpositie auto\r\n"
                                       "3 Startrichting auto\r\n"
                                       "0 Aantal stappen van de auto\r\n"
                                       "Dit bestand bevat data van de Telmaris Prijsvraag "
                                       "\"Kronkelrit\"\r\n"
                                       "Als je dit bestand aan de redactie toestuurt, vergeet "
                                       "niet de \r\n"
                                       "volgende regels in te vullen (indien van toepassing):\r\n"
                                       "Naam: \r\nLeeftijd: \r\nKlas: \r\nSchool: \r\n"));
    // Saving only reads the state; the window must be the same before and after.
    QCOMPARE(PathStateText(w), before);
}

// Saves in the middle of a walk, changes everything, and loads the file back. What returns is the
// start, not the walk: the length is written to the file but loading sets it to 0.
void TestWindowPath::saveAndLoadRoundTrip() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    w->SpinEdit->setValue(7);
    Click(w->S_make_StripesV);
    // After the stripes these two cells are red, so the presses turn them purple. They break the
    // pattern, which lets the test tell the loaded board from a fresh pattern.
    PressCell(w, 1, 1, 10, 10);
    PressCell(w, 7, 2, 10, 10);
    Click(w->S_Auto_Yellow_P);
    // In a cell of 85, 80 > 40 and 80 + 40 > 85, so this is the right-hand triangle.
    PressCell(w, 4, 4, 80, 40); // facing left
    const QString startBoard = BoardText(w.s().InitPixellArray, 7);
    Click(w->B_Step);
    Click(w->B_Step);
    Click(w->B_Step);
    QCOMPARE(w.s().PC, 3);

    const QString path = dir.filePath(QStringLiteral("entry.txt"));
    w.fake->saveFile = path;
    Click(w->B_Save);
    QCOMPARE(w.fake->errors, QStringList{});
    QCOMPARE(w.fake->saveFilters, QStringList{Filter(7)});
    // The proposed name follows the size of the board; the name actually chosen, entry.txt, has no
    // influence on it.
    QCOMPARE(w.fake->proposedNames, QStringList{QStringLiteral("T2012auto7.txt")});
    const QByteArray bytes = ReadAll(path);
    // The file holds the start board although three steps have changed the board in use.
    QCOMPARE(bytes, FileBytes(w.s()));
    QVERIFY(bytes.contains("\r\n(4,4) Startpositie auto\r\n1 Startrichting auto\r\n"
                           "3 Aantal stappen van de auto\r\n"));
    // Saving does not end the walk: the car can go on from step 3.
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w.s().PC, 3);

    // Something else on a board of another size, then the file back.
    Click(w->B_Opnieuw_P);
    // Red cells, size 4 and a started car differ from the file in board, size and status, so a
    // part that loading forgot would show.
    Click(w->S_make_Red);
    w->SpinEdit->setValue(4);
    Click(w->B_Step);
    w.fake->openFile = path;
    Click(w->B_Load);
    QCOMPARE(w.fake->errors, QStringList{});
    // The open dialog goes by the size before loading, 4, since the file has not been read at that
    // point.
    QCOMPARE(w.fake->openFilters, QStringList{Filter(4)});
    // The spin box must follow the file as well; it would otherwise show a size that the board
    // does not have.
    QCOMPARE(w->SpinEdit->value(), 7);
    QCOMPARE(w.s().GameNSize, 7);
    QCOMPARE(w.s().CelNSize, 85);
    QCOMPARE(BoardText(w.s().InitPixellArray, 7), startBoard);
    QCOMPARE(BoardText(w.s().PixellArray, 7), startBoard);
    QCOMPARE(BoardText(w.s().BezoekCountArray, 7), BoardText(TLLArray{}, 7));
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(4, 4, 1));
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(4, 4, 1));
    QCOMPARE(w.s().PC, 0);
    QCOMPARE(w.s().GameStatus, G21);
    QVERIFY(!w->Timer->enabled());
    QCOMPARE(SetUpButtonsShown(w), QStringList{QStringLiteral("shown")});
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(4,4) : Orientatie 1"));
    QCOMPARE(Pixel(w, 597, 10), Silver);
    QCOMPARE(Ground(w, 1, 1), Purple);
    // Column 1 is a red stripe: (1, 1) was pressed purple and (1, 2) is still red, which also
    // shows that rows and columns were not swapped by saving and loading.
    QCOMPARE(Ground(w, 1, 2), LightRed);
    QCOMPARE(Ground(w, 2, 1), Purple);
    QCOMPARE(CellPixel(w, 4, 4, 0.8, 0.35), Yellow);

    // Saved again at once, the file comes out the same but for the length.
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    w.fake->saveFile = again;
    Click(w->B_Save);
    // The copy is needed because replace() changes the array it is called on. The line end in the
    // pattern ties the 3 to the start of its line.
    QCOMPARE(ReadAll(again), QByteArray(bytes).replace("\r\n3 Aantal", "\r\n0 Aantal"));
}

// An existing file is replaced only after a yes. After a no its old bytes must still be there, and
// that is not treated as an error.
void TestWindowPath::overwriteQuestion() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    const QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    QVERIFY(WriteAll(path, "an older entry\r\n"));
    w.fake->saveFile = path;
    w.fake->answers = {false};
    Click(w->B_Save);
    QCOMPARE(w.fake->questions, QStringList{QStringLiteral("Wilt u het bestand ") + path +
                                            QStringLiteral(" overschrijven?")});
    QCOMPARE(ReadAll(path), QByteArray("an older entry\r\n"));
    QCOMPARE(w.fake->errors, QStringList{});

    w.fake->answers = {true};
    Click(w->B_Save);
    // The fake keeps adding to its list of questions, so two after the second save means one
    // question for each.
    QCOMPARE(w.fake->questions.size(), 2);
    QCOMPARE(ReadAll(path), FileBytes(w.s()));
    // The folder must hold just the one file, so a save leaves no helper file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList{QStringLiteral("T2012auto4.txt")});
}

// A save or load can fail because the folder is missing, because the place takes no new files, as
// /proc does, or because the contents are refused. Each of these has its row next to the two that
// succeed.
void TestWindowPath::folderRememberedAfterSuccessOnly_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("remembered");
    QTest::addRow("saved") << QStringLiteral("save") << true;
    QTest::addRow("save into a missing folder") << QStringLiteral("save missing") << false;
    QTest::addRow("save into /proc") << QStringLiteral("save proc") << false;
    QTest::addRow("loaded") << QStringLiteral("load") << true;
    QTest::addRow("load refused") << QStringLiteral("load bad") << false;
    QTest::addRow("load of a missing file") << QStringLiteral("load missing") << false;
}

// The folder of a start-data file is remembered for the next dialog only when
// the save or load succeeded: a failed one must not send it somewhere odd.
void TestWindowPath::folderRememberedAfterSuccessOnly() {
    QFETCH(QString, action);
    QFETCH(bool, remembered);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    const QString good = dir.filePath(QStringLiteral("T2012auto4.txt"));
    const QString bad = dir.filePath(QStringLiteral("kapot.txt"));
    // Both files are written in every row; the row decides which path the dialog hands back.
    QVERIFY(WriteAll(good, FileBytes(w.s())));
    QVERIFY(WriteAll(bad, "geen startgegevens\r\n"));
    const QString missing = dir.filePath(QStringLiteral("weg/T2012auto4.txt"));
    QString path;
    if (action.startsWith(QLatin1String("save"))) {
        path = action == QLatin1String("save")           ? dir.filePath(QStringLiteral("nieuw.txt"))
               : action == QLatin1String("save missing") ? missing
                                                         : QStringLiteral("/proc/telm.txt");
        w.fake->saveFile = path;
        Click(w->B_Save);
    } else {
        path = action == QLatin1String("load")       ? good
               : action == QLatin1String("load bad") ? bad
                                                     : missing;
        w.fake->openFile = path;
        Click(w->B_Load);
    }
    // Success and being remembered go together: no error if and only if the path is expected in
    // the list.
    QCOMPARE(w.fake->errors.isEmpty(), remembered);
    QCOMPARE(w.fake->remembered, remembered ? QStringList{path} : QStringList{});
}

// A failed save must report the path once, ask nothing, create nothing and leave the walk as it
// was.
void TestWindowPath::saveIntoMissingFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    Click(w->B_Step);
    const QString before = PathStateText(w);
    const QImage image = w->PaintBox->image().copy();
    const QString path = dir.filePath(QStringLiteral("missing/T2012auto4.txt"));
    w.fake->saveFile = path;
    Click(w->B_Save);
    QCOMPARE(w.fake->errors.size(), 1);
    QVERIFY2(w.fake->errors.first().contains(path), qPrintable(w.fake->errors.first()));
    QCOMPARE(w.fake->questions, QStringList{});
    QVERIFY(!QFile::exists(path));
    // The missing folder itself must not be made either.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    QCOMPARE(PathStateText(w), before);
    QCOMPARE(w->PaintBox->image(), image);
}

// The second column is the piece of the message that saving and loading have in common; the rest
// of the sentence differs between the two.
void TestWindowPath::saveRefusesWhatIsNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words"); // as "Ophalen" says them
    QTest::addRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("een pijp (FIFO)");
    // Both refuse the kernel's folders before they look at the file.
    QTest::addRow("a device") << QStringLiteral("device")
                              << QStringLiteral("/dev/null ligt in de map /dev, en die hoort bij "
                                                "het systeem zelf");
    QTest::addRow("a folder") << QStringLiteral("folder") << QStringLiteral("een map");
}

// "Bewaren" never puts a regular file in the place of a FIFO, a device or a
// folder: it refuses them with the words "Ophalen" uses, and asks nothing.
void TestWindowPath::saveRefusesWhatIsNoFile() {
    QFETCH(QString, kind);
    QFETCH(QString, words);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    // encodeName gives the bytes that the file system uses for the path, which the POSIX calls
    // here need.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("T2012auto4.txt")));
    else
        path = QStringLiteral("/dev/null");
    Window w = PathWindow();
    Click(w->B_Step);
    const QString before = PathStateText(w);
    w.fake->saveFile = path;
    // Filling in the names is prepared, yet contestantAsked must stay 0: the refusal has to come
    // before the user is troubled with any question.
    w.fake->contestantChoice = ContestantChoice::Fill;
    Click(w->B_Save);
    QCOMPARE(w.fake->questions, QStringList{});
    QCOMPARE(w.fake->contestantAsked, 0);
    QCOMPARE(w.fake->errors.size(), 1);
    // The full sentence is the same for the FIFO and the folder. The device is refused for the
    // folder it lies in, so for it just the words are checked.
    if (kind != QLatin1String("device"))
        QCOMPARE(w.fake->errors[0],
                 QStringLiteral("Het bestand %1 kan niet worden geschreven.\nDit is geen gewoon "
                                "bestand maar %2.")
                     .arg(path, words));
    QVERIFY2(w.fake->errors[0].contains(words), qPrintable(w.fake->errors[0]));
    QCOMPARE(w.fake->remembered, QStringList{});
    struct stat st {};
    // The path must still exist and still be no regular file, which shows that nothing was put in
    // its place.
    QCOMPARE(stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(S_ISREG(st.st_mode), false);
    QCOMPARE(PathStateText(w), before);
    // "Ophalen" of the same says the same of it.
    w.fake->openFile = path;
    // Opening a FIFO to read waits until someone writes to it, so a load that opened it before
    // checking would hang here.
    Click(w->B_Load);
    QCOMPARE(w.fake->errors.size(), 2);
    QVERIFY2(w.fake->errors[1].contains(words), qPrintable(w.fake->errors[1]));
}

void TestWindowPath::saveWithContestant_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QByteArray>("trailer"); // the last four lines; empty: nothing written
    QTest::addRow("filled in, beyond ASCII")
        << int(ContestantChoice::Fill)
        << QStringList{QStringLiteral("Chlo\u00eb Smit"), QStringLiteral("12"),
                       QStringLiteral("2b"), QStringLiteral("Lyceum \u2018t Oost")}
        << QByteArray("Naam: Chlo\xC3\xAB Smit\r\nLeeftijd: 12\r\nKlas: 2b\r\n"
                      "School: Lyceum \xE2\x80\x98t Oost\r\n");
    // The carriage return and the line feed each become a space, so a name cannot add a line
    // "Klas: 6" of its own. Other characters go into the file unchanged.
    QTest::addRow("markup and a line end stay on their line")
        << int(ContestantChoice::Fill)
        << QStringList{QStringLiteral("<script>\r\nKlas: 6"), QString(), QString(),
                       QStringLiteral("=1+2")}
        << QByteArray("Naam: <script>  Klas: 6\r\nLeeftijd: \r\nKlas: \r\nSchool: =1+2\r\n");
    // A name is given here as well, to show that skipping leaves it out; the file is still
    // written, with blank lines.
    QTest::addRow("skipped") << int(ContestantChoice::Skip)
                             << QStringList{QStringLiteral("Jan"), QString(), QString(), QString()}
                             << QByteArray("Naam: \r\nLeeftijd: \r\nKlas: \r\nSchool: \r\n");
    QTest::addRow("cancelled") << int(ContestantChoice::Cancel)
                               << QStringList{QStringLiteral("Jan"), QString(), QString(),
                                              QString()}
                               << QByteArray();
}

// "Bewaren" writes whose entry it is into the trailer lines, in UTF-8, and the
// file loads exactly as one without them; cancelled, nothing is written.
void TestWindowPath::saveWithContestant() {
    QFETCH(int, choice);
    QFETCH(QStringList, given);
    QFETCH(QByteArray, trailer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    w->SpinEdit->setValue(6);
    Click(w->S_make_Chess);
    Click(w->B_Step);
    const QString path = dir.filePath(QStringLiteral("T2012auto6.txt"));
    w.fake->saveFile = path;
    w.fake->contestantChoice = ContestantChoice(choice);
    w.fake->contestant = {given[0], given[1], given[2], given[3]};
    Click(w->B_Save);
    QCOMPARE(w.fake->contestantAsked, 1);
    QCOMPARE(w.fake->errors, QStringList{});
    // The cancelled row: there must be no file, and the design must not count as saved.
    if (trailer.isEmpty()) {
        QVERIFY(!QFile::exists(path));
        QCOMPARE(w->designHistory().isSaved(), false);
        return;
    }
    const QByteArray bytes = ReadAll(path);
    QVERIFY2(bytes.endsWith("(indien van toepassing):\r\n" + trailer), bytes.constData());
    // Size 6 gives six lines of cells. The other eleven are the side, the start cell, the
    // direction, the length, three lines of text and the four contestant lines. A line end that
    // slipped through from a name would make it 18.
    QCOMPARE(bytes.count('\n'), 6 + 11);

    Window loaded = PathWindow();
    loaded.fake->openFile = path;
    Click(loaded->B_Load);
    QCOMPARE(loaded.fake->errors, QStringList{});
    // Compares start data and not whole states, because the first window has made a step and the
    // loaded one has not.
    QVERIFY(DesignStartData(loaded.s()) == DesignStartData(w.s()));
    Window plain = PathWindow();
    plain.fake->openFile = path + QStringLiteral(".zonder");
    QVERIFY(QFile(path).copy(plain.fake->openFile));
    {
        // The block closes the file before it is loaded below, so that the buffered bytes are on
        // disk by then.
        QFile f(plain.fake->openFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Everything before the first "Naam:" is kept and the four lines are put back blank, so
        // the two files differ in nothing but the contestant.
        f.write(bytes.left(bytes.indexOf("Naam:")) +
                "Naam: \r\nLeeftijd: \r\nKlas: \r\nSchool: \r\n");
    }
    Click(plain->B_Load);
    QCOMPARE(PathStateText(loaded), PathStateText(plain));
    QVERIFY(loaded->PaintBox->image() == plain->PaintBox->image());
}

// An empty path from the dialog means cancelled. The car has started, so a load that went on
// regardless would show as a lost walk.
void TestWindowPath::cancelledDialogsChangeNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = PathWindow();
    Click(w->S_make_Chess);
    Click(w->B_Step);
    const QString before = PathStateText(w);
    const QImage image = w->PaintBox->image().copy();
    Click(w->B_Save); // saveFile empty: cancelled
    Click(w->B_Load); // openFile empty: cancelled
    // One filter recorded for each dialog proves that both were really opened and that the buttons
    // did not simply do nothing.
    QCOMPARE(w.fake->saveFilters.size(), 1);
    QCOMPARE(w.fake->openFilters.size(), 1);
    QCOMPARE(w.fake->errors, QStringList{});
    QCOMPARE(w.fake->questions, QStringList{});
    QCOMPARE(PathStateText(w), before);
    QCOMPARE(w->PaintBox->image(), image);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

void TestWindowPath::loadRefused_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    const QByteArray tail = "Dit bestand bevat data van de Telmaris Prijsvraag \"Kronkelrit\"\r\n";
    QTest::addRow("empty file") << QByteArray() << "Regel 1:";
    QTest::addRow("side too large") << QByteArray("30\r\n") << "Regel 1:";
    QTest::addRow("side not a number") << QByteArray("vier\r\n1111\r\n") << "Regel 1:";
    QTest::addRow("cell not a digit")
        << QByteArray("4\r\n1111\r\n00x0\r\n0000\r\n0000\r\n(1,1) S\r\n1 S\r\n") << "Regel 3:";
    QTest::addRow("short column") << QByteArray(
                                         "4\r\n1111\r\n000\r\n0000\r\n0000\r\n(1,1) S\r\n1 S\r\n")
                                  << "Regel 3:";
    QTest::addRow("missing column") << QByteArray("4\r\n1111\r\n0000\r\n0000\r\n") << "Regel 5:";
    QTest::addRow("start cell without )")
        << QByteArray("4\r\n1111\r\n0000\r\n0000\r\n0000\r\n(1,1 S\r\n1 S\r\n") + tail
        << "Regel 6:";
    // Column 40 is beyond the largest board. A start just outside the board is another matter:
    // borderStartRunsAsLoaded loads one on column N + 1.
    QTest::addRow("start cell far off")
        << QByteArray("4\r\n1111\r\n0000\r\n0000\r\n0000\r\n(40,1) S\r\n1 S\r\n") + tail
        << "Regel 6:";
    QTest::addRow("direction without space")
        << QByteArray("4\r\n1111\r\n0000\r\n0000\r\n0000\r\n(1,1) S\r\n1S\r\n") + tail
        << "Regel 7:";
    QTest::addRow("direction 9") << QByteArray(
                                        "4\r\n1111\r\n0000\r\n0000\r\n0000\r\n(1,1) S\r\n9 S\r\n") +
                                        tail
                                 << "Regel 7:";
    QTest::addRow("direction missing")
        << QByteArray("4\r\n1111\r\n0000\r\n0000\r\n0000\r\n(1,1) S\r\n") << "Regel 7:";
}

// A refused file must leave no trace, even if the fault is in its last line: the lines before it
// were fine and may not have reached the state.
void TestWindowPath::loadRefused() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    QVERIFY(WriteAll(path, file));

    // A state unlike the file's in every part: another size, board and start,
    // and a run under way.
    Window w = PathWindow();
    w->SpinEdit->setValue(5);
    Click(w->S_make_StripesH);
    Click(w->S_Auto_Yellow_P);
    // In a cell of 120, 110 > 60 and 60 + 110 > 120, so this is the bottom triangle.
    PressCell(w, 4, 2, 60, 110); // facing up
    Click(w->B_Start);
    w->TimerTimer();
    // Stops the timer again, so that no tick can change the state between the two snapshots. The
    // step after it leaves the walk at length 2 with status G23.
    Click(w->B_Start);
    Click(w->B_Step);
    QCOMPARE(w.s().GameStatus, G23);
    const QString before = PathStateText(w);
    const QImage image = w->PaintBox->image().copy();

    w.fake->openFile = path;
    Click(w->B_Load);
    QCOMPARE(w.fake->errors.size(), 1);
    QVERIFY2(w.fake->errors.first().contains(message), qPrintable(w.fake->errors.first()));
    QCOMPARE(PathStateText(w), before);
    QCOMPARE(w->PaintBox->image(), image);
    // The walk goes on as if nothing was loaded, so the set-up buttons stay hidden; PathStateText
    // does not cover them.
    QCOMPARE(SetUpButtonsShown(w), QStringList{QStringLiteral("hidden")});
}

// Supplies main() with the QApplication that the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestWindowPath)
#include "test_window_path.moc"
