#include "base/state.h"
#include "path/endrun.h"
#include "path/pathstep.h"

#include <QTest>

#include <QStringList>

#include <memory>
#include <random>
#include <vector>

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

// The part of the state that a path run changes; x, y, o hold Init, Old, New.
struct RunState {
    TLLArray board;
    TLLArray counts;
    int32_t x[3];
    int32_t y[3];
    int32_t o[3];
    int32_t pc;
    int32_t status;
    bool operator==(const RunState&) const = default;
};

RunState RunStateOf(const ProgramState& s) {
    return {s.PixellArray,
            s.BezoekCountArray,
            {s.InitX, s.OldX, s.NewX},
            {s.InitY, s.OldY, s.NewY},
            {s.InitO, s.OldO, s.NewO},
            s.PC,
            s.GameStatus};
}

// The run state as text, so that a failure prints both versions. Boards and
// counts are written whole, border ring and the cells beyond it included.
QString RunStateText(const RunState& r) {
    QStringList out;
    out << QStringLiteral("status %1 PC %2 old %3,%4,%5 new %6,%7,%8")
               .arg(r.status)
               .arg(r.pc)
               .arg(r.x[1])
               .arg(r.y[1])
               .arg(r.o[1])
               .arg(r.x[2])
               .arg(r.y[2])
               .arg(r.o[2]);
    for (const TLLArray* a : {&r.board, &r.counts}) {
        QStringList columns;
        for (const auto& column : *a) {
            QStringList cells;
            for (int32_t v : column)
                cells << QString::number(v);
            columns << cells.join(QLatin1Char(','));
        }
        out << columns.join(QLatin1Char('/'));
    }
    return out.join(QLatin1Char('\n'));
}

QString BoardText(const TLLArray& a) {
    QStringList columns;
    for (const auto& column : a) {
        QStringList cells;
        for (int32_t v : column)
            cells << QString::number(v);
        columns << cells.join(QLatin1Char(','));
    }
    return columns.join(QLatin1Char('/'));
}

// A start cell for side n: on the board, or on its border ring.
void RandomStart(std::mt19937& rng, int n, ProgramState& s) {
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    int x = pick(1, n);
    int y = pick(1, n);
    if (pick(0, 3) == 0) {
        const int ring = pick(0, 1) == 0 ? 0 : n + 1;
        if (pick(0, 1) == 0)
            x = ring;
        else
            y = ring;
    }
    s.InitX = s.OldX = s.NewX = x;
    s.InitY = s.OldY = s.NewY = y;
    s.InitO = s.OldO = s.NewO = pick(1, 5);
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
    void stepBackRestoresEveryStep_data();
    void stepBackRestoresEveryStep();
    void stepBackFromTheEdge();
    void nothingToStepBack_data();
    void nothingToStepBack();
    void stepBackAfterPressDuringRun();
    void endRunAsStepsGo_data();
    void endRunAsStepsGo();
    void endRunOfCirclingBoard();
    void endRunStopsAtItsLimit();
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

void TestPath::stepBackRestoresEveryStep_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("digits"); // cells hold 0..digits - 1, as a loaded file may
    for (int n = 4; n <= LargeSize; ++n)
        QTest::addRow("N=%d", n) << n << 2;
    QTest::addRow("N=7, cells 0..4") << 7 << 5;
    QTest::addRow("N=25, cells 0..4") << 25 << 5;
}

// From random boards, starts and directions: after every step of the run,
// the step back gives the state before it, boards and counts compared whole.
// Then the whole run is taken back from its end: k steps forward and k back
// give the start again, for k up to the step that leaves the board.
void TestPath::stepBackRestoresEveryStep() {
    QFETCH(int, n);
    QFETCH(int, digits);
    constexpr int Boards = 12;
    // Boards with cells other than 0 and 1 can keep the car on the board for
    // ever; such a run is followed this far.
    constexpr int MostSteps = 20000;
    std::mt19937 rng(1000u * unsigned(n) + unsigned(digits));
    for (int b = 0; b < Boards; ++b) {
        auto s = PathStart(n, 1, 1, 1);
        for (int x = 0; x <= LargeSize + 1; ++x)
            for (int y = 0; y <= LargeSize + 1; ++y) {
                const bool onBoard = x >= 1 && x <= n && y >= 1 && y <= n;
                s->PixellArray[x][y] = onBoard ? int(rng() % unsigned(digits)) : 0;
            }
        // Counts left over from something else must come back too.
        s->BezoekCountArray[3][3] = 7;
        RandomStart(rng, n, *s);
        const RunState start = RunStateOf(*s);

        int k = 0;
        while (s->GameStatus == G23 && k < MostSteps) {
            const RunState before = RunStateOf(*s);
            PathStep(*s);
            const RunState after = RunStateOf(*s);
            ++k;
            QVERIFY2(PathStepBack(*s),
                     qPrintable(QStringLiteral("board %1 step %2").arg(b).arg(k)));
            if (!(RunStateOf(*s) == before))
                QCOMPARE(RunStateText(RunStateOf(*s)), RunStateText(before));
            PathStep(*s);
            if (!(RunStateOf(*s) == after))
                QCOMPARE(RunStateText(RunStateOf(*s)), RunStateText(after));
        }
        for (int back = 0; back < k; ++back)
            QVERIFY(PathStepBack(*s));
        QVERIFY(!CanStepBack(*s));
        QVERIFY(!PathStepBack(*s));
        QCOMPARE(RunStateText(RunStateOf(*s)), RunStateText(start));
        QCOMPARE(std::tie(s->InitX, s->InitY, s->InitO),
                 std::tie(start.x[0], start.y[0], start.o[0]));
    }
}

void TestPath::stepBackFromTheEdge() {
    auto s = PathStart(4, 2, 3, 3);
    while (PathStep(*s) == StepResult::Moved) {
    }
    QCOMPARE(s->GameStatus, G24);
    QVERIFY(PathStepBack(*s));
    QCOMPARE(s->GameStatus, G23);
    QCOMPARE(s->PC, 19);
    // On its last cell (1, 1) facing up, having come up from (1, 2).
    QCOMPARE(std::tie(s->NewX, s->NewY, s->NewO), std::make_tuple(1, 1, 2));
    QCOMPARE(std::tie(s->OldX, s->OldY, s->OldO), std::make_tuple(1, 2, 1));
    // The step forward again leaves the board the same way.
    QCOMPARE(PathStep(*s), StepResult::Edge);
    QCOMPARE(std::tie(s->NewX, s->NewY, s->NewO), std::make_tuple(0, 1, 1));
}

void TestPath::nothingToStepBack_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pc");
    QTest::addRow("set-up, colouring") << G21 << 0;
    QTest::addRow("set-up, placing the car") << G22 << 0;
    QTest::addRow("run at its start") << G23 << 0;
    QTest::addRow("game screen") << G15 << 3;
}

void TestPath::nothingToStepBack() {
    QFETCH(int, status);
    QFETCH(int, pc);
    auto s = PathStart(6, 3, 3, 2);
    s->GameStatus = status;
    s->PC = pc;
    s->BezoekCountArray[3][3] = 1;
    const QString before = RunStateText(RunStateOf(*s));
    QVERIFY(!CanStepBack(*s));
    QVERIFY(!PathStepBack(*s));
    QCOMPARE(RunStateText(RunStateOf(*s)), before);
}

// A press during the run recolours a cell of the run board, and the moves
// before it were made on another board: the way back stops at the last press
// (its floor), and every step back until then gives exactly the state the run
// had there going forwards, the edge's step included.
void TestPath::stepBackAfterPressDuringRun() {
    for (int n = 4; n <= LargeSize; ++n) {
        std::mt19937 rng(77u + unsigned(n));
        for (int b = 0; b < 20; ++b) {
            auto s = PathStart(n, 1, 1, 1);
            RandomStart(rng, n, *s);
            RunFloor floor;
            // The states since the last press, the first one right after it.
            std::vector<RunState> since{RunStateOf(*s)};
            for (int step = 0; step < 200 && s->GameStatus == G23; ++step) {
                PathStep(*s);
                since.push_back(RunStateOf(*s));
                if (s->GameStatus == G23 && rng() % 8 == 0) {
                    const int x = 1 + int(rng() % unsigned(n));
                    const int y = 1 + int(rng() % unsigned(n));
                    s->PixellArray[x][y] = 1 - s->PixellArray[x][y];
                    floor = FloorOf(*s);
                    since = {RunStateOf(*s)};
                }
            }
            for (std::size_t k = since.size() - 1; k > 0; --k) {
                QVERIFY2(
                    PathStepBack(*s, floor),
                    qPrintable(QStringLiteral("N %1 board %2 back to %3").arg(n).arg(b).arg(k)));
                if (!(RunStateOf(*s) == since[k - 1]))
                    QCOMPARE(RunStateText(RunStateOf(*s)), RunStateText(since[k - 1]));
            }
            QCOMPARE(CanStepBack(*s, floor), false);
            QCOMPARE(PathStepBack(*s, floor), false);
            QCOMPARE(RunStateText(RunStateOf(*s)), RunStateText(since.front()));
        }
    }
}

void TestPath::endRunAsStepsGo_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("digits"); // cell values 0..digits-1
    QTest::addColumn<int>("piece");  // moves per Advance
    for (int n : {4, 7, 12, 25})
        for (int digits : {2, 3, 5})
            for (int piece : {1, 13, 1000000})
                QTest::addRow("N %d, values below %d, pieces of %d", n, digits, piece)
                    << n << digits << piece;
}

// "Naar einde" ends where single steps end: the same board, counts, car and
// PC one move before the edge. A run it says repeats does: its state comes
// back after Period() more moves, and no step of it reaches the edge.
void TestPath::endRunAsStepsGo() {
    QFETCH(int, n);
    QFETCH(int, digits);
    QFETCH(int, piece);
    std::mt19937 rng(31u * unsigned(n) + unsigned(digits));
    int repeats = 0;
    for (int b = 0; b < 30; ++b) {
        auto s = PathStart(n, 1, 1, 1);
        for (int x = 1; x <= n; ++x)
            for (int y = 1; y <= n; ++y)
                s->PixellArray[x][y] = int(rng() % unsigned(digits));
        RandomStart(rng, n, *s);
        EndRun run(*s);
        EndRun::Outcome outcome = EndRun::Outcome::Going;
        for (int k = 0; k < 10000000 && outcome == EndRun::Outcome::Going; ++k)
            outcome = run.Advance(piece);
        auto end = PathStart(n, 1, 1, 1);
        run.WriteTo(*end);
        if (outcome == EndRun::Outcome::Edge) {
            // Single steps to the edge, then the last one taken back.
            while (true) {
                const RunState before = RunStateOf(*s);
                if (PathStep(*s) == StepResult::Edge) {
                    QCOMPARE(RunStateText(RunStateOf(*end)), RunStateText(before));
                    break;
                }
                QVERIFY(s->PC <= run.Moves());
            }
            continue;
        }
        QCOMPARE(int(outcome), int(EndRun::Outcome::Repeats));
        ++repeats;
        QVERIFY(run.Period() > 0);
        const RunState at = RunStateOf(*end);
        for (int64_t k = 0; k < run.Period(); ++k)
            QCOMPARE(int(PathStep(*end)), int(StepResult::Moved));
        QCOMPARE(BoardText(end->PixellArray), BoardText(at.board));
        QCOMPARE(std::tie(end->NewX, end->NewY, end->NewO), std::tie(at.x[2], at.y[2], at.o[2]));
    }
    // Boards of 0 and 1 always let the car go (Langton's ant leaves every
    // bounded region).
    if (digits == 2)
        QCOMPARE(repeats, 0);
}

// On a board of 2s the car turns left for ever around four cells: the run is
// seen to repeat within a few moves.
void TestPath::endRunOfCirclingBoard() {
    auto s = PathStart(4, 2, 3, 3);
    for (auto& column : s->PixellArray)
        column.fill(2);
    EndRun run(*s);
    QCOMPARE(int(run.Advance(1000)), int(EndRun::Outcome::Repeats));
    QCOMPARE(run.Period(), 8);
    QVERIFY2(run.Moves() <= 32, qPrintable(QString::number(run.Moves())));
    QCOMPARE(int(run.Advance(1000)), int(EndRun::Outcome::Repeats));
}

// PC stays within 32 bits: the run stops at MaxMoves, where it got to.
void TestPath::endRunStopsAtItsLimit() {
    auto s = PathStart(25, 12, 12, 3);
    s->PC = EndRun::MaxMoves - 5;
    EndRun run(*s);
    QCOMPARE(int(run.Advance(3)), int(EndRun::Outcome::Going));
    QCOMPARE(run.Moves(), EndRun::MaxMoves - 2);
    QCOMPARE(int(run.Advance(1000)), int(EndRun::Outcome::Limit));
    QCOMPARE(run.Moves(), EndRun::MaxMoves);
    auto end = PathStart(25, 1, 1, 1);
    run.WriteTo(*end);
    QCOMPARE(end->PC, EndRun::MaxMoves);
    QCOMPARE(end->GameStatus, G23);
}

QTEST_APPLESS_MAIN(TestPath)
#include "test_path.moc"
