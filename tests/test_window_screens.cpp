// The main window as a whole: its start-up, the screens and texts reached from
// the main menu and the puzzles' help buttons, presses on the main menu and the
// about window. Runs the real window on the offscreen platform.
#include "window/aboutwindow.h"
#include "window/mainwindow.h"
#include "window/texts.h"
#include "fakedialogs.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFile>
#include <QFrame>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// A window as the user meets it: created, the first timer tick after start-up
// already come (so no timer runs behind the test's back), and shown.
std::unique_ptr<TF_Telm2012> ShownWindow() {
    auto w = std::make_unique<TF_Telm2012>(std::make_unique<FakeDialogs>());
    w->TimerTimer();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

// The texts over the board and the about window are made when first used;
// this makes them all, for a test that goes through every control.
void MakeEveryText(TF_Telm2012& w) {
    for (QWidget* made : {static_cast<QWidget*>(w.P_C1), static_cast<QWidget*>(w.Memo_C2_P),
                          static_cast<QWidget*>(w.Memo_C3_G), static_cast<QWidget*>(w.Memo_C4_Save),
                          static_cast<QWidget*>(w.F_Telmaris)})
        QVERIFY(made->isHidden());
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

QString Pixel(const TF_Telm2012& w, int x, int y) {
    const QRgb c = w.PaintBox->image().pixel(x, y);
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

QString Rgb(int r, int g, int b) {
    return QStringLiteral("(%1,%2,%3)").arg(r).arg(g).arg(b);
}

// Which of the main menu's four screen buttons are enabled, as text, e.g.
// "Naar Pad - Naar Spel -" lists the enabled ones and "-" for the others.
QString EnabledMenuButtons(const TF_Telm2012& w) {
    QStringList out;
    for (QPushButton* b : {w.B_Naar_Pad, w.B_Uitleg_Pad, w.B_Naar_Spel, w.B_Uitleg_Spel})
        out << (b->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
    return out.join(QLatin1Char(' '));
}

// The lines of a text file under tests/fixtures, as the user must read them.
QStringList FixtureLines(const QString& name) {
    QFile f(QStringLiteral(TELMARIS_FIXTURE_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("cannot read fixture %s", qPrintable(name));
        return {};
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the file's own final line end
    return lines;
}

// A real double-click at `pos` in `widget`: it goes through the window, which
// hands each press to the widget that lies under the pointer at that moment.
void DoubleClick(QWidget* widget, QPoint pos) {
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {}, widget->mapTo(widget->window(), pos));
}

// Every menu that popped up, by its actions' texts.
QStringList PoppedUpMenus() {
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            for (QAction* a : menu->actions())
                out << a->text();
    return out;
}

// "12: text", so that a differing line names its number in the failure.
QStringList Numbered(const QStringList& lines) {
    QStringList out;
    for (int i = 0; i < lines.size(); ++i)
        out << QStringLiteral("%1: %2").arg(i + 1).arg(lines[i]);
    return out;
}

} // namespace

class TestWindowScreens : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void startUpState();
    void startUpLayout();
    void startUpBoardIsTheMainMenu();
    void textsLookTheSameWhenMadeLater_data();
    void textsLookTheSameWhenMadeLater();
    void welcomeOpensAndCloses();
    void welcomeClosedByClickOnText_data();
    void welcomeClosedByClickOnText();
    void welcomeClosesAnExplanation_data();
    void welcomeClosesAnExplanation();
    void explanationFromMainMenu_data();
    void explanationFromMainMenu();
    void rulesTextsWordForWord_data();
    void rulesTextsWordForWord();
    void helpFromPuzzle_data();
    void helpFromPuzzle();
    void mainMenuFromHelp_data();
    void mainMenuFromHelp();
    void panelButtonClosesHelpFirst();
    void noContextMenuOnTexts_data();
    void noContextMenuOnTexts();
    void doubleClickThatChangesTheScreen_data();
    void doubleClickThatChangesTheScreen();
    void doubleClickWithinOneScreen_data();
    void doubleClickWithinOneScreen();
    void mainMenuPress_data();
    void mainMenuPress();
    void aboutWindow();
    void exitClosesWindow();
    void everyControlHasAName();
    void everyControlHasAHint();
    void panelsFillTheButtonColumn_data();
    void panelsFillTheButtonColumn();
    void picturesAtFullSize_data();
    void picturesAtFullSize();
    void disabledPictureButtonsLookDisabled();
};

void TestWindowScreens::initTestCase() {
    // Exit closes the window; the test program itself must go on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestWindowScreens::startUpState() {
    TF_Telm2012 w(std::make_unique<FakeDialogs>());
    const ProgramState& s = w.state();

    // The game restore of the start-up leaves the timer running at the form's
    // 100 ms; nothing has ticked yet.
    QVERIFY(w.Timer->enabled());
    QCOMPARE(w.Timer->interval(), 100);

    QCOMPARE(s.GameStatus, G00);
    QCOMPARE(s.GameNSize, 4);
    QCOMPARE(s.CelNSize, 150);
    QCOMPARE(s.Cel4Size, 150);
    QCOMPARE(std::tie(s.InitX, s.InitY, s.InitO), std::make_tuple(2, 3, 3));
    QCOMPARE(std::tie(s.NewX, s.NewY, s.NewO), std::make_tuple(2, 3, 3));
    QCOMPARE(std::tie(s.OldX, s.OldY, s.OldO), std::make_tuple(2, 3, 3));
    QCOMPARE(s.PC, 0);
    QCOMPARE(s.Mode, 2);
    QCOMPARE(s.GC, 0);
    QCOMPARE(s.GCMax, 0);
    QCOMPARE(s.OldGameStatus, 0);
    QCOMPARE(std::tie(s.Chess, s.StripesH, s.StripesV), std::make_tuple(0, 0, 0));
    QCOMPARE(s.AGA[0], StartSnapshot());
    QCOMPARE(std::tie(s.AGA[0].AutoAX, s.AGA[0].AutoAY, s.AGA[0].AutoAO), std::make_tuple(1, 4, 1));
    QCOMPARE(std::tie(s.AGA[0].AutoBX, s.AGA[0].AutoBY, s.AGA[0].AutoBO), std::make_tuple(2, 3, 2));
    QCOMPARE(s.InitPixellArray, TLLArray{});
    QCOMPARE(s.PixellArray, TLLArray{});
    QCOMPARE(s.BezoekCountArray, TLLArray{});

    QCOMPARE(w.SpinEdit->minimum(), 4);
    QCOMPARE(w.SpinEdit->maximum(), 25);
    QCOMPARE(w.SpinEdit->value(), 4);
    QCOMPARE(w.RadioGroup1Items->checkedId(), 1);
    QCOMPARE(w.RadioGroup1Items->checkedButton()->text(), QStringLiteral("normaal"));

    QVERIFY(!w.P_Main->isHidden());
    QVERIFY(w.P_Path->isHidden());
    QVERIFY(w.P_Game->isHidden());
    QVERIFY(w.P_C1->isHidden());
    QVERIFY(w.Memo_C2_P->isHidden());
    QVERIFY(w.Memo_C3_G->isHidden());
    QVERIFY(w.Memo_C4_Save->isHidden());
    QVERIFY(w.L_Tekst->isHidden());
    QVERIFY(w.L_Tekst1->isHidden());
    for (QPushButton* b :
         {w.B_Welkom, w.B_Naar_Pad, w.B_Uitleg_Pad, w.B_Naar_Spel, w.B_Uitleg_Spel, w.B_Exit}) {
        QVERIFY2(b->isEnabled(), qPrintable(b->text()));
        QVERIFY2(!b->isHidden(), qPrintable(b->text()));
    }
    // The path restore of the start-up filled the (hidden) position line; the
    // game restore, which runs after it, wrote its own text in L_Tekst.
    QCOMPARE(w.L_Tekst1->text(), QStringLiteral("(2,2) : Orientatie 3"));
    QCOMPARE(w.L_Tekst->text(), QStringLiteral("Klik \"Help\" voor uitleg over het spel"));

    // The main menu is on the board: the path's right-turn tile at (150, 60),
    // its plain corner in the purple ground colour.
    QCOMPARE(Pixel(w, 150 + 140, 60 + 140), Rgb(253, 105, 241));

    // The first tick comes in the main menu: it stops the timer for good and
    // leaves the interval at 300 ms, while the speed choice still says "normaal".
    w.TimerTimer();
    QVERIFY(!w.Timer->enabled());
    QCOMPARE(w.Timer->interval(), 300);
    QCOMPARE(s.GameStatus, G00);
    QCOMPARE(w.RadioGroup1Items->checkedId(), 1);
}

void TestWindowScreens::startUpLayout() {
    auto w = ShownWindow();
    QCOMPARE(w->size(), QSize(708, 626));
    QCOMPARE(w->minimumSize(), QSize(708, 626));
    QCOMPARE(w->maximumSize(), QSize(708, 626));
    QCOMPARE(w->windowTitle(), QStringLiteral("Telmaris Prijsvraag 2011 versie 1.3"));
    QCOMPARE(w->PaintBox->geometry(), QRect(0, 0, 600, 600));
    QCOMPARE(w->PaintBox->image().size(), QSize(600, 600));
    QCOMPARE(w->P_Right->geometry(), QRect(600, 0, 108, 600));
    QCOMPARE(w->P_Bottom->geometry(), QRect(0, 600, 708, 26));
    for (QWidget* text : {static_cast<QWidget*>(w->P_C1), static_cast<QWidget*>(w->Memo_C2_P),
                          static_cast<QWidget*>(w->Memo_C3_G)})
        QCOMPARE(text->geometry(), QRect(0, 0, 600, 600));
    QVERIFY(w->P_Main->isVisible());
    QVERIFY(w->PaintBox->isVisible());
    // The position line is right-aligned at the right end of the status bar.
    QVERIFY(w->L_Tekst1->alignment() & Qt::AlignRight);
    QVERIFY(w->L_Tekst1->geometry().right() > 650);
}

// The start-up restores both puzzles without drawing their hidden boards: the
// board shown first is the main menu, pixel for pixel as the main menu drawn
// over a puzzle's board, and each puzzle's board when first shown is the one
// its screen draws when entered again. The menu is drawn straight onto the
// screen until the board image is first needed; both look the same.
void TestWindowScreens::startUpBoardIsTheMainMenu() {
    auto w = ShownWindow();
    const QImage shownAtStart = w->grab().toImage();
    const QImage boardShown =
        w->PaintBox->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage atStart = w->PaintBox->image().copy();
    QCOMPARE(boardShown, atStart);
    for (QPushButton* puzzle : {w->B_Naar_Pad, w->B_Naar_Spel}) {
        Click(puzzle);
        const QImage first = w->PaintBox->image().copy();
        Click(puzzle == w->B_Naar_Pad ? w->B_Hoofdmenu1 : w->B_Hoofdmenu);
        QCOMPARE(w->PaintBox->image(), atStart);
        Click(puzzle);
        QCOMPARE(w->PaintBox->image(), first);
        Click(puzzle == w->B_Naar_Pad ? w->B_Hoofdmenu1 : w->B_Hoofdmenu);
    }
    QCOMPARE(w->grab().toImage(), shownAtStart);
}

void TestWindowScreens::textsLookTheSameWhenMadeLater_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"Welkom", "Uitleg Pad", "Uitleg Spel", "Help Pad", "Help Spel"})
        QTest::addRow("%s", text) << QString::fromLatin1(text);
}

// The texts over the board are made when first opened, after the window was
// first painted: each looks exactly as one made before the window was shown,
// the first time and when opened again.
void TestWindowScreens::textsLookTheSameWhenMadeLater() {
    QFETCH(QString, text);
    auto early = std::make_unique<TF_Telm2012>(std::make_unique<FakeDialogs>());
    MakeEveryText(*early);
    early->TimerTimer();
    early->show();
    QVERIFY(QTest::qWaitForWindowExposed(early.get()));
    auto late = ShownWindow();
    QVERIFY(!late->P_C1.made() && !late->Memo_C2_P.made() && !late->Memo_C3_G.made());
    const auto open = [&text](TF_Telm2012& w) {
        if (text == QStringLiteral("Welkom"))
            Click(w.B_Welkom);
        else if (text == QStringLiteral("Uitleg Pad"))
            Click(w.B_Uitleg_Pad);
        else if (text == QStringLiteral("Uitleg Spel"))
            Click(w.B_Uitleg_Spel);
        else if (text == QStringLiteral("Help Pad"))
            Click(w.B_HelpP);
        else
            Click(w.B_HelpG);
    };
    if (text == QStringLiteral("Help Pad")) {
        Click(early->B_Naar_Pad);
        Click(late->B_Naar_Pad);
    } else if (text == QStringLiteral("Help Spel")) {
        Click(early->B_Naar_Spel);
        Click(late->B_Naar_Spel);
    }
    open(*early);
    open(*late);
    const QImage expected = early->grab().toImage();
    QCOMPARE(late->grab().toImage(), expected);
    open(*late);
    open(*late);
    QCOMPARE(late->grab().toImage(), expected);
}

void TestWindowScreens::welcomeOpensAndCloses() {
    auto w = ShownWindow();
    Click(w->B_Welkom);
    QCOMPARE(w->state().GameStatus, G01);
    QVERIFY(w->P_C1->isVisible());
    QVERIFY(w->MemoH->isVisible());
    QCOMPARE(w->B_Welkom->text(), QStringLiteral("Terug"));
    QCOMPARE(EnabledMenuButtons(*w), QStringLiteral("off off off off"));
    QVERIFY(w->B_Welkom->isEnabled());
    QVERIFY(w->B_Exit->isEnabled());
    QCOMPARE(w->MemoH->toPlainText().split(QLatin1Char('\n')).size(), 29);
    // The panel hides the main menu's pictures around the logo: where the
    // path tile lies on the board, the window shows the panel's ground.
    QCOMPARE(Pixel(*w, 160, 70), Rgb(253, 105, 241));
    const QImage shown = w->grab().toImage();
    QCOMPARE(shown.pixelColor(160, 70), w->P_C1->palette().color(QPalette::Window));

    Click(w->B_Welkom);
    QCOMPARE(w->state().GameStatus, G00);
    QVERIFY(!w->P_C1->isVisible());
    QCOMPARE(w->B_Welkom->text(), QStringLiteral("Welkom"));
    QCOMPARE(EnabledMenuButtons(*w), QStringLiteral("on on on on"));
}

void TestWindowScreens::welcomeClosedByClickOnText_data() {
    QTest::addColumn<bool>("onMemo");
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addRow("text, left button") << true << QPoint(100, 100) << Qt::LeftButton;
    QTest::addRow("text, right button") << true << QPoint(300, 50) << Qt::RightButton;
    QTest::addRow("panel beside the logo") << false << QPoint(30, 30) << Qt::LeftButton;
    QTest::addRow("panel below the text") << false << QPoint(300, 580) << Qt::MiddleButton;
}

void TestWindowScreens::welcomeClosedByClickOnText() {
    QFETCH(bool, onMemo);
    QFETCH(QPoint, where);
    QFETCH(Qt::MouseButton, button);
    auto w = ShownWindow();
    Click(w->B_Welkom);
    QCOMPARE(w->state().GameStatus, G01);
    QWidget* target = onMemo ? w->MemoH->viewport() : static_cast<QWidget*>(w->P_C1);
    QTest::mouseClick(target, button, {}, where);
    QCOMPARE(w->state().GameStatus, G00);
    QVERIFY(!w->P_C1->isVisible());
    QCOMPARE(w->B_Welkom->text(), QStringLiteral("Welkom"));
    QCOMPARE(EnabledMenuButtons(*w), QStringLiteral("on on on on"));
}

void TestWindowScreens::welcomeClosesAnExplanation_data() {
    QTest::addColumn<bool>("game");
    QTest::addRow("game explanation") << true;
    QTest::addRow("path explanation") << false;
}

void TestWindowScreens::welcomeClosesAnExplanation() {
    QFETCH(bool, game);
    auto w = ShownWindow();
    QPushButton* explain = game ? w->B_Uitleg_Spel : w->B_Uitleg_Pad;
    QPlainTextEdit* memo = game ? w->Memo_C3_G : w->Memo_C2_P;
    Click(explain);
    QCOMPARE(w->state().GameStatus, game ? G02 : G03);
    QCOMPARE(explain->text(), QStringLiteral("Terug"));

    Click(w->B_Welkom);
    QCOMPARE(w->state().GameStatus, G01);
    QVERIFY(!memo->isVisible());
    QVERIFY(w->P_C1->isVisible());
    QCOMPARE(w->B_Uitleg_Spel->text(), QStringLiteral("Uitleg Spel"));
    QCOMPARE(w->B_Uitleg_Pad->text(), QStringLiteral("Uitleg Pad"));
    QCOMPARE(EnabledMenuButtons(*w), QStringLiteral("off off off off"));

    Click(w->B_Welkom);
    QCOMPARE(w->state().GameStatus, G00);
    QVERIFY(!w->P_C1->isVisible());
    QVERIFY(!memo->isVisible());
    QCOMPARE(EnabledMenuButtons(*w), QStringLiteral("on on on on"));
}

void TestWindowScreens::explanationFromMainMenu_data() {
    QTest::addColumn<bool>("game");
    QTest::addColumn<bool>("closeByText");
    QTest::addColumn<QString>("enabledWhileShown");
    QTest::addColumn<int>("lines");
    // Enabled: Naar Pad, Uitleg Pad, Naar Spel, Uitleg Spel.
    QTest::addRow("game, closed by its button") << true << false << "off off off on" << 38;
    QTest::addRow("game, closed by a click on it") << true << true << "off off off on" << 38;
    QTest::addRow("path, closed by its button") << false << false << "off on off off" << 48;
    QTest::addRow("path, closed by a click on it") << false << true << "off on off off" << 48;
}

void TestWindowScreens::explanationFromMainMenu() {
    QFETCH(bool, game);
    QFETCH(bool, closeByText);
    QFETCH(QString, enabledWhileShown);
    QFETCH(int, lines);
    auto w = ShownWindow();
    QPushButton* explain = game ? w->B_Uitleg_Spel : w->B_Uitleg_Pad;
    QPlainTextEdit* memo = game ? w->Memo_C3_G : w->Memo_C2_P;
    QPlainTextEdit* other = game ? w->Memo_C2_P : w->Memo_C3_G;
    const QImage board = w->PaintBox->image().copy();

    Click(explain);
    QCOMPARE(w->state().GameStatus, game ? G02 : G03);
    QCOMPARE(w->state().OldGameStatus, G00);
    QVERIFY(memo->isVisible());
    QVERIFY(!other->isVisible());
    QVERIFY(w->P_Main->isVisible());
    QCOMPARE(explain->text(), QStringLiteral("Terug"));
    QCOMPARE(EnabledMenuButtons(*w), enabledWhileShown);
    QVERIFY(w->B_Welkom->isEnabled());
    QVERIFY(w->B_Exit->isEnabled());
    QVERIFY(w->L_Tekst->isHidden());
    QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')).size(), lines);

    if (closeByText)
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    else
        Click(explain);
    QCOMPARE(w->state().GameStatus, G00);
    QVERIFY(!memo->isVisible());
    QCOMPARE(explain->text(), game ? QStringLiteral("Uitleg Spel") : QStringLiteral("Uitleg Pad"));
    QCOMPARE(EnabledMenuButtons(*w), QStringLiteral("on on on on"));
    // The main menu under the text is still as it was.
    QCOMPARE(w->PaintBox->image(), board);
}

void TestWindowScreens::rulesTextsWordForWord_data() {
    QTest::addColumn<bool>("game");
    QTest::addColumn<QString>("fixture");
    QTest::addRow("game") << true << QStringLiteral("game_rules.txt");
    QTest::addRow("path") << false << QStringLiteral("path_rules.txt");
}

void TestWindowScreens::rulesTextsWordForWord() {
    QFETCH(bool, game);
    QFETCH(QString, fixture);
    const QStringList expected = Numbered(FixtureLines(fixture));
    QVERIFY(!expected.isEmpty());
    auto w = ShownWindow();
    QPlainTextEdit* memo = game ? w->Memo_C3_G : w->Memo_C2_P;
    // What the text view shows, line by line, spaces and quotes included.
    const QStringList shown = Numbered(memo->toPlainText().split(QLatin1Char('\n')));
    for (int i = 0; i < std::min(shown.size(), expected.size()); ++i)
        QCOMPARE(shown[i], expected[i]);
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(Numbered(game ? GameRulesLines() : PathRulesLines()), expected);
}

void TestWindowScreens::helpFromPuzzle_data() {
    QTest::addColumn<bool>("game");
    QTest::addColumn<bool>("started"); // the game begun, or the path car stepped
    QTest::addColumn<bool>("closeByText");
    QTest::addRow("game set-up, closed by its button") << true << false << false;
    QTest::addRow("game set-up, closed by a click on it") << true << false << true;
    QTest::addRow("game play, closed by a click on it") << true << true << true;
    QTest::addRow("path set-up, closed by its button") << false << false << false;
    QTest::addRow("path set-up, closed by a click on it") << false << false << true;
    QTest::addRow("path run, closed by its button") << false << true << false;
}

void TestWindowScreens::helpFromPuzzle() {
    QFETCH(bool, game);
    QFETCH(bool, started);
    QFETCH(bool, closeByText);
    auto w = ShownWindow();
    Click(game ? w->B_Naar_Spel : w->B_Naar_Pad);
    if (started)
        Click(game ? w->B_Spel : w->B_Step);
    const int32_t puzzleStatus = game ? (started ? G15 : G10) : (started ? G23 : G21);
    QCOMPARE(w->state().GameStatus, puzzleStatus);
    QPushButton* help = game ? w->B_HelpG : w->B_HelpP;
    QPlainTextEdit* memo = game ? w->Memo_C3_G : w->Memo_C2_P;
    QFrame* panel = game ? w->P_Game : w->P_Path;
    const QImage board = w->PaintBox->image().copy();

    Click(help);
    QCOMPARE(w->state().GameStatus, game ? G04 : G05);
    QCOMPARE(w->state().OldGameStatus, puzzleStatus);
    QVERIFY(memo->isVisible());
    QVERIFY(panel->isVisible());
    QCOMPARE(help->text(), QStringLiteral("Terug"));
    QCOMPARE(w->L_Tekst->isVisible(), true);
    QCOMPARE(w->L_Tekst1->isVisible(), !game);

    if (closeByText)
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
    else
        Click(help);
    QCOMPARE(w->state().GameStatus, puzzleStatus);
    QVERIFY(!memo->isVisible());
    QVERIFY(panel->isVisible());
    QCOMPARE(help->text(), QStringLiteral("Help"));
    QCOMPARE(w->PaintBox->image(), board);
}

void TestWindowScreens::mainMenuFromHelp_data() {
    QTest::addColumn<bool>("game");
    QTest::addRow("game") << true;
    QTest::addRow("path") << false;
}

void TestWindowScreens::mainMenuFromHelp() {
    QFETCH(bool, game);
    auto w = ShownWindow();
    const QImage menu = w->PaintBox->image().copy();
    Click(game ? w->B_Naar_Spel : w->B_Naar_Pad);
    Click(game ? w->B_HelpG : w->B_HelpP);
    QCOMPARE(w->state().GameStatus, game ? G04 : G05);

    Click(game ? w->B_Hoofdmenu : w->B_Hoofdmenu1);
    QCOMPARE(w->state().GameStatus, G00);
    QVERIFY(w->P_Main->isVisible());
    QVERIFY(!w->P_Game->isVisible());
    QVERIFY(!w->P_Path->isVisible());
    QVERIFY(!w->Memo_C2_P->isVisible());
    QVERIFY(!w->Memo_C3_G->isVisible());
    QVERIFY(!w->L_Tekst->isVisible());
    QVERIFY(!w->L_Tekst1->isVisible());
    QCOMPARE(w->B_HelpG->text(), QStringLiteral("Help"));
    QCOMPARE(w->B_HelpP->text(), QStringLiteral("Help"));
    QCOMPARE(EnabledMenuButtons(*w), QStringLiteral("on on on on"));
    QCOMPARE(w->PaintBox->image(), menu);

    // The way back into the puzzle starts it afresh.
    Click(game ? w->B_Naar_Spel : w->B_Naar_Pad);
    QCOMPARE(w->state().GameStatus, game ? G10 : G21);
    QCOMPARE((game ? w->B_HelpG : w->B_HelpP)->text(), QStringLiteral("Help"));
}

void TestWindowScreens::panelButtonClosesHelpFirst() {
    auto w = ShownWindow();
    Click(w->B_Naar_Pad);
    Click(w->B_HelpP);
    QCOMPARE(w->state().GameStatus, G05);

    // Step acts on the path puzzle itself, so the help makes way for it.
    Click(w->B_Step);
    QVERIFY(!w->Memo_C2_P->isVisible());
    QCOMPARE(w->B_HelpP->text(), QStringLiteral("Help"));
    QCOMPARE(w->state().GameStatus, G23);
    QCOMPARE(w->state().PC, 1);
    QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 1 en nu naar rechts"));

    // Help over a running puzzle returns to the run's status.
    Click(w->B_HelpP);
    QCOMPARE(w->state().OldGameStatus, G23);
    Click(w->B_HelpP);
    QCOMPARE(w->state().GameStatus, G23);
}

void TestWindowScreens::noContextMenuOnTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addRow("welcome") << QStringLiteral("welcome");
    QTest::addRow("game explanation") << QStringLiteral("explain game");
    QTest::addRow("path explanation") << QStringLiteral("explain path");
    QTest::addRow("game help") << QStringLiteral("help game");
    QTest::addRow("path help") << QStringLiteral("help path");
}

// A right-click closes a text like any other press; Qt's own copy menu of the
// text must not pop up over the screen that comes next.
void TestWindowScreens::noContextMenuOnTexts() {
    QFETCH(QString, text);
    auto w = ShownWindow();
    QPlainTextEdit* memo = nullptr;
    if (text == QLatin1String("welcome")) {
        Click(w->B_Welkom);
        memo = w->MemoH;
    } else if (text.startsWith(QLatin1String("explain"))) {
        const bool game = text.endsWith(QLatin1String("game"));
        Click(game ? w->B_Uitleg_Spel : w->B_Uitleg_Pad);
        memo = game ? w->Memo_C3_G : w->Memo_C2_P;
    } else {
        const bool game = text.endsWith(QLatin1String("game"));
        Click(game ? w->B_Naar_Spel : w->B_Naar_Pad);
        Click(game ? w->B_HelpG : w->B_HelpP);
        memo = game ? w->Memo_C3_G : w->Memo_C2_P;
    }
    const int32_t status = w->state().GameStatus;
    QVERIFY(memo->isVisible());
    QWidget* viewport = memo->viewport();
    const QPoint at(200, 150);

    // The menu key, or a context-menu event reaching the open text.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10),
                          memo->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(memo, &key);
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &open);
    QCOMPARE(PoppedUpMenus(), QStringList{});
    QCOMPARE(w->state().GameStatus, status);

    // A real right-click through the window: the press closes the text, and
    // the context-menu event that follows it finds nothing to show.
    QWindow* window = w->windowHandle();
    const QPoint inWindow = viewport->mapTo(w.get(), at);
    QTest::mousePress(window, Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(window, Qt::RightButton, {}, inWindow);
    QVERIFY(!memo->isVisible());
    QVERIFY(w->state().GameStatus != status);
    QContextMenuEvent late(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &late);
    QCOMPARE(PoppedUpMenus(), QStringList{});
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestWindowScreens::doubleClickThatChangesTheScreen_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("status");
    QTest::addRow("welcome text") << QStringLiteral("welcome") << int(G00);
    QTest::addRow("path explanation") << QStringLiteral("explain path") << int(G00);
    QTest::addRow("path help") << QStringLiteral("help path") << int(G21);
    QTest::addRow("game help") << QStringLiteral("help game") << int(G10);
    QTest::addRow("main-menu picture, path") << QStringLiteral("menu top") << int(G21);
    QTest::addRow("main-menu picture, game") << QStringLiteral("menu bottom") << int(G10);
    QTest::addRow("Naar Pad") << QStringLiteral("naar pad") << int(G21);
    QTest::addRow("Hoofdmenu") << QStringLiteral("hoofdmenu") << int(G00);
    QTest::addRow("car off the board") << QStringLiteral("car off") << int(G21);
}

// The first press of a double-click closes a text or opens another screen;
// the second must not act on what the user has not yet seen: no cell of the
// board flips, no button that now lies under the pointer is pressed.
void TestWindowScreens::doubleClickThatChangesTheScreen() {
    QFETCH(QString, where);
    QFETCH(int, status);
    auto w = ShownWindow();
    ProgramState& s = w->state();
    QWidget* target = w->PaintBox;
    QPoint at(75, 75); // path cell (1, 1) and game cell (1, 1) alike
    if (where == QLatin1String("welcome")) {
        Click(w->B_Welkom);
        target = w->MemoH->viewport();
    } else if (where == QLatin1String("explain path")) {
        Click(w->B_Uitleg_Pad);
        target = w->Memo_C2_P->viewport();
    } else if (where == QLatin1String("help path")) {
        Click(w->B_Naar_Pad);
        Click(w->B_HelpP);
        target = w->Memo_C2_P->viewport();
    } else if (where == QLatin1String("help game")) {
        Click(w->B_Naar_Spel);
        w->TimerTimer();
        Click(w->B_HelpG);
        target = w->Memo_C3_G->viewport();
    } else if (where == QLatin1String("menu bottom")) {
        at = QPoint(75, 525);
    } else if (where == QLatin1String("naar pad")) {
        target = w->B_Naar_Pad;
        at = QPoint(40, 12); // the pattern buttons lie there on the path panel
    } else if (where == QLatin1String("hoofdmenu")) {
        Click(w->B_Naar_Pad);
        target = w->B_Hoofdmenu1; // "Exit" lies there on the main menu
        at = QPoint(40, 12);
    } else if (where == QLatin1String("car off")) {
        Click(w->B_Naar_Pad);
        for (int i = 0; i < 100 && s.GameStatus != G24; ++i)
            w->B_StepClick();
        QCOMPARE(s.GameStatus, G24);
    }
    const TLLArray pathStart = s.InitPixellArray;
    const TRAutoGame gameStart = s.AGA[0];

    DoubleClick(target, at);
    QCOMPARE(s.GameStatus, status);
    QVERIFY(w->isVisible());
    QCOMPARE(s.InitPixellArray, pathStart);
    QCOMPARE(s.PixellArray, pathStart);
    QCOMPARE(s.AGA[0], gameStart);
    QCOMPARE(PoppedUpMenus(), QStringList{});
}

void TestWindowScreens::doubleClickWithinOneScreen_data() {
    QTest::addColumn<bool>("game");
    QTest::addRow("path board") << false;
    QTest::addRow("game set-up") << true;
}

// Two quick presses on a cell of the board that stays on screen both act: the
// cell changes colour twice, so it ends as it began, and both presses were seen.
void TestWindowScreens::doubleClickWithinOneScreen() {
    QFETCH(bool, game);
    auto w = ShownWindow();
    ProgramState& s = w->state();
    Click(game ? w->B_Naar_Spel : w->B_Naar_Pad);
    w->TimerTimer();
    const QPoint at(75, 75);
    // One press alone flips the cell.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->PaintBox->mapTo(w.get(), at));
    QCOMPARE(game ? s.AGA[0].Pixel4Array(1, 1) : s.InitPixellArray[1][1], 1);
    const QImage flipped = w->PaintBox->image().copy();

    DoubleClick(w->PaintBox, at);
    QCOMPARE(game ? s.AGA[0].Pixel4Array(1, 1) : s.InitPixellArray[1][1], 1);
    QCOMPARE(w->PaintBox->image(), flipped);
    DoubleClick(w->PaintBox, QPoint(75, 75 + 150));
    QCOMPARE(game ? s.AGA[0].Pixel4Array(1, 2) : s.InitPixellArray[1][2], 0);
    QCOMPARE(w->PaintBox->image(), flipped);
}

void TestWindowScreens::mainMenuPress_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("path");
    QTest::addRow("top edge, left button") << QPoint(0, 0) << Qt::LeftButton << true;
    QTest::addRow("y 300, left button") << QPoint(10, 300) << Qt::LeftButton << true;
    QTest::addRow("y 300, right button") << QPoint(599, 300) << Qt::RightButton << true;
    QTest::addRow("y 300, middle button") << QPoint(300, 300) << Qt::MiddleButton << true;
    QTest::addRow("y 301, left button") << QPoint(10, 301) << Qt::LeftButton << false;
    QTest::addRow("y 301, right button") << QPoint(599, 301) << Qt::RightButton << false;
    QTest::addRow("bottom edge, middle button") << QPoint(599, 599) << Qt::MiddleButton << false;
}

void TestWindowScreens::mainMenuPress() {
    QFETCH(QPoint, where);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, path);
    auto w = ShownWindow();
    // The puzzle opens as the button goes down.
    QTest::mousePress(w->PaintBox, button, {}, where);
    QCOMPARE(w->state().GameStatus, path ? G21 : G10);
    QTest::mouseRelease(w->PaintBox, button, {}, where);
    QCOMPARE(w->state().GameStatus, path ? G21 : G10);
    QVERIFY(!w->P_Main->isVisible());
    QCOMPARE(w->P_Path->isVisible(), path);
    QCOMPARE(w->P_Game->isVisible(), !path);
    QVERIFY(w->L_Tekst->isVisible());
    QCOMPARE(w->L_Tekst1->isVisible(), path);
    if (path) {
        QCOMPARE(w->L_Tekst->text(), QStringLiteral("Lengte pad: 0"));
        QCOMPARE(w->L_Tekst1->text(), QStringLiteral("(2,2) : Orientatie 3"));
        // The start board: the yellow car on (2, 3) facing right.
        QCOMPARE(Pixel(*w, 150 + 30, 300 + 97), Rgb(255, 255, 0));
    }
}

void TestWindowScreens::aboutWindow() {
    auto w = ShownWindow();
    TF_Telmaris* about = w->F_Telmaris;
    QVERIFY(about);
    QVERIFY(about->isHidden());
    QVERIFY(about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("Telmaris"));
    QCOMPARE(about->size(), QSize(666, 327));
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QCOMPARE(about->Label1->text(), QStringLiteral("Webpagina van Telmaris"));
    QCOMPARE(about->Label2->text(), QStringLiteral("Facebookpagina van Telmaris"));
    QCOMPARE(about->Label3->text(), QStringLiteral("Twitterpagina van Telmaris"));
    QCOMPARE(about->Label4->text(), QStringLiteral("Auteur"));
    for (QLineEdit* e : {about->Edit1, about->Edit2, about->Edit3, about->Edit4})
        QVERIFY(!e->text().isEmpty());
    QCOMPARE(about->B_Exit->text(), QStringLiteral("*** Sluiten ***"));
    QCOMPARE(about->B_Exit->width(), 666);

    // Opened over the welcome text (its modal loop is left out here), closed
    // by its own button; the welcome text stays.
    Click(w->B_Welkom);
    QVERIFY(w->Sp_Telmaris->isVisible());
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // From the left: the Twitter glyph (the speech bubble), the magazine's
    // logo, the Facebook glyph (two people).
    QList<QLabel*> pictures = {about->Image1, about->Image2, about->Image3};
    std::sort(pictures.begin(), pictures.end(),
              [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    const QStringList glyphs = {QStringLiteral("social_a"), QStringLiteral("logo"),
                                QStringLiteral("social_b")};
    const QStringList names = {QStringLiteral("Twitter"), QStringLiteral("Telmaris"),
                               QStringLiteral("Facebook")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pictures[i]->accessibleName(), names[i]);
        QVERIFY(!pictures[i]->pixmap().isNull());
    }
    // The glyphs as drawn (the logo loses its transparency on the way).
    for (int i : {0, 2}) {
        const QImage expected =
            w->pictures().render(glyphs[i], pictures[i]->width(), pictures[i]->height());
        QCOMPARE(pictures[i]->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }
    Click(about->B_Exit);
    QVERIFY(!about->isVisible());
    QCOMPARE(w->state().GameStatus, G01);
    QVERIFY(w->P_C1->isVisible());
}

void TestWindowScreens::exitClosesWindow() {
    auto w = ShownWindow();
    Click(w->B_Exit);
    QVERIFY(!w->isVisible());
}

void TestWindowScreens::everyControlHasAName() {
    // A screen reader tells controls apart by their names: picture buttons by
    // their hint on one line, the other controls by their caption or a name.
    auto w = ShownWindow();
    MakeEveryText(*w);
    const QList<QWidget*> roots = {w.get(), w->F_Telmaris};
    for (QWidget* root : roots) {
        for (QWidget* c : root->findChildren<QWidget*>()) {
            QString name = c->accessibleName();
            if (auto* b = qobject_cast<QAbstractButton*>(c); b && name.isEmpty())
                name = b->text();
            const bool needsName =
                qobject_cast<QAbstractButton*>(c) || qobject_cast<QSpinBox*>(c) ||
                qobject_cast<QPlainTextEdit*>(c) ||
                (qobject_cast<QLineEdit*>(c) && !qobject_cast<QSpinBox*>(c->parentWidget())) ||
                c == w->PaintBox;
            if (!needsName)
                continue;
            QVERIFY2(!name.trimmed().isEmpty(), c->metaObject()->className());
            QVERIFY2(!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')),
                     qPrintable(name));
        }
    }
    QCOMPARE(w->S_Auto_Yellow->accessibleName(), QStringLiteral("Verplaats de Gele auto"));
    QCOMPARE(w->S_Auto_Yellow->toolTip(), QStringLiteral("Verplaats de \nGele auto"));
    QCOMPARE(w->S_make_StripesH->accessibleName(),
             QStringLiteral("Horizontale strepen Ctrl+Z maakt ongedaan, Ctrl+Y doet opnieuw"));
}

// Every control a player can use says what it does in its tool tip, and
// between them they name every key, the computer players, the tip and the
// draw after 500 moves.
void TestWindowScreens::everyControlHasAHint() {
    auto w = ShownWindow();
    QStringList hints;
    for (QWidget* panel : {w->P_Main, w->P_Path, w->P_Game}) {
        for (QWidget* c : panel->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QSpinBox*>(c) ||
                                 qobject_cast<QComboBox*>(c);
            if (!control)
                continue;
            QString name = c->accessibleName();
            if (auto* b = qobject_cast<QAbstractButton*>(c); b && name.isEmpty())
                name = b->text();
            QVERIFY2(!c->toolTip().trimmed().isEmpty(), qPrintable(name));
            // More than the caption: what it does.
            if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty())
                QVERIFY2(c->toolTip().size() > b->text().size() + 4, qPrintable(c->toolTip()));
            hints << c->toolTip();
        }
    }
    const QString all = hints.join(QLatin1Char('\n'));
    for (const char* named :
         {"Toets: pijl naar rechts", "Toets: pijl naar links", "Toets: End", "Toets: Home",
          "Toets: S", "Ctrl+Z", "Ctrl+Y", "Esc", "De computer speelt voor Rood",
          "De computer speelt voor Geel", "Wie wint er bij perfect spel",
          "Na 500 zetten eindigt het spel onbeslist"})
        QVERIFY2(all.contains(QString::fromUtf8(named)), named);
}

void TestWindowScreens::panelsFillTheButtonColumn_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("inWindow"); // top-left corner in the window's client area
    // The column starts at x 600; each panel fills its inside from (1, 1), and
    // the controls lie at their places within the panel.
    QTest::addRow("B_Welkom") << QStringLiteral("B_Welkom") << QPoint(615, 9);
    QTest::addRow("B_Exit") << QStringLiteral("B_Exit") << QPoint(615, 567);
    QTest::addRow("S_make_Chess") << QStringLiteral("S_make_Chess") << QPoint(655, 49);
    QTest::addRow("SpinEdit") << QStringLiteral("SpinEdit") << QPoint(615, 507);
    // Every panel keeps 6 pixels between each control and its frame or
    // neighbours (test_window_computer checks that), so some places differ.
    QTest::addRow("S_Forward") << QStringLiteral("S_Forward") << QPoint(656, 220);
    QTest::addRow("B_Hoofdmenu") << QStringLiteral("B_Hoofdmenu") << QPoint(615, 567);
}

void TestWindowScreens::panelsFillTheButtonColumn() {
    QFETCH(QString, control);
    QFETCH(QPoint, inWindow);
    auto w = ShownWindow();
    for (QFrame* panel : {w->P_Main, w->P_Path, w->P_Game}) {
        QCOMPARE(panel->parentWidget(), w->P_Right);
        QCOMPARE(panel->geometry(), QRect(1, 1, 106, 598));
    }
    const std::pair<QString, QWidget*> controls[] = {
        {QStringLiteral("B_Welkom"), w->B_Welkom},
        {QStringLiteral("B_Exit"), w->B_Exit},
        {QStringLiteral("S_make_Chess"), w->S_make_Chess},
        {QStringLiteral("SpinEdit"), w->SpinEdit},
        {QStringLiteral("S_Forward"), w->S_Forward},
        {QStringLiteral("B_Hoofdmenu"), w->B_Hoofdmenu}};
    for (const auto& [name, c] : controls)
        if (name == control)
            QCOMPARE(c->mapTo(w.get(), QPoint(0, 0)), inWindow);
}

void TestWindowScreens::picturesAtFullSize_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("size");
    QTest::addRow("S_make_Chess") << QStringLiteral("S_make_Chess") << 40;
    QTest::addRow("S_make_StripesV") << QStringLiteral("S_make_StripesV") << 40;
    QTest::addRow("S_Red") << QStringLiteral("S_Red") << 40;
    QTest::addRow("S_Auto_Red") << QStringLiteral("S_Auto_Red") << 32;
}

// A picture button shows its picture pixel for pixel: the chess pattern's
// 10-pixel squares stay sharp instead of being scaled to the style's margins.
void TestWindowScreens::picturesAtFullSize() {
    QFETCH(QString, button);
    QFETCH(int, size);
    auto w = ShownWindow();
    Click(w->B_Naar_Pad);
    QToolButton* b = w->findChild<QToolButton*>();
    const std::pair<QString, QToolButton*> buttons[] = {
        {QStringLiteral("S_make_Chess"), w->S_make_Chess},
        {QStringLiteral("S_make_StripesV"), w->S_make_StripesV},
        {QStringLiteral("S_Red"), w->S_Red},
        {QStringLiteral("S_Auto_Red"), w->S_Auto_Red}};
    for (const auto& [name, candidate] : buttons)
        if (name == button)
            b = candidate;
    QCOMPARE(b->size(), QSize(40, 40));
    QCOMPARE(b->iconSize(), QSize(size, size));
    const QPixmap picture = b->icon().pixmap(b->iconSize(), b->devicePixelRatioF());
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(size, size));

    // What the button draws: the picture itself, centred, not scaled.
    const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int margin = (40 - size) / 2;
    QImage expected = shown.copy();
    {
        QPainter p(&expected);
        p.drawPixmap(margin, margin, picture);
    }
    QCOMPARE(shown, expected);
    if (b == w->S_make_Chess) {
        // Sharp 10-pixel squares: purple at the top-left, light red beside it.
        QCOMPARE(shown.pixelColor(9, 9), QColor(253, 105, 241));
        QCOMPARE(shown.pixelColor(10, 9), QColor(249, 127, 126));
        QCOMPARE(shown.pixelColor(0, 0), QColor(253, 105, 241));
        QCOMPARE(shown.pixelColor(39, 39), QColor(253, 105, 241));
    }
}

// Every picture button shows when it cannot be pressed: the back and forward
// arrows (black on white) looked the same either way.
void TestWindowScreens::disabledPictureButtonsLookDisabled() {
    auto w = ShownWindow();
    MakeEveryText(*w);
    const QList<QToolButton*> buttons = w->findChildren<QToolButton*>();
    QVERIFY(buttons.size() >= 18);
    for (QToolButton* b : buttons) {
        const QImage normal = b->icon().pixmap(b->iconSize(), 1.0, QIcon::Normal).toImage();
        const QImage disabled = b->icon().pixmap(b->iconSize(), 1.0, QIcon::Disabled).toImage();
        QVERIFY2(normal != disabled, qPrintable(b->accessibleName()));
    }
    Click(w->B_Naar_Spel);
    for (QToolButton* arrow : {w->S_Back, w->S_Forward}) {
        arrow->setEnabled(true);
        const QImage enabled = arrow->grab().toImage();
        arrow->setEnabled(false);
        const QImage disabled = arrow->grab().toImage();
        QVERIFY2(enabled != disabled, qPrintable(arrow->accessibleName()));
        // The black arrowhead turns a clear grey, and the white ground fades
        // into the panel.
        QCOMPARE(enabled.pixelColor(20, 20), QColor(Qt::black));
        const QColor tip = disabled.pixelColor(20, 20);
        QVERIFY2(tip.lightness() >= 128, qPrintable(tip.name()));
        QCOMPARE(enabled.pixelColor(3, 3), QColor(Qt::white));
        QVERIFY2(disabled.pixelColor(3, 3) != QColor(Qt::white),
                 qPrintable(disabled.pixelColor(3, 3).name()));
    }
}

QTEST_MAIN(TestWindowScreens)
#include "test_window_screens.moc"
