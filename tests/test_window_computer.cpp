// The computer player and the tip in the real window on the offscreen
// platform: the computer's move after a human move, undo against the
// computer, the tip's text, searches that must not answer for another
// position, the program playing itself, and the level kept between runs.
// The pause before a computer move is ended by calling its handler.
#include "window/mainwindow.h"
#include "fakedialogs.h"
#include "game/gamerule.h"
#include "game/gamesearch.h"
#include "game/gamesetup.h"
#include "game/gametip.h"
#include "window/searchworker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const QString RedToMove = QStringLiteral("Speler Rood is aan zet");
const QString YellowToMove = QStringLiteral("Speler Geel is aan zet");
const QString YellowWon = QStringLiteral("Het spel is beeindigd, Speler Geel heeft gewonnen!");
const QString Thinking = QStringLiteral("Tip: even rekenen...");

void Click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

// Which of the controls a player uses during play are enabled, e.g.
// "straight curved back - tip" (a "-" for each disabled one).
QString EnabledButtons(const TF_Telm2012& w) {
    const std::pair<QWidget*, const char*> buttons[] = {{w.S_Straight, "straight"},
                                                        {w.S_Curved, "curved"},
                                                        {w.S_Back, "back"},
                                                        {w.S_Forward, "forward"},
                                                        {w.B_Tip, "tip"}};
    QStringList out;
    for (const auto& [b, name] : buttons)
        out << (b->isEnabled() ? QString::fromLatin1(name) : QStringLiteral("-"));
    return out.join(QLatin1Char(' '));
}

// A snapshot in which Red has entered every cell but (1, 1) and stands on
// (2, 1) facing left: straight on wins, a turn (right, on green) leaves the board.
TRAutoGame RedWinsInOne() {
    TRAutoGame g = StartSnapshot();
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            g.BezoekAArray(x, y) = (x == 1 && y == 1) ? 0 : 1;
    g.CountA = 15;
    g.AutoAX = 2;
    g.AutoAY = 1;
    g.AutoAO = 1;
    g.AutoBX = 4;
    g.AutoBY = 4;
    g.AutoBO = 2;
    return g;
}

// Red in the top-left corner facing left on green: straight on and the right
// turn (up) both leave the board.
TRAutoGame RedLosesInOne() {
    TRAutoGame g = StartSnapshot();
    g.AutoAX = 1;
    g.AutoAY = 1;
    g.AutoAO = 1;
    g.AutoBX = 4;
    g.AutoBY = 4;
    g.AutoBO = 2;
    return g;
}

// The kind of move that led from `before` to `after`, or 0 if neither did.
int MoveBetween(const TRAutoGame& before, const TRAutoGame& after, Player mover) {
    for (int kind : {_Straight, _Curved})
        if (ApplyMove(before, mover, kind).next == after)
            return kind;
    return 0;
}

// A search the test holds open: it waits until it is cancelled or released,
// then claims a result no position here has, so a stale answer would show.
struct HeldSearch {
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> returned{false};
    std::atomic<int> strength{-1};

    GameSearchWorker::SearchFunction function() {
        return [this](const SearchRequest& r, const std::atomic<bool>& cancel) {
            started = true;
            strength = static_cast<int>(r.strength);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!release && !cancel && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawCancel = cancel.load();
            SearchAnswer a;
            a.analysis.value = {GameOutcome::RedWins, 3};
            a.analysis.best = _Curved;
            a.move = _Curved;
            returned = true;
            return a;
        };
    }
};

// The computer's choice made predictable: the first move that does not lose,
// a turn before straight on, so the tests do not depend on the solver.
SearchAnswer FirstSafeMove(const SearchRequest& r, const std::atomic<bool>&) {
    SearchAnswer a;
    a.move = ApplyMove(r.position, r.toMove, _Curved).loses ? _Straight : _Curved;
    return a;
}

// The width a control needs to show its whole text. A check box needs its
// mark, the gap and the text; its size hint adds a margin that it may lose.
int NeededWidth(QWidget* w) {
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
               box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) +
               box->fontMetrics().horizontalAdvance(box->text());
    return w->sizeHint().width();
}

QString Describe(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().isEmpty() ? b->accessibleName() : b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return w->accessibleName();
}

} // namespace

class TestWindowComputer : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void layoutStaysInPanel_data();
    void layoutStaysInPanel();

    void computerPlaysYellow_data();
    void computerPlaysYellow();
    void computerPlaysRedFromTheStart();
    void computerAvoidsLosingAtOnce_data();
    void computerAvoidsLosingAtOnce();
    void uncheckingHandsTheTurnBack();
    void helpPausesComputer();
    void noMoveWhileQuestionOpen();
    void undoAgainstComputer_data();
    void undoAgainstComputer();
    void redoReplaysComputerAnswer();
    void programPlaysItself();
    void oneComputerWaitsWhileLookingBack();
    void twoComputersWaitWhileLookingBack();
    void twoComputersWaitAfterTheEnd();

    void tipText_data();
    void tipText();
    void tipInWindow_data();
    void tipInWindow();
    void tipForKnownPositions_data();
    void tipForKnownPositions();
    void staleTipNeverShown_data();
    void staleTipNeverShown();
    void computerMoveDroppedWhenScreenLeft();
    void closingDuringSearch();
    void cancelledQuestionGetsNoAnswer_data();
    void cancelledQuestionGetsNoAnswer();

    void niveauRemembered();

  private:
    TF_Telm2012& w() { return *m_window; }
    ProgramState& s() { return m_window->state(); }
    void startPlay();
    // The computer plays yellow (its first safe move); red has turned once.
    void redMovedAgainstComputer();
    void waitForSearches();
    // Ends the pause and waits for the computer's search: the computer's move
    // is then made, if it is the computer's turn.
    void letComputerMove();
    // Shows `g` as snapshot `gc` of a game under way, its player to move.
    void putPosition(const TRAutoGame& g, int gc = 0);

    // Made before the window and gone after it, so no search outlives it.
    std::unique_ptr<HeldSearch> m_held;
    std::unique_ptr<TF_Telm2012> m_window;
};

void TestWindowComputer::initTestCase() {
    // Settings go to a test folder, never to the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestWindowComputer::init() {
    QSettings(TF_Telm2012::SettingsOrganization(), QCoreApplication::applicationName()).clear();
    m_held = std::make_unique<HeldSearch>();
    m_window = std::make_unique<TF_Telm2012>(std::make_unique<FakeDialogs>());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    Click(w().B_Naar_Spel);
    w().TimerTimer();
}

void TestWindowComputer::cleanup() {
    m_window.reset();
    m_held.reset();
}

void TestWindowComputer::startPlay() {
    Click(w().B_Spel);
    QCOMPARE(s().GameStatus, G15);
}

void TestWindowComputer::redMovedAgainstComputer() {
    w().gameSearch().setSearchFunction(FirstSafeMove);
    Click(w().C_ComputerGeel);
    startPlay();
    Click(w().S_Curved);
}

void TestWindowComputer::waitForSearches() {
    QTRY_VERIFY(w().gameSearch().idle());
    QCoreApplication::processEvents();
}

void TestWindowComputer::letComputerMove() {
    w().ComputerTimerTimer();
    waitForSearches();
}

void TestWindowComputer::putPosition(const TRAutoGame& g, int gc) {
    startPlay();
    for (int i = 0; i <= gc; ++i)
        s().AGA[i] = g;
    s().GC = gc;
    s().GCMax = gc;
    s().GameStatus = TurnStatusOfIndex(gc);
    w().PaintBoxPaint();
}

void TestWindowComputer::layoutStaysInPanel_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("playing");
    QTest::addRow("game set-up") << QStringLiteral("P_Game") << false;
    QTest::addRow("game play") << QStringLiteral("P_Game") << true;
    QTest::addRow("path") << QStringLiteral("P_Path") << false;
    QTest::addRow("main menu") << QStringLiteral("P_Main") << false;
}

void TestWindowComputer::layoutStaysInPanel() {
    QFETCH(QString, panel);
    QFETCH(bool, playing);
    if (playing)
        startPlay();
    QFrame* const p = panel == QLatin1String("P_Game")   ? w().P_Game
                      : panel == QLatin1String("P_Path") ? w().P_Path
                                                         : w().P_Main;
    // Every control keeps 6 pixels of room from the panel's frame and from
    // every other control shown with it.
    constexpr int Room = 6;
    const QRect inside = p->contentsRect().adjusted(Room, Room, -Room, -Room);
    QCOMPARE(p->contentsRect(), p->rect().adjusted(1, 1, -1, -1));
    QList<QWidget*> shown;
    for (QWidget* c : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(p))
            shown << c;
    for (QWidget* c : shown) {
        QVERIFY2(inside.contains(c->geometry()), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                .arg(Describe(c))
                                                                .arg(c->x())
                                                                .arg(c->y())
                                                                .arg(c->width())
                                                                .arg(c->height())));
        for (QWidget* d : shown) {
            // The path panel's pattern buttons form one block of pictures.
            if (c == d ||
                (p == w().P_Path && qobject_cast<QToolButton*>(c) && qobject_cast<QToolButton*>(d)))
                continue;
            const QRect a = c->geometry();
            const QRect b = d->geometry();
            // The empty rows or columns between the two, whichever way they lie apart.
            const int across = std::max(b.left() - a.right(), a.left() - b.right()) - 1;
            const int down = std::max(b.top() - a.bottom(), a.top() - b.bottom()) - 1;
            if (std::max(across, down) < Room)
                QFAIL(qPrintable(QStringLiteral("%1 is %2 px from %3")
                                     .arg(Describe(c))
                                     .arg(std::max(across, down))
                                     .arg(Describe(d))));
        }
    }
    // The new controls show their whole text.
    for (QWidget* c :
         std::initializer_list<QWidget*>{w().L_Computer, w().C_ComputerRood, w().C_ComputerGeel,
                                         w().L_Niveau, w().CB_Niveau, w().B_Tip})
        QVERIFY2(NeededWidth(c) <= c->width(), qPrintable(QStringLiteral("%1: %2 > %3")
                                                              .arg(Describe(c))
                                                              .arg(NeededWidth(c))
                                                              .arg(c->width())));
    QCOMPARE(w().B_Tip->size(), w().B_Bezocht->size());
}

void TestWindowComputer::computerPlaysYellow_data() {
    QTest::addColumn<bool>("pauseFirst");
    QTest::addRow("pause over before the answer") << true;
    QTest::addRow("answer before the pause is over") << false;
}

void TestWindowComputer::computerPlaysYellow() {
    QFETCH(bool, pauseFirst);
    Click(w().C_ComputerGeel);
    startPlay();
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - - tip"));
    Click(w().S_Curved); // Red turns right on green: (1,4) to (1,3)
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - -"));
    QVERIFY(w().ComputerTimer->isActive());
    QCOMPARE(w().ComputerTimer->interval(), 400);
    // The test ends the pause itself, however long the search takes.
    w().ComputerTimer->stop();
    if (pauseFirst) {
        w().ComputerTimerTimer();
        QCOMPARE(s().GC, 1); // the search has not answered yet
    }
    waitForSearches();
    if (!pauseFirst) {
        QCOMPARE(s().GC, 1); // the move waits for the end of the pause
        w().ComputerTimerTimer();
    }
    QCOMPARE(s().GC, 2);
    QVERIFY(MoveBetween(s().AGA[1], s().AGA[2], Player::Yellow) != 0);
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back - tip"));
    QVERIFY(!w().ComputerTimer->isActive());
}

void TestWindowComputer::computerPlaysRedFromTheStart() {
    w().gameSearch().setSearchFunction(FirstSafeMove);
    Click(w().C_ComputerRood);
    startPlay();
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - - - -"));
    letComputerMove();
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - - tip"));
}

void TestWindowComputer::computerAvoidsLosingAtOnce_data() {
    QTest::addColumn<QString>("niveau");
    for (const char* niveau : {"beginner", "gevorderd", "perfect"})
        QTest::addRow("%s", niveau) << QString::fromLatin1(niveau);
}

// At the start Red's straight move leaves the board; the real solver at every
// level turns instead.
void TestWindowComputer::computerAvoidsLosingAtOnce() {
    QFETCH(QString, niveau);
    w().CB_Niveau->setCurrentText(niveau);
    Click(w().C_ComputerRood);
    startPlay();
    letComputerMove();
    QCOMPARE(s().GC, 1);
    QCOMPARE(MoveBetween(s().AGA[0], s().AGA[1], Player::Red), _Curved);
    QCOMPARE(s().GameStatus, G16);
}

void TestWindowComputer::uncheckingHandsTheTurnBack() {
    Click(w().C_ComputerRood);
    startPlay();
    QVERIFY(w().ComputerTimer->isActive());
    Click(w().C_ComputerRood);
    QVERIFY(!w().ComputerTimer->isActive());
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - - tip"));
    letComputerMove();
    QCOMPARE(s().GC, 0);
}

// The help text over the board stops the computer until it is closed, also
// when it is closed by a press on the text itself.
void TestWindowComputer::helpPausesComputer() {
    redMovedAgainstComputer();
    Click(w().B_HelpG);
    QCOMPARE(s().GameStatus, G04);
    QVERIFY(!w().ComputerTimer->isActive());
    letComputerMove();
    QCOMPARE(s().GC, 1);
    QTest::mousePress(w().Memo_C3_G->viewport(), Qt::LeftButton);
    QCOMPARE(s().GameStatus, G16);
    QTRY_VERIFY(w().ComputerTimer->isActive());
    letComputerMove();
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GameStatus, G15);
}

void TestWindowComputer::noMoveWhileQuestionOpen() {
    redMovedAgainstComputer();
    QDialog question(m_window.get());
    question.setModal(true);
    question.show();
    letComputerMove();
    QCOMPARE(s().GC, 1);
    QVERIFY(w().ComputerTimer->isActive());
    question.hide();
    letComputerMove();
    QCOMPARE(s().GC, 2);
}

void TestWindowComputer::undoAgainstComputer_data() {
    QTest::addColumn<QString>("game");
    QTest::addColumn<int>("gcAfter");
    QTest::addColumn<int>("statusAfter");
    QTest::addColumn<QString>("buttonsAfter");
    // Red is the human, Yellow the computer, unless the row says otherwise.
    QTest::addRow("after the computer's answer")
        << "red, computer" << 0 << G15 << "straight curved - forward tip";
    QTest::addRow("before the computer's answer")
        << "red" << 0 << G15 << "straight curved - forward tip";
    // The losing move can be played again with a step forward.
    QTest::addRow("after the human lost") << "lose" << 0 << G15 << "straight curved - forward tip";
    QTest::addRow("from the visited view")
        << "red, computer, visited" << 0 << G15 << "straight curved - forward tip";
    QTest::addRow("human plays Yellow: back to its own turn")
        << "yellow: computer, yellow, computer" << 1 << G16 << "straight curved - forward tip";
}

void TestWindowComputer::undoAgainstComputer() {
    w().gameSearch().setSearchFunction(FirstSafeMove);
    QFETCH(QString, game);
    QFETCH(int, gcAfter);
    QFETCH(int, statusAfter);
    QFETCH(QString, buttonsAfter);
    const bool humanYellow = game.startsWith(QStringLiteral("yellow"));
    Click(humanYellow ? w().C_ComputerRood : w().C_ComputerGeel);
    startPlay();
    if (humanYellow) {
        letComputerMove();
        QCOMPARE(s().GameStatus, G16);
        QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - - tip")); // nothing to undo
        Click(w().S_Straight);
        letComputerMove();
        QCOMPARE(s().GC, 3);
    } else if (game == QStringLiteral("lose")) {
        Click(w().S_Straight); // Red drives off the board at once
        QCOMPARE(s().GameStatus, G17);
        QCOMPARE(w().L_Tekst->text(), YellowWon);
    } else {
        Click(w().S_Curved);
        if (game.contains(QStringLiteral("computer")))
            letComputerMove();
        if (game.contains(QStringLiteral("visited")))
            Click(w().B_Bezocht);
    }
    Click(w().S_Back);
    QCOMPARE(s().GC, gcAfter);
    QCOMPARE(s().GameStatus, statusAfter);
    QCOMPARE(EnabledButtons(w()), buttonsAfter);
    // The computer, whose move was taken back, does not move again.
    letComputerMove();
    QCOMPARE(s().GC, gcAfter);
}

void TestWindowComputer::redoReplaysComputerAnswer() {
    redMovedAgainstComputer();
    letComputerMove();
    const TRAutoGame answered = s().AGA[2];
    Click(w().S_Back);
    QCOMPARE(s().GC, 0);
    Click(w().S_Forward);
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GCMax, 2);
    QCOMPARE(s().GameStatus, G15);
    QVERIFY(s().AGA[2] == answered);
    QVERIFY(!w().ComputerTimer->isActive());
}

void TestWindowComputer::programPlaysItself() {
    w().gameSearch().setSearchFunction(FirstSafeMove);
    Click(w().C_ComputerRood);
    Click(w().C_ComputerGeel);
    startPlay();
    QCOMPARE(w().ComputerTimer->interval(), 600);
    for (int move = 1; move <= 6 && (s().GameStatus == G15 || s().GameStatus == G16); ++move) {
        const int32_t before = s().GameStatus;
        QCOMPARE(EnabledButtons(w()).left(4), QStringLiteral("- - "));
        letComputerMove();
        QCOMPARE(s().GC, move);
        QVERIFY(MoveBetween(s().AGA[move - 1], s().AGA[move], MoverOf(before)) != 0 ||
                s().GameStatus == before + 2);
    }
}

// ◀ and ▶ are for looking and taking back: a position where the computer is
// to move, reached through the history, waits until the player lets the
// computer play on with ▶ at the end of the history, or with a move of its own.
void TestWindowComputer::oneComputerWaitsWhileLookingBack() {
    redMovedAgainstComputer(); // the computer, Yellow, is to move at GC 1
    Click(w().S_Back);         // before it answered
    QCOMPARE(s().GC, 0);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - forward tip"));
    Click(w().S_Forward);
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G16);
    QVERIFY(!w().ComputerTimer->isActive());
    letComputerMove();
    QCOMPARE(s().GC, 1);
    QCOMPARE(w().L_Tekst->text(),
             YellowToMove +
                 QStringLiteral("; de computer wacht: klik \u25B6 en hij speelt verder"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back forward -"));
    QCOMPARE(w().S_Forward->toolTip(), QStringLiteral("Laat de computer verder spelen"));
    QCOMPARE(w().S_Forward->accessibleName(), QStringLiteral("Laat de computer verder spelen"));

    Click(w().S_Forward);
    QCOMPARE(s().GC, 1);
    QVERIFY(w().ComputerTimer->isActive());
    letComputerMove();
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back - tip"));
    QCOMPARE(w().S_Forward->accessibleName(), QStringLiteral("Een zet vooruit"));
    QVERIFY2(w().S_Forward->toolTip().startsWith(QStringLiteral("Een zet vooruit\n")),
             qPrintable(w().S_Forward->toolTip()));

    // Back to the player's own turn, and a move of its own: the computer answers.
    Click(w().S_Back);
    QCOMPARE(s().GC, 0);
    Click(w().S_Curved);
    QCOMPARE(s().GC, 1);
    letComputerMove();
    QCOMPARE(s().GC, 2);
}

void TestWindowComputer::twoComputersWaitWhileLookingBack() {
    w().gameSearch().setSearchFunction(FirstSafeMove);
    Click(w().C_ComputerRood);
    Click(w().C_ComputerGeel);
    startPlay();
    for (int move = 1; move <= 3; ++move)
        letComputerMove();
    QCOMPARE(s().GC, 3);
    const TRAutoGame third = s().AGA[3];

    Click(w().S_Back);
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GameStatus, G15);
    letComputerMove();
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GCMax, 3);
    QCOMPARE(w().L_Tekst->text(),
             RedToMove + QStringLiteral("; de computer wacht: vink Rood uit en weer aan en hij "
                                        "speelt vanaf hier"));
    Click(w().S_Forward); // only a step
    QCOMPARE(s().GC, 3);
    letComputerMove();
    QCOMPARE(s().GC, 3);
    QVERIFY(s().AGA[3] == third);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back forward -"));

    Click(w().S_Forward); // at the end of the history: play on
    letComputerMove();
    QCOMPARE(s().GC, 4);
    letComputerMove();
    QCOMPARE(s().GC, 5);

    // From the middle of the history: the box ticked again.
    Click(w().S_Back);
    Click(w().S_Back);
    Click(w().S_Back);
    QCOMPARE(s().GC, 2);
    letComputerMove();
    QCOMPARE(s().GC, 2);
    Click(w().C_ComputerRood);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    Click(w().C_ComputerRood);
    letComputerMove();
    QCOMPARE(s().GC, 3);
    QCOMPARE(s().GCMax, 3);
    letComputerMove();
    QCOMPARE(s().GC, 4);
}

// After the end of a game the computer lets it be looked at: ◀ gives it no move.
void TestWindowComputer::twoComputersWaitAfterTheEnd() {
    w().gameSearch().setSearchFunction(FirstSafeMove);
    putPosition(RedWinsInOne());
    Click(w().C_ComputerRood);
    Click(w().C_ComputerGeel);
    letComputerMove();
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G19);
    const QString ended = w().L_Tekst->text();

    for (int round = 0; round < 2; ++round) {
        Click(w().S_Back);
        QCOMPARE(s().GC, 0);
        QCOMPARE(s().GameStatus, G15);
        letComputerMove();
        QCOMPARE(s().GC, 0);
        QCOMPARE(s().GCMax, 1);
        QCOMPARE(EnabledButtons(w()), QStringLiteral("- - - forward -"));
        Click(w().S_Forward);
        QCOMPARE(s().GC, 1);
        QCOMPARE(s().GameStatus, G19);
        QCOMPARE(w().L_Tekst->text(), ended);
        QCOMPARE(w().S_Forward->isEnabled(), false);
        letComputerMove();
        QCOMPARE(s().GC, 1);
    }
}

void TestWindowComputer::tipText_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("straightMoves");
    QTest::addColumn<int>("turnMoves");
    QTest::addColumn<int>("best");
    QTest::addColumn<bool>("redToMove");
    QTest::addColumn<QString>("text");
    const int red = int(GameOutcome::RedWins);
    const int yellow = int(GameOutcome::YellowWins);
    const int open = int(GameOutcome::Undecided);
    QTest::addRow("mover wins") << red << 7 << 5 << _Curved << true
                                << "Tip: Rood wint in 5 zetten met Afslaan";
    QTest::addRow("mover wins in one")
        << yellow << 1 << 1 << _Straight << false << "Tip: Geel wint in 1 zet met Rechtuit";
    QTest::addRow("mover loses")
        << yellow << 4 << 2 << _Straight << true
        << "Tip: Geel wint in 4 zetten, wat Rood ook doet; Rechtuit houdt het langst stand";
    // Neither move holds out longer, so none is named; a loss at once is told
    // from the side of the player who makes it.
    QTest::addRow("both moves lose in one, Yellow to move")
        << red << 1 << 1 << _Straight << false << "Tip: Geel verliest met elke zet";
    QTest::addRow("both moves lose in one, Red to move")
        << yellow << 1 << 1 << _Curved << true << "Tip: Rood verliest met elke zet";
    QTest::addRow("both moves lose equally slowly")
        << yellow << 6 << 6 << _Curved << true << "Tip: Geel wint in 6 zetten, wat Rood ook doet";
    QTest::addRow("undecided") << open << 0 << 0 << _Curved << false
                               << "Tip: binnen bereik nog niet beslist; probeer Afslaan";
}

void TestWindowComputer::tipText() {
    QFETCH(int, outcome);
    QFETCH(int, straightMoves);
    QFETCH(int, turnMoves);
    QFETCH(int, best);
    QFETCH(bool, redToMove);
    QFETCH(QString, text);
    const GameOutcome o = GameOutcome(outcome);
    GameAnalysis a;
    a.straight = {o, o == GameOutcome::Undecided ? 0 : straightMoves};
    a.turn = {o, o == GameOutcome::Undecided ? 0 : turnMoves};
    a.best = best;
    a.value = best == _Straight ? a.straight : a.turn;
    QCOMPARE(QString::fromStdString(TipText(a, redToMove ? Player::Red : Player::Yellow, 0)), text);
}

void TestWindowComputer::tipInWindow_data() {
    QTest::addColumn<int>("movesFirst");
    QTest::addRow("Red to move") << 0;
    QTest::addRow("Yellow to move") << 1;
}

// The window shows what the solver says of the position shown.
void TestWindowComputer::tipInWindow() {
    QFETCH(int, movesFirst);
    startPlay();
    for (int i = 0; i < movesFirst; ++i)
        Click(w().S_Curved);
    GameSolver solver;
    const Player mover = MoverOf(s().GameStatus);
    const QString expected = QString::fromStdString(
        TipText(solver.Analyse(s().AGA[s().GC], mover, s().GC), mover, s().GC));
    Click(w().B_Tip);
    QCOMPARE(w().L_Tekst->text(), Thinking);
    waitForSearches();
    QCOMPARE(w().L_Tekst->text(), expected);
}

void TestWindowComputer::tipForKnownPositions_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("gc");
    QTest::addColumn<QString>("text");
    QTest::addRow("start set-up") << 0 << 0 << "Tip: Rood wint in 18 zetten met Afslaan";
    QTest::addRow("sixteenth cell") << 1 << 0 << "Tip: Rood wint in 1 zet met Rechtuit";
    // Both moves lose at once: the player to move loses, whatever it does.
    QTest::addRow("both moves leave the board") << 2 << 0 << "Tip: Rood verliest met elke zet";
    QTest::addRow("both moves leave the board, all blue")
        << 3 << 0 << "Tip: Rood verliest met elke zet";
    QTest::addRow("Yellow cornered, Yellow to move") << 4 << 1 << "Tip: Geel verliest met elke zet";
    // One move loses at once, the other holds out for seven moves.
    QTest::addRow("Red loses slowly") << 5 << 0
                                      << "Tip: Geel wint in 7 zetten, wat Rood ook doet; "
                                         "Rechtuit houdt het langst stand";
    // Red's win needs 18 moves, but the draw at move 500 comes first.
    QTest::addRow("too close to the draw")
        << 0 << 498 << "Tip: binnen bereik nog niet beslist; probeer ";
    // The 500th move: neither move wins or loses, so the draw follows.
    QTest::addRow("the last move before the draw, Yellow to move")
        << 0 << 499
        << "Tip: het spel eindigt onbeslist, wat er ook gespeeld wordt: dit is de 500e zet";
    QTest::addRow("the last move before the draw, one move loses")
        << 6 << 499
        << "Tip: met Afslaan eindigt het spel onbeslist (dit is de 500e zet); Rechtuit verliest";
    QTest::addRow("the last move before the draw, one move wins")
        << 1 << 500 - 2 << "Tip: Rood wint in 1 zet met Rechtuit";
    // Any move asked for now ends the game as a draw.
    QTest::addRow("the history full") << 0 << 500
                                      << "Tip: het spel eindigt onbeslist, wat er ook gespeeld "
                                         "wordt: de 500 zetten zijn gespeeld";
    QTest::addRow("the history full, a win within reach")
        << 1 << 500
        << "Tip: het spel eindigt onbeslist, wat er ook gespeeld wordt: de 500 zetten zijn "
           "gespeeld";
}

// Positions whose value is known, through the real solver.
void TestWindowComputer::tipForKnownPositions() {
    QFETCH(int, position);
    QFETCH(int, gc);
    QFETCH(QString, text);
    const TRAutoGame positions[] = {
        StartSnapshot(),
        RedWinsInOne(),
        RedLosesInOne(),
        ParseGameSetup("bbbbbbbbbbbbbbbb 1,4,1 2,3,2").setup,
        ParseGameSetup("gggggggggggggggg 4,4,2 1,1,1").setup,
        ParseGameSetup("gggggggggggggggg 1,1,4 3,3,2").setup,
        // Yellow at the right edge facing right: straight on leaves the board.
        ParseGameSetup("gggggggggggggggg 1,1,4 4,2,3").setup,
    };
    putPosition(positions[position], gc);
    Click(w().B_Tip);
    waitForSearches();
    // A text ending in a space is the start of the tip; the move after it may vary.
    if (text.endsWith(u' '))
        QVERIFY2(w().L_Tekst->text().startsWith(text), qPrintable(w().L_Tekst->text()));
    else
        QCOMPARE(w().L_Tekst->text(), text);
}

void TestWindowComputer::staleTipNeverShown_data() {
    QTest::addColumn<bool>("answerOnItsWay");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    // The tip is asked for at snapshot 1, Yellow to move, with a move to go forward to.
    const std::pair<const char*, QString> changes[] = {
        {"back", RedToMove},
        {"forward", RedToMove},
        {"move", RedToMove},
        {"new game", QStringLiteral("Klik \"Help\" voor uitleg over het spel")},
        {"main menu", YellowToMove},
        {"help", YellowToMove},
        {"visited view",
         QStringLiteral("Speler Rood heeft 1 veld bezet; Speler Geel heeft 0 velden bezet.")}};
    for (bool onItsWay : {false, true})
        for (const auto& [change, text] : changes)
            QTest::addRow("%s, %s", change, onItsWay ? "answer already sent" : "search running")
                << onItsWay << QString::fromLatin1(change) << text;
}

void TestWindowComputer::staleTipNeverShown() {
    QFETCH(bool, answerOnItsWay);
    QFETCH(QString, change);
    QFETCH(QString, text);
    HeldSearch& held = *m_held;
    w().gameSearch().setSearchFunction(held.function());
    startPlay();
    Click(w().S_Curved);
    Click(w().S_Straight);
    Click(w().S_Back);
    QCOMPARE(s().GC, 1);
    Click(w().B_Tip);
    QCOMPARE(w().L_Tekst->text(), Thinking);
    QTRY_VERIFY(held.started);
    if (answerOnItsWay) {
        held.release = true;
        // Let the worker post its answer without delivering it here.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!held.returned && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::pair<const char*, QAbstractButton*> buttons[] = {
        {"back", w().S_Back},           {"forward", w().S_Forward},     {"move", w().S_Curved},
        {"new game", w().B_Opnieuw_G},  {"main menu", w().B_Hoofdmenu}, {"help", w().B_HelpG},
        {"visited view", w().B_Bezocht}};
    for (const auto& [name, button] : buttons)
        if (change == QLatin1String(name))
            Click(button);
    QCOMPARE(w().L_Tekst->text(), text);
    waitForSearches();
    QCOMPARE(held.sawCancel.load(), !answerOnItsWay);
    QCOMPARE(w().L_Tekst->text(), text);
}

void TestWindowComputer::computerMoveDroppedWhenScreenLeft() {
    HeldSearch& held = *m_held;
    w().gameSearch().setSearchFunction(held.function());
    Click(w().C_ComputerGeel);
    startPlay();
    Click(w().S_Curved);
    QTRY_VERIFY(held.started);
    Click(w().B_Hoofdmenu);
    QVERIFY(!w().ComputerTimer->isActive());
    waitForSearches();
    QVERIFY(held.sawCancel);
    w().ComputerTimerTimer();
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G00);
}

// The window goes while its search runs: the search is cancelled and the
// thread ends before anything it could reach is gone.
void TestWindowComputer::closingDuringSearch() {
    HeldSearch& held = *m_held;
    w().gameSearch().setSearchFunction(held.function());
    startPlay();
    Click(w().B_Tip);
    QTRY_VERIFY(held.started);
    m_window.reset();
    QVERIFY(held.sawCancel);
    QCoreApplication::processEvents();
}

void TestWindowComputer::cancelledQuestionGetsNoAnswer_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<int>("answers");
    for (SearchKind kind : {SearchKind::ChooseMove, SearchKind::Analyse}) {
        const char* name = kind == SearchKind::ChooseMove ? "choose a move" : "analyse";
        QTest::addRow("%s, not cancelled", name) << int(kind) << "never" << 1;
        QTest::addRow("%s, cancelled while searching", name) << int(kind) << "searching" << 0;
        QTest::addRow("%s, cancelled with the answer on its way", name)
            << int(kind) << "on its way" << 0;
    }
}

// The worker alone, with a search that waits for the test: a question
// cancelled before its answer is delivered is never answered.
void TestWindowComputer::cancelledQuestionGetsNoAnswer() {
    QFETCH(int, kind);
    QFETCH(QString, cancel);
    QFETCH(int, answers);
    HeldSearch held;
    GameSearchWorker worker(held.function());
    QSignalSpy spy(&worker, &GameSearchWorker::answered);
    SearchRequest r;
    r.kind = SearchKind(kind);
    r.generation = 7;
    worker.submit(r);
    QTRY_VERIFY(held.started);
    if (cancel == QLatin1String("searching")) {
        worker.cancelAll();
    } else {
        held.release = true;
        // Let the worker post its answer without delivering it here.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!held.returned && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (cancel == QLatin1String("on its way"))
            worker.cancelAll();
    }
    QTRY_VERIFY(worker.idle());
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), answers);
    if (answers > 0)
        QCOMPARE(spy.first().first().value<SearchAnswer>().generation, std::uint64_t(7));
}

void TestWindowComputer::niveauRemembered() {
    QCOMPARE(w().CB_Niveau->currentText(), QStringLiteral("gevorderd"));
    w().CB_Niveau->setCurrentIndex(w().CB_Niveau->findText(QStringLiteral("beginner")));
    QSettings settings(TF_Telm2012::SettingsOrganization(), QCoreApplication::applicationName());
    QVERIFY(settings.fileName().contains(QStringLiteral(".qttest")));
    QCOMPARE(settings.value(QStringLiteral("spel/niveau")).toString(), QStringLiteral("beginner"));

    // The computer plays at that level.
    HeldSearch& held = *m_held;
    held.release = true;
    w().gameSearch().setSearchFunction(held.function());
    Click(w().C_ComputerRood);
    startPlay();
    waitForSearches();
    QCOMPARE(held.strength.load(), int(Strength::Beginner));

    // And the next run starts with it.
    m_window.reset();
    TF_Telm2012 next(std::make_unique<FakeDialogs>());
    QCOMPARE(next.CB_Niveau->currentText(), QStringLiteral("beginner"));
}

QTEST_MAIN(TestWindowComputer)
#include "test_window_computer.moc"
