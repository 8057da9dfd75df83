// Undo and redo of the path design in the real main window: each kind of
// design step, the keys in every status, a new step cutting the redo, and the
// question on closing with a design that was never saved.
#include "window/mainwindow.h"
#include "pathwindow.h"
#include "window/pathundo.h"
#include "base/startdata.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Compared word for word with the question the fake dialog records in closeQuestion, so a change
// to the program's wording has to be made here too.
const QString CloseQuestion =
    QStringLiteral("De startgegevens zijn niet bewaard. Wilt u ze eerst bewaren?");

// The key goes to the main window rather than the step to the stack, so the test also covers the
// shortcut and the status check behind it.
void Undo(const Window& w) {
    QTest::keyClick(w.w.get(), Qt::Key_Z, Qt::ControlModifier);
}

// Sends Ctrl+Shift+Z. Ctrl+Y, the other redo key, is sent by the tests themselves where it
// matters.
void Redo(const Window& w) {
    QTest::keyClick(w.w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// The design, with the whole start board and its ring, as text.
QString DesignText(const Window& w) {
    const ProgramState& s = w.s();
    // The size appears twice, from the state and from the spin box, so a restore that leaves the
    // box behind the design fails the comparison. Status, PC and the car's running position are
    // left out; ShownText covers those.
    return QStringLiteral("N %1 spin %2 C %3 start %4,%5,%6\n")
               .arg(s.GameNSize)
               .arg(w->SpinEdit->value())
               .arg(s.CelNSize)
               .arg(s.InitX)
               .arg(s.InitY)
               .arg(s.InitO) +
           BoardText(s.InitPixellArray, LargeSize + 1, 0);
}

// What the restore shows of a design: the board as the start board, no
// counts, the car at its start, and the status lines.
QString ShownText(const Window& w) {
    const ProgramState& s = w.s();
    const int n = s.GameNSize;
    // Stays true only if every count in the whole array is 0, including cells outside the current
    // board size.
    bool noCounts = true;
    for (const auto& column : s.BezoekCountArray)
        for (int32_t c : column)
            noCounts = noCounts && c == 0;
    // The board is reported as equal or different instead of written out, so two ShownText results
    // can match for different designs. Tests that need both compare DesignText as well.
    return QStringLiteral("status %1 PC %2 counts %3 new %4,%5,%6 board %7\n%8 | %9")
        .arg(s.GameStatus)
        .arg(s.PC)
        .arg(noCounts ? QStringLiteral("none") : QStringLiteral("some"))
        .arg(s.NewX)
        .arg(s.NewY)
        .arg(s.NewO)
        .arg(BoardText(s.PixellArray, n) == BoardText(s.InitPixellArray, n)
                 ? QStringLiteral("as start")
                 : QStringLiteral("differs"))
        .arg(w->L_Tekst->text(), w->L_Tekst1->text());
}

// Oldest step first. It runs to count() and not to index(), so steps that were undone but can
// still be redone are listed too.
QStringList StepTexts(const Window& w) {
    QStringList texts;
    for (int i = 0; i < w.stack().count(); ++i)
        texts << w.stack().text(i);
    return texts;
}

// Contents of a start data file as the program's own writer makes them. QByteArray copies the
// given number of bytes, so the result does not depend on the local string.
QByteArray EntryBytes(int n, const TLLArray& board, int x, int y, int o) {
    const std::string text = StartDataFileText(StartDataLines(n, board, x, y, o, 0));
    return QByteArray(text.data(), qsizetype(text.size()));
}

// False if the file cannot be opened or fewer bytes are taken than given. The file closes when f
// goes out of scope, so a caller can load it straight afterwards.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each private slot is a test, and a slot with the same name plus _data supplies its rows. Every
// test builds its own Window, so no steps, saved state or dialog answers pass from one test or row
// to the next.
class TestWindowUndo : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void pressAndPatternUndoneAndRedone_data();
    void pressAndPatternUndoneAndRedone();
    void carPlacedAndTurned();
    void sizeChangeUndone();
    void loadUndone();
    void newStepCutsRedo();
    void patternAfterUndo_data();
    void patternAfterUndo();
    void stepThatChangesNothing_data();
    void stepThatChangesNothing();
    void keysOutsideDesignDoNothing_data();
    void keysOutsideDesignDoNothing();
    void undoAfterRun_data();
    void undoAfterRun();
    void keysWithFocusInSizeBox();
    void hintsNameTheKeys();
    void closeQuestion_data();
    void closeQuestion();
};

// closeQuestion closes its main window. With Qt's default setting, closing the last window would
// ask the application to quit while rows are still to be run.
void TestWindowUndo::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

// Both redo shortcuts go through the same sequence, so they must give the same result.
void TestWindowUndo::pressAndPatternUndoneAndRedone_data() {
    QTest::addColumn<QKeyCombination>("redoKey");
    QTest::addRow("Ctrl+Shift+Z") << QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
    QTest::addRow("Ctrl+Y") << QKeyCombination(Qt::CTRL, Qt::Key_Y);
}

// Records text and picture after each of three steps, then goes back and forward through them and
// expects exactly those records again.
void TestWindowUndo::pressAndPatternUndoneAndRedone() {
    QFETCH(QKeyCombination, redoKey);
    Window w = PathWindow();
    Click(w->S_make_StripesV);
    Click(w->B_Opnieuw_P); // the first design as the restore shows it
    const QString first = DesignText(w);
    const QString firstShown = ShownText(w);
    // copy() gives the picture its own pixels, so later painting on the board cannot change what
    // was recorded.
    const QImage firstImage = w->PaintBox->image().copy();

    PressCell(w, 3, 2, 20, 20);
    const QString second = DesignText(w);
    // Without a real difference between the designs, the undo checks below would pass even if undo
    // did nothing.
    QVERIFY(second != first);
    Click(w->B_Opnieuw_P);
    const QImage secondImage = w->PaintBox->image().copy();
    Click(w->S_make_Random);
    const QString third = DesignText(w);
    const QImage thirdImage = w->PaintBox->image().copy();
    // Step texts count rows from the bottom and the code from the top: the press on row 2 of 4 is
    // named 4 + 1 - 2 = 3, hence (3,3).
    QCOMPARE(StepTexts(w), (QStringList{QStringLiteral("Verticale strepen"),
                                        QStringLiteral("Kleur van vakje (3,3) wisselen"),
                                        QStringLiteral("Willekeurig rood/paars")}));

    // A run in between is no design step, and undo ends it with the design.
    Click(w->B_Step);
    Click(w->B_Opnieuw_P);
    Undo(w);
    QCOMPARE(DesignText(w), second);
    QCOMPARE(w->PaintBox->image(), secondImage);
    Undo(w);
    QCOMPARE(DesignText(w), first);
    QCOMPARE(ShownText(w), firstShown);
    QCOMPARE(w->PaintBox->image(), firstImage);

    QTest::keyClick(w.w.get(), redoKey.key(), redoKey.keyboardModifiers());
    QCOMPARE(DesignText(w), second);
    QTest::keyClick(w.w.get(), redoKey.key(), redoKey.keyboardModifiers());
    QCOMPARE(DesignText(w), third); // the same random board, not a new one
    QCOMPARE(w->PaintBox->image(), thirdImage);
    // Still three steps with all of them done: neither the run, the undos nor the redos added one.
    QCOMPARE(w.stack().count(), 3);
    QCOMPARE(w.stack().index(), 3);
}

void TestWindowUndo::carPlacedAndTurned() {
    Window w = PathWindow();
    const QString start = DesignText(w);
    const QString startShown = ShownText(w);
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 3, 1, 75, 140); // bottom triangle: facing up
    PressCell(w, 3, 1, 10, 75);  // left-hand triangle: turned to the right
    // The car faces away from the side that was pressed. In a cell of 150 pixels, (75,140) lies at
    // the bottom and gives orientation 2, and (10,75) lies at the left and gives 3.
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(3, 1, 3));
    // The first press changes the cell and is named a move; the second stays in the same cell and
    // is named a turn. They are two steps, so one undo takes back only the turn.
    QCOMPARE(StepTexts(w), (QStringList{QStringLiteral("Auto naar (3,4) verplaatsen"),
                                        QStringLiteral("Auto draaien")}));

    Undo(w);
    QCOMPARE(std::tie(w.s().InitX, w.s().InitY, w.s().InitO), std::make_tuple(3, 1, 2));
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(3,4) : Orientatie 2"));
    QCOMPARE(w.s().GameStatus, G22); // still placing the car
    Undo(w);
    QCOMPARE(DesignText(w), start);
    QCOMPARE(w.s().GameStatus, G22);
    // Leaves car placing, because ShownText includes the status and startShown was recorded before
    // placing began.
    Click(w->S_Road_P);
    QCOMPARE(ShownText(w), startShown);
    // The ground colour is back where the car stood, so the undo also removed its drawing.
    QCOMPARE(Ground(w, 3, 1), Purple);
    // Cell (2,3) begins at pixel ((2 - 1) * 150, (3 - 1) * 150) = (150,300). This is the code's
    // row, counted from the top; the status line calls the same cell (2,2).
    QCOMPARE(Pixel(w, 150 + 30, 300 + 97), Yellow); // the car on (2, 3), facing right
}

void TestWindowUndo::sizeChangeUndone() {
    Window w = PathWindow();
    Click(w->S_make_Chess);
    const QString four = DesignText(w);
    const QImage fourImage = w->PaintBox->image().copy();
    w->SpinEdit->setValue(7);
    QCOMPARE(w.s().GameNSize, 7);
    // Seven cells of 85 pixels end at 595, so x = 597 falls in the strip beside the board. At size
    // 4 the same pixel lies inside the last column, which makes it a good probe for the redraw.
    QCOMPARE(Pixel(w, 597, 10), Silver);
    const QImage sevenImage = w->PaintBox->image().copy();
    QCOMPARE(w.stack().text(w.stack().count() - 1), QStringLiteral("Afmeting 7"));

    Undo(w);
    QCOMPARE(DesignText(w), four);
    QCOMPARE(w.s().CelNSize, 150);
    QCOMPARE(w.s().GameStatus, G21);
    // The board is drawn at the old size again, over the silver strip too.
    QCOMPARE(Ground(w, 1, 1), Purple);
    // On the chess board the cells whose x + y is even are purple here and the odd ones light red:
    // 1 + 1 and 4 + 4 are even, 2 + 1 is odd.
    QCOMPARE(Ground(w, 2, 1), LightRed);
    QCOMPARE(Ground(w, 4, 4), Purple);
    // The pixel now belongs to cell (4,1), an odd sum, so it is light red again instead of silver.
    QCOMPARE(Pixel(w, 597, 10), LightRed);
    QCOMPARE(w->PaintBox->image(), fourImage);
    // Setting the size box back recorded no step of its own.
    QCOMPARE(w.stack().count(), 2);
    // Index 1 of 2: the pattern is done and the size change waits to be redone. A step recorded
    // while the box was set back would have cut off that redo.
    QCOMPARE(w.stack().index(), 1);

    Redo(w);
    QCOMPARE(w.s().GameNSize, 7);
    QCOMPARE(w->SpinEdit->value(), 7);
    QCOMPARE(w.s().CelNSize, 85);
    QCOMPARE(w->PaintBox->image(), sevenImage);
    QCOMPARE(w.stack().count(), 2);
}

void TestWindowUndo::loadUndone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TLLArray board{};
    // A full row in row 2, with the car at (5,5) below. The file differs from the design made next
    // in size, board and car, so the undo has to restore all three.
    for (int x = 1; x <= 6; ++x)
        board[x][2] = 1;
    const QString path = dir.filePath(QStringLiteral("T2012auto6.txt"));
    QVERIFY(WriteAll(path, EntryBytes(6, board, 5, 5, 1)));

    Window w = PathWindow();
    w->SpinEdit->setValue(5);
    Click(w->S_make_StripesH);
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 4, 2, 60, 110);
    const QString before = DesignText(w);
    const QImage beforeImage = w->PaintBox->image().copy();

    w.fake->openFile = path;
    Click(w->B_Load);
    QCOMPARE(w.fake->errors, QStringList{});
    QCOMPARE(w.s().GameNSize, 6);
    const QString loaded = DesignText(w);
    // The size change inside the load is part of the load's step.
    QCOMPARE(StepTexts(w).last(), QStringLiteral("Ophalen van T2012auto6.txt"));
    // Size, stripes, car and load. A separate step for the size change from 5 to 6 would make it
    // five.
    QCOMPARE(w.stack().count(), 4);
    QVERIFY(w->designHistory().isSaved());

    Undo(w);
    QCOMPARE(DesignText(w), before);
    QCOMPARE(w->PaintBox->image(), beforeImage);
    // Being saved belongs to a position in the history: undoing the load leaves that position and
    // redoing it comes back to it.
    QVERIFY(!w->designHistory().isSaved());
    Redo(w);
    QCOMPARE(DesignText(w), loaded);
    QVERIFY(w->designHistory().isSaved());
}

void TestWindowUndo::newStepCutsRedo() {
    Window w = PathWindow();
    PressCell(w, 1, 1, 20, 20);
    PressCell(w, 2, 2, 20, 20);
    Undo(w);
    const QString afterUndo = DesignText(w);
    QVERIFY(w.stack().canRedo());
    Click(w->S_make_Red);
    QVERIFY(!w.stack().canRedo());
    QCOMPARE(StepTexts(w), (QStringList{QStringLiteral("Kleur van vakje (1,4) wisselen"),
                                        QStringLiteral("Gehele bord rood")}));
    const QString red = DesignText(w);
    // Nothing is left to redo, so the key must leave the red board alone.
    Redo(w);
    QCOMPARE(DesignText(w), red);
    Undo(w);
    QCOMPARE(DesignText(w), afterUndo);
    Undo(w);
    Undo(w); // on an empty stack: nothing
    // The first of these three undos took back the red board, the second the press on (1,1), and
    // the third found nothing.
    QCOMPARE(w.s().InitPixellArray[1][1], 0);
    QCOMPARE(w.stack().index(), 0);
}

void TestWindowUndo::patternAfterUndo_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addRow("Schaakbord") << QStringLiteral("chess");
    QTest::addRow("Horizontale strepen") << QStringLiteral("stripes across");
    QTest::addRow("Verticale strepen") << QStringLiteral("stripes down");
}

// The counter that alternates a pattern's phase is undone with the pattern: a
// pattern pressed after an undo gives what it gave the first time.
void TestWindowUndo::patternAfterUndo() {
    // The row names are only labels; this string chooses the button, and anything other than the
    // first two values means vertical stripes.
    QFETCH(QString, pattern);
    Window w = PathWindow();
    QToolButton* button = pattern == QLatin1String("chess")            ? w->S_make_Chess
                          : pattern == QLatin1String("stripes across") ? w->S_make_StripesH
                                                                       : w->S_make_StripesV;
    Click(button);
    const QString first = DesignText(w);
    Click(button);
    const QString second = DesignText(w);
    // Two presses in a row must give the two phases, or the checks below could not tell a counter
    // that was undone from one that was not.
    QVERIFY(second != first);

    Undo(w);
    QCOMPARE(DesignText(w), first);
    // The first phase is on the board, so this press must give the second. A counter left where
    // the second press put it would give the first phase again.
    Click(button);
    QCOMPARE(DesignText(w), second);
    // The new press replaced the undone step, so there are two steps and not three.
    QCOMPARE(w.stack().count(), 2);

    // Undone twice and redone, the counter follows as well.
    Undo(w);
    Undo(w);
    Redo(w);
    QCOMPARE(DesignText(w), first);
    Click(button);
    QCOMPARE(DesignText(w), second);
}

void TestWindowUndo::stepThatChangesNothing_data() {
    QTest::addColumn<QString>("step");
    QTest::addRow("purple on an all-purple board") << QStringLiteral("purple");
    QTest::addRow("loading the file just saved") << QStringLiteral("load");
}

// A design step that leaves the design as it was records no step and keeps
// the design saved.
void TestWindowUndo::stepThatChangesNothing() {
    QFETCH(QString, step);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    Window w = PathWindow();
    // The press makes the purple that follows a real change, since the board starts without
    // coloured cells. The step count and saved state are then taken from a design with some
    // history.
    PressCell(w, 2, 2, 20, 20);
    Click(w->S_make_Pink);
    w.fake->saveFile = path;
    Click(w->B_Save);
    QCOMPARE(w.fake->errors, QStringList{});
    QVERIFY(w->designHistory().isSaved());
    const int steps = w.stack().count();
    const QString design = DesignText(w);

    if (step == QLatin1String("purple")) {
        Click(w->S_make_Pink);
    } else {
        // The file holds exactly the current design, so loading it must not be counted as a
        // change.
        w.fake->openFile = path;
        Click(w->B_Load);
        QCOMPARE(w.fake->errors, QStringList{});
    }
    QCOMPARE(DesignText(w), design);
    QCOMPARE(w.stack().count(), steps);
    QVERIFY(w->designHistory().isSaved());
}

void TestWindowUndo::keysOutsideDesignDoNothing_data() {
    QTest::addColumn<QString>("where");
    QTest::addRow("run under way") << QStringLiteral("run");
    QTest::addRow("path help") << QStringLiteral("help");
    QTest::addRow("main menu") << QStringLiteral("menu");
    QTest::addRow("game") << QStringLiteral("game");
}

void TestWindowUndo::keysOutsideDesignDoNothing() {
    QFETCH(QString, where);
    Window w = PathWindow();
    PressCell(w, 1, 1, 20, 20);
    PressCell(w, 2, 2, 20, 20);
    Undo(w); // one step to undo and one to redo
    if (where == QLatin1String("run")) {
        Click(w->B_Start);
        // The tick is called by hand, so the run has made one step however fast the test goes.
        w->TimerTimer();
        w->Timer->setInterval(3600 * 1000); // no tick of its own during the test
    } else if (where == QLatin1String("help")) {
        Click(w->B_HelpP);
    } else if (where == QLatin1String("menu")) {
        Click(w->B_Hoofdmenu1);
    } else {
        Click(w->B_Hoofdmenu1);
        Click(w->B_Naar_Spel);
        w->TimerTimer(); // ends the set-up highlight
    }
    const QString design = DesignText(w);
    const int status = w.s().GameStatus;
    const int pc = w.s().PC;
    const bool running = w->Timer->enabled();
    const QImage image = w->PaintBox->image().copy();

    Undo(w);
    Redo(w);
    QTest::keyClick(w.w.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(DesignText(w), design);
    QCOMPARE(w.s().GameStatus, status);
    QCOMPARE(w.s().PC, pc);
    QCOMPARE(w->PaintBox->image(), image);
    // If all three keys worked, the index would go from 1 to 0, back to 1 and then to 2. The extra
    // Ctrl+Y keeps an undo and a redo from cancelling out unseen.
    QCOMPARE(w.stack().index(), 1);
    QCOMPARE(w->Timer->enabled(), running);
}

void TestWindowUndo::undoAfterRun_data() {
    QTest::addColumn<QPoint>("carPress"); // where in cell (1,1) the car is placed
    QTest::addColumn<QString>("run");
    // The column is an int, and a test row must stream exactly the column's type, hence the casts
    // of the status values.
    QTest::addColumn<int>("statusBefore");
    // Facing left: off the board at the first step.
    QTest::addRow("run ended") << QPoint(140, 60) << QStringLiteral("step") << int(G24);
    // Facing right: the car stays on the board and the run stands still.
    QTest::addRow("after one step") << QPoint(10, 75) << QStringLiteral("step") << int(G23);
    QTest::addRow("run stopped") << QPoint(10, 75) << QStringLiteral("start and stop") << int(G23);
}

// A run that stands still, ended or not, is undone as the ended one: the
// start comes back and the last design step is undone.
void TestWindowUndo::undoAfterRun() {
    QFETCH(QPoint, carPress);
    QFETCH(QString, run);
    QFETCH(int, statusBefore);
    Window w = PathWindow();
    const QString start = DesignText(w);
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 1, 1, carPress.x(), carPress.y());
    if (run == QLatin1String("step")) {
        Click(w->B_Step);
    } else {
        // The same button starts and stops: the first click starts the run, the tick makes one
        // step and the second click halts it.
        Click(w->B_Start);
        w->TimerTimer();
        Click(w->B_Start);
    }
    QCOMPARE(w.s().GameStatus, statusBefore);
    QVERIFY(!w->Timer->enabled());
    Undo(w);
    QCOMPARE(DesignText(w), start);
    // After a run the undo returns to G21, although the car was placed in G22. In
    // carPlacedAndTurned, with no run in between, the status stays G22.
    QCOMPARE(w.s().GameStatus, G21);
    QCOMPARE(w.s().PC, 0);
    QVERIFY(w->B_Step->isEnabled());
    QCOMPARE(w->B_Start->text(), QStringLiteral("Start"));
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
    // The starting car stands on row 3 from the top, shown as 4 + 1 - 3 = 2.
    QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(2,2) : Orientatie 3"));
    QVERIFY(w->S_make_Pink->isVisible());
    // Ending the run did not use up the placing step: it was undone once and can be redone.
    Redo(w);
    QCOMPARE(w.s().InitX, 1);
    QCOMPARE(w.s().InitY, 1);
}

void TestWindowUndo::keysWithFocusInSizeBox() {
    Window w = PathWindow();
    PressCell(w, 1, 1, 20, 20);
    // A spin box has a text field with an undo of its own for Ctrl+Z. With the focus there, the
    // keys must still reach the design history.
    w->SpinEdit->setFocus();
    QVERIFY(w->SpinEdit->hasFocus());
    QTest::keyClick(w->SpinEdit, Qt::Key_Up); // 4 to 5, a step
    QCOMPARE(w.s().GameNSize, 5);
    QCOMPARE(w.stack().count(), 2);
    QTest::keyClick(w->SpinEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.s().GameNSize, 4);
    QCOMPARE(w->SpinEdit->value(), 4);
    // The second undo goes past the size change to the press on (1,1), which shows that the first
    // one was a whole design step and not an edit of the text in the box.
    QTest::keyClick(w->SpinEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.s().InitPixellArray[1][1], 0);
    QTest::keyClick(w->SpinEdit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.s().InitPixellArray[1][1], 1);
    // Only the press was redone; the size step is still there to redo.
    QCOMPARE(w.stack().count(), 2);
}

void TestWindowUndo::hintsNameTheKeys() {
    Window w = PathWindow();
    const QList<QWidget*> controls = {w->S_make_Pink,  w->S_make_Red,      w->S_make_Random,
                                      w->S_make_Chess, w->S_make_StripesH, w->S_make_StripesV,
                                      w->SpinEdit};
    for (QWidget* c : controls) {
        QVERIFY2(
            c->toolTip().endsWith(QStringLiteral("\nCtrl+Z maakt ongedaan, Ctrl+Y doet opnieuw")),
            qPrintable(c->toolTip()));
        QVERIFY2(c->accessibleName().endsWith(
                     QStringLiteral(" Ctrl+Z maakt ongedaan, Ctrl+Y doet opnieuw")),
                 qPrintable(c->accessibleName()));
    }
    // The tool tip has a space before the line break, while the accessible name has a single space
    // in that place. The full texts pin down both forms, which the endings above do not.
    QCOMPARE(w->S_make_Pink->toolTip(),
             QStringLiteral("Gehele bord paars \nCtrl+Z maakt ongedaan, Ctrl+Y doet opnieuw"));
    QCOMPARE(w->S_make_Pink->accessibleName(),
             QStringLiteral("Gehele bord paars Ctrl+Z maakt ongedaan, Ctrl+Y doet opnieuw"));
    QCOMPARE(w->SpinEdit->accessibleName(),
             QStringLiteral("Afmeting van het bord Ctrl+Z maakt ongedaan, Ctrl+Y doet opnieuw"));
}

// before lists the actions to do first, separated by spaces. saveChosen says whether the save
// dialog yields a file name. saved only counts in rows where the question is asked and the window
// closes.
void TestWindowUndo::closeQuestion_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    const int save = int(SaveChoice::Save);
    const int discard = int(SaveChoice::Discard);
    const int cancel = int(SaveChoice::Cancel);
    // Rows that expect no question answer with cancel: if the question came after all, the window
    // would stay open and the row would fail.
    QTest::addRow("nothing changed") << "" << cancel << false << false << true << false;
    QTest::addRow("a run, no design step") << "run" << cancel << false << false << true << false;
    QTest::addRow("changed, Bewaren") << "press" << save << true << true << true << true;
    QTest::addRow("changed, Bewaren, save cancelled")
        << "press" << save << false << true << false << false;
    QTest::addRow("changed, Niet bewaren") << "press" << discard << false << true << true << false;
    QTest::addRow("changed, Annuleren") << "press" << cancel << false << true << false << false;
    QTest::addRow("changed and saved") << "press save" << cancel << true << false << true << true;
    // The second press leaves the saved position and the undo returns to it, so there is nothing
    // to ask. In the next row the undo goes to before the save, and the question does come.
    QTest::addRow("saved, changed, undone to the save")
        << "press save press undo" << cancel << true << false << true << true;
    QTest::addRow("undone past the save")
        << "press save undo" << cancel << true << true << false << true;
    QTest::addRow("loaded") << "load" << cancel << false << false << true << false;
}

void TestWindowUndo::closeQuestion() {
    QFETCH(QString, before);
    QFETCH(int, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("T2012auto4.txt"));
    const QString loadPath = dir.filePath(QStringLiteral("entry.txt"));
    QVERIFY(WriteAll(loadPath, EntryBytes(4, TLLArray{}, 1, 1, 2)));

    Window w = PathWindow();
    // Empty parts are skipped, so an empty string means no actions at all. Any word without a
    // branch of its own is treated as a save.
    for (const QString& action : before.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (action == QLatin1String("press")) {
            PressCell(w, 1, 1, 20, 20);
        } else if (action == QLatin1String("undo")) {
            Undo(w);
        } else if (action == QLatin1String("run")) {
            Click(w->B_Step);
            Click(w->B_Opnieuw_P);
        } else if (action == QLatin1String("load")) {
            // The pattern first makes an unsaved change, so the row shows that the load itself
            // makes the design count as saved.
            Click(w->S_make_Chess);
            w.fake->openFile = loadPath;
            Click(w->B_Load);
        } else {
            w.fake->saveFile = path;
            Click(w->B_Save);
            QVERIFY(QFile::exists(path));
            // Removed again, so that a file at this path after the exit can only have been written
            // by the answer to the question.
            QFile::remove(path);
        }
    }
    // An empty name stands for a save dialog that was cancelled.
    w.fake->saveFile = saveChosen ? path : QString();
    w.fake->saveChoice = SaveChoice(answer);
    Click(w->B_Hoofdmenu1);
    Click(w->B_Exit);
    // Compares the whole list, so a question asked twice fails as well.
    QCOMPARE(w.fake->saveQuestions, asked ? QStringList{CloseQuestion} : QStringList{});
    QCOMPARE(!w->isVisible(), closed);
    const bool wroteNow = answer == int(SaveChoice::Save) && asked && saveChosen;
    QCOMPARE(QFile::exists(path), wroteNow);
    // If the window closed without a question, the design must have been saved already. If it
    // closed after one, the row's saved value decides: true for Bewaren, false for Niet bewaren. A
    // window that stayed open must still be unsaved.
    QCOMPARE(w->designHistory().isSaved(), closed && (saved || !asked));

    // The window's close button (and Alt+F4) asks the same, through close().
    if (!closed) {
        // Rows that stay open have been asked once and are still unsaved, so this close asks a
        // second time, and discarding lets the window go.
        w.fake->saveChoice = SaveChoice::Discard;
        QVERIFY(w->close());
        QCOMPARE(w.fake->saveQuestions.size(), 2);
        QVERIFY(!w->isVisible());
    }
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output has to be included below it.
QTEST_MAIN(TestWindowUndo)
#include "test_window_undo.moc"
