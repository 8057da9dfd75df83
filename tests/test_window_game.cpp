// The two-player game in the real window on the offscreen platform: the set-up
// with its highlights and presses, the moves, stepping through the history and
// the visited view. Buttons are clicked, the board is pressed, and what the
// board shows is read from its backing image.
#include "window/mainwindow.h"
#include "fakedialogs.h"
#include "game/gamerule.h"
#include "render/boardpainter.h"
#include "render/imagecanvas.h"
#include "window/paintbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace {

const QString RedColours = QStringLiteral("Speler Rood mag voor 8 velden de kleur kiezen");
const QString RedPlaces = QStringLiteral("Speler Rood mag een beginpositie en richting kiezen");
const QString YellowColours = QStringLiteral("Speler Geel mag voor 8 velden de kleur kiezen");
const QString YellowPlaces = QStringLiteral("Speler Geel mag een beginpositie en richting kiezen");
const QString NewGameText = QStringLiteral("Klik \"Help\" voor uitleg over het spel");
const QString RedToMove = QStringLiteral("Speler Rood is aan zet");
const QString YellowToMove = QStringLiteral("Speler Geel is aan zet");
const QString YellowWon = QStringLiteral("Het spel is beeindigd, Speler Geel heeft gewonnen!");
const QString RedWon = QStringLiteral("Het spel is beeindigd, Speler Rood heeft gewonnen!");
const QString NobodyWon = QStringLiteral("Het spel is beeindigd, NIEMAND heeft gewonnen!");
const QString NewGameQuestion = QStringLiteral("Wilt u een nieuw spel beginnen?");

// "1 veld", "0 velden": how the count labels and the visited view count cells.
QString CellsText(int cells) {
    return cells == 1 ? QStringLiteral("1 veld") : QStringLiteral("%1 velden").arg(cells);
}

const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor DarkGreen(0, 128, 0);

void Click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

void Press(TF_Telm2012& w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(w.PaintBox, button, {}, p);
}

// The point at offset (px, py) inside game cell (x, y).
QPoint InCell(int x, int y, int px, int py) {
    return QPoint((x - 1) * 150 + px, (y - 1) * 150 + py);
}

QRect DeviceRect(const QImage& img, const QRect& logical) {
    const qreal d = img.devicePixelRatio();
    return QRect(int(logical.x() * d), int(logical.y() * d), int(logical.width() * d),
                 int(logical.height() * d));
}

QImage Board(const TF_Telm2012& w) {
    return w.PaintBox->image().convertToFormat(QImage::Format_RGB32);
}

QColor Pixel(const TF_Telm2012& w, int x, int y) {
    const QImage& img = w.PaintBox->image();
    const qreal d = img.devicePixelRatio();
    return QColor(img.pixel(int(x * d), int(y * d)));
}

// What the painter draws for the current state on a fresh image, so the
// window's image can be held against it.
QImage Painted(TF_Telm2012& w, const std::function<void(BoardCanvas&)>& paint) {
    const QImage& shown = w.PaintBox->image();
    QImage img(shown.size(), shown.format());
    img.setDevicePixelRatio(shown.devicePixelRatio());
    img.fill(Qt::magenta);
    {
        ImageCanvas c(img, w.pictures(), w.palette().color(QPalette::Window), QApplication::font());
        paint(c);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage ExpectedBoard(TF_Telm2012& w) {
    return Painted(w, [&](BoardCanvas& c) { ::PaintBoxPaint(w.state(), c, nullptr); });
}

QImage ExpectedCells(TF_Telm2012& w) {
    return Painted(w, [&](BoardCanvas& c) {
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                ::PaintBoxPaintCel(w.state(), c, x, y);
    });
}

// The game cells, column by column, in which two images differ, as "x,y".
QStringList DifferingCells(const QImage& a, const QImage& b) {
    QStringList out;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y) {
            const QRect r = DeviceRect(a, QRect((x - 1) * 150, (y - 1) * 150, 150, 150));
            if (a.copy(r) != b.copy(r))
                out << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    return out;
}

// The cells of the two cars of `g`, sorted as DifferingCells lists them.
QStringList CarCells(const TRAutoGame& g) {
    QStringList cells{QStringLiteral("%1,%2").arg(g.AutoAX).arg(g.AutoAY),
                      QStringLiteral("%1,%2").arg(g.AutoBX).arg(g.AutoBY)};
    cells.sort();
    return cells;
}

QImage Solid(const QImage& like, const QRect& logical, const QColor& colour) {
    QImage img(DeviceRect(like, logical).size(), QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

QImage Region(const QImage& img, const QRect& logical) {
    return img.copy(DeviceRect(img, logical));
}

const QRect RedHalf(0, 300, 600, 300);
const QRect YellowHalf(0, 0, 600, 300);

// A snapshot as text, so that a failing comparison prints both positions:
// per row the colours, Red's visits and Yellow's visits, then cars and counts.
QString SnapshotText(const TRAutoGame& g) {
    QString t;
    for (int y = 1; y <= 4; ++y) {
        QString colours, a, b;
        for (int x = 1; x <= 4; ++x) {
            colours += QString::number(g.Pixel4Array(x, y));
            a += QString::number(g.BezoekAArray(x, y));
            b += QString::number(g.BezoekBArray(x, y));
        }
        t += QStringLiteral("%1 A%2 B%3\n").arg(colours, a, b);
    }
    t += QStringLiteral("red (%1,%2) o%3 yellow (%4,%5) o%6 counts %7 %8")
             .arg(g.AutoAX)
             .arg(g.AutoAY)
             .arg(g.AutoAO)
             .arg(g.AutoBX)
             .arg(g.AutoBY)
             .arg(g.AutoBO)
             .arg(g.CountA)
             .arg(g.CountB);
    return t;
}

QString HistoryText(const ProgramState& s, int last) {
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << SnapshotText(s.AGA[i]);
    return out.join(QStringLiteral("\n--\n"));
}

// Which of the game panel's buttons are enabled, e.g. "straight curved back -
// opnieuw bezocht" (a "-" for each disabled one), so that one comparison covers
// them all.
QString EnabledButtons(const TF_Telm2012& w) {
    const std::pair<QWidget*, const char*> buttons[] = {
        {w.S_Straight, "straight"}, {w.S_Curved, "curved"},     {w.S_Back, "back"},
        {w.S_Forward, "forward"},   {w.B_Opnieuw_G, "opnieuw"}, {w.B_Bezocht, "bezocht"}};
    QStringList out;
    for (const auto& [b, name] : buttons)
        out << (b->isEnabled() ? QString::fromLatin1(name) : QStringLiteral("-"));
    return out.join(QLatin1Char(' '));
}

// Every control of the game panel a player can use that is enabled, by the
// name it shows or is known by, from the top of the panel down, e.g.
// "Opnieuw, Bezocht, Help". The car beside the moves is left out: in play it
// is a picture of whose turn it is, with no press of its own.
QString EnabledControls(const TF_Telm2012& w) {
    QList<QWidget*> controls;
    for (QWidget* c : w.P_Game->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible() && c->isEnabled() && c != w.S_Auto_Red && c != w.S_Auto_Yellow &&
            (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c)))
            controls << c;
    std::sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    QStringList out;
    for (QWidget* c : controls) {
        const auto* b = qobject_cast<QAbstractButton*>(c);
        out << (b && !b->text().isEmpty() ? b->text() : c->accessibleName());
    }
    return out.join(QStringLiteral(", "));
}

// What a player may still do once a game has ended: step back, look at the
// visits, start anew, and the controls that are not about this game.
const QString EndedControls =
    QStringLiteral("Een zet terug, Opnieuw, Bezocht, Rood, Geel, Niveau, Help, Hoofdmenu");

// The ways a game ends, each reached by play in playToEnding(): a 16th cell, a
// car leaving the board or driving onto the other, and the full history.
struct Ending {
    const char* name;
    const char* text; // the status line it leaves
    int status;
    int countA, countB; // the cells each player has entered at the end
};

const Ending Endings[] = {
    {"Red wins by 16 cells", "Het spel is beeindigd, Speler Rood heeft gewonnen!", G19, 16, 0},
    {"Yellow wins by 16 cells", "Het spel is beeindigd, Speler Geel heeft gewonnen!", G19, 2, 16},
    {"Red leaves the board", "Het spel is beeindigd, Speler Geel heeft gewonnen!", G17, 0, 0},
    {"Yellow leaves the board", "Het spel is beeindigd, Speler Rood heeft gewonnen!", G18, 4, 3},
    {"Red drives onto Yellow", "Het spel is beeindigd, Speler Geel heeft gewonnen!", G17, 0, 0},
    {"Yellow drives onto Red", "Het spel is beeindigd, Speler Rood heeft gewonnen!", G18, 1, 0},
    {"Red turns onto Yellow", "Het spel is beeindigd, Speler Geel heeft gewonnen!", G17, 0, 0},
    {"Yellow turns onto Red", "Het spel is beeindigd, Speler Rood heeft gewonnen!", G18, 1, 0},
    {"drawn", "Het spel is beeindigd, NIEMAND heeft gewonnen!", G19, 0, 0},
};

// A snapshot in which one player has entered every cell but (tx, ty).
TRAutoGame FifteenVisited(bool red, int tx, int ty) {
    TRAutoGame g = StartSnapshot();
    T44Array& visits = red ? g.BezoekAArray : g.BezoekBArray;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            visits(x, y) = (x == tx && y == ty) ? 0 : 1;
    (red ? g.CountA : g.CountB) = 15;
    return g;
}

// One move of the scripted game from the start set-up (all green, Red on (1,4)
// facing left, Yellow on (2,3) facing up), with what it must give.
struct ScriptMove {
    int kind;
    int fromX, fromY, toX, toY;
    int countA, countB;
    int statusAfter;
};

const ScriptMove Script[] = {
    {_Curved, 1, 4, 1, 3, 1, 0, G16},   // Red turns right on green
    {_Straight, 2, 3, 2, 2, 1, 1, G15}, // Yellow straight up
    {_Straight, 1, 3, 1, 2, 2, 1, G16},
    {_Curved, 2, 2, 3, 2, 2, 2, G15}, // Yellow turns right on green
    {_Curved, 1, 2, 2, 2, 3, 2, G16}, // Red enters the cell Yellow left: it counts for Red
    {_Straight, 3, 2, 4, 2, 3, 3, G15},
    {_Curved, 2, 2, 2, 1, 4, 3, G16}, // Red turns left on the cell Yellow made blue
};

} // namespace

class TestWindowGame : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();

    void setupTransitions_data();
    void setupTransitions();
    void newGameHighlightsBothHalves();
    void highlightEndsUnderHelp();
    void colouring_data();
    void colouring();
    void placeCar_data();
    void placeCar();
    void anyMouseButtonPresses_data();
    void anyMouseButtonPresses();

    void newGameQuestionOnlyAboveG10();
    void newGameCancelKeepsTheGame();
    void newGameConfirmedClearsTheVisits();
    void newGameOverHelpAsks();
    void newGameClearsVisitsOfSnapshotZero();

    void losingMove_data();
    void losingMove();
    void scriptedGame();
    void moveOverHelpClosesHelp();
    void startSpelOffDuringPlay();
    void turnIndicatorPressChangesNothing();

    void stepBackAndForwardAcrossCounts();
    void backFromLosingMove();
    void losingMoveAfterStepBackCutsRedo();
    void backAfterWin();
    void winAtSixteen();
    void forwardOntoEndedGame_data();
    void forwardOntoEndedGame();
    void drawAtFiveHundred();
    void drawAfterTheFiveHundredthMove();

    void visitedViewOfNewGame();
    void visitedViewPixels();
    void leaveVisitedView_data();
    void leaveVisitedView();
    void helpOverVisitedView();
    void visitedViewOfFinishedGame_data();
    void visitedViewOfFinishedGame();
    void stepOutOfVisitedView_data();
    void stepOutOfVisitedView();
    void startSpelOffInVisitedView();
    void boardPressInVisitedViewChangesNothing_data();
    void boardPressInVisitedViewChangesNothing();

    void backToGameInProgress_data();
    void backToGameInProgress();
    void backToGameNotInProgress_data();
    void backToGameNotInProgress();

  private:
    TF_Telm2012& w() { return *m_window; }
    ProgramState& s() { return m_window->state(); }
    QAbstractButton* button(const QString& name);
    void startPlay();
    void playScript(int moves);
    // Fills the history with `g` up to gcMax and puts the game at gc with the
    // status given, the buttons, turn mark and counts set as play would have
    // left them.
    void prepareHistory(const TRAutoGame& g, int gc, int gcMax, int status);
    // Red on (2,1) facing left enters (1,1), its 16th cell, with the move from
    // snapshot 4; `before` gets the board as it was before that move.
    void winGame(QImage* before = nullptr);
    void drawGame();
    // Plays from the set-up into the ending of Endings named, the last move
    // made with its button.
    void playToEnding(const QString& name);
    // Everything a player sees of the game, as text, so that one comparison
    // tells whether the game is exactly as it was.
    QString GameShown();

    FakeDialogs* m_dialogs = nullptr;
    std::unique_ptr<TF_Telm2012> m_window;
};

// Every test starts on the game screen just opened, the set-up's first
// highlight ended by its tick.
void TestWindowGame::init() {
    auto dialogs = std::make_unique<FakeDialogs>();
    m_dialogs = dialogs.get();
    m_window = std::make_unique<TF_Telm2012>(std::move(dialogs));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    Click(w().B_Naar_Spel);
    QCOMPARE(s().GameStatus, G10);
    w().TimerTimer();
}

void TestWindowGame::cleanup() {
    m_window.reset();
    m_dialogs = nullptr;
}

QAbstractButton* TestWindowGame::button(const QString& name) {
    const std::pair<QString, QAbstractButton*> all[] = {
        {QStringLiteral("S_Red"), w().S_Red},
        {QStringLiteral("S_Yellow"), w().S_Yellow},
        {QStringLiteral("S_Auto_Red"), w().S_Auto_Red},
        {QStringLiteral("S_Auto_Yellow"), w().S_Auto_Yellow},
        {QStringLiteral("S_Road_G"), w().S_Road_G}};
    for (const auto& [n, b] : all)
        if (n == name)
            return b;
    return nullptr;
}

void TestWindowGame::startPlay() {
    Click(w().B_Spel);
    QCOMPARE(s().GameStatus, G15);
}

void TestWindowGame::playScript(int moves) {
    startPlay();
    for (int i = 0; i < moves; ++i)
        Click(Script[i].kind == _Straight ? w().S_Straight : w().S_Curved);
    QCOMPARE(s().GC, moves);
}

void TestWindowGame::prepareHistory(const TRAutoGame& g, int gc, int gcMax, int status) {
    startPlay();
    for (int i = 0; i <= gcMax; ++i)
        s().AGA[i] = g;
    s().GC = gc;
    s().GCMax = gcMax;
    s().GameStatus = status;
    w().S_Back->setEnabled(gc > 0);
    w().S_Forward->setEnabled(gc < gcMax);
    w().S_Auto_Red->setVisible(status == G15);
    w().S_Auto_Yellow->setVisible(status == G16);
    w().L_CRood->setText(CellsText(g.CountA));
    w().L_CGeel->setText(CellsText(g.CountB));
    w().PaintBoxPaint();
}

void TestWindowGame::winGame(QImage* before) {
    TRAutoGame g = FifteenVisited(true, 1, 1);
    g.AutoAX = 2;
    g.AutoAY = 1;
    g.AutoAO = 1;
    g.AutoBX = 4;
    g.AutoBY = 4;
    prepareHistory(g, 4, 4, G15);
    if (before)
        *before = Board(w());
    Click(w().S_Straight);
    QCOMPARE(s().GameStatus, G19);
}

// A move asked for with the history full.
void TestWindowGame::drawGame() {
    prepareHistory(StartSnapshot(), Speelduur, Speelduur, G15);
    Click(w().S_Curved);
    QCOMPARE(s().GameStatus, G19);
}

void TestWindowGame::playToEnding(const QString& name) {
    if (name == QLatin1String("Red wins by 16 cells")) {
        winGame();
    } else if (name == QLatin1String("Yellow wins by 16 cells")) {
        // Yellow on (4,1) facing left drives into (3,1), its 16th cell.
        TRAutoGame g = FifteenVisited(false, 3, 1);
        g.AutoBX = 4;
        g.AutoBY = 1;
        g.AutoBO = 1;
        g.CountA = 2;
        g.BezoekAArray(1, 4) = 1;
        g.BezoekAArray(1, 3) = 1;
        prepareHistory(g, 9, 9, G16);
        Click(w().S_Straight);
    } else if (name == QLatin1String("Red leaves the board")) {
        startPlay();
        Click(w().S_Straight); // facing left on (1,4)
    } else if (name == QLatin1String("Yellow leaves the board")) {
        playScript(7);
        Click(w().S_Straight); // facing right on (4,2)
    } else if (name == QLatin1String("Red drives onto Yellow")) {
        Click(w().S_Auto_Red);
        Press(w(), InCell(2, 4, 60, 140)); // on (2,4) facing up, Yellow on (2,3)
        startPlay();
        Click(w().S_Straight);
    } else if (name == QLatin1String("Yellow drives onto Red")) {
        Click(w().S_Yellow);
        Click(w().S_Auto_Yellow);
        w().TimerTimer();                  // the highlight of Yellow's half ends
        Press(w(), InCell(2, 3, 140, 60)); // Yellow stays on (2,3), now facing left
        startPlay();
        Click(w().S_Curved);   // Red turns right on green, up into (1,3)
        Click(w().S_Straight); // and Yellow drives into it
    } else if (name == QLatin1String("Red turns onto Yellow")) {
        Click(w().S_Yellow);
        Click(w().S_Auto_Yellow);
        w().TimerTimer();
        Press(w(), InCell(1, 3, 100, 20)); // Yellow on (1,3), above Red
        startPlay();
        Click(w().S_Curved); // Red, facing left, turns right on green: up into Yellow
    } else if (name == QLatin1String("Yellow turns onto Red")) {
        Click(w().S_Yellow);
        Click(w().S_Auto_Yellow);
        w().TimerTimer();
        Press(w(), InCell(2, 3, 100, 20)); // Yellow stays on (2,3), now facing down
        startPlay();
        Click(w().S_Curved); // Red turns right on green, up into (1,3)
        Click(w().S_Curved); // Yellow turns right on green, to the left: into Red
    } else {
        QCOMPARE(name, QStringLiteral("drawn"));
        drawGame();
    }
}

QString TestWindowGame::GameShown() {
    return QStringList{
        QStringLiteral("status %1 view %2").arg(s().GameStatus).arg(w().visitedViewShown()),
        QStringLiteral("GC %1 GCMax %2").arg(s().GC).arg(s().GCMax),
        HistoryText(s(), s().GCMax + 1),
        w().L_Tekst->text(),
        w().L_CRood->text() + QLatin1Char(' ') + w().L_CGeel->text(),
        EnabledButtons(w()),
        EnabledControls(w()),
        w().B_Bezocht->text(),
        QStringLiteral("red car %1 yellow car %2")
            .arg(w().S_Auto_Red->isVisible())
            .arg(w().S_Auto_Yellow->isVisible()),
        QStringLiteral("game panel %1 main panel %2 tekst %3 tekst1 %4")
            .arg(w().P_Game->isVisible())
            .arg(w().P_Main->isVisible())
            .arg(w().L_Tekst->isVisible())
            .arg(w().L_Tekst1->isVisible())}
        .join(QLatin1Char('\n'));
}

void TestWindowGame::setupTransitions_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");  // null: the status line keeps its text
    QTest::addColumn<int>("highlight"); // S_Rood, S_Geel or 0 for none
    QTest::addColumn<QString>("carShown");

    const QStringList routes[] = {{},
                                  {QStringLiteral("S_Red")},
                                  {QStringLiteral("S_Yellow")},
                                  {QStringLiteral("S_Red"), QStringLiteral("S_Auto_Red")},
                                  {QStringLiteral("S_Yellow"), QStringLiteral("S_Auto_Yellow")}};
    const QString red = QStringLiteral("S_Auto_Red");
    const QString yellow = QStringLiteral("S_Auto_Yellow");
    auto row = [&](int from, const char* b, int to, const QString& text, int highlight,
                   const QString& car) {
        QTest::addRow("%s in G%d", b, from) << routes[from - G10] << from << QString::fromLatin1(b)
                                            << to << text << highlight << car;
    };
    row(G10, "S_Red", G11, RedColours, S_Rood, red);
    row(G11, "S_Red", G11, RedColours, S_Rood, red);
    row(G12, "S_Red", G11, RedColours, S_Rood, red);
    row(G13, "S_Red", G13, RedPlaces, 0, red);
    row(G14, "S_Red", G13, RedPlaces, 0, red);
    row(G10, "S_Yellow", G12, YellowColours, S_Geel, yellow);
    row(G11, "S_Yellow", G12, YellowColours, S_Geel, yellow);
    row(G12, "S_Yellow", G12, YellowColours, S_Geel, yellow);
    row(G13, "S_Yellow", G14, YellowPlaces, 0, yellow);
    row(G14, "S_Yellow", G14, YellowPlaces, 0, yellow);
    row(G10, "S_Road_G", G12, YellowColours, S_Geel, yellow);
    row(G11, "S_Road_G", G11, RedColours, S_Rood, red);
    row(G12, "S_Road_G", G12, YellowColours, S_Geel, yellow);
    row(G13, "S_Road_G", G11, RedColours, S_Rood, red);
    row(G14, "S_Road_G", G12, YellowColours, S_Geel, yellow);
    // The car buttons switch to placing without a word of their own; only the
    // chosen player's car button is there to press.
    row(G10, "S_Auto_Red", G13, QString(), 0, red);
    row(G11, "S_Auto_Red", G13, QString(), 0, red);
    row(G13, "S_Auto_Red", G13, QString(), 0, red);
    row(G12, "S_Auto_Yellow", G14, QString(), 0, yellow);
    row(G14, "S_Auto_Yellow", G14, QString(), 0, yellow);
}

void TestWindowGame::setupTransitions() {
    QFETCH(QStringList, route);
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(int, highlight);
    QFETCH(QString, carShown);

    for (const QString& b : route) {
        QVERIFY2(this->button(b)->isVisible(), qPrintable(b));
        Click(this->button(b));
    }
    QCOMPARE(s().GameStatus, from);
    w().TimerTimer();
    const QString textBefore = w().L_Tekst->text();
    const QImage before = Board(w());
    const TRAutoGame setUp = s().AGA[0];

    QAbstractButton* pressed = this->button(button);
    QVERIFY(pressed->isVisible());
    Click(pressed);

    QCOMPARE(s().GameStatus, to);
    QCOMPARE(w().L_Tekst->text(), text.isNull() ? textBefore : text);
    QCOMPARE(this->button(carShown)->isVisible(), true);
    QCOMPARE(w().S_Auto_Red->isVisible() && w().S_Auto_Yellow->isVisible(), false);
    QCOMPARE(SnapshotText(s().AGA[0]), SnapshotText(setUp));

    const QImage after = Board(w());
    if (highlight == S_Rood) {
        QCOMPARE(Region(after, RedHalf), Solid(after, RedHalf, Red));
        QCOMPARE(Region(after, YellowHalf), Region(before, YellowHalf));
        QCOMPARE(Pixel(w(), 300, 450), Red);
    } else if (highlight == S_Geel) {
        QCOMPARE(Region(after, YellowHalf), Solid(after, YellowHalf, Yellow));
        QCOMPARE(Region(after, RedHalf), Region(before, RedHalf));
        QCOMPARE(Pixel(w(), 300, 150), Yellow);
    } else {
        QCOMPARE(after, before);
    }
    QCOMPARE(w().Timer->enabled(), highlight != 0);

    // The next tick ends the highlight: the board shows snapshot 0 again.
    w().TimerTimer();
    QCOMPARE(w().Timer->enabled(), false);
    QCOMPARE(DifferingCells(Board(w()), ExpectedBoard(w())), QStringList());
    QCOMPARE(Board(w()), before);
}

void TestWindowGame::newGameHighlightsBothHalves() {
    // Opnieuw in G10 asks nothing and draws both halves until the tick.
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions, QStringList());
    const QImage highlighted = Board(w());
    QCOMPARE(Region(highlighted, RedHalf), Solid(highlighted, RedHalf, Red));
    QCOMPARE(Region(highlighted, YellowHalf), Solid(highlighted, YellowHalf, Yellow));
    QCOMPARE(w().Timer->enabled(), true);

    w().TimerTimer();
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    // (300, 450) lies on the green tile of cell (3, 4), away from its dot.
    QCOMPARE(Pixel(w(), 300, 450), QColor(w().pictures().tile({Tile::GameGreen, 150}).pixel(0, 0)));
    QCOMPARE(Pixel(w(), 300, 450) == Red, false);
}

void TestWindowGame::highlightEndsUnderHelp() {
    // The tick that ends a highlight may come while the rules cover the board;
    // the board must not keep the highlight once the rules close again.
    Click(w().S_Red);
    QCOMPARE(Region(Board(w()), RedHalf), Solid(Board(w()), RedHalf, Red));
    Click(w().B_HelpG);
    QCOMPARE(s().GameStatus, G04);
    w().TimerTimer();
    QCOMPARE(w().Timer->enabled(), false);
    Click(w().B_HelpG);
    QCOMPARE(s().GameStatus, G11);
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

void TestWindowGame::colouring_data() {
    QTest::addColumn<QString>("player"); // button pressed first; empty for G10
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("changes");

    QTest::addRow("G10 top left") << QString() << 1 << 1 << true;
    QTest::addRow("G10 bottom right") << QString() << 4 << 4 << true;
    QTest::addRow("G11 row 3") << QStringLiteral("S_Red") << 2 << 3 << true;
    QTest::addRow("G11 row 4") << QStringLiteral("S_Red") << 4 << 4 << true;
    QTest::addRow("G11 row 2 refused") << QStringLiteral("S_Red") << 2 << 2 << false;
    QTest::addRow("G11 row 1 refused") << QStringLiteral("S_Red") << 3 << 1 << false;
    QTest::addRow("G12 row 1") << QStringLiteral("S_Yellow") << 1 << 1 << true;
    QTest::addRow("G12 row 2") << QStringLiteral("S_Yellow") << 4 << 2 << true;
    QTest::addRow("G12 row 3 refused") << QStringLiteral("S_Yellow") << 1 << 3 << false;
    QTest::addRow("G12 row 4 refused") << QStringLiteral("S_Yellow") << 4 << 4 << false;
}

void TestWindowGame::colouring() {
    QFETCH(QString, player);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, changes);

    if (!player.isEmpty()) {
        Click(button(player));
        w().TimerTimer();
    }
    const int status = s().GameStatus;
    const QImage before = Board(w());
    TRAutoGame expected = s().AGA[0];
    if (changes)
        expected.Pixel4Array(x, y) = 1;

    Press(w(), InCell(x, y, 30, 100));
    QCOMPARE(s().GameStatus, status);
    QCOMPARE(SnapshotText(s().AGA[0]), SnapshotText(expected));
    const QStringList changed =
        changes ? QStringList{QStringLiteral("%1,%2").arg(x).arg(y)} : QStringList();
    QCOMPARE(DifferingCells(before, Board(w())), changed);
    QCOMPARE(Board(w()), ExpectedBoard(w()));

    // A second press gives the cell its first colour back.
    Press(w(), InCell(x, y, 120, 10));
    QCOMPARE(s().AGA[0].Pixel4Array(x, y), 0);
    QCOMPARE(Board(w()), before);
}

void TestWindowGame::placeCar_data() {
    QTest::addColumn<bool>("red");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("o");
    QTest::addColumn<QStringList>("repainted");

    // Start: Red on (1,4) facing left (1), Yellow on (2,3) facing up (2).
    QTest::addRow("Red to a free cell, right-hand triangle")
        << true << InCell(3, 3, 140, 60) << 3 << 3 << 1 << QStringList{"1,4", "3,3"};
    QTest::addRow("Red to a free cell, top triangle")
        << true << InCell(4, 1, 100, 20) << 4 << 1 << 4 << QStringList{"1,4", "4,1"};
    QTest::addRow("Red on its own cell only turns")
        << true << InCell(1, 4, 10, 60) << 1 << 4 << 3 << QStringList{"1,4"};
    QTest::addRow("Red refused on Yellow's cell")
        << true << InCell(2, 3, 10, 60) << 1 << 4 << 1 << QStringList();
    QTest::addRow("Red on a diagonal keeps its direction")
        << true << InCell(3, 2, 75, 75) << 3 << 2 << 1 << QStringList{"1,4", "3,2"};
    QTest::addRow("Yellow to a free cell, right-hand triangle")
        << false << InCell(4, 4, 140, 60) << 4 << 4 << 1 << QStringList{"2,3", "4,4"};
    QTest::addRow("Yellow to a free cell, left-hand triangle")
        << false << InCell(1, 1, 10, 60) << 1 << 1 << 3 << QStringList{"1,1", "2,3"};
    QTest::addRow("Yellow on its own cell only turns")
        << false << InCell(2, 3, 100, 20) << 2 << 3 << 4 << QStringList{"2,3"};
    QTest::addRow("Yellow refused on Red's cell")
        << false << InCell(1, 4, 100, 20) << 2 << 3 << 2 << QStringList();
    QTest::addRow("Yellow on the other diagonal keeps its direction")
        << false << InCell(4, 2, 149, 1) << 4 << 2 << 2 << QStringList{"2,3", "4,2"};
    QTest::addRow("Yellow on its own cell's corner keeps its direction")
        << false << InCell(2, 3, 0, 0) << 2 << 3 << 2 << QStringList();
}

void TestWindowGame::placeCar() {
    QFETCH(bool, red);
    QFETCH(QPoint, press);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, o);
    QFETCH(QStringList, repainted);

    Click(red ? w().S_Auto_Red : w().S_Yellow);
    if (!red)
        Click(w().S_Auto_Yellow);
    w().TimerTimer();
    QCOMPARE(s().GameStatus, red ? G13 : G14);
    const QImage before = Board(w());
    const TRAutoGame was = s().AGA[0];

    Press(w(), press);
    TRAutoGame expected = was;
    (red ? expected.AutoAX : expected.AutoBX) = x;
    (red ? expected.AutoAY : expected.AutoBY) = y;
    (red ? expected.AutoAO : expected.AutoBO) = o;
    QCOMPARE(SnapshotText(s().AGA[0]), SnapshotText(expected));
    QCOMPARE(s().GameStatus, red ? G13 : G14);
    QCOMPARE(DifferingCells(before, Board(w())), repainted);
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

void TestWindowGame::anyMouseButtonPresses_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addRow("left") << Qt::LeftButton;
    QTest::addRow("right") << Qt::RightButton;
    QTest::addRow("middle") << Qt::MiddleButton;
}

void TestWindowGame::anyMouseButtonPresses() {
    QFETCH(Qt::MouseButton, button);
    Press(w(), InCell(3, 2, 20, 20), button);
    QCOMPARE(s().AGA[0].Pixel4Array(3, 2), 1);
    QCOMPARE(Board(w()), ExpectedBoard(w()));

    Click(w().S_Auto_Red);
    Press(w(), InCell(4, 3, 20, 100), button);
    QCOMPARE(std::make_tuple(s().AGA[0].AutoAX, s().AGA[0].AutoAY, s().AGA[0].AutoAO),
             std::make_tuple(4, 3, 3));
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

void TestWindowGame::newGameQuestionOnlyAboveG10() {
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions, QStringList());
    QCOMPARE(s().GameStatus, G10);

    // Past G10 the question comes, also while the set-up is still going on.
    Click(w().S_Yellow);
    Click(w().S_Auto_Yellow);
    QCOMPARE(s().GameStatus, G14);
    m_dialogs->answers = {false};
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions, QStringList{NewGameQuestion});
    QCOMPARE(s().GameStatus, G14);
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions, (QStringList{NewGameQuestion, NewGameQuestion}));
    QCOMPARE(s().GameStatus, G10);
}

void TestWindowGame::newGameCancelKeepsTheGame() {
    playScript(3);
    Click(w().S_Back);
    const QString history = HistoryText(s(), 3);
    const QImage board = Board(w());
    const QString text = w().L_Tekst->text();
    const QString enabled = EnabledButtons(w());
    const QString counts = w().L_CRood->text() + w().L_CGeel->text();

    m_dialogs->answers = {false};
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions, QStringList{NewGameQuestion});
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GCMax, 3);
    QCOMPARE(HistoryText(s(), 3), history);
    QCOMPARE(Board(w()), board);
    QCOMPARE(w().L_Tekst->text(), text);
    QCOMPARE(EnabledButtons(w()), enabled);
    QCOMPARE(w().L_CRood->text() + w().L_CGeel->text(), counts);
    QCOMPARE(w().S_Red->isVisible(), false);
    QCOMPARE(w().Timer->enabled(), false);
}

void TestWindowGame::newGameConfirmedClearsTheVisits() {
    // A set-up of our own, then a few moves that leave visits behind.
    Press(w(), InCell(4, 4, 20, 20));
    Press(w(), InCell(3, 1, 20, 20));
    const TRAutoGame setUp = s().AGA[0];
    playScript(5);
    QVERIFY(s().AGA[5].CountA > 0);

    m_dialogs->answers = {true};
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions, QStringList{NewGameQuestion});
    QCOMPARE(s().GameStatus, G10);
    QCOMPARE(s().GC, 0);
    QCOMPARE(s().GCMax, 0);
    QCOMPARE(SnapshotText(s().AGA[0]), SnapshotText(setUp));
    QCOMPARE(w().L_CRood->text(), QStringLiteral("0 velden"));
    QCOMPARE(w().L_CGeel->text(), QStringLiteral("0 velden"));
    QCOMPARE(w().L_Tekst->text(), NewGameText);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - - - opnieuw -"));
    for (QWidget* shown :
         {static_cast<QWidget*>(w().S_Red), static_cast<QWidget*>(w().S_Yellow),
          static_cast<QWidget*>(w().S_Road_G), static_cast<QWidget*>(w().S_Auto_Red)})
        QCOMPARE(shown->isVisible(), true);
    for (QWidget* hidden :
         {static_cast<QWidget*>(w().S_Auto_Yellow), static_cast<QWidget*>(w().L_CRood),
          static_cast<QWidget*>(w().L_CGeel), static_cast<QWidget*>(w().L_S_Rood),
          static_cast<QWidget*>(w().L_S_Geel)})
        QCOMPARE(hidden->isVisible(), false);
    QCOMPARE(w().S_Auto_Red->toolTip(), QStringLiteral("Verplaats de \nRode auto"));

    w().TimerTimer();
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    // Every visit dot white again, (1,3) among them, which Red had entered.
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            QCOMPARE(Pixel(w(), (x - 1) * 150 + 75, (y - 1) * 150 + 75), White);
}

void TestWindowGame::newGameOverHelpAsks() {
    playScript(1);
    Click(w().B_HelpG);
    QCOMPARE(s().GameStatus, G04);
    m_dialogs->answers = {false};
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions, QStringList{NewGameQuestion});
    // The press closed the help first; Cancel then kept the game.
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(w().Memo_C3_G->isVisible(), false);
    QCOMPARE(s().GC, 1);

    Click(w().B_HelpG);
    Click(w().B_Opnieuw_G);
    QCOMPARE(m_dialogs->questions.size(), 2);
    QCOMPARE(s().GameStatus, G10);
}

void TestWindowGame::newGameClearsVisitsOfSnapshotZero() {
    winGame(); // every snapshot of this history holds Red's visits
    QCOMPARE(s().AGA[0].CountA, 15);
    TRAutoGame expected = s().AGA[0];
    expected.BezoekAArray = T44Array{};
    expected.CountA = 0;

    Click(w().B_Opnieuw_G);
    QCOMPARE(s().GameStatus, G10);
    QCOMPARE(SnapshotText(s().AGA[0]), SnapshotText(expected));
    QCOMPARE(w().L_CRood->text(), QStringLiteral("0 velden"));
    w().TimerTimer();
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            QCOMPARE(Pixel(w(), (x - 1) * 150 + 75, (y - 1) * 150 + 75), White);
}

void TestWindowGame::losingMove_data() {
    QTest::addColumn<QPoint>("placeRed"); // a press placing Red's car; null keeps the start
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("carCell");
    QTest::addColumn<QPoint>("blackInside");
    QTest::addColumn<QPoint>("notBlack");
    QTest::addColumn<int>("facing"); // where the losing car wanted to go

    // Facing left at the far end of cell (1,4): Rectangle(15, 510, 45, 525).
    QTest::addRow("straight off the board")
        << QPoint() << _Straight << QPoint(1, 4) << QPoint(30, 517) << QPoint(120, 517) << 1;
    // Facing down (4) and turning right on green: it wants to go left, and is
    // drawn so, while snapshot 0 keeps orientation 4.
    QTest::addRow("turning off the board") << InCell(1, 4, 100, 20) << _Curved << QPoint(1, 4)
                                           << QPoint(30, 517) << QPoint(67, 570) << 1;
    // From (2,4) facing up onto Yellow on (2,3): black at the far end, (75..89, 15..44).
    QTest::addRow("onto the other car") << InCell(2, 4, 60, 140) << _Straight << QPoint(2, 4)
                                        << QPoint(232, 480) << QPoint(232, 570) << 2;
}

void TestWindowGame::losingMove() {
    QFETCH(QPoint, placeRed);
    QFETCH(int, kind);
    QFETCH(QPoint, carCell);
    QFETCH(QPoint, blackInside);
    QFETCH(QPoint, notBlack);
    QFETCH(int, facing);

    if (!placeRed.isNull()) {
        Click(w().S_Auto_Red);
        Press(w(), placeRed);
    }
    startPlay();
    const TRAutoGame setUp = s().AGA[0];
    const QImage before = Board(w());
    QVERIFY(Pixel(w(), notBlack.x(), notBlack.y()) != Black);

    Click(kind == _Straight ? w().S_Straight : w().S_Curved);
    QCOMPARE(s().GameStatus, G17);
    QCOMPARE(w().L_Tekst->text(), YellowWon);
    // The losing move is the history's last step, so that a step forward can
    // reach this ending again: nothing moved, the loser faces where it wanted to go.
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GCMax, 1);
    TRAutoGame lost = setUp;
    lost.AutoAO = facing;
    QCOMPARE(SnapshotText(s().AGA[1]), SnapshotText(lost));
    QCOMPARE(SnapshotText(s().AGA[0]), SnapshotText(setUp));
    QCOMPARE(s().OldGameStatus, G15);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - opnieuw bezocht"));
    // The turn indicator and the counts stay as they were.
    QCOMPARE(w().S_Auto_Red->isVisible(), true);
    QCOMPARE(w().L_CRood->text(), QStringLiteral("0 velden"));

    // The losing car, and the winner's car too, as the game is over: both black.
    QCOMPARE(DifferingCells(before, Board(w())), CarCells(s().AGA[0]));
    QVERIFY(
        CarCells(s().AGA[0]).contains(QStringLiteral("%1,%2").arg(carCell.x()).arg(carCell.y())));
    const QRect winnerCell((s().AGA[0].AutoBX - 1) * 150, (s().AGA[0].AutoBY - 1) * 150, 150, 150);
    QCOMPARE(Region(Board(w()), winnerCell), Region(ExpectedCells(w()), winnerCell));
    QCOMPARE(Pixel(w(), blackInside.x(), blackInside.y()), Black);
    QVERIFY(Pixel(w(), notBlack.x(), notBlack.y()) != Black);

    // The disabled buttons make no move; nor does a direct call in G17.
    Click(w().S_Straight);
    w().S_CurvedClick();
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G17);
}

void TestWindowGame::scriptedGame() {
    startPlay();
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(w().S_Auto_Red->isVisible(), true);
    QCOMPARE(w().S_Auto_Yellow->isVisible(), false);
    QCOMPARE(w().S_Auto_Red->toolTip(), QStringLiteral("Rood is aan zet"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - - opnieuw bezocht"));

    int gc = 0;
    for (const ScriptMove& m : Script) {
        const QImage before = Board(w());
        Click(m.kind == _Straight ? w().S_Straight : w().S_Curved);
        ++gc;
        const QString at = QStringLiteral("after move %1").arg(gc);
        QVERIFY2(s().GameStatus == m.statusAfter, qPrintable(at));
        QCOMPARE(s().GC, gc);
        QCOMPARE(s().GCMax, gc);
        const bool redNext = m.statusAfter == G15;
        QCOMPARE(w().L_Tekst->text(), redNext ? RedToMove : YellowToMove);
        QCOMPARE(w().S_Auto_Red->isVisible(), redNext);
        QCOMPARE(w().S_Auto_Yellow->isVisible(), !redNext);
        QCOMPARE(w().L_CRood->text(), CellsText(m.countA));
        QCOMPARE(w().L_CGeel->text(), CellsText(m.countB));
        QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back - opnieuw bezocht"));

        const TRAutoGame& g = s().AGA[gc];
        const bool redMoved = !redNext;
        QCOMPARE(std::make_pair(redMoved ? g.AutoAX : g.AutoBX, redMoved ? g.AutoAY : g.AutoBY),
                 std::make_pair(m.toX, m.toY));
        QCOMPARE(g.Pixel4Array(m.fromX, m.fromY),
                 1 - s().AGA[gc - 1].Pixel4Array(m.fromX, m.fromY));

        // Only the two cells of the move are drawn anew, each as the painter
        // draws it from the new snapshot.
        QStringList cells{QStringLiteral("%1,%2").arg(m.fromX).arg(m.fromY),
                          QStringLiteral("%1,%2").arg(m.toX).arg(m.toY)};
        cells.sort();
        QStringList changed = DifferingCells(before, Board(w()));
        changed.sort();
        QCOMPARE(changed, cells);
        QCOMPARE(DifferingCells(Board(w()), ExpectedBoard(w())), QStringList());
    }
    // Visit dots: (2,2) entered by both, (1,3) by Red only, (4,2) by Yellow only.
    QCOMPARE(Pixel(w(), 225, 225), DarkGreen);
    QCOMPARE(Pixel(w(), 75, 375), Red);
    QCOMPARE(Pixel(w(), 525, 225), Yellow);
    QCOMPARE(Pixel(w(), 525, 525), White);

    // Yellow on (4,2) facing right drives off the board: Red has won.
    const QImage before = Board(w());
    Click(w().S_Straight);
    QCOMPARE(s().GameStatus, G18);
    QCOMPARE(w().L_Tekst->text(), RedWon);
    QCOMPARE(s().GC, 8);
    QCOMPARE(s().GCMax, 8);
    QCOMPARE(s().OldGameStatus, G16);
    // Yellow's car on (4,2) and Red's: both black now that the game is over.
    QCOMPARE(DifferingCells(before, Board(w())), CarCells(s().AGA[7]));
    QVERIFY(CarCells(s().AGA[7]).contains(QStringLiteral("4,2")));
    // Facing right at the far end of (4,2): the near end of its lane stays clear.
    QCOMPARE(Pixel(w(), 450 + 120, 150 + 82), Black);
    QCOMPARE(w().S_Auto_Yellow->isVisible(), true);
}

void TestWindowGame::moveOverHelpClosesHelp() {
    startPlay();
    Click(w().B_HelpG);
    QCOMPARE(s().GameStatus, G04);
    Click(w().S_Curved);
    QCOMPARE(w().Memo_C3_G->isVisible(), false);
    QCOMPARE(w().B_HelpG->text(), QStringLiteral("Help"));
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

// "Start Spel" only starts a game from the set-up: during play it is off, and
// asked for anyway it hands no move to Red out of turn.
void TestWindowGame::startSpelOffDuringPlay() {
    QCOMPARE(w().B_Spel->isEnabled(), true);
    playScript(3);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(w().B_Spel->isEnabled(), false);
    const QString shown = GameShown();
    const QImage board = Board(w());

    w().B_SpelClick();
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(w().L_Tekst->text(), YellowToMove);
    QCOMPARE(GameShown(), shown);
    QCOMPARE(Board(w()), board);

    // Nor does stepping through the history or the visited view turn it on.
    Click(w().S_Back);
    QCOMPARE(w().B_Spel->isEnabled(), false);
    Click(w().S_Back);
    Click(w().S_Back);
    QCOMPARE(s().GC, 0);
    QCOMPARE(w().B_Spel->isEnabled(), false);
    Click(w().S_Forward);
    Click(w().B_Bezocht);
    QCOMPARE(w().B_Spel->isEnabled(), false);
    Click(w().B_Bezocht);
    QCOMPARE(w().B_Spel->isEnabled(), false);
    QCOMPARE(s().GameStatus, G16);
    // A new game's set-up starts play again.
    Click(w().B_Opnieuw_G);
    QCOMPARE(w().B_Spel->isEnabled(), true);
    startPlay();
    QCOMPARE(w().B_Spel->isEnabled(), false);
}

void TestWindowGame::turnIndicatorPressChangesNothing() {
    playScript(1);
    const QImage board = Board(w());
    Click(w().S_Auto_Yellow);
    QCOMPARE(s().GameStatus, G16);
    Click(w().S_Curved); // Yellow turns right on green
    Click(w().S_Auto_Red);
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(s().GC, 2);
    QCOMPARE(DifferingCells(board, Board(w())), (QStringList{"2,3", "3,3"}));
}

void TestWindowGame::stepBackAndForwardAcrossCounts() {
    playScript(3); // counts after each move: (1,0) (1,1) (2,1)
    Click(w().S_Back);
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GameStatus, G15); // Red made the move taken back
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(w().L_CRood->text(), QStringLiteral("1 veld"));
    QCOMPARE(w().L_CGeel->text(), QStringLiteral("1 veld"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back forward opnieuw bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));

    Click(w().S_Back);
    Click(w().S_Back);
    QCOMPARE(s().GC, 0);
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(w().L_CRood->text(), QStringLiteral("0 velden"));
    QCOMPARE(w().L_CGeel->text(), QStringLiteral("0 velden"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - forward opnieuw bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));

    Click(w().S_Forward);
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(w().L_Tekst->text(), YellowToMove);
    QCOMPARE(w().S_Auto_Yellow->isVisible(), true);
    QCOMPARE(w().L_CRood->text(), QStringLiteral("1 veld"));
    QCOMPARE(w().L_CGeel->text(), QStringLiteral("0 velden"));
    Click(w().S_Forward);
    Click(w().S_Forward);
    QCOMPARE(s().GC, 3);
    QCOMPARE(w().L_CRood->text(), QStringLiteral("2 velden"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back - opnieuw bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));

    // A different move after stepping back replaces the old continuation.
    Click(w().S_Back);
    Click(w().S_Back);
    QCOMPARE(s().GameStatus, G16);
    Click(w().S_Curved); // Yellow turns right instead of going straight up
    QCOMPARE(s().GC, 2);
    QCOMPARE(s().GCMax, 2);
    QCOMPARE(std::make_pair(s().AGA[2].AutoBX, s().AGA[2].AutoBY), std::make_pair(3, 3));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back - opnieuw bezocht"));
}

void TestWindowGame::backFromLosingMove() {
    prepareHistory(StartSnapshot(), 6, 6, G15);
    Click(w().S_Straight);
    QCOMPARE(s().GameStatus, G17);
    QCOMPARE(s().GC, 7);

    Click(w().S_Back);
    QCOMPARE(s().GC, 6);
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(w().S_Auto_Red->isVisible(), true);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back forward opnieuw bezocht"));
    // The black car is gone: the board is painted for Red's turn again.
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    QCOMPARE(Pixel(w(), 30, 517) == Black, false);

    // A step forward ends the game again, as the losing move did.
    Click(w().S_Forward);
    QCOMPARE(s().GC, 7);
    QCOMPARE(s().GameStatus, G17);
    QCOMPARE(w().L_Tekst->text(), YellowWon);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - opnieuw bezocht"));
    QCOMPARE(Pixel(w(), 30, 517), Black);
}

void TestWindowGame::losingMoveAfterStepBackCutsRedo() {
    playScript(3);
    Click(w().S_Back);
    Click(w().S_Back);
    Click(w().S_Back);
    QCOMPARE(s().GC, 0);
    QCOMPARE(s().GCMax, 3);
    QCOMPARE(w().S_Forward->isEnabled(), true);

    Click(w().S_Straight); // Red drives off the board from snapshot 0
    QCOMPARE(s().GameStatus, G17);
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GCMax, 1);
    QCOMPARE(w().S_Forward->isEnabled(), false);

    // Forward from the start now reaches the losing move, not the old moves.
    Click(w().S_Back);
    QCOMPARE(s().GC, 0);
    QCOMPARE(s().GameStatus, G15);
    Click(w().S_Forward);
    QCOMPARE(s().GC, 1);
    QCOMPARE(s().GameStatus, G17);
    QCOMPARE(w().L_Tekst->text(), YellowWon);
    QCOMPARE(w().S_Forward->isEnabled(), false);
}

void TestWindowGame::backAfterWin() {
    // Yellow on (4,1) facing left drives into (3,1), its 16th cell.
    TRAutoGame g = FifteenVisited(false, 3, 1);
    g.AutoBX = 4;
    g.AutoBY = 1;
    g.AutoBO = 1;
    g.CountA = 2;
    g.BezoekAArray(1, 4) = 1;
    g.BezoekAArray(1, 3) = 1;
    prepareHistory(g, 9, 9, G16);
    Click(w().S_Straight);
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(w().L_Tekst->text(), YellowWon);
    QCOMPARE(s().GC, 10);
    QCOMPARE(s().GCMax, 10);
    QCOMPARE(w().L_CGeel->text(), QStringLiteral("16 velden"));

    Click(w().S_Back);
    QCOMPARE(s().GC, 9);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(w().L_Tekst->text(), YellowToMove);
    QCOMPARE(w().S_Auto_Yellow->isVisible(), true);
    QCOMPARE(w().S_Auto_Red->isVisible(), false);
    QCOMPARE(w().L_CRood->text(), QStringLiteral("2 velden"));
    QCOMPARE(w().L_CGeel->text(), QStringLiteral("15 velden"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back forward opnieuw bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

void TestWindowGame::winAtSixteen() {
    QImage before;
    winGame(&before);
    QCOMPARE(w().L_Tekst->text(), RedWon);
    QCOMPARE(s().GC, 5);
    QCOMPARE(s().GCMax, 5);
    QCOMPARE(s().AGA[5].CountA, 16);
    QCOMPARE(w().L_CRood->text(), QStringLiteral("16 velden"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - opnieuw bezocht"));
    // The two cells of the move and the loser's cell are drawn in the finished
    // status: both cars are black; the rest of the board is untouched.
    QCOMPARE(DifferingCells(before, Board(w())), (QStringList{"1,1", "2,1", "4,4"}));
    QCOMPARE(Board(w()), ExpectedCells(w()));

    // No move is made once the game is won, whatever asks for one.
    w().S_StraightClick();
    w().S_CurvedClick();
    QCOMPARE(s().GC, 5);
    QCOMPARE(s().GameStatus, G19);
}

void TestWindowGame::forwardOntoEndedGame_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("throughVisitedView");
    for (const Ending& e : Endings) {
        QTest::addRow("%s", e.name) << QString::fromLatin1(e.name) << false;
        QTest::addRow("%s, stepping out of the visited view", e.name)
            << QString::fromLatin1(e.name) << true;
    }
}

// Back and forward again onto the last snapshot of a finished game show it
// ended, as the ending left it: no turn, no move, every car black, the loser
// of a losing move facing where it wanted to go, and nothing enabled that
// would do nothing.
void TestWindowGame::forwardOntoEndedGame() {
    QFETCH(QString, ending);
    QFETCH(bool, throughVisitedView);
    const Ending& e = *std::find_if(std::begin(Endings), std::end(Endings),
                                    [&](const Ending& x) { return ending == x.name; });
    playToEnding(ending);
    QCOMPARE(s().GameStatus, e.status);
    QCOMPARE(w().L_Tekst->text(), QString::fromLatin1(e.text));
    QCOMPARE(EnabledControls(w()), EndedControls);
    QCOMPARE(Board(w()), ExpectedCells(w()));
    const QString ended = GameShown();
    const QImage board = Board(w());
    const int gc = s().GC;

    Click(w().S_Back);
    QCOMPARE(s().GameStatus == G15 || s().GameStatus == G16, true);
    QCOMPARE(w().S_Forward->isEnabled(), true);
    if (throughVisitedView)
        Click(w().B_Bezocht);
    Click(w().S_Forward);
    QCOMPARE(GameShown(), ended);
    QCOMPARE(Board(w()), board);

    // Nothing that asks for a move or for play makes one.
    w().S_StraightClick();
    w().S_CurvedClick();
    w().B_SpelClick();
    QCOMPARE(GameShown(), ended);
    QCOMPARE(s().GC, gc);
    QCOMPARE(w().B_Tip->isEnabled(), false);
}

void TestWindowGame::drawAtFiveHundred() {
    prepareHistory(StartSnapshot(), Speelduur, Speelduur, G15);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    const QString last = SnapshotText(s().AGA[Speelduur]);
    const QImage board = Board(w());

    Click(w().S_Straight);
    QCOMPARE(w().L_Tekst->text(), NobodyWon);
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(s().GC, Speelduur);
    QCOMPARE(s().GCMax, Speelduur);
    QCOMPARE(SnapshotText(s().AGA[Speelduur]), last);
    // The game is over: both cars turn black, nothing else changes.
    QCOMPARE(DifferingCells(board, Board(w())), CarCells(s().AGA[Speelduur]));
    QCOMPARE(Board(w()), ExpectedCells(w()));
    const QImage ended = Board(w());
    // No move is left to make: the move buttons are off.
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - opnieuw bezocht"));
    w().S_CurvedClick();
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(s().GC, Speelduur);
    QCOMPARE(Board(w()), ended);
}

void TestWindowGame::drawAfterTheFiveHundredthMove() {
    prepareHistory(StartSnapshot(), Speelduur - 1, Speelduur - 1, G16);
    // Yellow on (2,3) facing up drives straight into (2,2): the 500th move.
    Click(w().S_Straight);
    QCOMPARE(s().GC, Speelduur);
    QCOMPARE(s().GCMax, Speelduur);
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(std::tie(s().AGA[Speelduur].AutoBX, s().AGA[Speelduur].AutoBY), std::make_tuple(2, 2));
    QCOMPARE(s().AGA[Speelduur].CountB, 1);
    QCOMPARE(w().L_CGeel->text(), QStringLiteral("1 veld"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back - opnieuw bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    const QString last = HistoryText(s(), Speelduur);
    const QImage board = Board(w());

    // Red's answer finds the history full: a draw, nothing stored; only the
    // cars turn black.
    Click(w().S_Curved);
    QCOMPARE(w().L_Tekst->text(), NobodyWon);
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(s().GC, Speelduur);
    QCOMPARE(s().GCMax, Speelduur);
    QCOMPARE(HistoryText(s(), Speelduur), last);
    QCOMPARE(DifferingCells(board, Board(w())), CarCells(s().AGA[Speelduur]));
    QCOMPARE(Board(w()), ExpectedCells(w()));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - opnieuw bezocht"));
}

void TestWindowGame::visitedViewOfNewGame() {
    startPlay();
    Click(w().B_Bezocht);
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(w().visitedViewShown(), true);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Terug"));
    QCOMPARE(w().L_Tekst->text(),
             QStringLiteral("Speler Rood heeft 0 velden bezet; Speler Geel heeft 0 velden bezet."));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - - - - bezocht"));
    // No cell visited: the window's background inside a black outline.
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    QCOMPARE(Pixel(w(), 75, 75), w().palette().color(QPalette::Window));
    QCOMPARE(Pixel(w(), 150, 75), Black);

    Click(w().B_Bezocht);
    QCOMPARE(s().GameStatus, G15);
    QCOMPARE(w().visitedViewShown(), false);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Bezocht"));
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved - - opnieuw bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

void TestWindowGame::visitedViewPixels() {
    playScript(5);
    Click(w().S_Back);
    Click(w().S_Forward); // the view keeps the step buttons as they were
    Click(w().B_Bezocht);
    QCOMPARE(w().L_Tekst->text(),
             QStringLiteral("Speler Rood heeft 3 velden bezet; Speler Geel heeft 2 velden bezet."));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - - bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    // (2,2) by both: yellow upper half, red lower half.
    QCOMPARE(Pixel(w(), 225, 160), Yellow);
    QCOMPARE(Pixel(w(), 225, 224), Yellow);
    QCOMPARE(Pixel(w(), 225, 225), Red);
    QCOMPARE(Pixel(w(), 225, 290), Red);
    // (1,3) and (1,2) by Red only, (3,2) by Yellow only, (4,4) by nobody.
    QCOMPARE(Pixel(w(), 75, 375), Red);
    QCOMPARE(Pixel(w(), 75, 160), Red);
    QCOMPARE(Pixel(w(), 375, 225), Yellow);
    QCOMPARE(Pixel(w(), 525, 525), w().palette().color(QPalette::Window));
    QCOMPARE(Pixel(w(), 450, 525), Black);
}

void TestWindowGame::leaveVisitedView_data() {
    QTest::addColumn<bool>("afterLoss");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("enabled");
    QTest::addRow("after a losing move")
        << true << G17 << YellowWon << QStringLiteral("- - back - opnieuw bezocht");
    QTest::addRow("in Yellow's turn")
        << false << G16 << YellowToMove << QStringLiteral("straight curved back - opnieuw bezocht");
}

void TestWindowGame::leaveVisitedView() {
    QFETCH(bool, afterLoss);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, enabled);

    startPlay();
    Click(afterLoss ? w().S_Straight : w().S_Curved);
    QCOMPARE(s().GameStatus, status);
    const QImage board = Board(w());
    Click(w().B_Bezocht);
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(s().OldGameStatus, status);
    QCOMPARE(Board(w()), ExpectedBoard(w()));

    Click(w().B_Bezocht);
    QCOMPARE(s().GameStatus, status);
    QCOMPARE(w().L_Tekst->text(), text);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Bezocht"));
    QCOMPARE(EnabledButtons(w()), enabled);
    QCOMPARE(Board(w()), ExpectedBoard(w()));
    // As the move left it: after a loss the losing car still faces the way
    // it wanted to go.
    QCOMPARE(Board(w()), board);
}

void TestWindowGame::helpOverVisitedView() {
    playScript(1);
    Click(w().B_Bezocht);
    const QImage view = Board(w());
    const QString viewText = w().L_Tekst->text();

    Click(w().B_HelpG);
    QCOMPARE(s().GameStatus, G04);
    QCOMPARE(w().Memo_C3_G->isVisible(), true);
    Click(w().B_HelpG);
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(w().Memo_C3_G->isVisible(), false);
    QCOMPARE(w().visitedViewShown(), true);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Terug"));
    QCOMPARE(w().L_Tekst->text(), viewText);
    QCOMPARE(Board(w()), view);
    // The help keeps its own use of the saved code: it returned to G19.
    QCOMPARE(s().OldGameStatus, G19);

    // Leaving the view still returns to the turn it was entered from.
    Click(w().B_Bezocht);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(w().L_Tekst->text(), YellowToMove);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("straight curved back - opnieuw bezocht"));
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

void TestWindowGame::visitedViewOfFinishedGame_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("viewText");
    for (const Ending& e : Endings)
        QTest::addRow("%s", e.name)
            << QString::fromLatin1(e.name) << QString::fromLatin1(e.text)
            << QStringLiteral("Speler Rood heeft %1 bezet; Speler Geel heeft %2 bezet.")
                   .arg(CellsText(e.countA), CellsText(e.countB));
}

void TestWindowGame::visitedViewOfFinishedGame() {
    QFETCH(QString, ending);
    QFETCH(QString, text);
    QFETCH(QString, viewText);

    // A text view opened and closed before leaves its own code behind in
    // OldGameStatus; the finished game must not fall back to it.
    Click(w().B_HelpG);
    Click(w().B_HelpG);
    playToEnding(ending);
    QCOMPARE(w().L_Tekst->text(), text);
    const int gc = s().GC;
    const int status = s().GameStatus;
    const QImage finalPosition = Board(w());

    for (int round = 0; round < 2; ++round) {
        Click(w().B_Bezocht);
        QCOMPARE(s().GameStatus, G19);
        QCOMPARE(w().visitedViewShown(), true);
        QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Terug"));
        QCOMPARE(w().L_Tekst->text(), viewText);
        QCOMPARE(EnabledButtons(w()), QStringLiteral("- - back - - bezocht"));
        QCOMPARE(EnabledControls(w()),
                 QStringLiteral("Een zet terug, Terug, Rood, Geel, Niveau, Help, Hoofdmenu"));
        QCOMPARE(Board(w()), ExpectedBoard(w()));

        Click(w().B_Bezocht);
        QCOMPARE(s().GameStatus, status);
        QCOMPARE(w().visitedViewShown(), false);
        QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Bezocht"));
        QCOMPARE(w().L_Tekst->text(), text);
        QCOMPARE(EnabledControls(w()), EndedControls);
        // The final position again, as the last move left it.
        QCOMPARE(Board(w()), finalPosition);

        w().S_StraightClick();
        w().S_CurvedClick();
        w().B_SpelClick();
        QCOMPARE(s().GC, gc);
        QCOMPARE(s().GameStatus, status);
        QCOMPARE(Board(w()), finalPosition);
    }
}

void TestWindowGame::stepOutOfVisitedView_data() {
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("gc");
    QTest::addRow("back") << false << 0;
    QTest::addRow("forward") << true << 2;
}

void TestWindowGame::stepOutOfVisitedView() {
    QFETCH(bool, forward);
    QFETCH(int, gc);

    playScript(2);
    Click(w().S_Back); // GC 1, Yellow to move, both steps possible
    Click(w().B_Bezocht);
    QCOMPARE(w().B_Opnieuw_G->isEnabled(), false);

    Click(forward ? w().S_Forward : w().S_Back);
    QCOMPARE(s().GC, gc);
    QCOMPARE(s().GameStatus, G15); // the turn of an even snapshot
    QCOMPARE(w().visitedViewShown(), false);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Bezocht"));
    QCOMPARE(w().B_Opnieuw_G->isEnabled(), true);
    QCOMPARE(w().L_Tekst->text(), RedToMove);
    QCOMPARE(w().S_Straight->isEnabled(), true);
    QCOMPARE(Board(w()), ExpectedBoard(w()));

    // One press enters the view again.
    Click(w().B_Bezocht);
    QCOMPARE(s().GameStatus, G19);
    QCOMPARE(w().visitedViewShown(), true);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Terug"));
}

// The visited view during play leaves "Start Spel" off: asked for anyway, it
// neither ends the view nor gives Red the move.
void TestWindowGame::startSpelOffInVisitedView() {
    playScript(1);
    Click(w().B_Bezocht);
    const QString shown = GameShown();
    QCOMPARE(w().B_Spel->isEnabled(), false);
    w().B_SpelClick();
    QCOMPARE(GameShown(), shown);
    QCOMPARE(w().visitedViewShown(), true);
    Click(w().B_Bezocht);
    QCOMPARE(s().GameStatus, G16);
    QCOMPARE(w().L_Tekst->text(), YellowToMove);
    QCOMPARE(s().GC, 1);
    QCOMPARE(Board(w()), ExpectedBoard(w()));
}

void TestWindowGame::boardPressInVisitedViewChangesNothing_data() {
    QTest::addColumn<bool>("finished");
    QTest::addRow("during play") << false;
    QTest::addRow("after a win") << true;
}

void TestWindowGame::boardPressInVisitedViewChangesNothing() {
    QFETCH(bool, finished);
    if (finished)
        winGame();
    else
        playScript(2);
    Click(w().B_Bezocht);
    QCOMPARE(w().visitedViewShown(), true);
    const QString shown = GameShown();
    const QImage view = Board(w());
    // Every cell, the cars' cells among them, with each mouse button.
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
                Press(w(), InCell(x, y, 40, 75), b);
    QCOMPARE(GameShown(), shown);
    QCOMPARE(Board(w()), view);
}

void TestWindowGame::backToGameInProgress_data() {
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("backSteps");
    QTest::addColumn<bool>("viewOpen");
    QTest::addColumn<bool>("helpOpen");
    QTest::addColumn<bool>("byPress"); // the main menu's lower half, not "Naar Spel"
    QTest::addColumn<bool>("viaPath"); // the path puzzle visited in between
    QTest::addRow("Yellow to move") << 3 << 0 << false << false << false << false;
    QTest::addRow("Red to move, entered by a press") << 4 << 0 << false << false << true << false;
    QTest::addRow("stepped back to the set-up") << 2 << 2 << false << false << false << false;
    QTest::addRow("visited view open") << 3 << 0 << true << false << false << false;
    QTest::addRow("help open") << 3 << 0 << false << true << false << false;
    QTest::addRow("path puzzle in between") << 3 << 0 << false << false << false << true;
    QTest::addRow("path puzzle in between, view open") << 5 << 0 << true << false << false << true;
}

// Leaving a game under way for the main menu and coming back asks before the
// game is thrown away; Cancel returns to it exactly as it was.
void TestWindowGame::backToGameInProgress() {
    QFETCH(int, moves);
    QFETCH(int, backSteps);
    QFETCH(bool, viewOpen);
    QFETCH(bool, helpOpen);
    QFETCH(bool, byPress);
    QFETCH(bool, viaPath);
    playScript(moves);
    for (int i = 0; i < backSteps; ++i)
        Click(w().S_Back);
    if (viewOpen)
        Click(w().B_Bezocht);
    const QString shown = GameShown();
    const QImage board = Board(w());
    if (helpOpen)
        Click(w().B_HelpG);

    for (bool ok : {false, true}) {
        Click(w().B_Hoofdmenu);
        QCOMPARE(s().GameStatus, G00);
        if (viaPath) {
            Click(w().B_Naar_Pad);
            Click(w().B_Step);
            Click(w().B_Hoofdmenu1);
        }
        m_dialogs->answers = {ok};
        m_dialogs->questions.clear();
        if (byPress)
            Press(w(), QPoint(300, 450));
        else
            Click(w().B_Naar_Spel);
        QCOMPARE(m_dialogs->questions, QStringList{NewGameQuestion});
        if (ok)
            break;
        QCOMPARE(GameShown(), shown);
        QCOMPARE(Board(w()), board);
        QCOMPARE(w().Memo_C3_G->isVisible(), false);
        QCOMPARE(w().B_HelpG->text(), QStringLiteral("Help"));
    }
    // OK: a new game from the same set-up.
    QCOMPARE(s().GameStatus, G10);
    QCOMPARE(s().GC, 0);
    QCOMPARE(s().GCMax, 0);
    QCOMPARE(w().visitedViewShown(), false);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Bezocht"));
    QCOMPARE(w().L_Tekst->text(), NewGameText);
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - - - opnieuw -"));
}

void TestWindowGame::backToGameNotInProgress_data() {
    QTest::addColumn<QString>("game");
    QTest::addColumn<bool>("viewOpen");
    QTest::addRow("set-up only") << QStringLiteral("setup") << false;
    QTest::addRow("started, no move") << QStringLiteral("started") << false;
    QTest::addRow("started, visited view open") << QStringLiteral("started") << true;
    QTest::addRow("lost") << QStringLiteral("lost") << false;
    QTest::addRow("won") << QStringLiteral("won") << false;
    QTest::addRow("won, visited view open") << QStringLiteral("won") << true;
    QTest::addRow("drawn, visited view open") << QStringLiteral("drawn") << true;
}

// Nothing to lose: the way back into the game starts a new one at once, with
// every button of the set-up as a new game has them.
void TestWindowGame::backToGameNotInProgress() {
    QFETCH(QString, game);
    QFETCH(bool, viewOpen);
    if (game == QLatin1String("setup"))
        Click(w().S_Red);
    else if (game == QLatin1String("started"))
        startPlay();
    else if (game == QLatin1String("lost")) {
        startPlay();
        Click(w().S_Straight); // Red drives off the board
        QCOMPARE(s().GameStatus, G17);
    } else if (game == QLatin1String("won"))
        winGame();
    else
        drawGame();
    if (viewOpen) {
        Click(w().B_Bezocht);
        QCOMPARE(w().B_Opnieuw_G->isEnabled(), false);
    }
    Click(w().B_Hoofdmenu);
    Click(w().B_Naar_Spel);
    QCOMPARE(m_dialogs->questions, QStringList{});
    QCOMPARE(s().GameStatus, G10);
    QCOMPARE(s().GC, 0);
    QCOMPARE(w().visitedViewShown(), false);
    QCOMPARE(w().B_Bezocht->text(), QStringLiteral("Bezocht"));
    QCOMPARE(EnabledButtons(w()), QStringLiteral("- - - - opnieuw -"));
    QCOMPARE(w().L_Tekst->text(), NewGameText);
}

QTEST_MAIN(TestWindowGame)
#include "test_window_game.moc"
