#pragma once

#include "base/state.h"

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <vector>

// What the user designs in the path puzzle and sends in: the start board with
// its border ring, the car's start cell and direction, and the board side N.
struct PathDesign {
    TLLArray InitPixellArray{};
    int32_t InitX = 0;
    int32_t InitY = 0;
    int32_t InitO = 0;
    int32_t N = 0;
    bool operator==(const PathDesign&) const = default;
};

PathDesign DesignOf(const ProgramState& s);

// The counters that alternate the phase of the chessboard and stripe patterns.
// They are no part of the design, but a step that raised one lowers it again
// when undone, so a pattern pressed after an undo gives what it gave before.
struct PatternCounters {
    int32_t Chess = 0;
    int32_t StripesH = 0;
    int32_t StripesV = 0;
};

PatternCounters CountersOf(const ProgramState& s);

// Shows a design that undo or redo has just put into the state, the way the
// restore shows one; `previousN` is the board side shown before it.
using ShowDesign = std::function<void(int32_t previousN)>;

// One design step. It keeps only what the step changed (the changed cells of
// the start board and both versions of the start and N), so an hour of presses
// on a large board costs little memory.
class PathDesignCommand : public QUndoCommand {
  public:
    PathDesignCommand(ProgramState& state, const PathDesign& before, const PathDesign& after,
                      const PatternCounters& countersBefore, const PatternCounters& countersAfter,
                      const QString& text, ShowDesign show);
    void undo() override;
    void redo() override;

  private:
    struct CellChange {
        int8_t x;
        int8_t y;
        int32_t before;
        int32_t after;
    };
    void apply(bool after);

    ProgramState& m_state;
    std::vector<CellChange> m_cells;
    int32_t m_before[4];
    int32_t m_after[4];
    PatternCounters m_countersBefore;
    PatternCounters m_countersAfter;
    ShowDesign m_show;
    // The handler has already made the change when the step is pushed, so the
    // redo that QUndoStack::push runs at once has nothing left to do.
    bool m_done = true;
};

// The history of the path design: the steps that can be undone and redone,
// and whether the design is as it was last saved or loaded.
class PathDesignHistory {
  public:
    PathDesignHistory(ProgramState& state, ShowDesign show);

    // One step of a handler. It remembers the design as it was before; commit()
    // records what changed since as one step, unless the design did not
    // change. The pattern counters go with the step. A step
    // inside another one (the size change that a load runs) is part of the
    // outer one, and nothing is recorded while undo or redo shows a design.
    class Step {
      public:
        explicit Step(PathDesignHistory& history);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        void commit(const QString& text);

      private:
        PathDesignHistory& m_history;
        PathDesign m_before;
        PatternCounters m_countersBefore;
    };

    void undo();
    void redo();
    bool isSaved() const { return m_stack.isClean(); }
    void markSaved() { m_stack.setClean(); }
    // The history starts afresh from a design that was never saved (one
    // brought back after a crash, or made from another file): nothing to
    // undo, and it stays unsaved until it is saved.
    void restartUnsaved() {
        m_stack.clear();
        m_stack.resetClean();
    }
    const QUndoStack& stack() const { return m_stack; }

  private:
    ProgramState& m_state;
    ShowDesign m_show;
    QUndoStack m_stack;
    int m_openSteps = 0;
    bool m_replaying = false;
};

// The text of a design step made by a press on the path board, or an empty
// text when the press in this status changes no design.
QString PressStepText(const ProgramState& s, int32_t I, int32_t J);
