// Following a path run both ways: one step back, and the keys of the path
// screen, which press the run buttons. "Naar einde" lives beside Step and
// Start in path/pathhandlers.cpp, since it begins as they do.
#include "app/mainwindow.h"

#include "path/pathstep.h"
#include "render/boardpainter.h"
#include "render/paintbox.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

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
    DrawPathCellWithCar(s.NewX, s.NewY, s.NewO, S_Geel);
    showRunLines();
    updateRunButtons();
}
