// Following a path run both ways in the real main window: "Stap terug",
// "Naar einde", which buttons may be pressed in each status, and the keys of
// the path screen.
#include "window/mainwindow.h"
#include "pathwindow.h"
#include "base/startdata.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <random>

namespace {

// What the run shows: state, status lines and the run buttons, as text, so a
// failure prints both versions.
QString RunText(const Window& w) {
    const ProgramState& s = w.s();
    QStringList out;
    out << QStringLiteral("N %1 status %2 PC %3 old %4,%5,%6 new %7,%8,%9")
               .arg(s.GameNSize)
               .arg(s.GameStatus)
               .arg(s.PC)
               .arg(s.OldX)
               .arg(s.OldY)
               .arg(s.OldO)
               .arg(s.NewX)
               .arg(s.NewY)
               .arg(s.NewO);
    out << QStringLiteral("board ") + BoardText(s.PixellArray, LargeSize + 1, 0);
    out << QStringLiteral("counts ") + BoardText(s.BezoekCountArray, LargeSize + 1, 0);
    out << w->L_Tekst->text() << w->L_Tekst1->text()
        << w->L_Tekst1->palette().color(QPalette::WindowText).name();
    out << w->B_Start->text() + (w->Timer->enabled() ? QStringLiteral(" timer on") : QString());
    QString enabled;
    for (QPushButton* b : {w->B_Step, w->B_StepBack, w->B_Start, w->B_End, w->B_Opnieuw_P})
        enabled += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    out << QStringLiteral("enabled ") + enabled;
    return out.join(QLatin1Char('\n'));
}

// Whether the board shows the same pixels in both windows.
bool SameBoardPicture(const Window& a, const Window& b) {
    return a->PaintBox->image() == b->PaintBox->image();
}

// The long run of the fixture file, loaded as "Ophalen" loads it.
void LoadLongRun(const Window& w) {
    w.fake->openFile = QStringLiteral(TELMARIS_FIXTURE_DIR "/long-run-25.txt");
    Click(w->B_Load);
}

// A start board of side n from a fixed seed, the car in its middle.
void RandomBoard(const Window& w, int n, unsigned seed) {
    w->SpinEdit->setValue(n);
    std::mt19937 rng(seed);
    ProgramState& s = w.s();
    for (int x = 0; x <= LargeSize; ++x)
        for (int y = 0; y <= LargeSize; ++y)
            s.InitPixellArray[x][y] = int(rng() & 1u);
    s.InitX = (n + 1) / 2;
    s.InitY = (n + 1) / 2;
    s.InitO = 2;
    w->B_Opnieuw_PClick();
}

// Sets the board of a case by name: the start-up board, a random one, or
// the long run of the fixture.
void BoardOfCase(const Window& w, const QString& board) {
    if (board == QLatin1String("long"))
        LoadLongRun(w);
    else if (board == QLatin1String("random8"))
        RandomBoard(w, 8, 8u);
    else if (board == QLatin1String("random25"))
        RandomBoard(w, 25, 25u);
}

// A key pressed where the focus is, as the keyboard would deliver it.
void PressKey(const Window& w, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : w.w.get(), key);
}

// A board of side 25 on which the car is shut in a box of cells of value 2,
// `inner` cells wide; it starts in the box's top-left cell facing right.
void WalledBox(const Window& w, int inner) {
    w->SpinEdit->setValue(25);
    ProgramState& s = w.s();
    const int lo = 12 - inner / 2;
    const int hi = lo + inner + 1;
    for (int x = 0; x <= LargeSize + 1; ++x)
        for (int y = 0; y <= LargeSize + 1; ++y) {
            const bool across = (y == lo || y == hi) && x >= lo && x <= hi;
            const bool down = (x == lo || x == hi) && y >= lo && y <= hi;
            s.InitPixellArray[x][y] = across || down ? 2 : 0;
        }
    s.InitX = lo + 1;
    s.InitY = lo + 1;
    s.InitO = 3;
    w->B_Opnieuw_PClick();
}

void RunTimerToEdge(const Window& w) {
    Click(w->B_Start);
    for (int i = 0; i < 1000000 && w.s().GameStatus != G24; ++i)
        w->TimerTimer();
}

} // namespace

class TestWindowPathSteps : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void fiveStepsForwardAndBack_data();
    void fiveStepsForwardAndBack();
    void toTheEndAsTheTimerRuns_data();
    void toTheEndAsTheTimerRuns();
    void stepBackFromTheEdge();
    void stepBackStopsAtAnEdit_data();
    void stepBackStopsAtAnEdit();
    void endOfRunThatNeverEnds();
    void endOfLongRun_data();
    void endOfLongRun();
    void endOfLongRunThatRepeats();
    void wholeRunBackToItsStart();
    void buttonsInEachStatus_data();
    void buttonsInEachStatus();
    void runStoppedUnderHelp();
    void keysActAsButtons_data();
    void keysActAsButtons();
    void keysIgnoredWhenButtonDisabled();
    void keysIgnoredOverHelpText();
    void keysIgnoredUnderDialog();
    void sizeBoxKeepsKeysWhileTyping_data();
    void sizeBoxKeepsKeysWhileTyping();
    void otherScreensKeepTheKeys();
    void followingRunIsNoDesignStep();
    void saveAfterStepBack();
    void controlsKeepTheirDistance();
    void hintsNameTheKeys();
};

void TestWindowPathSteps::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestWindowPathSteps::fiveStepsForwardAndBack_data() {
    QTest::addColumn<QString>("board");
    QTest::addRow("start-up board, N=4") << QStringLiteral("start");
    QTest::addRow("random board, N=8, tiles") << QStringLiteral("random8");
    QTest::addRow("random board, N=25") << QStringLiteral("random25");
}

// Five steps and five back give the start board, counts and car, drawn as
// the restore drew them, and the start itself: everything as "Opnieuw" shows
// it, the set-up buttons and the status lines too.
void TestWindowPathSteps::fiveStepsForwardAndBack() {
    QFETCH(QString, board);
    Window w = PathWindow();
    BoardOfCase(w, board);
    const ProgramState start = w.s();
    const QImage startPicture = w->PaintBox->image();
    for (int i = 0; i < 5; ++i)
        Click(w->B_Step);
    QCOMPARE(w.s().PC, 5);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(w->B_StepBack->isEnabled());
        Click(w->B_StepBack);
    }
    const ProgramState& s = w.s();
    QCOMPARE(s.PC, 0);
    QCOMPARE(s.GameStatus, G21);
    QCOMPARE(BoardText(s.PixellArray, LargeSize + 1, 0),
             BoardText(start.PixellArray, LargeSize + 1, 0));
    QCOMPARE(BoardText(s.BezoekCountArray, LargeSize + 1, 0),
             BoardText(start.BezoekCountArray, LargeSize + 1, 0));
    QCOMPARE(std::tie(s.NewX, s.NewY, s.NewO), std::tie(start.InitX, start.InitY, start.InitO));
    QCOMPARE(std::tie(s.OldX, s.OldY, s.OldO), std::tie(start.InitX, start.InitY, start.InitO));
    QVERIFY(w->PaintBox->image() == startPicture);
    QVERIFY(!w->B_StepBack->isEnabled());
    QVERIFY(!w->S_Auto_Yellow_P->isHidden());
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    // Exactly as after five steps and "Opnieuw".
    Window restored = PathWindow();
    BoardOfCase(restored, board);
    for (int i = 0; i < 5; ++i)
        Click(restored->B_Step);
    Click(restored->B_Opnieuw_P);
    QCOMPARE(RunText(w), RunText(restored));
    QVERIFY(SameBoardPicture(w, restored));
    const auto shown = [](const Window& x) {
        QString out;
        for (QWidget* c : x->P_Path->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            out += c->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    QCOMPARE(shown(w), shown(restored));
}

void TestWindowPathSteps::toTheEndAsTheTimerRuns_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("stepsFirst"); // Step presses before "Naar einde"
    QTest::addRow("start-up board") << QStringLiteral("start") << 0;
    QTest::addRow("random board, N=8, after 3 steps") << QStringLiteral("random8") << 3;
    QTest::addRow("random board, N=25") << QStringLiteral("random25") << 0;
    QTest::addRow("long run, N=25") << QStringLiteral("long") << 0;
}

// "Naar einde" shows the same end as a run by the timer: state, status lines
// in red, buttons, and the board pixel for pixel.
void TestWindowPathSteps::toTheEndAsTheTimerRuns() {
    QFETCH(QString, board);
    QFETCH(int, stepsFirst);
    Window byTimer = PathWindow();
    BoardOfCase(byTimer, board);
    RunTimerToEdge(byTimer);
    QCOMPARE(byTimer.s().GameStatus, G24);

    Window atOnce = PathWindow();
    BoardOfCase(atOnce, board);
    for (int i = 0; i < stepsFirst; ++i)
        Click(atOnce->B_Step);
    Click(atOnce->B_End);
    QCOMPARE(RunText(atOnce), RunText(byTimer));
    QVERIFY(SameBoardPicture(atOnce, byTimer));
    QVERIFY(atOnce->L_Tekst->text().endsWith(
        QStringLiteral(" De auto is aan de rand van het speelbord gekomen")));
    QCOMPARE(RunText(atOnce).section(QLatin1Char('\n'), -1), QStringLiteral("enabled 01001"));
    if (board == QLatin1String("long"))
        QCOMPARE(atOnce.s().PC, 10341);
}

// Back from the edge: status 23, the yellow car on its last cell, the position
// line black again, Step and Start enabled; Step then ends the run as before.
void TestWindowPathSteps::stepBackFromTheEdge() {
    Window w = PathWindow();
    Click(w->B_End);
    QCOMPARE(w.s().GameStatus, G24);
    const QString atEdge = RunText(w);
    const QImage edgePicture = w->PaintBox->image();
    // The black car at the far end of cell (1, 1), pointing left.
    QCOMPARE(Pixel(w, 30, 52), Black);

    QVERIFY(w->B_StepBack->isEnabled());
    Click(w->B_StepBack);
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w.s().PC, 19);
    QCOMPARE(std::tie(w.s().NewX, w.s().NewY, w.s().NewO), std::make_tuple(1, 1, 2));
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 19 en nu naar links"));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(1,4) : Orientatie 2"));
    QCOMPARE(w->L_Tekst1->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Yellow, pointing up, at the near end of its lane in cell (1, 1); no black
    // car left.
    QCOMPARE(Pixel(w, 97, 120), Yellow);
    QCOMPARE(Pixel(w, 30, 52) == Black, false);
    QCOMPARE(RunText(w).section(QLatin1Char('\n'), -1), QStringLiteral("enabled 11111"));

    Click(w->B_Step);
    QCOMPARE(RunText(w), atEdge);
    QVERIFY(w->PaintBox->image() == edgePicture);
}

void TestWindowPathSteps::stepBackStopsAtAnEdit_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("stepsBefore"); // Step presses before the edit
    QTest::addColumn<int>("stepsAfter");  // recorded forwards after it; -1 up to the edge
    QTest::addRow("no edit") << QStringLiteral("none") << 0 << -1;
    QTest::addRow("start cell, on the run, after 10 steps, then none")
        << QStringLiteral("on run") << 10 << 0;
    QTest::addRow("start cell, on the run, after 10 steps") << QStringLiteral("on run") << 10 << 6;
    QTest::addRow("cell on the run, then to the edge") << QStringLiteral("on run") << 10 << -1;
    QTest::addRow("cell off the run") << QStringLiteral("off run") << 4 << 8;
    QTest::addRow("the car's own cell") << QStringLiteral("car cell") << 7 << 5;
    QTest::addRow("at the start of the run") << QStringLiteral("on run") << 0 << 5;
    QTest::addRow("two presses") << QStringLiteral("twice") << 3 << 6;
    QTest::addRow("while the timer runs") << QStringLiteral("timer") << 3 << 7;
    QTest::addRow("pattern before the run") << QStringLiteral("pattern") << 0 << -1;
    QTest::addRow("pattern after a run") << QStringLiteral("pattern") << 8 << -1;
    QTest::addRow("car moved before the run") << QStringLiteral("car") << 0 << -1;
    QTest::addRow("car moved after a run") << QStringLiteral("car") << 5 << -1;
}

// An edit of the board makes the moves before it irreversible: "Stap terug"
// goes back exactly along the moves made since (state, status lines, buttons
// and the board's pixels as they were going forwards) and turns off where
// the edit was made. A pattern or a moved car restores the start first, so
// the way back is the new run's.
void TestWindowPathSteps::stepBackStopsAtAnEdit() {
    QFETCH(QString, edit);
    QFETCH(int, stepsBefore);
    QFETCH(int, stepsAfter);
    Window w = PathWindow();
    for (int i = 0; i < stepsBefore; ++i)
        Click(w->B_Step);
    const ProgramState& s = w.s();
    QString atEdit; // the state right after an edit made while the timer runs
    int ticksAfterEdit = 0;
    const auto pressFree = [&w, &s] {
        // A cell the car has not left yet, away from the car.
        for (int x = 1; x <= s.GameNSize; ++x)
            for (int y = 1; y <= s.GameNSize; ++y)
                if (s.BezoekCountArray[x][y] == 0 && (x != s.NewX || y != s.NewY)) {
                    PressCell(w, x, y, 20, 20);
                    return;
                }
        QFAIL("no free cell");
    };
    if (edit == QLatin1String("on run")) {
        PressCell(w, 2, 3, 20, 20);
    } else if (edit == QLatin1String("off run")) {
        pressFree();
    } else if (edit == QLatin1String("car cell")) {
        PressCell(w, s.NewX, s.NewY, 20, 20);
    } else if (edit == QLatin1String("twice")) {
        PressCell(w, 2, 3, 20, 20);
        for (int i = 0; i < 3; ++i)
            Click(w->B_Step);
        pressFree();
    } else if (edit == QLatin1String("timer")) {
        Click(w->B_Start);
        w->TimerTimer();
        w->TimerTimer();
        PressCell(w, 2, 3, 20, 20);
        QVERIFY(!w->B_StepBack->isEnabled());
        atEdit = RunText(w).section(QLatin1Char('\n'), 0, 2);
        for (int i = 0; i < 3; ++i)
            w->TimerTimer();
        Click(w->B_Start);
        QCOMPARE(w->Timer->enabled(), false);
        ticksAfterEdit = 3;
    } else if (edit == QLatin1String("pattern")) {
        Click(w->B_Opnieuw_P);
        Click(w->S_make_Chess);
    } else if (edit == QLatin1String("car")) {
        Click(w->B_Opnieuw_P);
        Click(w->S_Auto_Yellow_P);
        PressCell(w, 3, 2, 75, 10); // facing up
    }
    QCOMPARE(w.s().GameStatus == G24, false);

    // The run recorded forwards from the edit on.
    QStringList texts{RunText(w)};
    QList<QImage> pictures{w->PaintBox->image()};
    const int limit = stepsAfter < 0 ? 1000 : stepsAfter;
    for (int i = 0; i < limit && w.s().GameStatus != G24; ++i) {
        Click(w->B_Step);
        texts << RunText(w);
        pictures << w->PaintBox->image();
    }
    if (stepsAfter < 0)
        QCOMPARE(w.s().GameStatus, G24);

    // A run not yet begun at the edit is back at its start once its first
    // step is taken back, as "Opnieuw" shows the start: colouring (21).
    texts[0].replace(QRegularExpression(QStringLiteral("^N (\\d+) status 2[12] ")),
                     QStringLiteral("N \\1 status 21 "));
    for (qsizetype k = texts.size() - 1; k > 0; --k) {
        QVERIFY2(w->B_StepBack->isEnabled(), qPrintable(QStringLiteral("back to %1").arg(k - 1)));
        PressKey(w, Qt::Key_Left);
        // The status lines are those a step back shows; the edit showed none.
        if (k > 1)
            QCOMPARE(RunText(w), texts[k - 1]);
        else
            QCOMPARE(RunText(w).section(QLatin1Char('\n'), 0, 2),
                     texts[0].section(QLatin1Char('\n'), 0, 2));
        QVERIFY2(w->PaintBox->image() == pictures[k - 1],
                 qPrintable(QStringLiteral("picture back at %1").arg(k - 1)));
    }
    for (int i = 0; i < ticksAfterEdit; ++i) {
        QVERIFY(w->B_StepBack->isEnabled());
        PressKey(w, Qt::Key_Left);
    }
    if (!atEdit.isEmpty())
        QCOMPARE(RunText(w).section(QLatin1Char('\n'), 0, 2), atEdit);
    QVERIFY(!w->B_StepBack->isEnabled());
    const QString atFloor = RunText(w);
    PressKey(w, Qt::Key_Left);
    QCOMPARE(RunText(w), atFloor);
}

// Cells of value 2 (a loaded file may hold 0..4) always turn the car left and
// stay 2, so on a board of them the car circles for ever. "Naar einde" sees
// the run repeat and says that it never ends; a save then claims no length,
// until an edit or the restore makes the run one that may end.
void TestWindowPathSteps::endOfRunThatNeverEnds() {
    QTemporaryDir dir;
    Window w = PathWindow();
    for (auto& column : w.s().InitPixellArray)
        column.fill(2);
    w->B_Opnieuw_PClick();
    Click(w->B_End);
    QCOMPARE(w.s().GameStatus, G23);
    QVERIFY2(w.s().PC > 0 && w.s().PC <= 32, qPrintable(QString::number(w.s().PC)));
    QCOMPARE(w->L_Tekst->text(),
             QStringLiteral("De rit eindigt nooit: na %1 stappen is alles als 8 stappen eerder")
                 .arg(w.s().PC));
    QCOMPARE(RunText(w).section(QLatin1Char('\n'), -2), QStringLiteral("Start\nenabled 11111"));
    QVERIFY(!w->Timer->enabled());
    // The help text's repaint keeps the line.
    const QString said = w->L_Tekst->text();
    Click(w->B_HelpP);
    Click(w->B_HelpP);
    QCOMPARE(w->L_Tekst->text(), said);

    const auto savedLength = [&w, &dir] {
        w.fake->saveFile = dir.filePath(QStringLiteral("T2012auto4.txt"));
        QFile::remove(w.fake->saveFile);
        Click(w->B_Save);
        QFile f(w.fake->saveFile);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("not saved");
        return f.readAll().split('\n').value(7);
    };
    QCOMPARE(savedLength(),
             QByteArray("- Aantal stappen van de auto: de auto komt nooit aan de rand\r"));
    // The same run, followed either way, still never ends.
    Click(w->B_StepBack);
    Click(w->B_Step);
    Click(w->B_Step);
    QCOMPARE(savedLength(),
             QByteArray("- Aantal stappen van de auto: de auto komt nooit aan de rand\r"));
    // A press changes the board the car runs on.
    PressCell(w, 4, 4, 20, 20);
    QCOMPARE(savedLength(),
             QByteArray::number(w.s().PC) + QByteArray(" Aantal stappen van de auto\r"));
    Click(w->B_End);
    Click(w->B_Opnieuw_P);
    QCOMPARE(savedLength(), QByteArray("0 Aantal stappen van de auto\r"));
}

void TestWindowPathSteps::endOfLongRun_data() {
    QTest::addColumn<QString>("how"); // how the player ends it
    QTest::addRow("Stop") << QStringLiteral("stop");
    QTest::addRow("S") << QStringLiteral("S");
    QTest::addRow("Escape") << QStringLiteral("escape");
    QTest::addRow("board pressed") << QStringLiteral("press");
    QTest::addRow("Bewaren") << QStringLiteral("save");
    QTest::addRow("Help") << QStringLiteral("help");
    QTest::addRow("Opnieuw") << QStringLiteral("restore");
    QTest::addRow("Afmeting") << QStringLiteral("size");
    QTest::addRow("Hoofdmenu") << QStringLiteral("menu");
    QTest::addRow("window closed") << QStringLiteral("close");
}

// A car shut in a box of 2s five cells wide runs for ever without its state
// repeating soon. "Naar einde" goes on off the GUI thread: the window stays
// responsive, the count grows in the status line, Stap, Stap terug and Naar
// einde wait, and "Stop", S or Escape (or a press, a save, the help text)
// ends it where it got to, which the board then shows; "Opnieuw", a new size
// or the main menu drop it.
void TestWindowPathSteps::endOfLongRun() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    Window w = PathWindow();
    WalledBox(w, 5);
    const int32_t before = w.s().PC;
    Click(w->B_End);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));
    QCOMPARE(RunText(w).section(QLatin1Char('\n'), -1), QStringLiteral("enabled 00101"));
    QCOMPARE(w.s().PC, before); // the board shows the run as it was
    const QRegularExpression going(
        QStringLiteral("^Naar einde: (\\d+) stappen, nog niet aan de rand \\(Stop of Esc houdt "
                       "op\\)$"));
    QVERIFY2(going.match(w->L_Tekst->text()).hasMatch(), qPrintable(w->L_Tekst->text()));
    const int first = going.match(w->L_Tekst->text()).captured(1).toInt();
    QTRY_VERIFY(going.match(w->L_Tekst->text()).captured(1).toInt() > first);
    QVERIFY(w->B_Start->text() == QStringLiteral("Stop"));
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End})
        PressKey(w, key);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));
    QCOMPARE(w.s().PC, before);
    // Undo waits, as while the timer runs.
    const QString design = BoardText(w.s().InitPixellArray, LargeSize);
    QTest::keyClick(w.w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(BoardText(w.s().InitPixellArray, LargeSize), design);

    const bool kept = how != QLatin1String("restore") && how != QLatin1String("size") &&
                      how != QLatin1String("menu");
    if (how == QLatin1String("stop")) {
        Click(w->B_Start);
    } else if (how == QLatin1String("S")) {
        PressKey(w, Qt::Key_S);
    } else if (how == QLatin1String("escape")) {
        PressKey(w, Qt::Key_Escape);
    } else if (how == QLatin1String("press")) {
        PressCell(w, 1, 1, 5, 5);
    } else if (how == QLatin1String("save")) {
        // Before the dialog opens the status says that the count stopped, and where.
        QString shownAtDialog;
        int32_t pcAtDialog = -1;
        w.fake->whenSaveDialogOpens = [&] {
            shownAtDialog = w->L_Tekst->text();
            pcAtDialog = w.s().PC;
        };
        w.fake->saveFile = dir.filePath(QStringLiteral("T2012auto25.txt"));
        Click(w->B_Save);
        QCOMPARE(shownAtDialog,
                 QStringLiteral("Gestopt om te bewaren na %1 stappen: de auto is nog niet aan de "
                                "rand")
                     .arg(pcAtDialog));
        QCOMPARE(w->L_Tekst->text(), shownAtDialog);
    } else if (how == QLatin1String("help")) {
        Click(w->B_HelpP);
        QTRY_COMPARE(w->B_Start->text(), QStringLiteral("Start"));
        Click(w->B_HelpP);
    } else if (how == QLatin1String("restore")) {
        Click(w->B_Opnieuw_P);
    } else if (how == QLatin1String("size")) {
        w->SpinEdit->setValue(24);
    } else if (how == QLatin1String("menu")) {
        Click(w->B_Hoofdmenu1);
        Click(w->B_Naar_Pad);
    } else if (how == QLatin1String("close")) {
        // The run's thread ends with the window.
        w.w.reset();
        return;
    }
    QCOMPARE(w->B_Start->text(), QStringLiteral("Start"));
    const ProgramState& s = w.s();
    if (!kept) {
        QCOMPARE(s.GameStatus, G21);
        QCOMPARE(s.PC, 0);
        QCOMPARE(RunText(w).section(QLatin1Char('\n'), -1), QStringLiteral("enabled 10111"));
        return;
    }
    QCOMPARE(s.GameStatus, G23);
    QVERIFY2(s.PC > 1 << 21, qPrintable(QString::number(s.PC)));
    // Where it got to is a state of the run: steps back follow it exactly.
    if (how == QLatin1String("stop") || how == QLatin1String("S") ||
        how == QLatin1String("escape") || how == QLatin1String("help")) {
        QCOMPARE(
            w->L_Tekst->text(),
            QStringLiteral("Gestopt na %1 stappen: de auto is nog niet aan de rand").arg(s.PC));
        QCOMPARE(RunText(w).section(QLatin1Char('\n'), -1), QStringLiteral("enabled 11111"));
    }
    if (how == QLatin1String("save")) {
        QFile f(w.fake->saveFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().split('\n').value(28),
                 QByteArray::number(s.PC) + QByteArray(" Aantal stappen van de auto\r"));
    }
    // The board shows where the run got to, as a full repaint draws it.
    Window drawn = PathWindow();
    WalledBox(drawn, 5);
    drawn.s().PixellArray = s.PixellArray;
    drawn.s().BezoekCountArray = s.BezoekCountArray;
    drawn.s().PC = s.PC;
    drawn.s().NewX = s.NewX;
    drawn.s().NewY = s.NewY;
    drawn.s().NewO = s.NewO;
    drawn.s().GameStatus = G23;
    drawn->PaintBoxPaint();
    QVERIFY(SameBoardPicture(w, drawn));
    // Where it got to is a state of the run: it can be stepped back, unless a
    // press changed the board there.
    const int32_t at = s.PC;
    Click(w->B_StepBack);
    QCOMPARE(w.s().PC, how == QLatin1String("press") ? at : at - 1);
}

// A run that repeats only after some millions of moves is decided off the
// GUI thread, and then shown as one that never ends.
void TestWindowPathSteps::endOfLongRunThatRepeats() {
    Window w = PathWindow();
    WalledBox(w, 6);
    Click(w->B_End);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));
    QTRY_COMPARE_WITH_TIMEOUT(w->B_Start->text(), QStringLiteral("Start"), 30000);
    QCOMPARE(w.s().GameStatus, G23);
    QCOMPARE(w.s().PC, 4078167);
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("De rit eindigt nooit: na 4078167 stappen is alles "
                                                "als 1981016 stappen eerder"));
    QCOMPARE(RunText(w).section(QLatin1Char('\n'), -1), QStringLiteral("enabled 11111"));
}

// The long run at N = 25, taken back from its end step by step to its start.
void TestWindowPathSteps::wholeRunBackToItsStart() {
    Window w = PathWindow();
    LoadLongRun(w);
    const ProgramState start = w.s();
    const QImage startPicture = w->PaintBox->image();
    Click(w->B_End);
    QCOMPARE(w.s().PC, 10341);
    int presses = 0;
    while (w->B_StepBack->isEnabled() && presses < 20000) {
        w->B_StepBack->click();
        ++presses;
    }
    QCOMPARE(presses, 10342);
    QCOMPARE(BoardText(w.s().PixellArray, LargeSize + 1, 0),
             BoardText(start.PixellArray, LargeSize + 1, 0));
    QCOMPARE(BoardText(w.s().BezoekCountArray, LargeSize + 1, 0),
             BoardText(start.BezoekCountArray, LargeSize + 1, 0));
    QVERIFY(w->PaintBox->image() == startPicture);
}

void TestWindowPathSteps::buttonsInEachStatus_data() {
    // Enabled, in the order Stap, Stap terug, Start, Naar einde, Opnieuw.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("enabled");
    QTest::addRow("21 colouring") << QStringLiteral("restore") << G21 << QStringLiteral("10111");
    QTest::addRow("22 placing the car")
        << QStringLiteral("place") << G22 << QStringLiteral("10111");
    QTest::addRow("23 started and stopped, no step")
        << QStringLiteral("startStop") << G23 << QStringLiteral("10111");
    QTest::addRow("23 after a step") << QStringLiteral("step") << G23 << QStringLiteral("11111");
    QTest::addRow("23 timer running") << QStringLiteral("run") << G23 << QStringLiteral("10111");
    QTest::addRow("23 timer stopped after ticks")
        << QStringLiteral("runStop") << G23 << QStringLiteral("11111");
    QTest::addRow("24 at the edge") << QStringLiteral("end") << G24 << QStringLiteral("01001");
    QTest::addRow("24 on the first step")
        << QStringLiteral("edgeAtOnce") << G24 << QStringLiteral("01001");
}

void TestWindowPathSteps::buttonsInEachStatus() {
    QFETCH(QString, how);
    QFETCH(int, status);
    QFETCH(QString, enabled);
    Window w = PathWindow();
    if (how == QLatin1String("place")) {
        Click(w->S_Auto_Yellow_P);
    } else if (how == QLatin1String("startStop")) {
        Click(w->B_Start);
        Click(w->B_Start);
    } else if (how == QLatin1String("step")) {
        Click(w->B_Step);
    } else if (how == QLatin1String("run")) {
        Click(w->B_Start);
        w->TimerTimer();
    } else if (how == QLatin1String("runStop")) {
        Click(w->B_Start);
        w->TimerTimer();
        Click(w->B_Start);
    } else if (how == QLatin1String("end")) {
        Click(w->B_End);
    } else if (how == QLatin1String("edgeAtOnce")) {
        // A car on (1, 1) facing left on purple leaves the board at once:
        // the step that left it can still be taken back.
        Click(w->S_Auto_Yellow_P);
        PressCell(w, 1, 1, 140, 60);
        Click(w->B_Step);
        QCOMPARE(w.s().PC, 0);
    }
    QCOMPARE(w.s().GameStatus, status);
    QCOMPARE(RunText(w).section(QLatin1Char('\n'), -1), QStringLiteral("enabled ") + enabled);
}

// A run left running under the help text stops at the next tick; once the
// help is closed it can be stepped back.
void TestWindowPathSteps::runStoppedUnderHelp() {
    Window w = PathWindow();
    Click(w->B_Start);
    w->TimerTimer();
    Click(w->B_HelpP);
    w->TimerTimer();
    QVERIFY(!w->Timer->enabled());
    Click(w->B_HelpP);
    QCOMPARE(w.s().GameStatus, G23);
    QVERIFY(w->B_StepBack->isEnabled());
}

void TestWindowPathSteps::keysActAsButtons_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("focus");
    const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_Right, QStringLiteral("Stap")},
                                                {Qt::Key_Left, QStringLiteral("Stap terug")},
                                                {Qt::Key_End, QStringLiteral("Naar einde")},
                                                {Qt::Key_Home, QStringLiteral("Opnieuw")},
                                                {Qt::Key_S, QStringLiteral("Start")}};
    for (const auto& [key, button] : keys)
        for (const QString& focus : {QStringLiteral("none"), QStringLiteral("Stap"),
                                     QStringLiteral("speed"), QStringLiteral("Hoofdmenu")})
            QTest::addRow("%s, focus %s", qPrintable(button), qPrintable(focus))
                << int(key) << button << focus;
}

// Each key does what a click of its button does, wherever the focus is on the
// path screen, a speed button and Hoofdmenu included. The two windows have
// made three steps first, so that every button has something to do.
void TestWindowPathSteps::keysActAsButtons() {
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, focus);
    Window byKey = PathWindow();
    Window byClick = PathWindow();
    for (const Window* w : {&byKey, &byClick}) {
        RandomBoard(*w, 8, 8u);
        for (int i = 0; i < 3; ++i)
            Click((*w)->B_Step);
    }
    QRadioButton* normaal = static_cast<QRadioButton*>(byKey->RadioGroup1Items->button(1));
    byKey->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(byKey.w.get()));
    if (focus == QLatin1String("none") && QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    else if (focus == QLatin1String("Stap"))
        byKey->B_Step->setFocus();
    else if (focus == QLatin1String("speed"))
        normaal->setFocus();
    else
        byKey->B_Hoofdmenu1->setFocus();

    PressKey(byKey, Qt::Key(key));
    for (QPushButton* b : {byClick->B_Step, byClick->B_StepBack, byClick->B_End,
                           byClick->B_Opnieuw_P, byClick->B_Start})
        if (b->text() == button)
            Click(b);
    QCOMPARE(RunText(byKey), RunText(byClick));
    QVERIFY(SameBoardPicture(byKey, byClick));
    // The speed buttons keep their choice: the arrows step the car.
    QVERIFY(normaal->isChecked());
    QCOMPARE(byKey.s().GameStatus == G00, false);
}

// A key whose button is disabled does nothing: Right and S at the edge, Left
// while the timer runs, End at the edge.
void TestWindowPathSteps::keysIgnoredWhenButtonDisabled() {
    Window w = PathWindow();
    Click(w->B_End);
    const QString atEdge = RunText(w);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_S, Qt::Key_End})
        PressKey(w, key);
    QCOMPARE(RunText(w), atEdge);

    Click(w->B_Opnieuw_P);
    Click(w->B_Start);
    w->TimerTimer();
    w->TimerTimer();
    PressKey(w, Qt::Key_Left);
    QCOMPARE(w.s().PC, 2);
    QVERIFY(w->Timer->enabled());
    PressKey(w, Qt::Key_S); // Stop
    QVERIFY(!w->Timer->enabled());
    PressKey(w, Qt::Key_Left);
    QCOMPARE(w.s().PC, 1);
}

// Over the help text the keys do nothing; with the focus on the text they are
// the text's own.
void TestWindowPathSteps::keysIgnoredOverHelpText() {
    Window w = PathWindow();
    Click(w->B_Step);
    Click(w->B_Step);
    Click(w->B_HelpP);
    QCOMPARE(w.s().GameStatus, G05);
    const QString before = RunText(w);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_S})
        PressKey(w, key);
    QCOMPARE(RunText(w), before);
    QCOMPARE(w.s().GameStatus, G05);
    QVERIFY(w->Memo_C2_P->isVisible());

    w->Memo_C2_P->setFocus();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_S})
        PressKey(w, key);
    QCOMPARE(RunText(w), before);
    QCOMPARE(w.s().GameStatus, G05);
}

// While a dialog is open, the keys belong to it.
void TestWindowPathSteps::keysIgnoredUnderDialog() {
    Window w = PathWindow();
    Click(w->B_Step);
    const QString before = RunText(w);
    QDialog dialog(w.w.get());
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_S}) {
        PressKey(w, key);
        // Sent to the main window itself, as a stray event would be.
        QTest::keyClick(w.w.get(), key);
    }
    QCOMPARE(RunText(w), before);
    dialog.close();
}

void TestWindowPathSteps::sizeBoxKeepsKeysWhileTyping_data() {
    QTest::addColumn<QString>("how"); // how the size box got the focus
    QTest::addColumn<bool>("typing"); // the player is typing in it afterwards
    QTest::addRow("arrow clicked") << QStringLiteral("arrow") << false;
    QTest::addRow("arrow clicked twice") << QStringLiteral("arrow twice") << false;
    QTest::addRow("focus, nothing typed") << QStringLiteral("focus") << false;
    QTest::addRow("Up key") << QStringLiteral("up key") << false;
    QTest::addRow("digit typed") << QStringLiteral("type") << true;
    QTest::addRow("click in its text") << QStringLiteral("text click") << true;
    QTest::addRow("digit typed, Return") << QStringLiteral("type return") << false;
    QTest::addRow("digit typed, arrow clicked") << QStringLiteral("type arrow") << false;
    QTest::addRow("digit typed, board clicked") << QStringLiteral("type board") << false;
}

// The size box keeps the run keys only while the player types in it: there
// the arrows, Home and End move in its text and a letter is typing. Its
// arrows, Up and Down change N and leave the run keys to the run; a click on
// the board ends the typing and gives the keys back too.
void TestWindowPathSteps::sizeBoxKeepsKeysWhileTyping() {
    QFETCH(QString, how);
    QFETCH(bool, typing);
    Window w = PathWindow();
    QSpinBox* box = w->SpinEdit;
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_SpinBoxUp;
    const QPoint up = box->style()
                          ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box)
                          .center();
    QLineEdit* text = box->findChild<QLineEdit*>();
    QVERIFY(text);
    const auto typeDigit = [&] {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_7);
    };
    if (how == QLatin1String("arrow")) {
        QTest::mouseClick(box, Qt::LeftButton, {}, up);
    } else if (how == QLatin1String("arrow twice")) {
        QTest::mouseClick(box, Qt::LeftButton, {}, up);
        QTest::qWait(QApplication::doubleClickInterval() + 10);
        QTest::mouseClick(box, Qt::LeftButton, {}, up);
    } else if (how == QLatin1String("focus")) {
        box->setFocus();
    } else if (how == QLatin1String("up key")) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
    } else if (how == QLatin1String("type")) {
        typeDigit();
    } else if (how == QLatin1String("text click")) {
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
    } else if (how == QLatin1String("type return")) {
        typeDigit();
        QTest::keyClick(box, Qt::Key_Return);
    } else if (how == QLatin1String("type arrow")) {
        typeDigit();
        QTest::mouseClick(box, Qt::LeftButton, {}, up);
    } else if (how == QLatin1String("type board")) {
        typeDigit();
        Press(w, 5, 5);
    }
    QVERIFY(how == QLatin1String("type board") || box->hasFocus());
    const int n = w.s().GameNSize;
    QCOMPARE(n, box->value());
    const QString before = RunText(w);
    if (typing) {
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_S})
            PressKey(w, key);
        QCOMPARE(RunText(w), before);
        return;
    }
    PressKey(w, Qt::Key_Right);
    QCOMPARE(w.s().PC, 1);
    PressKey(w, Qt::Key_Right);
    PressKey(w, Qt::Key_Left);
    QCOMPARE(w.s().PC, 1);
    PressKey(w, Qt::Key_End);
    QCOMPARE(w.s().GameStatus, G24);
    PressKey(w, Qt::Key_Home);
    QCOMPARE(w.s().GameStatus, G21);
    PressKey(w, Qt::Key_S);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Stop"));
    PressKey(w, Qt::Key_S);
    QCOMPARE(w->B_Start->text(), QStringLiteral("Start"));
    QCOMPARE(w.s().GameNSize, n);
    QCOMPARE(box->value(), n);
}

// Off the path screen the keys are not the path's: on the game screen the
// level box takes End and Home as every list box does.
void TestWindowPathSteps::otherScreensKeepTheKeys() {
    Window w = PathWindow();
    Click(w->B_Step);
    Click(w->B_Hoofdmenu1);
    Click(w->B_Naar_Spel);
    w->CB_Niveau->setFocus();
    const int last = w->CB_Niveau->count() - 1;
    PressKey(w, Qt::Key_Home);
    QCOMPARE(w->CB_Niveau->currentIndex(), 0);
    PressKey(w, Qt::Key_End);
    QCOMPARE(w->CB_Niveau->currentIndex(), last);
    QCOMPARE(w.s().GameStatus, G10);
    QCOMPARE(w.s().PC, 1);
}

// Stepping both ways and going to the end change no design: nothing on the
// undo stack, and the window closes without a question.
void TestWindowPathSteps::followingRunIsNoDesignStep() {
    Window w = PathWindow();
    const int steps = w.stack().count();
    Click(w->B_Step);
    Click(w->B_StepBack);
    Click(w->B_End);
    Click(w->B_StepBack);
    PressKey(w, Qt::Key_Left);
    PressKey(w, Qt::Key_End);
    QCOMPARE(w.stack().count(), steps);
    QVERIFY(w->designHistory().isSaved());
    QVERIFY(w->close());
    QCOMPARE(w.fake->saveQuestions, QStringList());
}

// "Bewaren" writes the length shown, after steps back too.
void TestWindowPathSteps::saveAfterStepBack() {
    QTemporaryDir dir;
    Window w = PathWindow();
    for (int i = 0; i < 5; ++i)
        Click(w->B_Step);
    Click(w->B_StepBack);
    Click(w->B_StepBack);
    QCOMPARE(w->L_Tekst->text().left(14), QStringLiteral("Lengte pad: 3 "));
    w.fake->saveFile = dir.filePath(QStringLiteral("T2012auto4.txt"));
    Click(w->B_Save);
    QFile f(w.fake->saveFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QVERIFY(lines.size() > 7);
    QCOMPARE(lines[7], QByteArray("3 Aantal stappen van de auto\r"));
}

// Every control of the path panel lies inside it, at least 6 pixels from its
// edges and from the other controls. The picture buttons of the set-up stand
// side by side as one block of tiles; the block keeps the distance too.
void TestWindowPathSteps::controlsKeepTheirDistance() {
    Window w = PathWindow();
    const QRect panel = w->P_Path->rect().adjusted(6, 6, -6, -6);
    QList<QRect> blocks;
    QRect tiles;
    QRect carTiles;
    for (QWidget* c : w->P_Path->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isHidden())
            continue;
        if (qobject_cast<QToolButton*>(c)) {
            QRect& block = c->y() < w->S_Auto_Yellow_P->y() ? tiles : carTiles;
            block |= c->geometry();
            continue;
        }
        blocks << c->geometry();
    }
    blocks << tiles << carTiles;
    QCOMPARE(tiles, QRect(14, 8, 80, 120));
    QCOMPARE(carTiles, QRect(14, 134, 80, 40));
    for (const QRect& a : blocks) {
        QVERIFY2(panel.contains(a), qPrintable(QStringLiteral("%1,%2 %3x%4 near the edge")
                                                   .arg(a.x())
                                                   .arg(a.y())
                                                   .arg(a.width())
                                                   .arg(a.height())));
        for (const QRect& b : blocks)
            if (a != b && a.adjusted(-6, -6, 6, 6).intersects(b))
                QFAIL(qPrintable(QStringLiteral("%1,%2 and %3,%4 closer than 6 pixels")
                                     .arg(a.x())
                                     .arg(a.y())
                                     .arg(b.x())
                                     .arg(b.y())));
    }
    // The run buttons one below the other, each 80 x 25 with its caption whole.
    int y = 0;
    for (QPushButton* b : {w->B_Step, w->B_StepBack, w->B_Start, w->B_End, w->B_Opnieuw_P}) {
        QCOMPARE(b->size(), QSize(80, 25));
        QVERIFY(b->y() > y);
        y = b->y();
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 12 <= b->width(),
                 qPrintable(b->text()));
    }
}

void TestWindowPathSteps::hintsNameTheKeys() {
    Window w = PathWindow();
    QCOMPARE(w->B_Step->toolTip(),
             QStringLiteral("E\u00e9n stap vooruit\nToets: pijl naar rechts"));
    QCOMPARE(w->B_StepBack->toolTip(),
             QStringLiteral("E\u00e9n stap terug\nToets: pijl naar links"));
    QCOMPARE(w->B_End->toolTip(),
             QStringLiteral("Meteen naar het einde van de rit; een lange rit telt door tot Stop\n"
                            "Toets: End; stoppen met S of Esc"));
    QCOMPARE(w->B_Opnieuw_P->toolTip(), QStringLiteral("Terug naar de start\nToets: Home"));
    QCOMPARE(w->B_Start->toolTip(), QStringLiteral("De auto laten rijden of stilzetten\nToets: S"));
    QCOMPARE(w->B_StepBack->text(), QStringLiteral("Stap terug"));
    QCOMPARE(w->B_End->text(), QStringLiteral("Naar einde"));
}

QTEST_MAIN(TestWindowPathSteps)
#include "test_window_pathsteps.moc"
