#include "app/state.h"
#include "path/faststep.h"
#include "path/pathstep.h"

#include <QTest>

#include <memory>
#include <random>
#include <string>

namespace {

// The board over 1..N as text, one row per line, so that a failure shows both.
QString BoardText(const TLLArray& board, int n) {
    QString text;
    for (int y = 1; y <= n; ++y) {
        for (int x = 1; x <= n; ++x)
            text += QChar('0' + board[x][y]);
        text += '\n';
    }
    return text;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fastStepAgreesWithPathStep_data();
    void fastStepAgreesWithPathStep();
};

void TestSearch::fastStepAgreesWithPathStep_data() {
    QTest::addColumn<int>("n");
    for (int n = 4; n <= LargeSize; ++n)
        QTest::addRow("N=%d", n) << n;
}

// Random boards with starts on the board and on its ring, every direction the
// file allows; both steps must give the same car after every move.
void TestSearch::fastStepAgreesWithPathStep() {
    QFETCH(int, n);
    std::mt19937 rng(static_cast<unsigned>(n) * 7919u);
    auto s = std::make_unique<ProgramState>();
    for (int run = 0; run < 300; ++run) {
        SetStartValues(*s);
        s->GameNSize = n;
        s->GameStatus = G23;
        FastBoard fast(n);
        TLLArray startBoard{};
        // Some boards mostly purple or mostly red: those give long runs.
        const int redPercent = int(rng() % 101);
        for (int x = 1; x <= n; ++x)
            for (int y = 1; y <= n; ++y) {
                const int v = int(rng() % 100) < redPercent ? 1 : 0;
                s->PixellArray[x][y] = v;
                startBoard[x][y] = v;
                fast.SetCell(x, y, v);
            }
        const int x = int(rng() % unsigned(n + 2));
        const int y = int(rng() % unsigned(n + 2));
        const int o = 1 + int(rng() % 5);
        s->NewX = x;
        s->NewY = y;
        s->NewO = o;
        FastCar car = fast.PlaceCar(x, y, o);
        int moves = 0;
        for (;;) {
            const bool moved = fast.Step(car);
            const bool pathMoved = PathStep(*s) == StepResult::Moved;
            QCOMPARE(moved, pathMoved);
            if (!moved)
                break;
            ++moves;
            QCOMPARE(fast.XOf(car.Cell), s->NewX);
            QCOMPARE(fast.YOf(car.Cell), s->NewY);
            QCOMPARE(fast.Orientation(car), s->NewO);
        }
        QCOMPARE(moves, s->PC);
        // The ring cell a ring start leaves flips in PathStep but is never read
        // again; compare the board proper.
        QCOMPARE(BoardText(fast.ToArray(), n), BoardText(s->PixellArray, n));
        // Run() gives the same length from the same start board, twice: a ring
        // start must leave the ring intact for the next run.
        FastBoard again(n);
        again.Load(startBoard);
        QCOMPARE(again.Run(x, y, o), s->PC);
        again.Load(startBoard);
        QCOMPARE(again.Run(x, y, o), s->PC);
    }
}

QTEST_APPLESS_MAIN(TestSearch)
#include "test_search.moc"
