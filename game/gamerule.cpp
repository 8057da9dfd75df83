/*
 * Plays one move of the two-car game on a copy of the snapshot and builds the Dutch texts that
 * report turns, wins and visited cells. ApplyMove picks the mover's fields through FieldsOf, works
 * out the target cell, then either stops at a loss or updates the copy. The remaining functions
 * keep no state and map a status, index, winner or count to a player or text.
 */
#include "game/gamerule.h"

#include "path/pathstep.h"

namespace {

// Member pointers let one rule body serve both players; otherX and otherY name the opponent's car,
// which is only read.
struct MoverFields {
    int32_t TRAutoGame::*x;
    int32_t TRAutoGame::*y;
    int32_t TRAutoGame::*o;
    int32_t TRAutoGame::*count;
    T44Array TRAutoGame::*visits;
    int32_t TRAutoGame::*otherX;
    int32_t TRAutoGame::*otherY;
};

MoverFields FieldsOf(Player p) {
    if (p == Player::Red)
        return {&TRAutoGame::AutoAX, &TRAutoGame::AutoAY,       &TRAutoGame::AutoAO,
                &TRAutoGame::CountA, &TRAutoGame::BezoekAArray, &TRAutoGame::AutoBX,
                &TRAutoGame::AutoBY};
    return {&TRAutoGame::AutoBX, &TRAutoGame::AutoBY,       &TRAutoGame::AutoBO,
            &TRAutoGame::CountB, &TRAutoGame::BezoekBArray, &TRAutoGame::AutoAX,
            &TRAutoGame::AutoAY};
}

} // namespace

MoveResult ApplyMove(const TRAutoGame& s, Player mover, int32_t kind) {
    const MoverFields f = FieldsOf(mover);
    MoveResult r;
    r.next = s;
    const int32_t PX = s.*f.x;
    const int32_t PY = s.*f.y;
    const int32_t QX = s.*f.otherX;
    const int32_t QY = s.*f.otherY;
    const int32_t CNT = s.*f.count;
    int32_t PO = s.*f.o;
    // The turn depends on the colour of the cell being left, so it must be settled before that
    // cell flips below.
    if (kind == _Curved)
        PO = s.Pixel4Array(PX, PY) == 0 ? TurnRight(PO) : TurnLeft(PO);
    int32_t PNX = PX;
    int32_t PNY = PY;
    switch (PO) {
    case 1:
        PNX -= 1;
        break;
    case 2:
        PNY -= 1;
        break;
    case 3:
        PNX += 1;
        break;
    case 4:
        PNY += 1;
        break;
    default:
        break;
    }
    r.PO = PO;
    r.PNX = PNX;
    r.PNY = PNY;
    // Cells run from 1 to 4, so 0 and 5 are off the board: from column 4, orientation 3 gives 5.
    // Returning here leaves next without the turn or colour change, though PO, PNX and PNY are
    // filled.
    if (PNX == 0 || PNY == 0 || PNX == 5 || PNY == 5 || (PNX == QX && PNY == QY)) {
        r.loses = true;
        return r;
    }
    TRAutoGame& n = r.next;
    n.Pixel4Array(PX, PY) = 1 - s.Pixel4Array(PX, PY);
    n.*f.x = PNX;
    n.*f.y = PNY;
    n.*f.o = PO;
    (n.*f.visits)(PNX, PNY) = 1;
    // Tests the old snapshot because the copy is already marked; re-entering a cell leaves the
    // count alone.
    if ((s.*f.visits)(PNX, PNY) == 0) {
        n.*f.count = CNT + 1;
        r.countRose = true;
    }
    if (n.CountA == 16)
        r.winner = Winner::Red;
    else if (n.CountB == 16)
        r.winner = Winner::Yellow;
    return r;
}

Player MoverOf(int32_t status) {
    return status == G15 ? Player::Red : Player::Yellow;
}

int32_t TurnStatusOfIndex(int32_t gc) {
    return gc % 2 == 0 ? G15 : G16;
}

std::string TurnText(int32_t status) {
    return status == G15 ? "Speler Rood is aan zet" : "Speler Geel is aan zet";
}

std::string StatusLineText(int32_t status) {
    switch (status) {
    case G15:
    case G16:
        return TurnText(status);
    // G17 is Yellow's win and G18 Red's.
    case G17:
        return WinText(Winner::Yellow);
    case G18:
        return WinText(Winner::Red);
    default:
        return {};
    }
}

std::string WinText(Winner w) {
    if (w == Winner::None)
        return DrawText();
    return std::string("Het spel is beeindigd, Speler ") + (w == Winner::Red ? "Rood" : "Geel") +
           " heeft gewonnen!";
}

std::string DrawText() {
    return "Het spel is beeindigd, NIEMAND heeft gewonnen!";
}

std::string VisitedViewText(const TRAutoGame& g) {
    return "Speler Rood heeft " + CountText(g.CountA) + " bezet; Speler Geel heeft " +
           CountText(g.CountB) + " bezet.";
}

std::string CountText(int32_t count) {
    return std::to_string(count) + (count == 1 ? " veld" : " velden");
}
