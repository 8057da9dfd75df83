#include "app/state.h"
#include "path/pathstep.h"

#include <QTest>

#include <memory>

namespace {

std::unique_ptr<ProgramState> PathStart(int n, int x, int y, int o) {
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    s->GameNSize = n;
    s->CelNSize = DisplaySize / n;
    s->GameStatus = G23;
    s->NewX = s->OldX = x;
    s->NewY = s->OldY = y;
    s->NewO = s->OldO = o;
    return s;
}

} // namespace

class TestPath : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void firstStepFromStartPosition();
    void startPositionRunsNineteenMoves_data();
    void startPositionRunsNineteenMoves();
    void singleStep_data();
    void singleStep();
};

void TestPath::firstStepFromStartPosition() {
    auto s = PathStart(4, 2, 3, 3);
    QCOMPARE(PathStep(*s), StepResult::Moved);
    QCOMPARE(std::tie(s->NewX, s->NewY, s->NewO), std::make_tuple(2, 4, 4));
    QCOMPARE(std::tie(s->OldX, s->OldY, s->OldO), std::make_tuple(2, 3, 3));
    QCOMPARE(s->PixellArray[2][3], 1);
    QCOMPARE(s->BezoekCountArray[2][3], 1);
    QCOMPARE(s->PC, 1);
    QCOMPARE(s->GameStatus, G23);
}

void TestPath::startPositionRunsNineteenMoves_data() {
    QTest::addColumn<int>("n");
    for (int n = 4; n <= LargeSize; ++n)
        QTest::addRow("N=%d", n) << n;
}

void TestPath::startPositionRunsNineteenMoves() {
    QFETCH(int, n);
    auto s = PathStart(n, 2, 3, 3);
    int moves = 0;
    while (PathStep(*s) == StepResult::Moved) {
        ++moves;
        QVERIFY(moves < 100);
        // The whole path stays within columns 1..3 and rows 1..4.
        QVERIFY(s->NewX >= 1 && s->NewX <= 3 && s->NewY >= 1 && s->NewY <= 4);
    }
    QCOMPARE(moves, 19);
    QCOMPARE(s->PC, 19);
    QCOMPARE(s->GameStatus, G24);
    QCOMPARE(std::tie(s->NewX, s->NewY, s->NewO), std::make_tuple(0, 1, 1));
    QCOMPARE(std::tie(s->OldX, s->OldY), std::make_tuple(1, 1));
    int visits = 0;
    for (const auto& column : s->BezoekCountArray)
        for (int count : column)
            visits += count;
    QCOMPARE(visits, 19);
}

void TestPath::singleStep_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("o");
    QTest::addColumn<int>("cell"); // value of the cell under the car
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("newX");
    QTest::addColumn<int>("newY");
    QTest::addColumn<int>("newO");
    QTest::addColumn<int>("cellAfter"); // value of the cell left behind
    QTest::addColumn<int>("countAfter");

    QTest::addRow("corner purple facing left reaches the edge")
        << 4 << 1 << 1 << 1 << 0 << false << 1 << 0 << 2 << 0 << 0;
    QTest::addRow("red cell turns left") << 4 << 2 << 2 << 3 << 1 << true << 2 << 1 << 2 << 0 << 1;
    QTest::addRow("right turn wraps 4 to 1")
        << 4 << 3 << 3 << 4 << 0 << true << 2 << 3 << 1 << 1 << 1;
    QTest::addRow("left turn wraps 1 to 4")
        << 4 << 3 << 3 << 1 << 1 << true << 3 << 4 << 4 << 0 << 1;
    QTest::addRow("value 3 turns left and stores 1-v")
        << 4 << 2 << 2 << 3 << 3 << true << 2 << 1 << 2 << -2 << 1;
    QTest::addRow("diagonal 5 on purple becomes up")
        << 6 << 3 << 3 << 5 << 0 << true << 3 << 2 << 2 << 1 << 1;
    QTest::addRow("diagonal 5 on red becomes down")
        << 6 << 3 << 3 << 5 << 1 << true << 3 << 4 << 4 << 0 << 1;
    QTest::addRow("border start driving out")
        << 4 << 5 << 5 << 3 << 0 << false << 5 << 6 << 4 << 0 << 0;
    QTest::addRow("border start driving back onto the board")
        << 4 << 5 << 4 << 2 << 1 << true << 4 << 4 << 1 << 0 << 1;
    QTest::addRow("far off-board start (9,9) on 4x4")
        << 4 << 9 << 9 << 3 << 0 << false << 9 << 10 << 4 << 0 << 0;
    QTest::addRow("largest border cell 26")
        << 25 << 26 << 26 << 1 << 1 << false << 26 << 27 << 4 << 1 << 0;
}

void TestPath::singleStep() {
    QFETCH(int, n);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, o);
    QFETCH(int, cell);
    QFETCH(bool, moved);
    QFETCH(int, newX);
    QFETCH(int, newY);
    QFETCH(int, newO);
    QFETCH(int, cellAfter);
    QFETCH(int, countAfter);

    auto s = PathStart(n, x, y, o);
    s->PixellArray[x][y] = cell;
    const StepResult r = PathStep(*s);
    QCOMPARE(r == StepResult::Moved, moved);
    QCOMPARE(std::tie(s->NewX, s->NewY, s->NewO), std::make_tuple(newX, newY, newO));
    QCOMPARE(std::tie(s->OldX, s->OldY, s->OldO), std::make_tuple(x, y, o));
    QCOMPARE(s->PixellArray[x][y], cellAfter);
    QCOMPARE(s->BezoekCountArray[x][y], countAfter);
    QCOMPARE(s->PC, moved ? 1 : 0);
    QCOMPARE(s->GameStatus, moved ? G23 : G24);
}

QTEST_APPLESS_MAIN(TestPath)
#include "test_path.moc"
