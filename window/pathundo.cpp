// The history of the path design: undo and redo of every design step (a cell
// coloured, the car placed or turned, a pattern, a size, a load), their keys,
// and the question on closing with a design that was never saved.
#include "window/pathundo.h"

#include "window/mainwindow.h"
#include "render/boardpainter.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <utility>

PathDesign DesignOf(const ProgramState& s) {
    return PathDesign{s.InitPixellArray, s.InitX, s.InitY, s.InitO, s.GameNSize};
}

PatternCounters CountersOf(const ProgramState& s) {
    return PatternCounters{s.Chess, s.StripesH, s.StripesV};
}

PathDesignCommand::PathDesignCommand(ProgramState& state, const PathDesign& before,
                                     const PathDesign& after, const PatternCounters& countersBefore,
                                     const PatternCounters& countersAfter, const QString& text,
                                     ShowDesign show)
    : QUndoCommand(text),
      m_state(state), m_before{before.InitX, before.InitY, before.InitO, before.N},
      m_after{after.InitX, after.InitY, after.InitO, after.N}, m_countersBefore(countersBefore),
      m_countersAfter(countersAfter), m_show(std::move(show)) {
    for (int32_t x = 0; x <= LargeSize + 1; ++x)
        for (int32_t y = 0; y <= LargeSize + 1; ++y)
            if (before.InitPixellArray[x][y] != after.InitPixellArray[x][y])
                m_cells.push_back(CellChange{int8_t(x), int8_t(y), before.InitPixellArray[x][y],
                                             after.InitPixellArray[x][y]});
}

void PathDesignCommand::undo() {
    apply(false);
}

void PathDesignCommand::redo() {
    if (m_done) {
        m_done = false;
        return;
    }
    apply(true);
}

void PathDesignCommand::apply(bool after) {
    ProgramState& s = m_state;
    const int32_t previousN = s.GameNSize;
    for (const CellChange& c : m_cells)
        s.InitPixellArray[c.x][c.y] = after ? c.after : c.before;
    const int32_t* v = after ? m_after : m_before;
    s.InitX = v[0];
    s.InitY = v[1];
    s.InitO = v[2];
    s.GameNSize = v[3];
    const PatternCounters& counters = after ? m_countersAfter : m_countersBefore;
    s.Chess = counters.Chess;
    s.StripesH = counters.StripesH;
    s.StripesV = counters.StripesV;
    m_show(previousN);
}

PathDesignHistory::PathDesignHistory(ProgramState& state, ShowDesign show)
    : m_state(state), m_show(std::move(show)) {}

PathDesignHistory::Step::Step(PathDesignHistory& history)
    : m_history(history), m_before(DesignOf(history.m_state)),
      m_countersBefore(CountersOf(history.m_state)) {
    ++m_history.m_openSteps;
}

PathDesignHistory::Step::~Step() {
    --m_history.m_openSteps;
}

void PathDesignHistory::Step::commit(const QString& text) {
    PathDesignHistory& h = m_history;
    if (h.m_openSteps != 1 || h.m_replaying)
        return;
    const PathDesign after = DesignOf(h.m_state);
    if (after == m_before)
        return;
    h.m_stack.push(new PathDesignCommand(h.m_state, m_before, after, m_countersBefore,
                                         CountersOf(h.m_state), text, h.m_show));
}

void PathDesignHistory::undo() {
    if (m_openSteps != 0 || m_replaying)
        return;
    m_replaying = true;
    m_stack.undo();
    m_replaying = false;
}

void PathDesignHistory::redo() {
    if (m_openSteps != 0 || m_replaying)
        return;
    m_replaying = true;
    m_stack.redo();
    m_replaying = false;
}

QString PressStepText(const ProgramState& s, int32_t I, int32_t J) {
    // The row is counted from the bottom, as in every text of the path puzzle.
    const QString cell = QStringLiteral("(%1,%2)").arg(I).arg(s.GameNSize + 1 - J);
    if (s.GameStatus == G21)
        return QStringLiteral("Kleur van vakje %1 wisselen").arg(cell);
    if (s.GameStatus == G22) {
        if (I == s.InitX && J == s.InitY)
            return QStringLiteral("Auto draaien");
        return QStringLiteral("Auto naar %1 verplaatsen").arg(cell);
    }
    return {};
}

namespace {

const QString UndoHintLine = QStringLiteral("Ctrl+Z maakt ongedaan, Ctrl+Y doet opnieuw");

// Adds a last line to a control's hint, keeping the rule of SetHint: the hint's
// line break becomes a space in the name a screen reader gives.
void AddHintLine(QWidget* control, const QString& firstLines, const QString& line) {
    SetHint(control, firstLines + QStringLiteral(" \r\n") + line);
}

QString HintOf(const QWidget* control) {
    QString hint = control->toolTip();
    hint.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return hint;
}

bool IsUndoOrRedoKey(const QKeyEvent* e) {
    return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
           e->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
           e->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}

// The size box's text field claims Ctrl+Z for undoing its own typing, which
// would swallow the design's undo whenever the size box has the focus. Its
// text history is worthless here: every value typed is a design step already.
class LeaveUndoKeysToWindow : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            IsUndoOrRedoKey(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TF_Telm2012::createDesignHistory() {
    m_designHistory = std::make_unique<PathDesignHistory>(
        *m_state, [this](int32_t previousN) { showDesign(previousN); });

    auto* undo = new QShortcut(this);
    undo->setKeys(QKeySequence::keyBindings(QKeySequence::Undo));
    connect(undo, &QShortcut::activated, this, &TF_Telm2012::undoDesign);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    auto* redo = new QShortcut(this);
    redo->setKeys(redoKeys);
    connect(redo, &QShortcut::activated, this, &TF_Telm2012::redoDesign);

    auto* filter = new LeaveUndoKeysToWindow(this);
    SpinEdit->installEventFilter(filter);
    for (QLineEdit* edit : SpinEdit->findChildren<QLineEdit*>())
        edit->installEventFilter(filter);

    for (QToolButton* b :
         {S_make_Pink, S_make_Red, S_make_Random, S_make_Chess, S_make_StripesH, S_make_StripesV})
        AddHintLine(b, HintOf(b), UndoHintLine);
    AddHintLine(SpinEdit, QStringLiteral("Afmeting van het bord"), UndoHintLine);
    L_S_Size->setToolTip(SpinEdit->toolTip());
}

bool TF_Telm2012::designKeysActive() const {
    const int32_t status = m_state->GameStatus;
    // A run that stands still (after "Stap" or "Stop") is undone as an ended
    // one is: the restore brings the start back first. A running one is not.
    const bool runStandsStill = status == G23 && !Timer->enabled() && !m_endRun;
    return status == G21 || status == G22 || status == G24 || runStandsStill;
}

void TF_Telm2012::undoDesign() {
    if (designKeysActive())
        m_designHistory->undo();
}

void TF_Telm2012::redoDesign() {
    if (designKeysActive())
        m_designHistory->redo();
}

void TF_Telm2012::showDesign(int32_t previousN) {
    ProgramState& s = *m_state;
    // The size box shows the design's N without running the size change, which
    // would record a step of its own.
    {
        const QSignalBlocker blocker(SpinEdit);
        SpinEdit->setValue(s.GameNSize);
    }
    s.CelNSize = DisplaySize / s.GameNSize;
    if (s.GameNSize != previousN) {
        // As a size change does: a smaller board leaves a silver strip.
        auto c = boardCanvas();
        c->SetPenColor(clSilver);
        c->SetBrushColor(clSilver);
        c->Rectangle(0, 0, DisplaySize, DisplaySize);
    }
    // Undoing a misplaced car leaves the user placing the car.
    const bool placingCar = s.GameStatus == G22;
    B_Opnieuw_PClick();
    if (placingCar)
        s.GameStatus = G22;
}

void TF_Telm2012::closeEvent(QCloseEvent* event) {
    if (m_designHistory->isSaved()) {
        event->accept();
        return;
    }
    switch (m_dialogs->askSaveChanges(
        QStringLiteral("De startgegevens zijn niet bewaard. Wilt u ze eerst bewaren?"))) {
    case SaveChoice::Save:
        B_SaveClick();
        // A cancelled or failed save keeps the program open.
        if (m_designHistory->isSaved())
            event->accept();
        else
            event->ignore();
        break;
    case SaveChoice::Discard:
        endRecovery();
        event->accept();
        break;
    case SaveChoice::Cancel:
        event->ignore();
        break;
    }
}
