/*
 * Builds the fixed-size window and routes its input and painting through one shared ProgramState.
 * GameStatus in that state decides which text or panel is up, how a press on the board is read and
 * what is painted. The constructor creates the controls, connects them, adds their hints and then
 * runs FormCreate, which resets both puzzles without drawing before the main menu appears. Board
 * drawing goes through short-lived canvases that refresh the touched area when they are destroyed.
 * Text views lie over the board and only mark it stale, so closing one must restore GameStatus
 * first and repaint afterwards.
 */
#include "window/mainwindow.h"

#include "window/aboutwindow.h"
#include "base/orientation.h"
#include "window/texts.h"
#include "window/searchworker.h"
#include "window/recovery.h"
#include "render/boardpainter.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QInputEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>

namespace {

// Calls `action` for a press of any mouse button on the watched widget.
class ClickFilter : public QObject {
  public:
    // The parent owns the filter, so the code that installs one keeps no pointer to it. The action
    // may capture that parent, as the filter is destroyed with it.
    ClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            m_action();
            // The press ends here, so the watched widget does not start a text selection or pass
            // the press on to its parent. A second filter on the parent would otherwise toggle the
            // same text twice.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_action;
};

// Qt hands the second press of a double-click, as a MouseButtonDblClick, to
// the widget that lies under the pointer by then. When the first press closed
// a text or changed the screen, that is another widget, or the board of
// another screen, which the user has not yet seen: the second press is dropped
// then. Two quick presses on one board, or on one button, still act twice.
class DoubleClickGuard : public QObject {
  public:
    explicit DoubleClickGuard(TF_Telm2012* window) : QObject(window), m_window(window) {}

  protected:
    // Returning false lets the event through and true drops it. A single press is just recorded;
    // only the second press of a double-click can be dropped, after comparison with that record.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        // An application-wide filter also sees events sent to objects that are not widgets, such
        // as the native window, and to widgets of other top-level windows. Neither may overwrite
        // the recorded press.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        // A press that no widget takes travels up to the parents; only the
        // widget that first received it counts.
        const quint64 time = static_cast<QInputEvent*>(event)->timestamp();
        if (type == QEvent::MouseButtonPress) {
            // The same press arrives again with the same timestamp when it travels to a parent,
            // and the first receiver must stay recorded. The null test covers the very first press
            // and a recorded widget that has since been deleted.
            if (time != m_pressTime || !m_pressed) {
                m_pressTime = time;
                m_pressed = widget;
                m_statusAtPress = m_window->state().GameStatus;
            }
            return false;
        }
        // A double-click already let through can travel up to the parents as well. A parent
        // differs from m_pressed, so without this test the accepted press would be dropped halfway
        // up.
        if (time == m_keptTime)
            return false;
        // One PaintBox serves the menu and both puzzles, so for the board the status must match
        // too. A first press on the menu turns G00 into G21, and the second is dropped although
        // the widget is the same. During set-up G10 stays G10, so two quick presses change a
        // cell's colour twice.
        const bool sameScreen =
            widget == m_pressed &&
            (widget != m_window->PaintBox || m_window->state().GameStatus == m_statusAtPress);
        if (!sameScreen)
            return true;
        m_keptTime = time;
        return false;
    }

  private:
    TF_Telm2012* m_window;
    // A QPointer turns null when its widget is deleted, so a new widget at the same address cannot
    // be taken for the one pressed before.
    QPointer<QWidget> m_pressed;
    quint64 m_pressTime = 0;
    // Timestamp of the last double-click that was let through.
    quint64 m_keptTime = 0;
    // The status before the press took effect, since the filter runs ahead of the widget's own
    // handler.
    int32_t m_statusAtPress = -1;
};

// A canvas on the board's backing image that shows what it drew when done.
// It asks the screen for the part it drew on only, so that a step of the car
// (one cell and the car) does not copy the whole board to the screen.
class WindowCanvas : public ImageCanvas {
  public:
    // The base class draws straight into the box's backing image; this class only adds the record
    // of what was touched.
    WindowCanvas(PaintBoxWidget* box, const Pictures& pictures, QColor background, QFont font)
        : ImageCanvas(box->image(), pictures, background, font), m_box(box), m_metrics(font) {}
    // update() only schedules a repaint, so the screen is refreshed from the event loop, after the
    // base canvas has finished with the image. A canvas must therefore be released for its drawing
    // to show, which the callers here do by using a temporary. A canvas that drew nothing asks for
    // no repaint.
    ~WindowCanvas() override {
        if (!m_dirty.isEmpty())
            m_box->update(m_dirty);
    }

    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        markBox(X1, Y1, X2, Y2);
        ImageCanvas::Rectangle(X1, Y1, X2, Y2);
    }
    void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        markBox(X1, Y1, X2, Y2);
        ImageCanvas::Ellipse(X1, Y1, X2, Y2);
    }
    void Draw(int32_t X, int32_t Y, PictureRef picture) override {
        m_dirty |= QRect(X, Y, picture.size, picture.size);
        ImageCanvas::Draw(X, Y, picture);
    }
    void CountOut(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& digits) override {
        markBox(X, Y, X + W, Y + H);
        ImageCanvas::CountOut(X, Y, W, H, digits);
    }
    void TextOut(int32_t X, int32_t Y, const std::string& text) override {
        // With the whole board already marked, measuring the text could not enlarge the area, so
        // the cost of the font metrics is saved during a full repaint.
        if (m_dirty.contains(Board)) {
            ImageCanvas::TextOut(X, Y, text);
            return;
        }
        // Glyphs may reach a little beyond their advance and line height.
        const int width = m_metrics.horizontalAdvance(QString::fromStdString(text));
        m_dirty |= QRect(X - TextMargin, Y - TextMargin, width + 2 * TextMargin,
                         m_metrics.height() + 2 * TextMargin);
        ImageCanvas::TextOut(X, Y, text);
    }

  private:
    static constexpr int TextMargin = 4;
    static constexpr QRect Board{0, 0, DisplaySize, DisplaySize};

    // The corners may come in either order. A QRect made from two points includes both, so a box
    // from 0 to 150 marks 151 pixels, one more than its width, and an outline on the far edge is
    // refreshed too.
    void markBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
        m_dirty |= QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                         QPoint(std::max(X1, X2), std::max(Y1, Y2)));
    }

    PaintBoxWidget* m_box;
    QFontMetrics m_metrics;
    // One bounding rectangle, not a list: marking two distant cells also refreshes everything
    // between them.
    QRect m_dirty;
};

// Draws nothing: the start-up restores both puzzles on their hidden screens,
// and the main menu then covers the whole board before it is first shown.
class HiddenCanvas : public BoardCanvas {
  public:
    void SetPenColor(TColor) override {}
    void SetBrushColor(TColor) override {}
    void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
    void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
    void Draw(int32_t, int32_t, PictureRef) override {}
    void TextOut(int32_t, int32_t, const std::string&) override {}
    void CountOut(int32_t, int32_t, int32_t, int32_t, const std::string&) override {}
    // Returns a width because the interface asks for one; nothing drawn with it is ever seen.
    int32_t CountWidth(int32_t, int32_t, const std::string&) override { return 0; }
};

// Lets the board painter write the two status lines without knowing about Qt labels. It only
// borrows the labels, and one is made on the stack for each full repaint.
class LabelLines : public StatusLines {
  public:
    explicit LabelLines(QLabel* tekst, QLabel* tekst1) : m_tekst(tekst), m_tekst1(tekst1) {}
    void SetTekst(const std::string& text) override {
        m_tekst->setText(QString::fromStdString(text));
    }
    void SetTekst1(const std::string& text) override {
        m_tekst1->setText(QString::fromStdString(text));
    }

  private:
    QLabel* m_tekst;
    QLabel* m_tekst1;
};

// A picture button that draws its picture pixel for pixel at its own size,
// centred: the style would scale it into the button's margins (a 40 x 40
// picture to 38 x 38, blurring the patterns' 10-pixel squares). Hover and
// press show as a frame over the picture; a disabled button shows the
// picture's faded form.
class PictureButton : public QToolButton {
  public:
    using QToolButton::QToolButton;

  protected:
    // The order matters: the raised panel goes beneath the picture and the frame on top of it, so
    // the picture hides neither the frame nor its own edge pixels. Hovering over a disabled button
    // changes nothing, because active also requires isEnabled().
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const bool active = isEnabled() && (isDown() || underMouse());
        if (active)
            p.drawPrimitive(QStyle::PE_PanelButtonTool, option);
        // Passing the device pixel ratio yields a pixmap with enough real pixels for a scaled
        // screen. Its size must then be read in device-independent units, or the picture would be
        // placed off centre there.
        const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatioF(),
                                              isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QSize size = picture.deviceIndependentSize().toSize();
        // A 32-pixel car in a 40-pixel button starts at (40 - 32) / 2 = 4; a 40-pixel picture
        // starts at 0 and fills the button.
        p.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), picture);
        if (active) {
            p.setPen(palette().color(isDown() ? QPalette::Shadow : QPalette::Highlight));
            p.setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen draws its right and bottom lines one pixel outside the
            // given size. Taking one off puts them at pixel 39 of a 40-pixel button, where they
            // are still visible.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

QFrame* Panel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

// The text is returned hidden, so a caller that wants it visible together with its panel must call
// show() itself.
QPlainTextEdit* Memo(QWidget* parent, const QStringList& lines, Qt::ScrollBarPolicy vertical) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(vertical);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    // The viewport is the child that lies under the pointer, so the cursor has to be set there to
    // replace the text cursor. Click filters are put on the viewport for the same reason.
    memo->viewport()->setCursor(Qt::ArrowCursor);
    // Any press closes the text, a right-click too: no copy menu may follow.
    memo->setContextMenuPolicy(Qt::PreventContextMenu);
    memo->hide();
    return memo;
}

// Links each widget to the one before it: a, b, c gives the pairs a-b and b-c. The first has no
// predecessor, and an empty or single-item list changes nothing.
void TabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// A control's hint says what it does and names its key, if it has one. The
// caption, or the name a picture button already has, stays the name a screen
// reader gives; the hint becomes its description.
void KeyHint(QWidget* control, const QString& what, const QString& key = {}) {
    control->setToolTip(key.isEmpty() ? what : what + QStringLiteral("\nToets: ") + key);
    QString description = what;
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!key.isEmpty())
        description += QStringLiteral(", toets: ") + key;
    control->setAccessibleDescription(description);
}

// A picture button keeps its hint (and so its name) as the first lines and
// gets more below it.
void MoreHint(QWidget* control, const QString& more) {
    // Adds to the tooltip that is already there, so SetHint must have run first, and calling this
    // twice would repeat the lines. A later SetHint replaces the whole tooltip, added lines
    // included, but leaves the description set here.
    control->setToolTip(control->toolTip() + QLatin1Char('\n') + more);
    QString description = more;
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    control->setAccessibleDescription(description);
}

} // namespace

// Hints carry their own line break: the tooltip keeps it, the accessible name loses it. "Verplaats
// de \r\nRode auto" is read as "Verplaats de Rode auto", which depends on the space before the
// break; without it the two words would run together.
void SetHint(QWidget* button, const QString& hint) {
    QString tip = hint;
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    button->setToolTip(tip);
    QString name = hint;
    name.replace(QStringLiteral("\r\n"), QString());
    button->setAccessibleName(name.simplified());
}

TF_Telm2012::TF_Telm2012(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent), m_state(std::make_unique<ProgramState>()), m_dialogs(std::move(dialogs)) {
    // A caller may supply its own Dialogs; with null the window asks its questions through the Qt
    // ones, which need this window as their parent.
    if (!m_dialogs)
        m_dialogs = std::make_unique<QtDialogs>(this);
    const qreal dpr = qApp->devicePixelRatio();
    // Must exist before createControls, which takes the board's pixel ratio and the button
    // pictures from it. The menu drawing and the about window use it later too.
    m_pictures = std::make_unique<Pictures>(dpr);
    setWindowTitle(QStringLiteral("Telmaris Prijsvraag 2011 versie 1.3"));
    setWindowIcon(m_pictures->icon(QStringLiteral("icon"), 150, 150));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The order is fixed: connecting and describing dereference the controls, and FormCreate calls
    // click handlers that change captions, hints and visibility. FormCreate comes after
    // describeControls, so the hints the new-game handler sets are the ones that remain.
    createControls();
    connectHandlers();
    describeControls();
    FormCreate();
    F_Telmaris.setMaker([this] {
        auto* about = new TF_Telmaris(*m_pictures, this);
        about->hide();
        return about;
    });
}

TF_Telm2012::~TF_Telm2012() = default;

void TF_Telm2012::createControls() {
    // The 600-pixel board plus the 108-pixel right panel makes 708, and the board plus the
    // 26-pixel status bar makes 626. A change to one of those sizes has to be carried through
    // here.
    setFixedSize(708, 626);
    // The board first, so that the texts made over it later lie above it.
    PaintBox = new PaintBoxWidget(this, m_pictures->devicePixelRatio());
    PaintBox->move(0, 0);
    PaintBox->setAccessibleName(QStringLiteral("Speelbord"));
    P_Right = Panel(this, QRect(600, 0, 108, 600));
    createBoardArea();
    createStatusBar();
    createGamePanel();
    createComputerControls();
    createPathPanel();
    createMainPanel();
    Timer = new TickTimer(this);
    Timer->setInterval(100);
}

void TF_Telm2012::createBoardArea() {
    // Each text lies over the board; one made later lies above those made
    // before it, and no two are ever shown together. A text made later also
    // comes last in the tab chain, which is a ring: among the controls that
    // can take the focus it sits where it would have sat if made here.
    Memo_C4_Save.setMaker([this] {
        QPlainTextEdit* memo = Memo(this, {QStringLiteral("Memo_Save")}, Qt::ScrollBarAsNeeded);
        memo->setGeometry(0, 0, 600, 600);
        memo->setAccessibleName(QStringLiteral("Startgegevens"));
        return memo;
    });
    Memo_C3_G.setMaker([this] {
        QPlainTextEdit* memo = Memo(this, GameRulesLines(), Qt::ScrollBarAsNeeded);
        memo->setGeometry(0, 0, 600, 600);
        memo->setAccessibleName(QStringLiteral("Spelregels Klemwagen"));
        return memo;
    });
    Memo_C2_P.setMaker([this] {
        QPlainTextEdit* memo = Memo(this, PathRulesLines(), Qt::ScrollBarAsNeeded);
        memo->setGeometry(0, 0, 600, 600);
        memo->setAccessibleName(QStringLiteral("Uitleg Kronkelrit"));
        return memo;
    });
    P_C1.setMaker([this] { return createWelcomePanel(); });
    // The logo and the welcome text are children of the welcome panel, and their pointers are
    // filled in while it is built. Asking for either one first therefore builds the panel, and a
    // later use of P_C1 finds it already made.
    Sp_Telmaris.setMaker([this] {
        P_C1.get();
        return m_welcomeLogo;
    });
    MemoH.setMaker([this] {
        P_C1.get();
        return m_welcomeText;
    });
}

QFrame* TF_Telm2012::createWelcomePanel() {
    QFrame* panel = Panel(this, QRect(0, 0, 600, 600));
    // The welcome panel covers the board: without its own background the
    // main menu's pictures would show around the logo.
    panel->setAutoFillBackground(true);
    panel->hide();
    m_welcomeLogo = new QToolButton(panel);
    m_welcomeLogo->setAutoRaise(true);
    m_welcomeLogo->setGeometry(184, 16, 224, 113);
    m_welcomeLogo->setIconSize(QSize(220, 109));
    m_welcomeLogo->setIcon(m_pictures->icon(QStringLiteral("logo"), 220, 109));
    m_welcomeLogo->setFocusPolicy(Qt::NoFocus);
    SetHint(m_welcomeLogo, QStringLiteral("Over Telmaris"));
    connect(m_welcomeLogo, &QToolButton::clicked, this, &TF_Telm2012::Sp_TelmarisClick);
    m_welcomeText = Memo(panel, WelcomeLines(), Qt::ScrollBarAlwaysOn);
    m_welcomeText->setGeometry(22, 136, 552, 424);
    m_welcomeText->setAccessibleName(QStringLiteral("Welkom"));
    // Memo() hides what it makes, and an explicitly hidden child stays hidden when its parent is
    // shown. Without this line the welcome panel would open with no text.
    m_welcomeText->show();
    // Presses on the text reach its viewport and presses beside it reach the panel, so both need a
    // filter. The logo keeps its own click, which opens the about window instead of closing the
    // welcome.
    m_welcomeText->viewport()->installEventFilter(new ClickFilter(this, [this] { MemoHClick(); }));
    panel->installEventFilter(new ClickFilter(this, [this] { MemoHClick(); }));
    return panel;
}

void TF_Telm2012::createStatusBar() {
    P_Bottom = Panel(this, QRect(0, 600, 708, 26));
    QFont font(QStringLiteral("Times New Roman"));
    font.setItalic(true);
    font.setPixelSize(16);
    L_Tekst = new QLabel(QStringLiteral("L_Tekst"), P_Bottom);
    L_Tekst->setGeometry(4, 4, 700, 20);
    L_Tekst->setFont(font);
    // The position line is right-justified at the right end of the status bar;
    // it is wide enough for the longest position text.
    L_Tekst1 = new QLabel(QStringLiteral("L_Tekst1"), P_Bottom);
    L_Tekst1->setGeometry(444, 4, 256, 20);
    L_Tekst1->setFont(font);
    L_Tekst1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTekst1Color(clDefault);
}

QToolButton* TF_Telm2012::pictureButton(QWidget* parent, const QString& picture, int x, int y,
                                        int iconSize, const QString& hint) {
    auto* b = new PictureButton(parent);
    b->setAutoRaise(true);
    b->setGeometry(x, y, 40, 40);
    b->setIconSize(QSize(iconSize, iconSize));
    b->setIcon(m_pictures->icon(picture, iconSize, iconSize));
    // Picture buttons never take the keyboard focus, which is why the TabOrder lists leave them
    // out.
    b->setFocusPolicy(Qt::NoFocus);
    SetHint(b, hint);
    return b;
}

QPushButton* TF_Telm2012::pushButton(QWidget* parent, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, 80, 25);
    return b;
}

void TF_Telm2012::createMainPanel() {
    // The three right-hand panels share this rectangle inside P_Right. MainMenu, SearchPath,
    // PlayGame and returnToGame each show one and hide the other two.
    P_Main = Panel(P_Right, QRect(1, 1, 106, 598));
    B_Welkom = pushButton(P_Main, QStringLiteral("Welkom"), 14, 8);
    B_Naar_Pad = pushButton(P_Main, QStringLiteral("Naar Pad"), 14, 63);
    B_Uitleg_Pad = pushButton(P_Main, QStringLiteral("Uitleg Pad"), 14, 99);
    B_Naar_Spel = pushButton(P_Main, QStringLiteral("Naar Spel"), 14, 354);
    B_Uitleg_Spel = pushButton(P_Main, QStringLiteral("Uitleg Spel"), 14, 395);
    B_Exit = pushButton(P_Main, QStringLiteral("Exit"), 14, 566);
    // The Tab order deliberately differs from the order on screen: it starts at "Naar Spel", not
    // at the top button.
    TabOrder({B_Naar_Spel, B_Welkom, B_Uitleg_Spel, B_Naar_Pad, B_Uitleg_Pad, B_Exit});
}

void TF_Telm2012::createPathPanel() {
    P_Path = Panel(P_Right, QRect(1, 1, 106, 598));
    S_make_Pink = pictureButton(P_Path, QStringLiteral("pattern_pink"), 14, 8, 40,
                                QStringLiteral("Gehele bord paars"));
    S_make_Red = pictureButton(P_Path, QStringLiteral("pattern_red"), 54, 8, 40,
                               QStringLiteral("Gehele bord rood"));
    S_make_Random = pictureButton(P_Path, QStringLiteral("pattern_random"), 14, 48, 40,
                                  QStringLiteral("Willekeurig Rood/Paars"));
    S_make_Chess = pictureButton(P_Path, QStringLiteral("pattern_chess"), 54, 48, 40,
                                 QStringLiteral("Schaakbord patroon"));
    S_make_StripesH = pictureButton(P_Path, QStringLiteral("pattern_stripes_h"), 14, 88, 40,
                                    QStringLiteral("Horizontale strepen"));
    S_make_StripesV = pictureButton(P_Path, QStringLiteral("pattern_stripes_v"), 54, 88, 40,
                                    QStringLiteral("Verticale strepen"));
    // Below the patterns every control keeps at least 6 pixels from the next
    // one and from the panel's edges, with a pixel more between groups.
    S_Auto_Yellow_P = pictureButton(P_Path, QStringLiteral("car_yellow"), 14, 134, 32,
                                    QStringLiteral("Verplaats de auto"));
    S_Road_P = pictureButton(P_Path, QStringLiteral("road_sign"), 54, 134, 40,
                             QStringLiteral("Wijzig de wegen"));
    B_Step = pushButton(P_Path, QStringLiteral("Stap"), 14, 181);
    B_StepBack = pushButton(P_Path, QStringLiteral("Stap terug"), 14, 212);
    B_Start = pushButton(P_Path, QStringLiteral("Start"), 14, 243);
    B_End = pushButton(P_Path, QStringLiteral("Naar einde"), 14, 274);
    B_Opnieuw_P = pushButton(P_Path, QStringLiteral("Opnieuw"), 14, 305);
    B_Save = pushButton(P_Path, QStringLiteral("Bewaren"), 14, 337);
    B_Load = pushButton(P_Path, QStringLiteral("Ophalen"), 14, 368);

    RadioGroup1 = new QGroupBox(QStringLiteral("Snelheid"), P_Path);
    RadioGroup1->setGeometry(14, 399, 80, 80);
    // The group gives each radio button its index as id: 0 traag, 1 normaal, 2 snel.
    // describeControls looks the buttons up by these ids, so its list of hints must keep the same
    // order.
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    const QString speeds[] = {QStringLiteral("traag"), QStringLiteral("normaal"),
                              QStringLiteral("snel")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(speeds[i], RadioGroup1);
        r->setGeometry(8, 18 + 19 * i, 68, 19);
        RadioGroup1Items->addButton(r, i);
    }
    // Chosen before the click handlers are connected, so there is a speed from the start.
    RadioGroup1Items->button(1)->setChecked(true);

    L_S_Size = new QLabel(QStringLiteral("Afmeting:"), P_Path);
    L_S_Size->setGeometry(14, 485, 80, 15);
    SpinEdit = new QSpinBox(P_Path);
    SpinEdit->setGeometry(14, 506, 80, 23);
    // The upper limit is provisional: FormCreate replaces it with LargeSize. The value 4 is also
    // the size the path puzzle starts with, because FormCreate reads it from here.
    SpinEdit->setRange(4, 20);
    SpinEdit->setValue(4);
    SpinEdit->setAccessibleName(QStringLiteral("Afmeting"));
    L_S_Size->setBuddy(SpinEdit);
    B_HelpP = pushButton(P_Path, QStringLiteral("Help"), 14, 535);
    B_Hoofdmenu1 = pushButton(P_Path, QStringLiteral("Hoofdmenu"), 14, 566);
    TabOrder({B_Hoofdmenu1, RadioGroup1Items->button(1), B_HelpP, SpinEdit, B_Opnieuw_P, B_Save,
              B_Load, B_Step, B_StepBack, B_Start, B_End});
}

void TF_Telm2012::createGamePanel() {
    // Every control keeps 6 pixels from the panel's edge and from its
    // neighbours; the computer's controls between "Bezocht" and the counts
    // need the room, so the play buttons sit higher than the first layout had
    // them (see createComputerControls).
    P_Game = Panel(P_Right, QRect(1, 1, 106, 598));
    S_Red = pictureButton(P_Game, QStringLiteral("btn_red"), 9, 8, 40,
                          QStringLiteral("Speler Rood treft \r\nvoorbereidingen"));
    S_Yellow = pictureButton(P_Game, QStringLiteral("btn_yellow"), 55, 8, 40,
                             QStringLiteral("Speler Geel treft \r\nvoorbereidingen"));
    // Both car buttons occupy the same place, and the code shows one while hiding the other.
    // Whichever is visible tells whose car is being placed or who is to move, so their visibility
    // must be changed as a pair.
    S_Auto_Yellow = pictureButton(P_Game, QStringLiteral("car_yellow"), 9, 56, 32,
                                  QStringLiteral("Verplaats de \r\nGele auto"));
    S_Auto_Red = pictureButton(P_Game, QStringLiteral("car_red"), 9, 56, 32,
                               QStringLiteral("Verplaats de \r\nRode auto"));
    S_Road_G = pictureButton(P_Game, QStringLiteral("road_sign"), 55, 56, 40,
                             QStringLiteral("wijzig de wegen"));
    B_Spel = pushButton(P_Game, QStringLiteral("Start Spel"), 14, 111);
    S_Straight = pictureButton(P_Game, QStringLiteral("sign_straight"), 9, 142, 40,
                               QStringLiteral("Rechtuit"));
    S_Curved = pictureButton(P_Game, QStringLiteral("sign_curved"), 55, 142, 40,
                             QStringLiteral("Afslaan"));
    S_Back = pictureButton(P_Game, QStringLiteral("arrow_back"), 9, 219, 40,
                           QStringLiteral("Een zet terug"));
    S_Forward = pictureButton(P_Game, QStringLiteral("arrow_forward"), 55, 219, 40,
                              QStringLiteral("Een zet vooruit"));
    B_Opnieuw_G = pushButton(P_Game, QStringLiteral("Opnieuw"), 14, 265);
    B_Bezocht = pushButton(P_Game, QStringLiteral("Bezocht"), 14, 296);
    QFont bold = font();
    bold.setBold(true);
    // The two lines of each player stay together at the foot of the panel.
    L_S_Rood = new QLabel(QStringLiteral("Speler Rood"), P_Game);
    L_S_Rood->setGeometry(14, 447, 80, 16);
    L_CRood = new QLabel(QStringLiteral("L_CRood"), P_Game);
    L_CRood->setGeometry(14, 469, 80, 16);
    L_CRood->setFont(bold);
    L_S_Geel = new QLabel(QStringLiteral("Speler Geel"), P_Game);
    L_S_Geel->setGeometry(14, 491, 80, 16);
    L_CGeel = new QLabel(QStringLiteral("L_CGeel"), P_Game);
    L_CGeel->setGeometry(14, 513, 80, 16);
    L_CGeel->setFont(bold);
    B_HelpG = pushButton(P_Game, QStringLiteral("Help"), 14, 535);
    B_Hoofdmenu = pushButton(P_Game, QStringLiteral("Hoofdmenu"), 14, 566);
    TabOrder({B_Spel, B_Hoofdmenu, B_HelpG, B_Opnieuw_G, B_Bezocht});
}

// Needs every control to exist, the computer's check boxes and the tip button included. Picture
// buttons got their name and first hint line in pictureButton and are extended with MoreHint;
// captioned controls get their hint from KeyHint, which would replace an earlier tooltip.
void TF_Telm2012::describeControls() {
    KeyHint(B_Welkom, QStringLiteral("Het welkomstwoord lezen; nog een keer: terug"));
    KeyHint(B_Naar_Pad,
            QStringLiteral("Naar de puzzel Kronkelrit: ontwerp een bord en laat de auto rijden\n"
                           "Of klik op de bovenste helft van het bord"));
    KeyHint(B_Uitleg_Pad, QStringLiteral("De uitleg van Kronkelrit lezen; nog een keer: terug"));
    KeyHint(B_Naar_Spel, QStringLiteral("Naar het spel Klemwagen, voor twee spelers of tegen de "
                                        "computer\nOf klik op de onderste helft van het bord"));
    KeyHint(B_Uitleg_Spel, QStringLiteral("De uitleg van Klemwagen lezen; nog een keer: terug"));
    KeyHint(B_Exit, QStringLiteral("Het programma afsluiten"));

    MoreHint(S_Auto_Yellow_P,
             QStringLiteral("Klik daarna op een veld: waar u in het veld klikt, kijkt de auto "
                            "heen\nCtrl+Z maakt ongedaan, Ctrl+Y doet opnieuw"));
    MoreHint(S_Road_P, QStringLiteral("Klik daarna op een veld om zijn kleur te wisselen\n"
                                      "Ctrl+Z maakt ongedaan, Ctrl+Y doet opnieuw"));
    KeyHint(B_Step, QStringLiteral("E\u00e9n stap vooruit"), QStringLiteral("pijl naar rechts"));
    KeyHint(B_StepBack, QStringLiteral("E\u00e9n stap terug"), QStringLiteral("pijl naar links"));
    KeyHint(B_Start, QStringLiteral("De auto laten rijden of stilzetten"), QStringLiteral("S"));
    KeyHint(B_End,
            QStringLiteral("Meteen naar het einde van de rit; een lange rit telt door tot Stop"),
            QStringLiteral("End; stoppen met S of Esc"));
    KeyHint(B_Opnieuw_P, QStringLiteral("Terug naar de start"), QStringLiteral("Home"));
    KeyHint(B_Save,
            QStringLiteral("De startgegevens en de lengte van de rit bewaren, om in te sturen"));
    KeyHint(B_Load, QStringLiteral("Startgegevens uit een bestand ophalen"));
    RadioGroup1->setToolTip(QStringLiteral("Hoe snel de auto rijdt na Start"));
    const QString speeds[] = {QStringLiteral("E\u00e9n stap per seconde"),
                              QStringLiteral("Tien stappen per seconde"),
                              QStringLiteral("Honderd stappen per seconde")};
    for (int i = 0; i < 3; ++i)
        KeyHint(RadioGroup1Items->button(i), speeds[i]);
    KeyHint(B_HelpP, QStringLiteral("Uitleg bij Kronkelrit en zijn toetsen; nog een keer: terug"));
    KeyHint(B_Hoofdmenu1, QStringLiteral("Terug naar het hoofdmenu"));

    MoreHint(S_Red, QStringLiteral("Klik daarna op de onderste helft om velden te kleuren"));
    MoreHint(S_Yellow, QStringLiteral("Klik daarna op de bovenste helft om velden te kleuren"));
    MoreHint(S_Road_G, QStringLiteral("Klik daarna op een veld van de eigen helft"));
    KeyHint(B_Spel, QStringLiteral("Het spel beginnen; Rood is eerst aan zet\n"
                                   "Na 500 zetten eindigt het spel onbeslist"));
    MoreHint(S_Straight, QStringLiteral("De auto rijdt een veld rechtdoor"));
    MoreHint(S_Curved, QStringLiteral("De auto slaat af: rechtsaf op groen, linksaf op blauw"));
    MoreHint(S_Back, QStringLiteral("Om terug te kijken of een zet terug te nemen; de computer "
                                    "wacht dan"));
    hintForward(false);
    KeyHint(B_Opnieuw_G, QStringLiteral("Een nieuw spel beginnen"));
    KeyHint(
        B_Bezocht,
        QStringLiteral("Laat zien welke velden elke speler bezocht heeft; nog een keer: terug"));
    for (auto [box, player] : {std::pair{C_ComputerRood, QStringLiteral("Rood")},
                               std::pair{C_ComputerGeel, QStringLiteral("Geel")}})
        KeyHint(box, QStringLiteral("De computer speelt voor %1\nNa \u25C0 of \u25B6 wacht hij: "
                                    "\u25B6 aan het eind, of het vinkje uit en weer aan, laat hem "
                                    "verder spelen")
                         .arg(player));
    KeyHint(B_Tip, QStringLiteral("Wie wint er bij perfect spel, en met welke zet?\n"
                                  "Na 500 zetten eindigt het spel onbeslist"));
    for (auto [label, player] :
         {std::pair{L_CRood, QStringLiteral("Rood")}, std::pair{L_CGeel, QStringLiteral("Geel")}})
        label->setToolTip(QStringLiteral("De velden die %1 bezocht heeft; wie alle 16 velden "
                                         "als eerste bezocht heeft, wint")
                              .arg(player));
    KeyHint(B_HelpG, QStringLiteral("Uitleg bij Klemwagen; nog een keer: terug"));
    KeyHint(B_Hoofdmenu, QStringLiteral("Terug naar het hoofdmenu; het spel blijft bewaard"));
}

void TF_Telm2012::connectHandlers() {
    PaintBox->onMouseDown = [this](int x, int y) { PaintBoxMouseDown(x, y); };
    connect(Timer, &TickTimer::tick, this, &TF_Telm2012::TimerTimer);
    connect(B_Welkom, &QPushButton::clicked, this, &TF_Telm2012::B_WelkomClick);
    connect(B_Naar_Pad, &QPushButton::clicked, this, &TF_Telm2012::B_Naar_PadClick);
    connect(B_Uitleg_Pad, &QPushButton::clicked, this, &TF_Telm2012::B_Uitleg_PadClick);
    connect(B_Naar_Spel, &QPushButton::clicked, this, &TF_Telm2012::B_Naar_SpelClick);
    connect(B_Uitleg_Spel, &QPushButton::clicked, this, &TF_Telm2012::B_Uitleg_SpelClick);
    connect(B_Exit, &QPushButton::clicked, this, &TF_Telm2012::B_ExitClick);
    connect(B_HelpG, &QPushButton::clicked, this, &TF_Telm2012::B_HelpGClick);
    connect(B_HelpP, &QPushButton::clicked, this, &TF_Telm2012::B_HelpPClick);
    connect(B_Hoofdmenu, &QPushButton::clicked, this, &TF_Telm2012::B_HoofdmenuClick);
    connect(B_Hoofdmenu1, &QPushButton::clicked, this, &TF_Telm2012::B_HoofdmenuClick);
    // The filter needs the viewport, and asking for that now would build the text at start-up.
    // whenMade puts the work off until the first time the text is opened.
    Memo_C3_G.whenMade([this](QPlainTextEdit* memo) {
        memo->viewport()->installEventFilter(new ClickFilter(this, [this] { Memo_C3_GClick(); }));
    });
    Memo_C2_P.whenMade([this](QPlainTextEdit* memo) {
        memo->viewport()->installEventFilter(new ClickFilter(this, [this] { Memo_C2_PClick(); }));
    });
    connectPathHandlers();
    connectGameHandlers();
    // Installed on the application, the guard sees a press before the filters and handlers of the
    // widget itself. That is what lets it note the status before a click changes it, and drop a
    // second press before anything acts on it.
    qApp->installEventFilter(new DoubleClickGuard(this));
    connectComputerHandlers();
}

// Reuses the two "Opnieuw" handlers to bring the puzzles into their starting state, so start-up
// and a later restart follow the same path. The values a handler reads must be set before it is
// called.
void TF_Telm2012::FormCreate() {
    ProgramState& s = *m_state;
    SetStartValues(s);
    SpinEdit->setMaximum(LargeSize);
    s.GameNSize = SpinEdit->value();
    // Integer division: with a board of 600 pixels, 4 cells give 150 each, while 7 cells give 85
    // and leave 600 - 595 = 5 pixels over, the strip that fillPathStrip covers.
    s.CelNSize = DisplaySize / s.GameNSize;
    s.GameStatus = G20;
    // While this is set, both canvas functions hand out a HiddenCanvas, so the handlers below run
    // in full without touching the board image.
    m_startUpRestores = true;
    B_Opnieuw_PClick();
    s.Game4Size = 4;
    s.OldGameStatus = 0;
    // The new-game handler clears only the counts and visited cells of snapshot 0 and leaves its
    // cell colours and cars alone. They have to come from here, and for the same reason a later
    // "Opnieuw" keeps the board the players had set up.
    s.AGA[0] = StartSnapshot();
    s.Cel4Size = DisplaySize / s.Game4Size;
    // The status must not be above G10 here, or the handler would ask whether to start a new game
    // before the window is even shown.
    s.GameStatus = G09;
    B_Opnieuw_GClick();
    m_random.seed(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    s.Mode = 2;
    // Cleared once both resets are done; from here on the canvases draw for real.
    m_startUpRestores = false;
    s.GameStatus = G00;
    MainMenu();
    // What the window shows when it first appears: the main menu.
    PaintBoxPaint();
}

// A canvas without clipping, for drawing that has to reach the strip beside a path board whose
// cells do not fill the whole width.
std::unique_ptr<BoardCanvas> TF_Telm2012::wholeBoardCanvas() {
    if (m_startUpRestores)
        return std::make_unique<HiddenCanvas>();
    return std::make_unique<WindowCanvas>(PaintBox, *m_pictures, palette().color(QPalette::Window),
                                          QApplication::font());
}

std::unique_ptr<BoardCanvas> TF_Telm2012::boardCanvas() {
    if (m_startUpRestores)
        return std::make_unique<HiddenCanvas>();
    auto c = std::make_unique<WindowCanvas>(
        PaintBox, *m_pictures, palette().color(QPalette::Window), QApplication::font());
    // A cell or car off the path board (the border ring, where a car placed on
    // a larger board may start) must not reach the strip beside the board.
    const ProgramState& s = *m_state;
    // Clips only in the path statuses; the game's board is drawn unclipped. With 7 cells of 85
    // pixels the limit is 595, so nothing drawn at column 8 shows in the last 5 pixels.
    if (s.GameStatus >= G20 && s.GameStatus <= G24) {
        const int side = s.GameNSize * s.CelNSize;
        c->clipTo(QRect(0, 0, side, side));
    }
    return c;
}

void TF_Telm2012::fillPathStrip() {
    const ProgramState& s = *m_state;
    // When the cells divide the board exactly there is no strip, and no canvas needs to be made.
    if (s.GameNSize * s.CelNSize >= DisplaySize)
        return;
    ::PaintPathStrip(s, *wholeBoardCanvas());
}

// Repaints according to GameStatus, so callers must set the status first. Besides the board it
// passes the painter the two status labels, which the single-cell repaint does not.
void TF_Telm2012::PaintBoxPaint() {
    // A text view covers the whole board; the image keeps the board as it was
    // for when the text closes again.
    if (m_state->GameStatus >= G01 && m_state->GameStatus <= G05) {
        // Remembers that a repaint was asked for while a text was open. repaintIfStale makes up
        // for it when the text closes.
        m_boardStale = true;
        return;
    }
    m_boardStale = false;
    if (m_state->GameStatus == G00) {
        // The menu is drawn on each expose rather than into the board image,
        // which a start then need not make.
        PaintBox->showDrawing(
            [pictures = m_pictures.get(),
             background = palette().color(QPalette::Window)](QPaintDevice& device) {
                ImageCanvas c(device, *pictures, background, QApplication::font());
                ::PaintMainMenu(c);
            });
        return;
    }
    // The strip needs its own call because the canvas used for the board below is clipped to the
    // cells and could not reach it.
    if (m_state->GameStatus >= G20 && m_state->GameStatus <= G24)
        fillPathStrip();
    LabelLines lines(L_Tekst, L_Tekst1);
    ::PaintBoxPaint(*m_state, *boardCanvas(), &lines);
}

// XX and YY are cell numbers counted from 1, not pixels. The canvas exists for this one call, so
// only the area of that cell is sent to the screen.
void TF_Telm2012::PaintBoxPaintCel(int32_t XX, int32_t YY) {
    ::PaintBoxPaintCel(*m_state, *boardCanvas(), XX, YY);
}

void TF_Telm2012::DrawPathCell(int32_t x, int32_t y) {
    ::DrawPathCell(*m_state, *boardCanvas(), x, y);
}

void TF_Telm2012::DrawCar(int32_t NX, int32_t NY, int32_t CelSize, int32_t Orientation,
                          int32_t CarColor) {
    ::DrawCar(*m_state, *boardCanvas(), NX, NY, CelSize, Orientation, CarColor);
}

void TF_Telm2012::setTekst(const std::string& text) {
    L_Tekst->setText(QString::fromStdString(text));
}

void TF_Telm2012::setTekst1(const std::string& text) {
    L_Tekst1->setText(QString::fromStdString(text));
}

void TF_Telm2012::setTekst1Color(TColor c) {
    // Works on a copy of the label's palette, so that the colours other than the text colour stay
    // as they are.
    QPalette pal = L_Tekst1->palette();
    pal.setColor(QPalette::WindowText, ToQColor(c, Qt::black));
    L_Tekst1->setPalette(pal);
}

// Switches controls only: the caller sets GameStatus to G00 and repaints the board. The captions
// are reset because the menu can be reached while a help text is open and its button still says
// "Terug".
void TF_Telm2012::MainMenu() {
    L_Tekst->hide();
    L_Tekst1->hide();
    P_Main->show();
    P_Game->hide();
    Memo_C3_G.hideIfMade();
    P_Path->hide();
    Memo_C2_P.hideIfMade();
    B_HelpP->setText(QStringLiteral("Help"));
    B_HelpG->setText(QStringLiteral("Help"));
    B_Uitleg_Spel->setText(QStringLiteral("Uitleg Spel"));
    B_Uitleg_Pad->setText(QStringLiteral("Uitleg Pad"));
}

void TF_Telm2012::B_HoofdmenuClick() {
    // Over the help text the game's own status is the one saved beneath it.
    const int32_t status =
        m_state->GameStatus == G04 ? m_state->OldGameStatus : m_state->GameStatus;
    // Kept so that PlayGame can offer the game again; G19 may also stand for an open visited view.
    // Leaving the path puzzle does not touch it, so a game left earlier survives a visit to the
    // other screen.
    if (status >= G10 && status <= G19)
        m_leftGameStatus = status;
    m_state->GameStatus = G00;
    MainMenu();
    PaintBoxPaint();
}

// Does not look at m_leftGameStatus, so a game that was left can still be resumed afterwards.
void TF_Telm2012::SearchPath() {
    m_state->GameStatus = G21;
    P_Main->hide();
    L_Tekst->show();
    L_Tekst1->show();
    P_Game->hide();
    P_Path->show();
    B_Opnieuw_PClick();
}

// A game left at G15 after some moves counts as in progress: Cancel resumes it, OK starts afresh.
// A game that had ended, or one still in set-up, is replaced without a question.
void TF_Telm2012::PlayGame() {
    // A game under way is not thrown away without the new-game question.
    if (gameInProgress(m_leftGameStatus) &&
        !m_dialogs->askOkCancel(QStringLiteral("Wilt u een nieuw spel beginnen?"))) {
        returnToGame();
        return;
    }
    m_leftGameStatus = -1;
    // Set before B_Opnieuw_GClick, which asks its own question for any status above G10. With the
    // old status still in place the user would have to answer twice.
    m_state->GameStatus = G10;
    P_Main->hide();
    L_Tekst->show();
    L_Tekst1->hide();
    P_Game->show();
    P_Path->hide();
    B_Opnieuw_GClick();
}

// open tells what this click is going to do, not what is on screen now. Closing returns to G00
// rather than to a saved status, because the welcome is a view of the main menu.
void TF_Telm2012::B_WelkomClick() {
    ProgramState& s = *m_state;
    const bool open = s.GameStatus != G01;
    if (!open) {
        P_C1.hideIfMade();
        s.GameStatus = G00;
        repaintIfStale();
        B_Welkom->setText(QStringLiteral("Welkom"));
    } else {
        s.GameStatus = G01;
        P_C1->show();
        // Texts are made on first use, so their stacking depends on the order in which the user
        // opened them. Raising the panel puts it on top whatever that order was.
        P_C1->raise();
        B_Welkom->setText(QStringLiteral("Terug"));
    }
    // While the welcome is open the other four buttons are off, since they would overwrite G01 and
    // leave the panel covering another screen.
    for (QPushButton* b : {B_Naar_Spel, B_Uitleg_Spel, B_Naar_Pad, B_Uitleg_Pad})
        b->setEnabled(!open);
    // "Welkom" stays enabled while an explanation is open, so this click can replace one. Its
    // "Terug" caption and its text are therefore put away here; closing the welcome then leads to
    // the plain menu.
    B_Uitleg_Spel->setText(QStringLiteral("Uitleg Spel"));
    B_Uitleg_Pad->setText(QStringLiteral("Uitleg Pad"));
    Memo_C3_G.hideIfMade();
    Memo_C2_P.hideIfMade();
}

void TF_Telm2012::MemoHClick() {
    B_WelkomClick();
}

// The first click saves the status and shows the text, the second restores it. Texts are hidden in
// both cases, so at most the requested one remains. Only the own button stays enabled of the four,
// which keeps the way back open and stops a second explanation from overwriting OldGameStatus.
void TF_Telm2012::toggleExplanation(int32_t code, QPlainTextEdit* text, QPushButton* own,
                                    const QString& caption) {
    ProgramState& s = *m_state;
    QPushButton* const menuButtons[] = {B_Naar_Spel, B_Uitleg_Spel, B_Naar_Pad, B_Uitleg_Pad};
    P_C1.hideIfMade();
    Memo_C2_P.hideIfMade();
    Memo_C3_G.hideIfMade();
    if (s.GameStatus == code) {
        s.GameStatus = s.OldGameStatus;
        repaintIfStale();
        for (QPushButton* b : menuButtons)
            b->setEnabled(true);
        own->setText(caption);
        return;
    }
    s.OldGameStatus = s.GameStatus;
    s.GameStatus = code;
    text->show();
    for (QPushButton* b : menuButtons)
        b->setEnabled(b == own);
    own->setText(QStringLiteral("Terug"));
}

void TF_Telm2012::B_Uitleg_SpelClick() {
    // Passing the lazy control as a plain pointer converts it, and that conversion builds the text
    // on first use, before toggleExplanation hides or shows anything.
    toggleExplanation(G02, Memo_C3_G, B_Uitleg_Spel, QStringLiteral("Uitleg Spel"));
}

void TF_Telm2012::B_Uitleg_PadClick() {
    toggleExplanation(G03, Memo_C2_P, B_Uitleg_Pad, QStringLiteral("Uitleg Pad"));
}

// The same text serves as the menu's explanation and as the help within the game. The status tells
// which button opened it, and so which one must close it and get its caption back.
void TF_Telm2012::Memo_C3_GClick() {
    if (m_state->GameStatus == G02)
        B_Uitleg_SpelClick();
    else
        B_HelpGClick();
}

void TF_Telm2012::Memo_C2_PClick() {
    if (m_state->GameStatus == G03)
        B_Uitleg_PadClick();
    else
        B_HelpPClick();
}

// Saves the status in OldGameStatus, while the visited view keeps its own in
// m_visitedReturnStatus, so the two can be nested. From G15 "Bezocht" gives G19, help saves that
// G19 and shows G04, closing help returns to G19, and "Terug" still finds G15.
void TF_Telm2012::toggleHelp(int32_t helpStatus, QPlainTextEdit* text, QPushButton* button) {
    ProgramState& s = *m_state;
    if (s.GameStatus == helpStatus) {
        text->hide();
        s.GameStatus = s.OldGameStatus;
        repaintIfStale();
        button->setText(QStringLiteral("Help"));
    } else {
        s.OldGameStatus = s.GameStatus;
        s.GameStatus = helpStatus;
        text->show();
        button->setText(QStringLiteral("Terug"));
    }
}

void TF_Telm2012::B_HelpGClick() {
    toggleHelp(G04, Memo_C3_G, B_HelpG);
}

void TF_Telm2012::B_HelpPClick() {
    toggleHelp(G05, Memo_C2_P, B_HelpP);
    // A run that stopped under the help can be stepped back once it is closed.
    if (m_state->GameStatus != G05) {
        updateRunButtons();
        showEndRunTextAgain();
    }
}

// Call this after GameStatus has been restored. Under G01 to G05 PaintBoxPaint would only set the
// stale flag again and the old image would stay.
void TF_Telm2012::repaintIfStale() {
    if (m_boardStale)
        PaintBoxPaint();
}

// Goes through the button handlers so that caption, status and repaint are restored together. With
// no help open it does nothing.
void TF_Telm2012::closeHelp() {
    if (m_state->GameStatus == G04)
        B_HelpGClick();
    else if (m_state->GameStatus == G05)
        B_HelpPClick();
}

void TF_Telm2012::B_Naar_PadClick() {
    SearchPath();
}

void TF_Telm2012::B_Naar_SpelClick() {
    PlayGame();
}

void TF_Telm2012::B_ExitClick() {
    // close() sends the same close event as the window's own close button, so both ways out pass
    // through one place.
    close();
}

void TF_Telm2012::Sp_TelmarisClick() {
    F_Telmaris->exec();
}

void TF_Telm2012::PaintBoxMouseDown(int XX, int YY) {
    ProgramState& s = *m_state;
    const int32_t status = s.GameStatus;
    // The cell size depends on the puzzle the status belongs to, because a path board can have
    // more and smaller cells than the game's four by four.
    const int32_t S = status >= G20 ? s.CelNSize : s.Cel4Size;
    // Splits the press into a cell counted from 1 and a position inside it. With cells of 150
    // pixels, XX = 310 gives I = 310 / 150 + 1 = 3 and PX = 10. The position inside the cell is
    // what decides the direction a placed car faces.
    const int32_t I = XX / S + 1;
    const int32_t J = YY / S + 1;
    const int32_t PX = XX % S;
    const int32_t PY = YY % S;
    // The branches test the status from before the press. PlayGame changes GameStatus to G10, and
    // testing the new value would let the same press also colour a cell of the board it has just
    // opened. Statuses without a branch, such as a turn in play or an open text, ignore the press.
    if (status == G00) {
        if (YY <= 300)
            SearchPath();
        else
            PlayGame();
    } else if (status >= G10 && status <= G14) {
        GameSetupMouseDown(I, J, PX, PY);
    } else if (status >= G21 && status <= G24) {
        PathMouseDown(I, J, PX, PY);
    }
    // A press on the game board shows its result by repainting the pressed cell.
    if (s.GameStatus < G19 && s.GameStatus >= G10)
        PaintBoxPaintCel(XX / s.Cel4Size + 1, YY / s.Cel4Size + 1);
}
