// Following a path run both ways: one step back, and the keys of the path
// screen, which press the run buttons. "Naar einde" lives beside Step and
// Start in path/pathhandlers.cpp, since it begins as they do.
#include "app/mainwindow.h"

#include "path/pathstep.h"
#include "render/boardpainter.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include <utility>

namespace {

constexpr Qt::Key RunKeys[] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_S};

// A text view over the board keeps the run keys for itself: with the focus on
// it they scroll the text, as everywhere else.
class KeepRunKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            for (Qt::Key k : RunKeys) {
                if (key->key() == k && mods == Qt::NoModifier) {
                    event->accept();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TF_Telm2012::connectRunKeys() {
    QPushButton* const buttons[] = {B_Step, B_StepBack, B_End, B_Opnieuw_P, B_Start};
    for (std::size_t i = 0; i < std::size(RunKeys); ++i) {
        // Made on the path panel for the whole window: the keys act wherever
        // the focus is while the panel shows, and not while a dialog is open,
        // since the window is not active then. The size box takes them for
        // its own typing while it has the focus.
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
    Memo_C2_P.whenMade(
        [](QPlainTextEdit* memo) { memo->installEventFilter(new KeepRunKeys(memo)); });
}

void TF_Telm2012::updateRunButtons() {
    const ProgramState& s = *m_state;
    B_StepBack->setEnabled(!Timer->enabled() && CanStepBack(s, m_runFloor));
    B_End->setEnabled(s.GameStatus >= G21 && s.GameStatus <= G23);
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
    if (Timer->enabled())
        return;
    const bool fromEdge = s.GameStatus == G24;
    const int32_t carX = s.NewX;
    const int32_t carY = s.NewY;
    if (!PathStepBack(s, m_runFloor))
        return;
    if (fromEdge) {
        // The black car on the last cell becomes the yellow one of a run.
        setTekst1Color(clDefault);
        B_Step->setEnabled(true);
        B_Start->setEnabled(true);
    } else {
        DrawPathCell(carX, carY);
    }
    DrawPathCell(s.NewX, s.NewY);
    DrawCar(s.NewX, s.NewY, s.CelNSize, s.NewO, S_Geel);
    showRunLines();
    updateRunButtons();
}
