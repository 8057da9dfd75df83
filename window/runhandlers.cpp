// Following a path run both ways: one step back, "Naar einde" when it takes
// long or never ends, and the keys of the path screen, which press the run
// buttons. "Naar einde" itself begins beside Step and Start in
// path/pathhandlers.cpp, since it begins as they do.
#include "window/mainwindow.h"

#include "path/endrun.h"
#include "path/pathstep.h"
#include "render/boardpainter.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr Qt::Key RunKeys[] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_S};

bool IsRunKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    for (Qt::Key k : RunKeys)
        if (key->key() == k)
            return true;
    return false;
}

// A text view over the board keeps the run keys for itself: with the focus on
// it they scroll the text, as everywhere else.
class KeepRunKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && IsRunKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The size box keeps the run keys only while the player types in it: from a
// key that edits its text, or a press on the text, until the value is taken
// (Return, the focus leaving) or stepped by its arrows or Up and Down. A size
// box that merely holds the focus, say after a click on its arrows, leaves
// the keys to the run.
class SizeBoxTyping : public QObject {
  public:
    SizeBoxTyping(QSpinBox* box, QLineEdit* text) : QObject(box), m_text(text) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (!m_typing && IsRunKey(static_cast<QKeyEvent*>(event))) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::KeyPress:
            noteKey(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press on the text starts typing; one on the arrows (on the box
            // beside its text) steps the value.
            m_typing = watched == m_text;
            break;
        case QEvent::FocusOut:
            m_typing = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void noteKey(const QKeyEvent* key) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            m_typing = false;
            return;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            m_typing = true;
            return;
        default:
            if (!key->text().isEmpty() && key->text().at(0).isPrint())
                m_typing = true;
            return;
        }
    }

    QLineEdit* m_text;
    bool m_typing = false;
};

} // namespace

// Drives an EndRun on a thread of its own, in pieces, until it is decided or
// stopped. What it reports arrives on the owner's thread, and nothing arrives
// once the run has been taken back. It may be taken back from within its own
// report, so it is let go with deleteLater.
class EndRunWorker : public QObject {
  public:
    EndRunWorker(QObject* parent, std::unique_ptr<EndRun> run,
                 std::function<void(int32_t)> progress, std::function<void()> decided)
        : QObject(parent), m_run(std::move(run)), m_progress(std::move(progress)),
          m_decided(std::move(decided)) {
        m_thread = std::jthread([this](std::stop_token stop) { drive(stop); });
    }
    ~EndRunWorker() override { take(); }

    // Stops the thread and hands the run back, as far as it got.
    std::unique_ptr<EndRun> take() {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
        }
        m_taken = true;
        return std::move(m_run);
    }

  private:
    // A piece takes some milliseconds, so that a stop is seen at once.
    static constexpr int64_t Piece = 1 << 18;

    void drive(std::stop_token stop) {
        EndRun& run = *m_run;
        auto shown = std::chrono::steady_clock::now();
        while (!stop.stop_requested()) {
            if (run.Advance(Piece) != EndRun::Outcome::Going) {
                report([this] { m_decided(); });
                return;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now - shown >= std::chrono::milliseconds(100)) {
                shown = now;
                const int32_t moves = run.Moves();
                report([this, moves] { m_progress(moves); });
            }
        }
    }

    template <class F> void report(F f) {
        QMetaObject::invokeMethod(
            this,
            [this, f] {
                if (!m_taken)
                    f();
            },
            Qt::QueuedConnection);
    }

    std::unique_ptr<EndRun> m_run;
    std::function<void(int32_t)> m_progress;
    std::function<void()> m_decided;
    bool m_taken = false; // read and written on the owner's thread only
    std::jthread m_thread;
};

namespace {

// The texts are short enough to leave the position line beside them free.
std::string NeverEndsText(int32_t moves, int64_t period) {
    return "De rit eindigt nooit: na " + std::to_string(moves) + " stappen is alles als " +
           std::to_string(period) + " stappen eerder";
}

std::string GoingText(int32_t moves) {
    return "Naar einde: " + std::to_string(moves) +
           " stappen, nog niet aan de rand (Stop of Esc houdt op)";
}

std::string StoppedText(int32_t moves) {
    return "Gestopt na " + std::to_string(moves) + " stappen: de auto is nog niet aan de rand";
}

std::string StoppedToSaveText(int32_t moves) {
    return "Gestopt om te bewaren na " + std::to_string(moves) +
           " stappen: de auto is nog niet aan de rand";
}

std::string LimitText(int32_t moves) {
    return "Na " + std::to_string(moves) +
           " stappen nog niet aan de rand; Naar einde gaat niet verder";
}

} // namespace

void TF_Telm2012::runToEnd() {
    ProgramState& s = *m_state;
    Timer->setEnabled(false);
    B_Start->setText(QStringLiteral("Start"));
    auto run = std::make_unique<EndRun>(s);
    // Every run known ends within this many moves, in well under a second;
    // those are shown at once.
    constexpr int64_t AtOnce = 1 << 21;
    if (run->Advance(AtOnce) != EndRun::Outcome::Going) {
        showEndRun(*run, false);
        return;
    }
    const int32_t moves = run->Moves();
    m_endRun = new EndRunWorker(
        this, std::move(run), [this](int32_t n) { showEndRunProgress(n); },
        [this] {
            std::unique_ptr<EndRun> done = m_endRun->take();
            std::exchange(m_endRun, nullptr)->deleteLater();
            showEndRun(*done, false);
        });
    B_Start->setText(QStringLiteral("Stop"));
    B_Step->setEnabled(false);
    showEndRunProgress(moves);
    updateRunButtons();
}

void TF_Telm2012::showEndRunProgress(int32_t moves) {
    // The help text or another screen stops it, as it stops the timer.
    if (m_state->GameStatus != G23) {
        stopEndRun();
        return;
    }
    setTekst(GoingText(moves));
}

void TF_Telm2012::stopEndRun() {
    if (!m_endRun)
        return;
    std::unique_ptr<EndRun> run = m_endRun->take();
    std::exchange(m_endRun, nullptr)->deleteLater();
    showEndRun(*run, true);
}

void TF_Telm2012::stopEndRunToSave() {
    if (!m_endRun)
        return;
    std::unique_ptr<EndRun> run = m_endRun->take();
    std::exchange(m_endRun, nullptr)->deleteLater();
    const bool going = run->outcome() == EndRun::Outcome::Going;
    showEndRun(*run, true);
    // The save dialog covers the window next: the status says why the count
    // ended and how far the car got, which is the length saved.
    if (going) {
        m_endRunText = StoppedToSaveText(run->Moves());
        showEndRunTextAgain();
    }
}

void TF_Telm2012::cancelEndRun() {
    if (!m_endRun)
        return;
    m_endRun->take();
    std::exchange(m_endRun, nullptr)->deleteLater();
    B_Start->setText(QStringLiteral("Start"));
    B_Step->setEnabled(true);
}

void TF_Telm2012::showEndRun(const EndRun& run, bool stopped) {
    ProgramState& s = *m_state;
    run.WriteTo(s);
    B_Start->setText(QStringLiteral("Start"));
    B_Step->setEnabled(true);
    const EndRun::Outcome outcome = run.outcome();
    m_endRunAt = -1;
    // Under the help text the board is drawn once the text closes.
    PaintBoxPaint();
    if (outcome == EndRun::Outcome::Edge && s.GameStatus == G23) {
        // The tick shows the end: it makes the step that leaves, over the
        // whole board drawn as the run left it.
        TimerTimer();
        return;
    }
    showRunLines();
    m_endRunText.clear();
    if (outcome == EndRun::Outcome::Repeats) {
        m_runNeverEnds = true;
        m_endRunText = NeverEndsText(run.Moves(), run.Period());
    } else if (outcome == EndRun::Outcome::Limit) {
        m_endRunText = LimitText(run.Moves());
    } else if (stopped) {
        m_endRunText = StoppedText(run.Moves());
    }
    m_endRunAt = m_endRunText.empty() ? -1 : run.Moves();
    showEndRunTextAgain();
    updateRunButtons();
}

void TF_Telm2012::showEndRunTextAgain() {
    const ProgramState& s = *m_state;
    if (m_endRunAt >= 0 && s.PC == m_endRunAt && s.GameStatus == G23)
        setTekst(m_endRunText);
}

void TF_Telm2012::connectRunKeys() {
    QPushButton* const buttons[] = {B_Step, B_StepBack, B_End, B_Opnieuw_P, B_Start};
    for (std::size_t i = 0; i < std::size(RunKeys); ++i) {
        // Made on the path panel for the whole window: the keys act wherever
        // the focus is while the panel shows, and not while a dialog is open,
        // since the window is not active then. The size box takes them for
        // its own typing while the player types in it.
        auto* shortcut = new QShortcut(QKeySequence(RunKeys[i]), P_Path);
        QPushButton* button = buttons[i];
        connect(shortcut, &QShortcut::activated, this, [this, button] {
            const int32_t status = m_state->GameStatus;
            // Not while the help text covers the board.
            if (status < G21 || status > G24 || QApplication::activeModalWidget())
                return;
            // A disabled button ignores the click, so the key does too.
            button->click();
        });
    }
    // Escape ends a "Naar einde" that goes on, as Stop does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), P_Path);
    connect(escape, &QShortcut::activated, this, [this] { stopEndRun(); });
    auto* typing = new SizeBoxTyping(SpinEdit, SpinEdit->findChild<QLineEdit*>());
    SpinEdit->installEventFilter(typing);
    for (QLineEdit* text : SpinEdit->findChildren<QLineEdit*>())
        text->installEventFilter(typing);
    // A press on the board takes the focus, and with it the keys, from the
    // size box.
    PaintBox->setFocusPolicy(Qt::ClickFocus);
    Memo_C2_P.whenMade(
        [](QPlainTextEdit* memo) { memo->installEventFilter(new KeepRunKeys(memo)); });
}

void TF_Telm2012::updateRunButtons() {
    const ProgramState& s = *m_state;
    const bool going = Timer->enabled() || m_endRun;
    B_StepBack->setEnabled(!going && CanStepBack(s, m_runFloor));
    B_End->setEnabled(!m_endRun && s.GameStatus >= G21 && s.GameStatus <= G23);
}

void TF_Telm2012::showRunLines() {
    const ProgramState& s = *m_state;
    const bool right = s.PixellArray[s.NewX][s.NewY] == 0;
    setTekst(PathLengthText(s.PC) + (right ? " en nu naar rechts" : " en nu naar links"));
    setTekst1(PathPositionText(s.NewX, s.NewY, s.NewO, s.GameNSize));
}

void TF_Telm2012::B_StepBackClick() {
    ProgramState& s = *m_state;
    // Stepping back under a running timer would fight the timer's steps.
    if (Timer->enabled() || m_endRun)
        return;
    const bool fromEdge = s.GameStatus == G24;
    const int32_t carX = s.NewX;
    const int32_t carY = s.NewY;
    if (!PathStepBack(s, m_runFloor))
        return;
    // Back at the start of a run whose board was not changed: the start
    // itself, with its set-up buttons and status lines, as "Opnieuw" shows it.
    if (s.PC == 0 && m_runFloor == RunFloor{}) {
        B_Opnieuw_PClick();
        return;
    }
    if (fromEdge) {
        // The black car on the last cell becomes the yellow one of a run.
        setTekst1Color(clDefault);
        B_Step->setEnabled(true);
        B_Start->setEnabled(true);
    } else {
        DrawPathCell(carX, carY);
    }
    DrawPathCellWithCar(s.NewX, s.NewY, s.NewO, S_Geel);
    showRunLines();
    updateRunButtons();
}
