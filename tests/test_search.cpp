#include "app/state.h"
#include "path/entrycheck.h"
#include "path/exactsearch.h"
#include "path/faststep.h"
#include "path/pathstep.h"
#include "path/startdata.h"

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

// Writes the witness as the save would, reads it back with the program's
// reader, and runs it as a fresh window would after loading: a board with a
// purple ring, the car on its start cell. Returns the moves, or -1 when the
// reader refuses the file.
// The witness as a start-data file, judged as the jury's check judges an entry:
// read as "Ophalen" reads it and run as a fresh window runs it. -1 if refused.
int RunWitnessFile(const PathWitness& w) {
    const std::string text =
        StartDataFileText(StartDataLines(w.N, w.Board, w.InitX, w.InitY, w.InitO, w.Length));
    const EntryCheck check = EntryChecker().Check(text);
    return check.verdict == Verdict::Refused ? -1 : static_cast<int>(check.length);
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fastStepAgreesWithPathStep_data();
    void fastStepAgreesWithPathStep();
    void everyBoardOfSideFour();
    void exactMaximum_data();
    void exactMaximum();
    void jobsCutShortAreNoProof();
    void partsTogetherGiveTheWhole_data();
    void partsTogetherGiveTheWhole();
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
        QCOMPARE(BoardText(again.ToArray(), n), BoardText(s->PixellArray, n));
        again.Load(startBoard);
        QCOMPARE(again.Run(x, y, o), s->PC);
        again.Load(startBoard);
        QCOMPARE(again.RunWithBranches(x, y, o), s->PC);
        QCOMPARE(BoardText(again.ToArray(), n), BoardText(s->PixellArray, n));
        again.Load(startBoard);
        QCOMPARE(again.RunWithBranches(x, y, o), s->PC);
    }
}

// The exact search leaves out most starts by its reasoning about reversed runs
// and symmetry; on 4 x 4 every start board, start cell and direction can be
// tried outright, and the longest must be what the search proves.
void TestSearch::everyBoardOfSideFour() {
    int longest = 0;
    for (int bits = 0; bits < (1 << 16); ++bits) {
        FastBoard board(4);
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                board.SetCell(x, y, (bits >> ((x - 1) * 4 + (y - 1))) & 1);
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                for (int o = 1; o <= 4; ++o) {
                    FastBoard run = board;
                    longest = std::max(longest, run.Run(x, y, o));
                }
    }
    QCOMPARE(longest, 45);
}

void TestSearch::exactMaximum_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("maximum");
    QTest::addRow("N=4") << 4 << 1 << 45;
    QTest::addRow("N=4, 2 threads") << 4 << 2 << 45;
    QTest::addRow("N=5, 2 threads") << 5 << 2 << 84;
}

void TestSearch::exactMaximum() {
    QFETCH(int, n);
    QFETCH(int, threads);
    QFETCH(int, maximum);
    ExactSearchOptions options;
    options.N = n;
    options.Threads = threads;
    const ExactSearchResult result = RunExactSearch(options);
    QVERIFY(result.Complete);
    QCOMPARE(result.Best.Length, maximum);
    QCOMPARE(result.Best.N, n);
    QCOMPARE(RunWitnessFile(result.Best), maximum);
    // Threads share the jobs but the witness is the first longest in job order,
    // whatever the number of threads.
    ExactSearchOptions single = options;
    single.Threads = 1;
    const PathWitness alone = RunExactSearch(single).Best;
    QCOMPARE(BoardText(result.Best.Board, n), BoardText(alone.Board, n));
    QCOMPARE(std::tie(result.Best.InitX, result.Best.InitY, result.Best.InitO),
             std::tie(alone.InitX, alone.InitY, alone.InitO));
    // The witness starts on the top row heading down. A file may also put the
    // car on the ring above it, facing right: on the ring's purple it turns
    // down, drives onto the start cell and goes on as before, one move more.
    QCOMPARE(std::tie(result.Best.InitY, result.Best.InitO), std::make_tuple(1, 4));
    PathWitness fromRing = result.Best;
    fromRing.InitY = 0;
    fromRing.InitO = 3;
    QCOMPARE(RunWitnessFile(fromRing), maximum + 1);
}

// The anytime search gives each job a few runs only: what it finds must be a
// real run, but never a proven maximum.
void TestSearch::jobsCutShortAreNoProof() {
    ExactSearchOptions options;
    options.N = 6;
    options.Shuffle = 12345;
    options.RunsPerJob = 3;
    int reported = -1;
    options.Improved = [&](const PathWitness& w) {
        QVERIFY(w.Length > reported);
        reported = w.Length;
    };
    const ExactSearchResult result = RunExactSearch(options);
    QVERIFY(!result.Complete);
    QCOMPARE(reported, result.Best.Length);
    QVERIFY(result.Best.Length <= 163);
    QCOMPARE(RunWitnessFile(result.Best), result.Best.Length);
}

void TestSearch::partsTogetherGiveTheWhole_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("parts");
    QTest::addRow("N=4 in 2") << 4 << 2;
    QTest::addRow("N=4 in 3") << 4 << 3;
    QTest::addRow("N=4 in 1000 (most parts empty)") << 4 << 1000;
    QTest::addRow("N=5 in 3") << 5 << 3;
}

void TestSearch::partsTogetherGiveTheWhole() {
    QFETCH(int, n);
    QFETCH(int, parts);
    ExactSearchOptions whole;
    whole.N = n;
    const ExactSearchResult all = RunExactSearch(whole);
    int maximum = -1;
    uint64_t jobs = 0;
    uint64_t runs = 0;
    for (int k = 1; k <= parts; ++k) {
        ExactSearchOptions part = whole;
        part.Shard = k;
        part.ShardCount = parts;
        const ExactSearchResult r = RunExactSearch(part);
        QVERIFY(r.Complete);
        if (r.Best.Length >= 0)
            QCOMPARE(RunWitnessFile(r.Best), r.Best.Length);
        maximum = std::max(maximum, r.Best.Length);
        jobs += r.Jobs;
        runs += r.Runs;
    }
    QCOMPARE(maximum, all.Best.Length);
    QCOMPARE(jobs, ExactSearchJobCount(n));
    QCOMPARE(jobs, all.Jobs);
    QCOMPARE(runs, all.Runs);
}

QTEST_APPLESS_MAIN(TestSearch)
#include "test_search.moc"
