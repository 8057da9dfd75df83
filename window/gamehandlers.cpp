// The two-player game's handlers: the set-up, the moves, stepping through the
// history and the visited view.
#include "window/mainwindow.h"

#include "base/orientation.h"
#include "game/gamerule.h"
#include "render/boardpainter.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// The text that ends a game won or drawn, from the counts of its last snapshot.
std::string FinishedText(const TRAutoGame& g) {
    if (g.CountA == 16)
        return WinText(Winner::Red);
    if (g.CountB == 16)
        return WinText(Winner::Yellow);
    return DrawText();
}

} // namespace

void TF_Telm2012::connectGameHandlers() {
    connectPanelButton(S_Red, &QToolButton::clicked, &TF_Telm2012::S_RedClick);
    connectPanelButton(S_Yellow, &QToolButton::clicked, &TF_Telm2012::S_YellowClick);
    connectPanelButton(S_Auto_Red, &QToolButton::clicked, &TF_Telm2012::S_Auto_RedClick);
    connectPanelButton(S_Auto_Yellow, &QToolButton::clicked, &TF_Telm2012::S_Auto_YellowClick);
    connectPanelButton(S_Road_G, &QToolButton::clicked, &TF_Telm2012::S_Road_GClick);
    connectPanelButton(B_Spel, &QPushButton::clicked, &TF_Telm2012::B_SpelClick);
    connectPanelButton(B_Opnieuw_G, &QPushButton::clicked, &TF_Telm2012::B_Opnieuw_GClick);
    connectPanelButton(S_Straight, &QToolButton::clicked, &TF_Telm2012::S_StraightClick);
    connectPanelButton(S_Curved, &QToolButton::clicked, &TF_Telm2012::S_CurvedClick);
    connectPanelButton(S_Back, &QToolButton::clicked, &TF_Telm2012::S_BackClick);
    connectPanelButton(S_Forward, &QToolButton::clicked, &TF_Telm2012::S_ForwardClick);
    connectPanelButton(B_Bezocht, &QPushButton::clicked, &TF_Telm2012::B_BezochtClick);
}

void TF_Telm2012::showTurn() {
    const bool red = m_state->GameStatus == G15;
    setTekst(TurnText(m_state->GameStatus));
    S_Auto_Red->setVisible(red);
    S_Auto_Yellow->setVisible(!red);
}

void TF_Telm2012::showCounts() {
    const TRAutoGame& g = m_state->AGA[m_state->GC];
    L_CRood->setText(FromStd(CountText(g.CountA)));
    L_CGeel->setText(FromStd(CountText(g.CountB)));
}

void TF_Telm2012::highlightHalf(int32_t color) {
    const int32_t C = m_state->Cel4Size;
    auto c = boardCanvas();
    c->SetBrushColor(My_Colors[color]);
    c->SetPenColor(My_Colors[color]);
    if (color == S_Rood)
        c->Rectangle(0, 2 * C, 4 * C, 4 * C);
    else
        c->Rectangle(0, 0, 4 * C, 2 * C);
}

void TF_Telm2012::choosePlayer(bool red) {
    ProgramState& s = *m_state;
    const bool placing = s.GameStatus >= G13;
    s.GameStatus = placing ? (red ? G13 : G14) : (red ? G11 : G12);
    S_Auto_Red->setVisible(red);
    S_Auto_Yellow->setVisible(!red);
    const std::string player = red ? "Speler Rood" : "Speler Geel";
    if (placing) {
        setTekst(player + " mag een beginpositie en richting kiezen");
        return;
    }
    setTekst(player + " mag voor 8 velden de kleur kiezen");
    highlightHalf(red ? S_Rood : S_Geel);
    Timer->setEnabled(true);
}

void TF_Telm2012::S_RedClick() {
    choosePlayer(true);
}

void TF_Telm2012::S_YellowClick() {
    choosePlayer(false);
}

void TF_Telm2012::S_Auto_RedClick() {
    if (m_state->GameStatus < G15)
        m_state->GameStatus = G13;
}

void TF_Telm2012::S_Auto_YellowClick() {
    if (m_state->GameStatus < G15)
        m_state->GameStatus = G14;
}

void TF_Telm2012::S_Road_GClick() {
    ProgramState& s = *m_state;
    if (s.GameStatus > G12)
        s.GameStatus -= 2;
    if (s.GameStatus == G11)
        S_RedClick();
    else
        S_YellowClick();
}

void TF_Telm2012::B_SpelClick() {
    // Only the set-up starts a game. During play the button would hand the
    // move to Red out of turn, so that one player moved twice; a game that
    // has ended is not played on either: "Opnieuw" starts a new one.
    const int32_t status = m_state->GameStatus;
    if (status < G10 || status > G14)
        return;
    S_Auto_Red->show();
    SetHint(S_Auto_Red, QStringLiteral("Rood is aan zet"));
    S_Auto_Yellow->hide();
    SetHint(S_Auto_Yellow, QStringLiteral("Geel is aan zet"));
    S_Red->hide();
    S_Yellow->hide();
    S_Road_G->hide();
    L_Tekst->show();
    L_Tekst1->hide();
    for (QLabel* l : {L_S_Rood, L_S_Geel, L_CRood, L_CGeel})
        l->show();
    for (QWidget* w : std::initializer_list<QWidget*>{S_Straight, S_Curved, B_Bezocht})
        w->setEnabled(true);
    B_Spel->setEnabled(false);
    letComputerPlayOn();
    m_state->GameStatus = G15;
    setTekst("Speler Rood is aan zet");
}

void TF_Telm2012::B_Opnieuw_GClick() {
    ProgramState& s = *m_state;
    // Over the help text the game's own status is the one saved beneath it; a
    // game under way is not thrown away without the question either way.
    const int32_t gameStatus = s.GameStatus == G04 ? s.OldGameStatus : s.GameStatus;
    if (gameStatus > G10 &&
        !m_dialogs->askOkCancel(QStringLiteral("Wilt u een nieuw spel beginnen?")))
        return;
    s.GameStatus = G10;
    for (QToolButton* b : {S_Auto_Red, S_Red, S_Yellow, S_Road_G})
        b->show();
    SetHint(S_Auto_Red, QStringLiteral("Verplaats de \r\nRode auto"));
    S_Auto_Yellow->hide();
    SetHint(S_Auto_Yellow, QStringLiteral("Verplaats de \r\nGele auto"));
    L_Tekst->show();
    L_Tekst1->hide();
    for (QLabel* l : {L_S_Rood, L_S_Geel, L_CRood, L_CGeel})
        l->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{S_Straight, S_Curved, B_Bezocht, S_Back, S_Forward})
        w->setEnabled(false);
    // A visited view left open when the game screen was left ends with the game.
    m_visitedReturnStatus = -1;
    B_Bezocht->setText(QStringLiteral("Bezocht"));
    B_Opnieuw_G->setEnabled(true);
    B_Spel->setEnabled(true);
    s.GC = 0;
    s.GCMax = 0;
    m_lastEnding = LastEnding::None;
    letComputerPlayOn();
    TRAutoGame& g = s.AGA[0];
    g.CountA = 0;
    g.CountB = 0;
    g.BezoekAArray = T44Array{};
    g.BezoekBArray = T44Array{};
    setTekst("Klik \"Help\" voor uitleg over het spel");
    highlightHalf(S_Rood);
    highlightHalf(S_Geel);
    L_CRood->setText(FromStd(CountText(0)));
    L_CGeel->setText(FromStd(CountText(0)));
    Timer->setEnabled(true);
}

void TF_Telm2012::GameSetupMouseDown(int32_t I, int32_t J, int32_t PX, int32_t PY) {
    ProgramState& s = *m_state;
    TRAutoGame& g = s.AGA[0];
    switch (s.GameStatus) {
    case G10:
    case G11:
    case G12:
        if ((s.GameStatus == G11 && J < 3) || (s.GameStatus == G12 && J > 2))
            return;
        g.Pixel4Array(I, J) = (g.Pixel4Array(I, J) + 1) % 2;
        return;
    case G13:
    case G14: {
        const bool red = s.GameStatus == G13;
        int32_t& x = red ? g.AutoAX : g.AutoBX;
        int32_t& y = red ? g.AutoAY : g.AutoBY;
        int32_t& o = red ? g.AutoAO : g.AutoBO;
        const int32_t otherX = red ? g.AutoBX : g.AutoAX;
        const int32_t otherY = red ? g.AutoBY : g.AutoAY;
        if (otherX == I && otherY == J)
            return;
        const int32_t oldX = x;
        const int32_t oldY = y;
        x = I;
        y = J;
        if (oldX >= 1 && oldX <= 4 && oldY >= 1 && oldY <= 4)
            PaintBoxPaintCel(oldX, oldY);
        // A press exactly on a diagonal names no direction; the car keeps its own.
        const int32_t pressed = GetOrientation(PX, PY, s.Cel4Size, s.Cel4Size, 2);
        if (pressed != 5)
            o = pressed;
        return;
    }
    default:
        return;
    }
}

void TF_Telm2012::S_StraightClick() {
    // A move of the player's own is play again: the computer answers it.
    letComputerPlayOn();
    m_state->CarAction = _Straight;
    GameStep();
}

void TF_Telm2012::S_CurvedClick() {
    letComputerPlayOn();
    m_state->CarAction = _Curved;
    GameStep();
}

void TF_Telm2012::GameStep() {
    ProgramState& s = *m_state;
    // Only a turn can move: not a finished game or the visited view (G17..G19),
    // nor a status that no move button should reach.
    if (s.GameStatus != G15 && s.GameStatus != G16)
        return;
    if (s.GC == Speelduur) {
        // The history is full: a draw at its last snapshot.
        s.GCMax = s.GC;
        m_lastEnding = LastEnding::Drawn;
        showEndedGame();
        return;
    }
    const Player mover = MoverOf(s.GameStatus);
    const bool red = mover == Player::Red;
    const TRAutoGame& before = s.AGA[s.GC];
    const int32_t PX = red ? before.AutoAX : before.AutoBX;
    const int32_t PY = red ? before.AutoAY : before.AutoBY;
    const MoveResult r = ApplyMove(before, mover, s.CarAction);
    S_Back->setEnabled(true);
    S_Forward->setEnabled(false);
    if (r.loses) {
        s.OldGameStatus = s.GameStatus;
        // The losing move is kept as the history's last step, so that a step
        // forward reaches this ending again: nothing has moved, but the loser
        // faces where it wanted to go.
        TRAutoGame lost = r.next;
        (red ? lost.AutoAO : lost.AutoBO) = r.PO;
        s.AGA[s.GC + 1] = lost;
        s.GC += 1;
        s.GCMax = s.GC;
        m_lastEnding = red ? LastEnding::RedLost : LastEnding::YellowLost;
        showEndedGame();
        return;
    }
    s.AGA[s.GC + 1] = r.next;
    s.GC += 1;
    s.GCMax = s.GC;
    m_lastEnding = LastEnding::None;
    if (r.countRose)
        (red ? L_CRood : L_CGeel)->setText(FromStd(CountText(red ? r.next.CountA : r.next.CountB)));
    if (r.winner != Winner::None) {
        showEndedGame();
        return;
    }
    s.GameStatus = GameSum - s.GameStatus;
    showTurn();
    PaintBoxPaintCel(PX, PY);
    PaintBoxPaintCel(r.PNX, r.PNY);
}

void TF_Telm2012::leaveVisitedViewForStep() {
    if (m_visitedReturnStatus < 0)
        return;
    m_visitedReturnStatus = -1;
    B_Bezocht->setText(QStringLiteral("Bezocht"));
    B_Opnieuw_G->setEnabled(true);
}

bool TF_Telm2012::gameEndedAt(int32_t gc) const {
    const ProgramState& s = *m_state;
    const TRAutoGame& g = s.AGA[gc];
    return gc == s.GCMax && (g.CountA == 16 || g.CountB == 16 || m_lastEnding != LastEnding::None);
}

bool TF_Telm2012::gameOver() const {
    const int32_t status = visitedViewShown() ? m_visitedReturnStatus : m_state->GameStatus;
    return status >= G17 && status <= G19;
}

void TF_Telm2012::stepThroughHistory(int32_t delta) {
    ProgramState& s = *m_state;
    // Looking back is no reason for the computer to play (computerhandlers.cpp).
    m_computerWaits = true;
    s.GC += delta;
    if (s.GameStatus > G16)
        s.GameStatus = G16 - (s.GC % 2);
    leaveVisitedViewForStep();
    S_Back->setEnabled(s.GC > 0);
    S_Forward->setEnabled(s.GC < s.GCMax);
    showCounts();
    if (gameEndedAt(s.GC)) {
        showEndedGame();
        return;
    }
    S_Straight->setEnabled(true);
    S_Curved->setEnabled(true);
    PaintBoxPaint();
    s.GameStatus = GameSum - s.GameStatus;
    showTurn();
}

void TF_Telm2012::showEndedGame() {
    ProgramState& s = *m_state;
    const TRAutoGame& g = s.AGA[s.GC];
    const bool won = g.CountA == 16 || g.CountB == 16;
    const bool lost =
        !won && (m_lastEnding == LastEnding::RedLost || m_lastEnding == LastEnding::YellowLost);
    // The mark of the player whose move ended the game: the winner of a 16th
    // cell, the loser of a losing move, after a draw the player whose move
    // found the history full.
    bool redMark = s.GC % 2 == 0;
    if (won) {
        s.GameStatus = G19;
        redMark = g.CountA == 16;
    } else if (lost) {
        redMark = m_lastEnding == LastEnding::RedLost;
        s.GameStatus = redMark ? G17 : G18;
    } else {
        s.GameStatus = G19;
    }
    setTekst(s.GameStatus == G19 ? FinishedText(g) : StatusLineText(s.GameStatus));
    S_Auto_Red->setVisible(redMark);
    S_Auto_Yellow->setVisible(!redMark);
    // Nothing is left to play: the buttons that would make a move or start
    // play are off.
    for (QWidget* w : std::initializer_list<QWidget*>{S_Straight, S_Curved, B_Spel})
        w->setEnabled(false);
    paintFinalPosition();
}

void TF_Telm2012::S_BackClick() {
    if (m_state->GC > 0)
        stepThroughHistory(-1);
}

void TF_Telm2012::S_ForwardClick() {
    if (m_state->GC < m_state->GCMax)
        stepThroughHistory(+1);
    else if (m_computerWaits && computerPlays(m_state->GameStatus))
        // At the end of the history ▶ goes on as the game would: the
        // computer makes its move.
        letComputerPlayOn();
}

void TF_Telm2012::B_BezochtClick() {
    ProgramState& s = *m_state;
    if (m_visitedReturnStatus >= 0) {
        s.GameStatus = m_visitedReturnStatus;
        m_visitedReturnStatus = -1;
        if (s.GameStatus == G19)
            paintFinalPosition();
        else
            PaintBoxPaint();
        if (s.GameStatus >= G15 && s.GameStatus <= G18)
            setTekst(StatusLineText(s.GameStatus));
        else if (s.GameStatus == G19)
            setTekst(FinishedText(s.AGA[s.GC]));
        B_Bezocht->setText(QStringLiteral("Bezocht"));
        B_Opnieuw_G->setEnabled(true);
        const bool turn = s.GameStatus == G15 || s.GameStatus == G16;
        if (turn) {
            S_Straight->setEnabled(true);
            S_Curved->setEnabled(true);
        }
        return;
    }
    S_Straight->setEnabled(false);
    S_Curved->setEnabled(false);
    B_Opnieuw_G->setEnabled(false);
    s.OldGameStatus = s.GameStatus;
    m_visitedReturnStatus = s.GameStatus;
    s.GameStatus = G19;
    PaintBoxPaint();
    setTekst(VisitedViewText(s.AGA[s.GC]));
    B_Bezocht->setText(QStringLiteral("Terug"));
}

void TF_Telm2012::paintFinalPosition() {
    ProgramState& s = *m_state;
    const int32_t finished = s.GameStatus;
    // The cells of the position the game ended in, every car black: the
    // painter draws them so in the statuses of a lost game.
    s.GameStatus = G17;
    PaintBoxPaint();
    s.GameStatus = finished;
}

bool TF_Telm2012::gameInProgress(int32_t status) const {
    const ProgramState& s = *m_state;
    const int32_t game =
        status == G19 && m_visitedReturnStatus >= 0 ? m_visitedReturnStatus : status;
    return (game == G15 || game == G16) && (s.GC > 0 || s.GCMax > 0);
}

void TF_Telm2012::returnToGame() {
    ProgramState& s = *m_state;
    s.GameStatus = m_leftGameStatus;
    m_leftGameStatus = -1;
    P_Main->hide();
    P_Path->hide();
    P_Game->show();
    L_Tekst->show();
    L_Tekst1->hide();
    // The path screen writes the status line too.
    if (visitedViewShown())
        setTekst(VisitedViewText(s.AGA[s.GC]));
    else
        showTurn();
    PaintBoxPaint();
}
