/*
 * Checks the outcome of single moves and the wording of the game's messages by direct calls,
 * without a window. Each applyMove row gives a snapshot, the car that moves and the kind of move;
 * one shared body compares the result with the expected values and with the snapshot passed in.
 * The other tests build their own snapshots for the car that stands still, the refused move and
 * the sixteenth cell. No state is shared between tests, so their order does not matter. Directions
 * are 1 left, 2 up, 3 right and 4 down, with y growing downwards.
 */
#include "base/state.h"
#include "game/gamerule.h"
#include "tests/gamefixtures.h"

#include <QTest>

// Lets the test data columns hold the game's own types; addColumn and QFETCH pass values through
// Qt's meta-type system.
Q_DECLARE_METATYPE(TRAutoGame)
Q_DECLARE_METATYPE(Player)
Q_DECLARE_METATYPE(Winner)

class TestGame : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void applyMove_data();
    void applyMove();
    void losingMoveLeavesSnapshotUnchanged();
    void legalMoveChangesOnlyTheMover();
    void winAtSixteen_data();
    void winAtSixteen();
    void turnOfIndex();
    void texts();
};

// The columns po, pnx and pny hold the new direction and the cell aimed at, also for a losing
// move: then that cell lies off the board or under the other car.
void TestGame::applyMove_data() {
    QTest::addColumn<TRAutoGame>("before");
    QTest::addColumn<Player>("mover");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("loses");
    QTest::addColumn<int>("po");
    QTest::addColumn<int>("pnx");
    QTest::addColumn<int>("pny");
    QTest::addColumn<bool>("countRose");

    const TRAutoGame start = StartSnapshot();
    QTest::addRow("first move of the start position loses")
        << start << Player::Red << _Straight << true << 1 << 0 << 4 << false;
    // A right turn adds 1 to the direction: 1 becomes 2, which takes Red from (1,4) to (1,3).
    QTest::addRow("Red turns right on green from the start")
        << start << Player::Red << _Curved << false << 2 << 1 << 3 << true;
    QTest::addRow("Yellow straight up")
        << start << Player::Yellow << _Straight << false << 2 << 2 << 2 << true;

    // Direction 4 plus 1 wraps to 1, so Red goes left from (2,2) to (1,2).
    TRAutoGame green4 = Cars(2, 2, 4, 4, 4, 1);
    QTest::addRow("green turns 4 into 1")
        << green4 << Player::Red << _Curved << false << 1 << 1 << 2 << true;
    // A cell value of 1 is blue and turns the car left, which subtracts 1 from the direction. From
    // 1 this wraps to 4, so Yellow goes down from (2,2) to (2,3).
    TRAutoGame blue1 = Cars(3, 3, 4, 2, 2, 1);
    blue1.Pixel4Array(2, 2) = 1;
    QTest::addRow("blue turns 1 into 4")
        << blue1 << Player::Yellow << _Curved << false << 4 << 2 << 3 << true;

    TRAutoGame turnOff = Cars(2, 1, 3, 4, 4, 1); // ahead is (3,1) but a right turn faces down...
    turnOff.Pixel4Array(2, 1) = 1;               // ...a left turn on blue faces up, off the board
    QTest::addRow("turn loses when the new way leads off the board")
        << turnOff << Player::Red << _Curved << true << 2 << 2 << 0 << false;

    TRAutoGame onto = Cars(2, 2, 3, 3, 2, 1);
    QTest::addRow("driving onto the other car loses")
        << onto << Player::Red << _Straight << true << 3 << 3 << 2 << false;

    // The mark and CountA are set together, because the count stands for the number of marked
    // cells.
    TRAutoGame revisit = Cars(2, 2, 3, 4, 4, 1);
    revisit.BezoekAArray(3, 2) = 1;
    revisit.CountA = 1;
    QTest::addRow("entering an own visited cell does not count")
        << revisit << Player::Red << _Straight << false << 3 << 3 << 2 << false;

    TRAutoGame othersCell = Cars(2, 2, 3, 4, 4, 1);
    othersCell.BezoekBArray(3, 2) = 1;
    othersCell.CountB = 1;
    QTest::addRow("a cell visited only by the other still counts")
        << othersCell << Player::Red << _Straight << false << 3 << 3 << 2 << true;

    TRAutoGame edgeRight = Cars(1, 1, 1, 4, 3, 3);
    QTest::addRow("Yellow off the right side")
        << edgeRight << Player::Yellow << _Straight << true << 3 << 5 << 3 << false;
    TRAutoGame edgeBottom = Cars(2, 4, 4, 1, 1, 1);
    QTest::addRow("Red off the bottom")
        << edgeBottom << Player::Red << _Straight << true << 4 << 2 << 5 << false;
}

// Runs once for each row of applyMove_data. The same checks serve both colours by picking the
// mover's fields from the snapshot.
void TestGame::applyMove() {
    QFETCH(TRAutoGame, before);
    QFETCH(Player, mover);
    QFETCH(int, kind);
    QFETCH(bool, loses);
    QFETCH(int, po);
    QFETCH(int, pnx);
    QFETCH(int, pny);
    QFETCH(bool, countRose);

    const MoveResult r = ApplyMove(before, mover, kind);
    QCOMPARE(r.loses, loses);
    QCOMPARE(std::tie(r.PO, r.PNX, r.PNY), std::make_tuple(po, pnx, pny));
    QCOMPARE(r.countRose, countRose);
    // These rows stay far below sixteen visited cells. A lost move is told by the loses flag
    // alone; winner stays None there too.
    QCOMPARE(r.winner, Winner::None);
    // A losing move hands back the old snapshot. The checks below must not run for it: pnx or pny
    // can be 0 or 5, while the cells run from 1 to 4.
    if (loses) {
        QCOMPARE(r.next, before);
        return;
    }
    const bool red = mover == Player::Red;
    const int px = red ? before.AutoAX : before.AutoBX;
    const int py = red ? before.AutoAY : before.AutoBY;
    // The cell left behind flips, decided by its colour before the move.
    QCOMPARE(r.next.Pixel4Array(px, py), 1 - before.Pixel4Array(px, py));
    // Only the cell left behind changes colour; the cell entered keeps its own until the car
    // drives on.
    QCOMPARE(r.next.Pixel4Array(pnx, pny), before.Pixel4Array(pnx, pny));
    QCOMPARE((red ? r.next.BezoekAArray : r.next.BezoekBArray)(pnx, pny), 1);
    const int countBefore = red ? before.CountA : before.CountB;
    QCOMPARE(red ? r.next.CountA : r.next.CountB, countBefore + (countRose ? 1 : 0));
    QCOMPARE(std::tie(red ? r.next.AutoAX : r.next.AutoBX, red ? r.next.AutoAY : r.next.AutoBY,
                      red ? r.next.AutoAO : r.next.AutoBO),
             std::make_tuple(pnx, pny, po));
}

void TestGame::losingMoveLeavesSnapshotUnchanged() {
    const TRAutoGame s = StartSnapshot();
    const MoveResult r = ApplyMove(s, Player::Red, _Straight);
    QVERIFY(r.loses);
    QCOMPARE(r.next, s);
}

void TestGame::legalMoveChangesOnlyTheMover() {
    TRAutoGame s = Cars(2, 2, 3, 4, 4, 1);
    // Yellow's cell is made blue so that a move by Red that reset or flipped it would show.
    s.Pixel4Array(4, 4) = 1;
    const MoveResult r = ApplyMove(s, Player::Red, _Straight);
    QVERIFY(!r.loses);
    QCOMPARE(std::tie(r.next.AutoBX, r.next.AutoBY, r.next.AutoBO), std::make_tuple(4, 4, 1));
    QCOMPARE(r.next.Pixel4Array(4, 4), 1);
    QCOMPARE(r.next.BezoekBArray, s.BezoekBArray);
    QCOMPARE(r.next.CountB, s.CountB);
    // The start cell carries no mark until the car comes back to it.
    QCOMPARE(r.next.BezoekAArray(2, 2), 0);
}

void TestGame::winAtSixteen_data() {
    QTest::addColumn<Player>("mover");
    QTest::addColumn<Winner>("winner");
    QTest::addRow("Red") << Player::Red << Winner::Red;
    QTest::addRow("Yellow") << Player::Yellow << Winner::Yellow;
}

// Both movers start on (2,2) facing 3, so driving straight on enters (3,2) and raises the count
// from 15 to 16, which wins.
void TestGame::winAtSixteen() {
    QFETCH(Player, mover);
    QFETCH(Winner, winner);
    // The mover has entered every cell but (3, 2) and drives into it.
    TRAutoGame s = mover == Player::Red ? Cars(2, 2, 3, 4, 4, 1) : Cars(4, 4, 1, 2, 2, 3);
    // This must be a reference: marks written to a copy would not reach the snapshot given to
    // ApplyMove.
    T44Array& plane = mover == Player::Red ? s.BezoekAArray : s.BezoekBArray;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            plane(x, y) = (x == 3 && y == 2) ? 0 : 1;
    (mover == Player::Red ? s.CountA : s.CountB) = 15;
    const MoveResult r = ApplyMove(s, mover, _Straight);
    QVERIFY(r.countRose);
    QCOMPARE(r.winner, winner);
}

// The turn follows the parity of the index: 0 and 500 are Red's, 1 is Yellow's.
void TestGame::turnOfIndex() {
    QCOMPARE(TurnStatusOfIndex(0), G15);
    QCOMPARE(TurnStatusOfIndex(1), G16);
    QCOMPARE(TurnStatusOfIndex(500), G15);
    QCOMPARE(MoverOf(G15), Player::Red);
    QCOMPARE(MoverOf(G16), Player::Yellow);
}

void TestGame::texts() {
    QCOMPARE(StatusLineText(G15), std::string("Speler Rood is aan zet"));
    QCOMPARE(StatusLineText(G16), std::string("Speler Geel is aan zet"));
    // The order of the colours is reversed here: G15 and G16 are Red's and Yellow's turn, but G17
    // is a win for Yellow and G18 one for Red.
    QCOMPARE(StatusLineText(G17),
             std::string("Het spel is beeindigd, Speler Geel heeft gewonnen!"));
    QCOMPARE(StatusLineText(G18),
             std::string("Het spel is beeindigd, Speler Rood heeft gewonnen!"));
    QCOMPARE(StatusLineText(G19), std::string());
    QCOMPARE(DrawText(), std::string("Het spel is beeindigd, NIEMAND heeft gewonnen!"));
    QCOMPARE(CountText(0), std::string("0 velden"));
    // One cell is "veld", in the count label and in the visited view alike.
    QCOMPARE(CountText(1), std::string("1 veld"));
    QCOMPARE(CountText(2), std::string("2 velden"));
    // Only the counts are filled in, no visit marks: the sentence takes its numbers from CountA
    // and CountB.
    TRAutoGame g;
    g.CountA = 3;
    g.CountB = 12;
    QCOMPARE(VisitedViewText(g),
             std::string("Speler Rood heeft 3 velden bezet; Speler Geel heeft 12 velden bezet."));
    g.CountA = 1;
    g.CountB = 0;
    QCOMPARE(VisitedViewText(g),
             std::string("Speler Rood heeft 1 veld bezet; Speler Geel heeft 0 velden bezet."));
}

QTEST_APPLESS_MAIN(TestGame)
#include "test_game.moc"
