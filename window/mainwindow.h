#pragma once

#include "window/dialogs.h"
#include "window/lazywidget.h"
#include "base/state.h"
#include "window/ticktimer.h"
#include "path/pathstep.h"
#include "window/pathundo.h"
#include "render/imagecanvas.h"
#include "render/pictures.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

class QButtonGroup;
class QCloseEvent;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class EndRun;
class EndRunWorker;
struct StartData;
class DesignRecovery;
class GameSearchWorker;
class PaintBoxWidget;
struct SearchAnswer;
class TF_Telmaris;

// The main window. Every handler is a method named after its control and
// event; the definitions are split by screen: window/mainwindow.cpp (layout,
// start-up, screens, board presses), path/pathhandlers.cpp (the path puzzle)
// and game/gamehandlers.cpp (the two-player game).
class TF_Telm2012 : public QWidget {
    Q_OBJECT
  public:
    // `dialogs` answers the modal questions; null means the real Qt dialogs.
    explicit TF_Telm2012(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TF_Telm2012() override;

    ProgramState& state() { return *m_state; }
    bool visitedViewShown() const { return m_visitedReturnStatus >= 0; }
    const ProgramState& state() const { return *m_state; }
    Dialogs& dialogs() { return *m_dialogs; }
    PathDesignHistory& designHistory() { return *m_designHistory; }
    const Pictures& pictures() const { return *m_pictures; }

    // Controls, by the names the handlers use.
    QFrame* P_Right = nullptr;
    QFrame* P_Bottom = nullptr;
    QFrame* P_Main = nullptr;
    QFrame* P_Path = nullptr;
    QFrame* P_Game = nullptr;
    PaintBoxWidget* PaintBox = nullptr;
    // The texts over the board, made when first used (window/lazywidget.h): the
    // welcome panel with its logo and text, the rules and help texts, and the
    // start data of the last save or load (never shown).
    LazyWidget<QFrame> P_C1;
    LazyWidget<QPlainTextEdit> Memo_C2_P;
    LazyWidget<QPlainTextEdit> Memo_C3_G;
    LazyWidget<QPlainTextEdit> Memo_C4_Save;
    LazyWidget<QPlainTextEdit> MemoH;
    LazyWidget<QToolButton> Sp_Telmaris;
    QLabel* L_Tekst = nullptr;
    QLabel* L_Tekst1 = nullptr;
    TickTimer* Timer = nullptr;

    // Main menu panel.
    QPushButton* B_Welkom = nullptr;
    QPushButton* B_Naar_Pad = nullptr;
    QPushButton* B_Uitleg_Pad = nullptr;
    QPushButton* B_Naar_Spel = nullptr;
    QPushButton* B_Uitleg_Spel = nullptr;
    QPushButton* B_Exit = nullptr;

    // Path panel.
    QToolButton* S_make_Pink = nullptr;
    QToolButton* S_make_Red = nullptr;
    QToolButton* S_make_Random = nullptr;
    QToolButton* S_make_Chess = nullptr;
    QToolButton* S_make_StripesH = nullptr;
    QToolButton* S_make_StripesV = nullptr;
    QToolButton* S_Auto_Yellow_P = nullptr;
    QToolButton* S_Road_P = nullptr;
    QPushButton* B_Step = nullptr;
    QPushButton* B_StepBack = nullptr; // "Stap terug"
    QPushButton* B_Start = nullptr;
    QPushButton* B_End = nullptr; // "Naar einde"
    QPushButton* B_Opnieuw_P = nullptr;
    QPushButton* B_Save = nullptr;
    QPushButton* B_Load = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr;
    QLabel* L_S_Size = nullptr;
    QSpinBox* SpinEdit = nullptr;
    QPushButton* B_HelpP = nullptr;
    QPushButton* B_Hoofdmenu1 = nullptr;

    // Game panel.
    QToolButton* S_Red = nullptr;
    QToolButton* S_Yellow = nullptr;
    QToolButton* S_Auto_Yellow = nullptr;
    QToolButton* S_Auto_Red = nullptr;
    QToolButton* S_Road_G = nullptr;
    QPushButton* B_Spel = nullptr;
    QToolButton* S_Straight = nullptr;
    QToolButton* S_Curved = nullptr;
    QToolButton* S_Back = nullptr;
    QToolButton* S_Forward = nullptr;
    QPushButton* B_Opnieuw_G = nullptr;
    QPushButton* B_Bezocht = nullptr;
    QLabel* L_S_Rood = nullptr;
    QLabel* L_CRood = nullptr;
    QLabel* L_S_Geel = nullptr;
    QLabel* L_CGeel = nullptr;
    QPushButton* B_HelpG = nullptr;
    QPushButton* B_Hoofdmenu = nullptr;
    // The computer player and the tip (game/computerhandlers.cpp).
    QLabel* L_Computer = nullptr;
    QCheckBox* C_ComputerRood = nullptr;
    QCheckBox* C_ComputerGeel = nullptr;
    QLabel* L_Niveau = nullptr;
    QComboBox* CB_Niveau = nullptr;
    QPushButton* B_Tip = nullptr;
    QTimer* ComputerTimer = nullptr; // single shot: the pause before a computer move

    LazyWidget<TF_Telmaris> F_Telmaris; // the about window, made when first opened

    // Screens and navigation (window/mainwindow.cpp).
    void FormCreate();
    void MainMenu();
    void SearchPath();
    void PlayGame();
    void B_WelkomClick();
    void MemoHClick();
    void B_Uitleg_SpelClick();
    void B_Uitleg_PadClick();
    void Memo_C3_GClick();
    void Memo_C2_PClick();
    void B_HelpGClick();
    void B_HelpPClick();
    void B_Naar_PadClick();
    void B_Naar_SpelClick();
    void B_HoofdmenuClick();
    void B_ExitClick();
    void Sp_TelmarisClick();
    void PaintBoxMouseDown(int XX, int YY);

    // Board drawing (window/mainwindow.cpp).
    void PaintBoxPaint();                          // whole board for the current status
    void PaintBoxPaintCel(int32_t XX, int32_t YY); // one game cell
    void DrawPathCell(int32_t x, int32_t y);
    // Path cell (x, y) with the car on it, its count clear of the car
    // (path/pathhandlers.cpp).
    void DrawPathCellWithCar(int32_t x, int32_t y, int32_t Orientation, int32_t CarColor);
    void DrawCar(int32_t NX, int32_t NY, int32_t CelSize, int32_t Orientation, int32_t CarColor);
    // A canvas on the board's backing image; the board is shown anew once it
    // goes out of scope. Keep it short-lived: one per drawing step. On the
    // path screens it draws only inside the N x C square of the board.
    std::unique_ptr<BoardCanvas> boardCanvas();
    // The same over the whole 600 x 600 area.
    std::unique_ptr<BoardCanvas> wholeBoardCanvas();

    // Path puzzle (path/pathhandlers.cpp).
    void TimerTimer();
    void B_StepClick();
    void B_StartClick();
    void RadioGroup1Click();
    void SpinEditChange();
    void B_Opnieuw_PClick();
    void S_Auto_Yellow_PClick();
    void S_Road_PClick();
    void S_make_PinkClick();
    void S_make_RedClick();
    void S_make_RandomClick();
    void S_make_ChessClick();
    void S_make_StripesHClick();
    void S_make_StripesVClick();
    void B_SaveClick();
    void B_LoadClick();
    void PathMouseDown(int32_t I, int32_t J, int32_t PX, int32_t PY);
    QString startDataFilter() const;
    // Opens a start-data file as "Ophalen" does, on the path screen; `path`
    // is the file's name in the system's own bytes. `asNew` leaves the design
    // unsaved, as a new one made after the file (the file is not remembered).
    // False, after a message, when the file holds no valid start data.
    bool openStartDataFile(const QByteArray& path, bool asNew);
    // Following a run both ways (path/runhandlers.cpp).
    void B_StepBackClick();
    void B_EndClick();

    // Undo and redo of the path design (path/pathundo.cpp); the keys act only
    // while the design may be edited or the run is over.
    void undoDesign();
    void redoDesign();

    // The recovery file of the path design (path/recoveryhandlers.cpp): from
    // now on an unsaved design is written to `folder` a moment after each
    // change, and removed once saved or given up on closing. `offerLeft`
    // first offers the designs that copies of the program left behind there,
    // newest first. Off until called, so that tests never touch the user's
    // folders.
    void startRecovery(const QString& folder, bool offerLeft);
    // The pause between a design change and its recovery file.
    static constexpr int RecoveryDelay = 700; // ms

    // Two-player game (game/gamehandlers.cpp).
    void S_RedClick();
    void S_YellowClick();
    void S_Auto_RedClick();
    void S_Auto_YellowClick();
    void S_Road_GClick();
    void B_SpelClick();
    void B_Opnieuw_GClick();
    void S_StraightClick();
    void S_CurvedClick();
    void GameStep();
    void S_BackClick();
    void S_ForwardClick();
    void B_BezochtClick();
    void GameSetupMouseDown(int32_t I, int32_t J, int32_t PX, int32_t PY);

    // Computer player and tip (game/computerhandlers.cpp).
    void ComputerTimerTimer(); // the pause before the computer's move is over
    void B_TipClick();
    void C_ComputerClick();
    void CB_NiveauChange();
    // Brings the computer in line with the position shown: a new position
    // cancels every search for the old one; a computer's turn schedules its
    // move and locks the move buttons. Safe to call at any time.
    void SyncComputer();
    GameSearchWorker& gameSearch() { return *m_search; }
    // The settings the program keeps between runs (the computer's level).
    static QString SettingsOrganization() { return QStringLiteral("Telmaris"); }

  protected:
    // Asks whether to save a design that changed since it was last saved or
    // loaded (path/pathundo.cpp).
    void closeEvent(QCloseEvent* event) override;

  private:
    void createDesignHistory();
    // Puts a design read from a file into the state and shows it, as the
    // restore does; the caller records the step.
    void showStartData(const StartData& start);
    void scheduleRecovery();
    // Writes the unsaved design, or removes the file of a saved one; false
    // when the write failed (warned about once).
    bool writeRecovery();
    void offerLeftDesigns();
    // Closing without saving: the design was given up on purpose.
    void endRecovery();
    bool designKeysActive() const;
    // Shows the design that undo or redo put into the state, as the restore does.
    void showDesign(int32_t previousN);
    void createControls();
    void createMainPanel();
    void createPathPanel();
    void createGamePanel();
    void createBoardArea();
    QFrame* createWelcomePanel();
    void createStatusBar();
    void connectHandlers();
    // The hints that say what every control does and name its key.
    void describeControls();
    void connectPathHandlers();
    // The keys of the path screen and the two run buttons that follow the
    // run both ways (path/runhandlers.cpp).
    void connectRunKeys();
    // Enables "Stap terug" and "Naar einde" for the status and the timer.
    void updateRunButtons();
    // The two status lines for the car on the board in a run.
    void showRunLines();
    // "Naar einde" from the run as it stands (path/runhandlers.cpp).
    void runToEnd();
    // "Naar einde" on a run that does not end at once goes on off this thread
    // (path/runhandlers.cpp). Stopping keeps where it got to, cancelling
    // drops it; both are safe to call when no such run goes.
    void stopEndRun();
    // Stops it for "Bewaren", saying so.
    void stopEndRunToSave();
    void cancelEndRun();
    void showEndRunProgress(int32_t moves);
    // Shows where "Naar einde" got to: the edge, a run that repeats, or one
    // stopped or at its limit (`stopped` when the player stopped it).
    void showEndRun(const EndRun& run, bool stopped);
    // A full repaint writes the run's length; where "Naar einde" left the run
    // its own line is shown again.
    void showEndRunTextAgain();
    void connectGameHandlers();
    // A puzzle's buttons act on the puzzle itself: pressing one while its help
    // text is shown first closes the help, so the user sees what the press did.
    void closeHelp();
    // Opens an explanation from the main menu, or closes it again.
    void toggleExplanation(int32_t code, QPlainTextEdit* text, QPushButton* own,
                           const QString& caption);
    // Opens the help text of a puzzle over the board, or closes it again.
    void toggleHelp(int32_t helpStatus, QPlainTextEdit* text, QPushButton* button);
    // A player button: who colours, or whose car is placed, keeping the mode.
    void choosePlayer(bool red);
    void repaintIfStale();
    // Makes the strip beside a path board whose side does not divide 600 silver.
    void fillPathStrip();
    template <class Button, class Signal>
    void connectPanelButton(Button* button, Signal signal, void (TF_Telm2012::*handler)()) {
        connect(button, signal, this, [this, handler] {
            closeHelp();
            (this->*handler)();
        });
    }
    QToolButton* pictureButton(QWidget* parent, const QString& picture, int x, int y, int iconSize,
                               const QString& hint);
    QPushButton* pushButton(QWidget* parent, const QString& caption, int x, int y);
    // Sets the status-bar text colour of L_Tekst1 (clDefault means the normal colour).
    void setTekst1Color(TColor c);
    void setTekst(const std::string& text);
    void setTekst1(const std::string& text);
    // The game's display steps that recur in several handlers.
    void showTurn();
    void showCounts();
    void highlightHalf(int32_t color);
    void leaveVisitedViewForStep();
    // After a win or a draw the status (G19) paints the visited view; this
    // paints the position the last move left instead.
    void paintFinalPosition();
    // A game left for the main menu with moves made and not ended.
    bool gameInProgress(int32_t status) const;
    // Shows the game screen again as it was left for the main menu.
    void returnToGame();
    void stepThroughHistory(int32_t delta);
    // Snapshot `gc` is the last one of a game won, lost or drawn there.
    bool gameEndedAt(int32_t gc) const;
    // The game shown, or the one under the visited view, has ended.
    bool gameOver() const;
    void showEndedGame();
    void createComputerControls();
    void connectComputerHandlers();
    bool computerPlays(int32_t status) const;
    void computerUndo();
    void computerRedo();
    // The computer plays on from the position shown (see m_computerWaits).
    void letComputerPlayOn();
    // The status line and ▶ while the computer waits at its turn.
    void showComputerWaiting(bool computerTurn);
    // ▶ steps forward, or lets the computer that waits play on.
    void hintForward(bool playOn);
    void receiveSearchAnswer(const SearchAnswer& answer);
    void makeComputerMoveWhenReady();

    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<PathDesignHistory> m_designHistory;
    // After the history, so that they go first: the timer's connections to
    // the history's signals end before the history does.
    std::unique_ptr<DesignRecovery> m_recovery;
    std::unique_ptr<QTimer> m_recoveryTimer;
    bool m_recoveryWarned = false;
    std::unique_ptr<Pictures> m_pictures;
    // The welcome panel's logo and text, once the panel is made.
    QToolButton* m_welcomeLogo = nullptr;
    QPlainTextEdit* m_welcomeText = nullptr;
    // How far "Stap terug" may follow the path run back: its start, or the
    // last cell pressed during the run.
    RunFloor m_runFloor;
    // The "Naar einde" that goes on off the GUI thread, or null.
    EndRunWorker* m_endRun = nullptr;
    // "Naar einde" found the run shown to repeat for ever; a save then claims
    // no length.
    bool m_runNeverEnds = false;
    // What "Naar einde" said of the run it left at PC m_endRunAt (-1: none).
    std::string m_endRunText;
    int32_t m_endRunAt = -1;
    // The game status the visited view returns to, or -1 while it is not shown.
    // It is kept apart from OldGameStatus, which the help texts also use.
    int32_t m_visitedReturnStatus = -1;
    // A full repaint was asked for while a text covered the board; it is made
    // when the text closes (the image keeps the board as it was otherwise).
    bool m_boardStale = false;
    // The start-up's restores of the two puzzles run: their boards are not
    // drawn, as the main menu covers the board before the window is shown.
    bool m_startUpRestores = false;
    // The game's status when the game screen was last left for the main menu,
    // or -1 when there is no game to go back to.
    int32_t m_leftGameStatus = -1;
    // How the game ended at its last snapshot, where its counts do not tell:
    // a losing move (kept as the history's last step) or the history full.
    enum class LastEnding { None, RedLost, YellowLost, Drawn };
    LastEnding m_lastEnding = LastEnding::None;
    std::mt19937 m_random;

    // The position the computer last saw, and its generation: every answer is
    // tagged with the generation it was asked for and dropped if it differs.
    struct ComputerView {
        int32_t status = -1;
        int32_t gc = -1;
        int32_t gcMax = -1;
        TRAutoGame snapshot;
        bool operator==(const ComputerView&) const = default;
    };
    ComputerView m_computerView;
    std::uint64_t m_generation = 1;
    std::uint64_t m_moveGeneration = 0; // a computer move is under way for it; 0 none
    bool m_moveDelayOver = false;
    int32_t m_computerMove = 0; // the move chosen, 0 until the search answers
    // The player stepped through the history: the computer waits, whoever is
    // to move, until a move of the player's own, ▶ at the end of the history
    // or a computer box ticked again lets it play on from the position shown.
    bool m_computerWaits = false;
    QString m_waitingText;             // the status line that says so, while it is shown
    std::uint64_t m_tipGeneration = 0; // a tip is being worked out for it; 0 none
    QString m_textBeforeTip;           // the status line the tip's "rekenen" replaced
    // Last member: its thread is stopped before anything else goes.
    std::unique_ptr<GameSearchWorker> m_search;
};

// Sets a picture button's hint: the tool tip (a "\r\n" in it breaks the line)
// and, on one line, the name a screen reader gives it.
void SetHint(QWidget* button, const QString& hint);
