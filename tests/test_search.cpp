#include "base/state.h"
#include "contest/entrycheck.h"
#include "path/exactestimate.h"
#include "path/exactjournal.h"
#include "path/beamsearch.h"
#include "path/exactsearch.h"
#include "path/faststep.h"
#include "path/heuristicsearch.h"
#include "path/pathstep.h"
#include "base/startdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <memory>
#include <array>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// The tree of runs walked plainly, on a 2-D board, for comparison with the
// search: from a border cell heading inwards, every colour of every cell
// chosen when the car first reads it. Directions 0..3 are left, up, right,
// down; purple turns right, red left, the cell flips when the car leaves it.
class PlainTree {
  public:
    explicit PlainTree(int n) : m_n(n) {}

    // Leaves of the whole tree from (x, y) heading d.
    uint64_t Leaves(int x, int y, int d) {
        Board board;
        for (auto& column : board)
            column.fill(-1);
        m_leaves = 0;
        m_cut = -1;
        Walk(board, x, y, d, 0, false);
        return m_leaves;
    }

    // Subtrees cut at the first `cut` colour choices, as jobs are: the nodes
    // at that depth plus the runs that end above it. With halfFirst only
    // purple is taken at the first cell.
    uint64_t Cuts(int x, int y, int d, int cut, bool halfFirst) {
        Board board;
        for (auto& column : board)
            column.fill(-1);
        m_leaves = 0;
        m_cut = cut;
        Walk(board, x, y, d, 0, halfFirst);
        return m_leaves;
    }

  private:
    using Board = std::array<std::array<int8_t, LargeSize + 2>, LargeSize + 2>;

    void Walk(Board& board, int x, int y, int d, int depth, bool halfFirst) {
        static const int dx[4] = {-1, 0, 1, 0};
        static const int dy[4] = {0, -1, 0, 1};
        for (;;) {
            if (board[x][y] < 0) {
                if (depth == m_cut) {
                    ++m_leaves;
                    return;
                }
                for (int colour = 0; colour <= (halfFirst && depth == 0 ? 0 : 1); ++colour) {
                    Board copy = board;
                    copy[x][y] = int8_t(colour);
                    Walk(copy, x, y, d, depth + 1, halfFirst);
                }
                return;
            }
            const int v = board[x][y];
            const int nd = (d + 1 + 2 * v) & 3;
            const int nx = x + dx[nd];
            const int ny = y + dy[nd];
            if (nx < 1 || ny < 1 || nx > m_n || ny > m_n) {
                ++m_leaves;
                return;
            }
            board[x][y] = int8_t(v ^ 1);
            x = nx;
            y = ny;
            d = nd;
        }
    }

    int m_n;
    int m_cut = -1;
    uint64_t m_leaves = 0;
};

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fastStepAgreesWithPathStep_data();
    void fastStepAgreesWithPathStep();
    void everyBoardOfSideFour();
    void exactMaximum_data();
    void exactMaximum();
    void partsTogetherGiveTheWhole_data();
    void partsTogetherGiveTheWhole();
    void jobsAreCountedPlainly_data();
    void jobsAreCountedPlainly();
    void jobsCoverEveryBorderStart_data();
    void jobsCoverEveryBorderStart();
    void everyWalkGivesTheSameRuns_data();
    void everyWalkGivesTheSameRuns();
    void registerWalkAgreesWithTheByteWalk_data();
    void registerWalkAgreesWithTheByteWalk();
    void journalLineCarriesItsCheckValue();
    void journalReaderTrustsOnlyWhatItWrites_data();
    void journalReaderTrustsOnlyWhatItWrites();
    void journalReaderReadsOnlyRegularFiles_data();
    void journalReaderReadsOnlyRegularFiles();
    void estimateCountsSmallSidesExactly_data();
    void estimateCountsSmallSidesExactly();
    void estimateHitsTheRunsOnAverage_data();
    void estimateHitsTheRunsOnAverage();
    void estimateIsTheSameOnAnyNumberOfThreads();
    void estimateIntervalWidensWithFewSamples_data();
    void estimateIntervalWidensWithFewSamples();
    void estimateTimesTheWalk();
    void everyHeuristicFileIsAValidEntry();
    void beamThatDropsNothingIsTheExactSearch_data();
    void beamThatDropsNothingIsTheExactSearch();
    void wideBeamFindsTheMaximumOfEight();
    void beamIsTheSameOnAnyNumberOfThreads();
    void beamStopsWhenAsked();
    void jitterMakesBeamsOfOneWidthDiffer();
    void beamTakesTheMemoryItIsSizedFor_data();
    void beamTakesTheMemoryItIsSizedFor();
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

void TestSearch::jobsAreCountedPlainly_data() {
    QTest::addColumn<int>("n");
    for (int n = 4; n <= 8; ++n)
        QTest::addRow("N=%d", n) << n;
}

// The job count, from the plain tree cut where the search cuts it: every
// entry column on the top row's left half (and the middle one, purple first
// only), heading down. A search that left an entry out or cut a subtree short
// would have fewer jobs than this.
void TestSearch::jobsAreCountedPlainly() {
    QFETCH(int, n);
    const int cut = std::min(2 * n + 2, 18);
    PlainTree tree(n);
    uint64_t expected = 0;
    for (int x = 1; x <= (n + 1) / 2; ++x)
        expected += tree.Cuts(x, 1, 3, cut, n % 2 == 1 && x == (n + 1) / 2);
    QCOMPARE(ExactSearchJobCount(n), expected);
    const std::vector<ExactJob> jobs = ExactSearchJobs(n);
    QCOMPARE(uint64_t(jobs.size()), expected);
    std::set<int> entries;
    for (const ExactJob& job : jobs)
        entries.insert(job.Entry);
    QCOMPARE(int(entries.size()), (n + 1) / 2);
    QCOMPARE(*entries.begin(), 1);
    QCOMPARE(*entries.rbegin(), (n + 1) / 2);
}

void TestSearch::jobsCoverEveryBorderStart_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("threads");
    QTest::addRow("N=4") << 4 << 1;
    QTest::addRow("N=5") << 5 << 2;
    QTest::addRow("N=6") << 6 << 2;
}

// The runs the search walks, against every start on the border heading
// inwards, all four sides, walked plainly without any symmetry. The square's
// eight symmetries (a mirror image with the colours exchanged) map each
// entry on the top row's left half to eight border starts with trees of the
// same size, and the middle entry of an odd side to four, of which the search
// walks half the tree: so the border has exactly eight times the search's
// runs, and any start left out shows.
void TestSearch::jobsCoverEveryBorderStart() {
    QFETCH(int, n);
    QFETCH(int, threads);
    PlainTree tree(n);
    uint64_t border = 0;
    for (int i = 1; i <= n; ++i) {
        border += tree.Leaves(i, 1, 3); // top row, heading down
        border += tree.Leaves(i, n, 1); // bottom row, heading up
        border += tree.Leaves(1, i, 2); // left column, heading right
        border += tree.Leaves(n, i, 0); // right column, heading left
    }
    ExactSearchOptions options;
    options.N = n;
    options.Threads = threads;
    const ExactSearchResult result = RunExactSearch(options);
    QVERIFY(result.Complete);
    QCOMPARE(border, 8 * result.Runs);
}

void TestSearch::everyWalkGivesTheSameRuns_data() {
    QTest::addColumn<int>("n");
    QTest::addRow("N=4") << 4;
    QTest::addRow("N=5") << 5;
    QTest::addRow("N=6") << 6;
}

// The walk in registers goes through the same jobs and finds, job by job, the
// same longest run, the same number of runs and the same first witness as the
// byte-board walk (the one sides above 8 use): a journal written by one walk
// holds for the other.
void TestSearch::everyWalkGivesTheSameRuns() {
    QFETCH(int, n);
    struct JobLine {
        int32_t length;
        uint64_t runs;
        QString board;
        bool operator==(const JobLine&) const = default;
    };
    const auto searchWith = [&](ExactWalk w, std::map<uint64_t, JobLine>& jobs) {
        ExactSearchOptions options;
        options.N = n;
        options.Walk = w;
        options.Threads = 2;
        options.JobFinished = [&](uint64_t job, const PathWitness& best, uint64_t runs) {
            jobs[job] = JobLine{best.Length, runs, BoardText(best.Board, n)};
            return best.Length < 0 || RunWitnessFile(best) == best.Length;
        };
        return RunExactSearch(options);
    };
    std::map<uint64_t, JobLine> byteJobs;
    std::map<uint64_t, JobLine> walkJobs;
    const ExactSearchResult bytes = searchWith(ExactWalk::Bytes, byteJobs);
    const ExactSearchResult other = searchWith(ExactWalk::Bits, walkJobs);
    QVERIFY(bytes.Complete);
    QVERIFY(other.Complete);
    QCOMPARE(byteJobs.size(), ExactSearchJobCount(n));
    QVERIFY(walkJobs == byteJobs);
    QCOMPARE(other.Runs, bytes.Runs);
    QCOMPARE(other.Best.Length, bytes.Best.Length);
    QCOMPARE(BoardText(other.Best.Board, n), BoardText(bytes.Best.Board, n));
    QCOMPARE(other.Best.InitX, bytes.Best.InitX);
}

void TestSearch::registerWalkAgreesWithTheByteWalk_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("whole");
    QTest::addRow("N=9") << 9 << true;
    QTest::addRow("N=10") << 10 << true;
    QTest::addRow("N=11, 128-bit words") << 11 << false;
    QTest::addRow("N=12, 128-bit words") << 12 << false;
}

// On sides 9 to 12 a job takes seconds to hours, and random colours below it
// mostly end the run at once or leave a subtree as large. So for sides 9 and
// 10 the walks are held against each other on whole subtrees found by going
// down from jobs drawn with a fixed seed, a random colour at a time (the
// other one when that one's subtree has almost no runs), until the subtree
// has between 1000 and 65536 runs; the byte board alone chooses them. On
// sides 11 and 12 such subtrees lie deeper than a node can name, so there
// both walk the first 131072 runs of jobs drawn the same way (both stop
// after a multiple of 65536 runs, having walked the same runs in the same
// order). Both walks must give the same runs and the same first longest
// run; its board, run as the jury runs an entry, gives its length.
void TestSearch::registerWalkAgreesWithTheByteWalk() {
    QFETCH(int, n);
    QFETCH(bool, whole);
    const std::vector<ExactJob> jobs = ExactSearchJobs(n);
    std::mt19937_64 rng{uint64_t(n)};
    const uint64_t most = whole ? 65536 : 131072;
    const auto walkBytes = [&](const ExactJob& node) {
        return WalkExactNode(n, node, ExactWalk::Bytes, nullptr, most);
    };
    int compared = 0;
    uint64_t runs = 0;
    int32_t longest = -1;
    for (int draw = 0; draw < 100 && compared < 8; ++draw) {
        ExactJob node = jobs[rng() % jobs.size()];
        ExactSubtree bytes = walkBytes(node);
        while (whole && !bytes.Complete && node.Depth < 64) {
            ExactJob child = node;
            ++child.Depth;
            child.Choices |= (rng() & 1) << node.Depth;
            ExactSubtree below = walkBytes(child);
            if (below.Complete && below.Runs < 1000) {
                child.Choices ^= uint64_t{1} << node.Depth;
                below = walkBytes(child);
            }
            node = child;
            bytes = below;
        }
        if (bytes.Complete != whole || bytes.Runs < 1000)
            continue;
        const ExactSubtree registers = WalkExactNode(n, node, ExactWalk::Bits, nullptr, most);
        QCOMPARE(registers.Complete, bytes.Complete);
        QCOMPARE(registers.Runs, bytes.Runs);
        QCOMPARE(registers.Best.Length, bytes.Best.Length);
        QCOMPARE(BoardText(registers.Best.Board, n), BoardText(bytes.Best.Board, n));
        QCOMPARE(registers.Best.InitX, bytes.Best.InitX);
        QCOMPARE(RunWitnessFile(registers.Best), registers.Best.Length);
        ++compared;
        runs += bytes.Runs;
        longest = std::max(longest, bytes.Best.Length);
    }
    qInfo("N = %d: %d subtrees, %llu runs, longest %d", n, compared,
          static_cast<unsigned long long>(runs), longest);
    QCOMPARE(compared, 8);
}

// The line the program writes: its content, then the CRC-32 of that content
// as zlib computes it (python3 -c 'import zlib; print(hex(zlib.crc32(b"...")))').
void TestSearch::journalLineCarriesItsCheckValue() {
    QCOMPARE(ExactJournalCheckValue("n7 taak 12 lengte 45 ritten 678"), 0xbeed2f15u);
    QCOMPARE(ExactJournalLineText(7, {12, 45, 678}),
             std::string("n7 taak 12 lengte 45 ritten 678 crc beed2f15\n"));
    QCOMPARE(ExactJournalLineText(8, {0, -1, 0}).substr(0, 28),
             std::string("n8 taak 0 lengte -1 ritten 0"));
}

namespace {

// A line as written, without its line end.
QByteArray Written(int n, uint64_t job, int32_t length, uint64_t runs) {
    return QByteArray::fromStdString(ExactJournalLineText(n, {job, length, runs})).chopped(1);
}

QByteArray WithCheck(const QByteArray& text) {
    return text + " crc " +
           QByteArray::number(ExactJournalCheckValue(std::string_view(text.data(), text.size())),
                              16)
               .rightJustified(8, '0');
}

// The trusted lines as "job:length" in job order, and the read's messages.
QString TrustedText(const ExactJournalRead& read) {
    QStringList out;
    for (const auto& [job, line] : read.Lines)
        out << QStringLiteral("%1:%2").arg(job).arg(line.Length);
    return out.join(' ');
}

QString Messages(const ExactJournalRead& read) {
    QStringList out;
    for (const std::string& warning : read.Warnings)
        out << QString::fromStdString(warning);
    return out.join('\n');
}

} // namespace

void TestSearch::journalReaderTrustsOnlyWhatItWrites_data() {
    // Journal files a (and b) of side 7, whose jobs are 0..20849; the lines
    // trusted, the places (file:line) that warnings name, and the places an
    // error names (none: no error).
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QString>("trusted");
    QTest::addColumn<QStringList>("warned");
    QTest::addColumn<QStringList>("conflict");
    // With lines of the older form: what a read trusts that does not trust
    // them (all but --convert; the columns before are --convert's read).
    QTest::addColumn<QString>("checkedOnly");
    const QByteArray best = Written(7, 1986, 261, 25294);
    const QByteArray other = Written(7, 6304, 261, 15964) + "\n" + Written(7, 7, 151, 1234) + "\n";
    const QString both = "7:151 1986:261 6304:261";
    const QString without = "7:151 6304:261";
    QTest::addRow("as written") << best + "\n" + other << QByteArray() << both << QStringList()
                                << QStringList() << QString();
    QTest::addRow("length edited down to 260")
        << QByteArray(best).replace("lengte 261", "lengte 260") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("length edited to -1")
        << QByteArray(best).replace("lengte 261", "lengte -1") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("runs edited") << QByteArray(best).replace("ritten 25294", "ritten 25293") +
                                        "\n" + other
                                 << QByteArray() << without << QStringList{"a:1"} << QStringList()
                                 << QString();
    // The program writes the check value in lower case (this one has letters).
    QTest::addRow("check value in capitals")
        << best.left(best.indexOf(" crc ") + 5) + best.mid(best.indexOf(" crc ") + 5).toUpper() +
               "\n" + other
        << QByteArray() << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("older form, without check value")
        << "n7 taak 1986 lengte 261 ritten 25294\n" + other << QByteArray() << both << QStringList()
        << QStringList() << without;
    QTest::addRow("older form, length -1")
        << "n7 taak 1986 lengte -1 ritten 0\n" + other << QByteArray() << "7:151 1986:-1 6304:261"
        << QStringList() << QStringList() << without;
    QTest::addRow("identical duplicate")
        << best + "\n" + other + best + "\n"
        << QByteArray() << both << QStringList() << QStringList() << QString();
    QTest::addRow("identical duplicate, one in the older form")
        << best + "\n" + other + "n7 taak 1986 lengte 261 ritten 25294\n"
        << QByteArray() << both << QStringList() << QStringList() << both;
    QTest::addRow("duplicate that disagrees")
        << best + "\n" + other + Written(7, 1986, 260, 25294) + "\n"
        << QByteArray() << QString() << QStringList() << QStringList{"a:1", "a:4"} << QString();
    QTest::addRow("duplicate that disagrees in runs only")
        << best + "\n" + other + Written(7, 1986, 261, 25295) + "\n"
        << QByteArray() << QString() << QStringList() << QStringList{"a:1", "a:4"} << QString();
    QTest::addRow("duplicate that disagrees, older form")
        << best + "\n" + other + "n7 taak 1986 lengte 260 ritten 25294\n"
        << QByteArray() << QString() << QStringList() << QStringList{"a:1", "a:4"} << both;
    QTest::addRow("split duplicates across two files")
        << best + "\n" + other << other + Written(7, 1986, -1, 0) + "\n"
        << QString() << QStringList() << QStringList{"a:1", "b:3"} << QString();
    QTest::addRow("split identical duplicates")
        << best + "\n" + other << other + best + "\n"
        << both << QStringList() << QStringList() << QString();
    QTest::addRow("leading zero in the job")
        << "n7 taak 01986 lengte 260 ritten 25294\n" + other << QByteArray() << without
        << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("leading zero, valid check value")
        << WithCheck("n7 taak 01986 lengte 260 ritten 25294") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("leading zero in the length")
        << WithCheck("n7 taak 1986 lengte 0260 ritten 25294") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("leading zero in the runs")
        << WithCheck("n7 taak 1986 lengte 260 ritten 025294") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("plus sign") << WithCheck("n7 taak +1986 lengte 260 ritten 25294") + "\n" + other
                               << QByteArray() << without << QStringList{"a:1"} << QStringList()
                               << QString();
    QTest::addRow("minus zero") << WithCheck("n7 taak 1986 lengte -0 ritten 25294") + "\n" + other
                                << QByteArray() << without << QStringList{"a:1"} << QStringList()
                                << QString();
    QTest::addRow("length below -1")
        << WithCheck("n7 taak 1986 lengte -2 ritten 25294") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("length beyond 32 bits")
        << WithCheck("n7 taak 1986 lengte 4294967557 ritten 25294") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("N = 6 figures under an n7 label")
        << Written(6, 1986, 160, 3000).replace("n6 ", "n7 ") + "\n" + other << QByteArray()
        << without << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("a line of side 6")
        << Written(6, 1986, 160, 3000) + "\n" + other << QByteArray() << without
        << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("job one past the last")
        << Written(7, 20850, 999, 1) + "\n" + Written(7, 20849, 30, 1) + "\n"
        << QByteArray() << "20849:30" << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("job one past the last, older form")
        << "n7 taak 20850 lengte 999 ritten 1\n" + other << QByteArray() << without
        << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("job beyond 64 bits")
        << "n7 taak 18446744073709551616 lengte 999 ritten 1\n" + other << QByteArray() << without
        << QStringList{"a:1"} << QStringList() << QString();
    // A crash leaves the last line without its end: passed over quietly.
    QTest::addRow("torn last line") << other + best.chopped(3) << QByteArray() << without
                                    << QStringList() << QStringList() << QString();
    QTest::addRow("torn last line, check value gone")
        << other + best.left(best.indexOf(" crc")) << QByteArray() << without << QStringList()
        << QStringList() << QString();
    QTest::addRow("line longer than any written")
        << other + best + QByteArray(300, '7') + "\n"
        << QByteArray() << without << QStringList{"a:3"} << QStringList() << QString();
    QTest::addRow("torn line longer than any written")
        << other + best + QByteArray(300, '7') << QByteArray() << without << QStringList{"a:3"}
        << QStringList() << QString();
    QTest::addRow("line end CR LF") << best + "\r\n" + other << QByteArray() << without
                                    << QStringList{"a:1"} << QStringList() << QString();
    QTest::addRow("two spaces") << QByteArray(best).replace("taak ", "taak  ") + "\n" + other
                                << QByteArray() << without << QStringList{"a:1"} << QStringList()
                                << QString();
    QTest::addRow("empty line") << "\n" + other << QByteArray() << without << QStringList{"a:1"}
                                << QStringList() << QString();
    QTest::addRow("NUL byte") << QByteArray(best).replace(" taak", QByteArray("\0taak", 5)) + "\n" +
                                     other
                              << QByteArray() << without << QStringList{"a:1"} << QStringList()
                              << QString();
    QTest::addRow("nine hex digits") << best + "0\n" + other << QByteArray() << without
                                     << QStringList{"a:1"} << QStringList() << QString();
    // A damaged line that would disagree is no contradiction: it is not trusted.
    QTest::addRow("damaged line beside a good one")
        << best + "\n" + QByteArray(best).replace("lengte 261", "lengte 260") + "\n" + other
        << QByteArray() << both << QStringList{"a:2"} << QStringList() << QString();
}

// What a journal reader trusts: only lines exactly as the program writes them
// (--convert also those of the older form without a check value) for a job
// the search has; everything else is named in a warning and its job counts as
// not done, and two trusted lines that disagree are an error naming both
// places.
void TestSearch::journalReaderTrustsOnlyWhatItWrites() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QString, trusted);
    QFETCH(QStringList, warned);
    QFETCH(QStringList, conflict);
    QFETCH(QString, checkedOnly);
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write("n7-a.journaal", a));
    if (!b.isEmpty())
        QVERIFY(write("n7-b.journaal", b));
    const ExactJournalRead read = ReadExactJournalFolder(dir.path().toStdString(), 7, nullptr,
                                                         ExactJournalTrust::AlsoUnchecked);
    const ExactJournalRead plain = ReadExactJournalFolder(dir.path().toStdString(), 7);
    if (checkedOnly.isEmpty()) {
        QCOMPARE(plain.Error, read.Error);
        QCOMPARE(TrustedText(plain), TrustedText(read));
        QCOMPARE(plain.Warnings, read.Warnings);
    } else {
        // One edit into the older form must not pass: such a line is not
        // trusted, and the warning says how to convert.
        QCOMPARE(plain.Error, std::string());
        QCOMPARE(TrustedText(plain), checkedOnly);
        QVERIFY2(Messages(plain).contains("zonder controlegetal") &&
                     Messages(plain).contains("--convert"),
                 qPrintable(Messages(plain)));
    }
    const QString error = QString::fromStdString(read.Error);
    const QString messages = Messages(read);
    if (conflict.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(TrustedText(read), trusted);
    } else {
        QVERIFY2(error.contains("tegenstrijdig"), qPrintable(error));
        QVERIFY(read.Lines.empty());
    }
    for (const QString& place : conflict)
        QVERIFY2(
            error.contains("n7-" + place.section(':', 0, 0) + ".journaal:" + place.section(':', 1)),
            qPrintable(place + " in " + error));
    QCOMPARE(int(read.Warnings.size()), int(warned.size()));
    for (const QString& place : warned)
        QVERIFY2(messages.contains("n7-" + place.section(':', 0, 0) +
                                   ".journaal:" + place.section(':', 1) + ":"),
                 qPrintable(place + " in " + messages));
    // A trusted line knows where it was read.
    for (const auto& [job, line] : read.Lines) {
        QVERIFY(line.LineNumber >= 1);
        QVERIFY(line.File < read.Files.size());
    }
}

void TestSearch::journalReaderReadsOnlyRegularFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("FIFO") << "fifo";
    QTest::addRow("link to /dev/zero") << "zero";
    QTest::addRow("link to a FIFO") << "link to fifo";
    QTest::addRow("folder") << "folder";
    QTest::addRow("link to a regular file") << "link";
    QTest::addRow("many lines that are no journal lines") << "garbage";
}

// A FIFO is skipped without blocking in open(), /dev/zero without reading
// it, and a file of garbage gives a bounded number of warnings; the regular
// journal beside them is read.
void TestSearch::journalReaderReadsOnlyRegularFiles() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("n7-a.journaal"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(Written(7, 1986, 261, 25294) + "\n") > 0);
    }
    const QByteArray strange = QFile::encodeName(dir.filePath("n7-x.journaal"));
    QString expected = "1986:261";
    int warnings = 1;
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(strange.constData(), 0644), 0);
    } else if (kind == "zero") {
        QCOMPARE(::symlink("/dev/zero", strange.constData()), 0);
    } else if (kind == "link to fifo") {
        const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
        QCOMPARE(::symlink(fifo.constData(), strange.constData()), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(dir.filePath("n7-x.journaal")));
    } else if (kind == "link") {
        QFile file(dir.filePath("elders"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(Written(7, 6304, 261, 15964) + "\n") > 0);
        file.close();
        QCOMPARE(::symlink("elders", strange.constData()), 0);
        expected = "1986:261 6304:261";
        warnings = 0;
    } else if (kind == "garbage") {
        QFile file(dir.filePath("n7-x.journaal"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 10000; ++i)
            QVERIFY(file.write("geen regel\n") > 0);
        // The first few by their place, the rest counted in one more.
        warnings = 21;
    }
    const ExactJournalRead read = ReadExactJournalFolder(dir.path().toStdString(), 7);
    QCOMPARE(QString::fromStdString(read.Error), QString());
    QCOMPARE(TrustedText(read), expected);
    QCOMPARE(int(read.Warnings.size()), warnings);
    if (warnings > 0)
        QVERIFY2(Messages(read).contains("n7-x.journaal"), qPrintable(Messages(read)));
    if (kind == "garbage")
        QVERIFY2(Messages(read).contains("9980"), qPrintable(Messages(read)));
    QCOMPARE(int(read.Files.size()), warnings == 1 ? 1 : 2);
}

void TestSearch::estimateCountsSmallSidesExactly_data() {
    QTest::addColumn<int>("n");
    QTest::addRow("N=4") << 4;
    QTest::addRow("N=5") << 5;
    QTest::addRow("N=6") << 6;
}

// Up to side 6 no level of a sample is wider than its population: the
// estimate is the exact search's own count of runs, with no spread.
void TestSearch::estimateCountsSmallSidesExactly() {
    QFETCH(int, n);
    ExactSearchOptions search;
    search.N = n;
    search.Threads = 2;
    const ExactSearchResult exact = RunExactSearch(search);
    QVERIFY(exact.Complete);
    ExactEstimateOptions options;
    options.N = n;
    options.Seconds = 30;
    options.Threads = 2;
    options.TimeWalk = false;
    const ExactEstimate estimate = EstimateExactSearch(options);
    QVERIFY(estimate.Exact);
    QCOMPARE(estimate.Samples, 1);
    QCOMPARE(estimate.Runs, double(exact.Runs));
    QCOMPARE(estimate.RunsError, 0.0);
    QCOMPARE(estimate.Jobs, ExactSearchJobCount(n));
}

void TestSearch::estimateHitsTheRunsOnAverage_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("population");
    QTest::addColumn<int>("samples");
    QTest::addRow("N=4, Knuth's single path") << 4 << 1 << 20000;
    QTest::addRow("N=5, Knuth's single path") << 5 << 1 << 20000;
    QTest::addRow("N=5, population 4") << 5 << 4 << 5000;
    QTest::addRow("N=6, population 16") << 6 << 16 << 2000;
    QTest::addRow("N=6, population 300") << 6 << 300 << 200;
}

// With populations far narrower than the tree every sample has to choose,
// and each is off; but the estimate is unbiased, so the mean of many samples
// (with a fixed seed) lies within a few of its standard errors of the count,
// and the standard error is small. A weight that lost a factor on the way
// (a level's children, the middle entry's single first colour) is off by far
// more.
void TestSearch::estimateHitsTheRunsOnAverage() {
    QFETCH(int, n);
    QFETCH(int, population);
    QFETCH(int, samples);
    ExactSearchOptions search;
    search.N = n;
    search.Threads = 2;
    const double runs = double(RunExactSearch(search).Runs);
    ExactEstimateOptions options;
    options.N = n;
    options.Population = population;
    options.Samples = samples;
    options.Threads = 2;
    options.Seed = 26;
    options.TimeWalk = false;
    const ExactEstimate estimate = EstimateExactSearch(options);
    QVERIFY(!estimate.Exact);
    QCOMPARE(estimate.Samples, samples);
    QVERIFY2(
        estimate.RunsError > 0 && estimate.RunsError < 0.02 * runs,
        qPrintable(QStringLiteral("standard error %1 of %2").arg(estimate.RunsError).arg(runs)));
    QVERIFY2(std::abs(estimate.Runs - runs) < 4 * estimate.RunsError,
             qPrintable(QStringLiteral("estimate %1 +- %2, runs %3")
                            .arg(estimate.Runs)
                            .arg(estimate.RunsError)
                            .arg(runs)));
}

// Each sample has its own seed: a fixed number of samples gives the same
// estimate however many threads take them.
void TestSearch::estimateIsTheSameOnAnyNumberOfThreads() {
    ExactEstimateOptions options;
    options.N = 9;
    options.Population = 64;
    options.Samples = 40;
    options.Seed = 9;
    options.TimeWalk = false;
    options.Threads = 1;
    const ExactEstimate one = EstimateExactSearch(options);
    options.Threads = 3;
    const ExactEstimate three = EstimateExactSearch(options);
    QCOMPARE(three.Samples, 40);
    QCOMPARE(three.Runs, one.Runs);
    QCOMPARE(three.RunsError, one.RunsError);
    options.Seed = 10;
    QVERIFY(EstimateExactSearch(options).Runs != one.Runs);
}

void TestSearch::estimateIntervalWidensWithFewSamples_data() {
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("t");
    QTest::addRow("2 samples") << 2 << 12.706;
    QTest::addRow("3 samples") << 3 << 4.303;
    QTest::addRow("11 samples") << 11 << 2.228;
    QTest::addRow("31 samples") << 31 << 2.042;
    QTest::addRow("41 samples, beyond the table") << 41 << 2.021;
    QTest::addRow("121 samples") << 121 << 1.980;
}

// The 95% interval is Student's: a handful of samples of a heavy-tailed
// estimate says little, so two samples give an interval 6.5 times as wide as
// the normal 1.96 standard errors, and many samples come close to 1.96.
void TestSearch::estimateIntervalWidensWithFewSamples() {
    QFETCH(int, samples);
    QFETCH(double, t);
    QVERIFY2(std::abs(StudentT95(samples - 1) - t) < 0.001,
             qPrintable(QString::number(StudentT95(samples - 1))));
    ExactEstimateOptions options;
    options.N = 9;
    options.Population = 16;
    options.Samples = samples;
    options.Seed = 3;
    options.TimeWalk = false;
    options.Threads = 2;
    const ExactEstimate e = EstimateExactSearch(options);
    QVERIFY(e.RunsError > 0);
    QVERIFY2(std::abs((e.RunsHigh - e.Runs) / e.RunsError - t) < 0.001,
             qPrintable(QString::number((e.RunsHigh - e.Runs) / e.RunsError)));
    QCOMPARE(e.RunsLow, std::max(0.0, e.Runs - (e.RunsHigh - e.Runs)));
}

// The time is the runs over a speed measured on the search's own walk; on
// side 6 the whole search is timed, so the time is that of a few hundred
// thousand runs: well under a second, and not nothing.
void TestSearch::estimateTimesTheWalk() {
    ExactEstimateOptions options;
    options.N = 6;
    options.Seconds = 5;
    options.Threads = 2;
    const ExactEstimate estimate = EstimateExactSearch(options);
    QVERIFY(estimate.Exact);
    QVERIFY(estimate.TimedSubtrees > 0);
    QVERIFY2(estimate.RunsPerSecond > 1e5 && estimate.RunsPerSecond < 1e10,
             qPrintable(QString::number(estimate.RunsPerSecond)));
    QCOMPARE(estimate.Seconds, estimate.Runs / estimate.RunsPerSecond);
    QVERIFY(estimate.Seconds < 1);
    QVERIFY(estimate.SecondsError < estimate.Seconds);
    QCOMPARE(SuggestedPartCount(estimate, 1800), uint64_t(1));
    // A search of a hundred part-lengths, in parts of that length; never more
    // parts than jobs.
    ExactEstimate large = estimate;
    large.Seconds = 180000;
    QCOMPARE(SuggestedPartCount(large, 1800), uint64_t(100));
    large.Seconds = 1e30;
    QCOMPARE(SuggestedPartCount(large, 1800), large.Jobs);
}

// Every file the anytime search writes, the very first improvement of a search
// stopped after microseconds included, must be an entry the jury's check
// judges ok with the length it claims: many seeds, every side, tiny budgets.
void TestSearch::everyHeuristicFileIsAValidEntry() {
    EntryChecker checker;
    int files = 0;
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        HeuristicOptions options;
        options.N = 4 + int(seed % 22);
        options.Seed = seed;
        options.Threads = 1 + int(seed % 2);
        options.Seconds = 1e-6 * double(1 + (seed * 37) % 3000);
        QString failure;
        options.Improved = [&](const PathWitness& w, double) {
            ++files;
            const std::string text = StartDataFileText(
                StartDataLines(w.N, w.Board, w.InitX, w.InitY, w.InitO, w.Length));
            const EntryCheck check = checker.Check(text);
            if (failure.isEmpty() &&
                (check.verdict != Verdict::Ok || check.length != w.Length || w.N != options.N))
                failure = QStringLiteral("seed %1, N = %2: claims %3, check gives %4 (%5)")
                              .arg(seed)
                              .arg(options.N)
                              .arg(w.Length)
                              .arg(check.length)
                              .arg(QString::fromStdString(check.refusal));
        };
        const HeuristicResult result = RunHeuristicSearch(options);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(result.Best.Length >= 0,
                 qPrintable(QStringLiteral("seed %1, N = %2, %3 threads, %4 s")
                                .arg(seed)
                                .arg(options.N)
                                .arg(options.Threads)
                                .arg(options.Seconds)));
    }
    QVERIFY(files >= 120);
}

void TestSearch::beamThatDropsNothingIsTheExactSearch_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("jitter");
    QTest::addColumn<int>("centreWeight");
    QTest::addRow("N=4") << 4 << 1 << 45 << 0 << -1;
    QTest::addRow("N=5, 2 threads") << 5 << 2 << 84 << 0 << -1;
    QTest::addRow("N=6, 3 threads") << 6 << 3 << 163 << 0 << -1;
    QTest::addRow("N=6, 2 threads, scores varied") << 6 << 2 << 163 << 16 << 3;
}

// The runs of one level are disjoint subtrees, each with a leaf, so a beam as
// wide as the tree has leaves never drops a run: it must then walk exactly the
// plain tree's leaves and find the proven maximum, and say it is complete.
void TestSearch::beamThatDropsNothingIsTheExactSearch() {
    QFETCH(int, n);
    QFETCH(int, threads);
    QFETCH(int, maximum);
    QFETCH(int, jitter);
    QFETCH(int, centreWeight);
    uint64_t leaves = 0;
    PlainTree tree(n);
    for (int x = 1; x <= (n + 1) / 2; ++x)
        leaves += tree.Leaves(x, 1, 3);
    BeamOptions options;
    options.N = n;
    options.Threads = threads;
    options.Width = int(leaves);
    options.Jitter = jitter;
    options.CentreWeight = centreWeight;
    const BeamResult result = RunBeamSearch(options);
    QVERIFY(result.Complete);
    QVERIFY(!result.Stopped);
    QCOMPARE(result.Runs, leaves);
    QCOMPARE(result.Best.Length, maximum);
    QCOMPARE(RunWitnessFile(result.Best), maximum);
    // Keeping one run per level drops the others: no proof.
    options.Width = 1;
    const BeamResult narrow = RunBeamSearch(options);
    QVERIFY(!narrow.Complete);
    QVERIFY(narrow.Runs < leaves);
    QCOMPARE(RunWitnessFile(narrow.Best), narrow.Best.Length);
}

// What makes the beam worth having: keeping the runs with the most moves for
// their read cells leads to the longest run of side 8, which the exact search
// needs hours to prove. A beam that kept the wrong end, or ties only, falls
// far short.
void TestSearch::wideBeamFindsTheMaximumOfEight() {
    BeamOptions options;
    options.N = 8;
    options.Threads = 2;
    options.Width = 100000;
    const BeamResult result = RunBeamSearch(options);
    QVERIFY(!result.Complete);
    QCOMPARE(result.Best.Length, 487);
    QCOMPARE(RunWitnessFile(result.Best), 487);
}

// Threads share each level's runs, and ties and jitter come from a hash,
// not from a shared random stream: the result must not depend on the
// threads. Each thread stores its best children in its own share of the
// slots, so the more threads, the more kept children that found no slot and
// are driven again from their parents; that too must not show. Every
// reported run is a valid entry, each longer than the one before.
void TestSearch::beamIsTheSameOnAnyNumberOfThreads() {
    for (const int n : {9, 16, 25}) {
        PathWitness first;
        uint64_t firstRuns = 0;
        for (const int threads : {1, 3, 8}) {
            BeamOptions options;
            options.N = n;
            options.Threads = threads;
            options.Width = 300;
            options.Seed = 7;
            options.Jitter = n == 16 ? 8 : 0;
            int last = -1;
            QString failure;
            options.Improved = [&](const PathWitness& w) {
                if (failure.isEmpty() && (w.Length <= last || RunWitnessFile(w) != w.Length))
                    failure = QStringLiteral("N = %1, %2 threads: %3 after %4, check gives %5")
                                  .arg(n)
                                  .arg(threads)
                                  .arg(w.Length)
                                  .arg(last)
                                  .arg(RunWitnessFile(w));
                last = w.Length;
            };
            const BeamResult result = RunBeamSearch(options);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(last, result.Best.Length);
            if (threads == 1) {
                first = result.Best;
                firstRuns = result.Runs;
                continue;
            }
            QCOMPARE(result.Best.Length, first.Length);
            QCOMPARE(result.Runs, firstRuns);
            QCOMPARE(result.Best.InitX, first.InitX);
            QCOMPARE(BoardText(result.Best.Board, n), BoardText(first.Board, n));
        }
    }
}

// Beams of one width that score alike keep much the same runs whatever
// their seed, which is why the anytime search varies the scoring of every
// further beam of its widest width: with a jitter, the same seeds must end
// in more different runs than without one.
void TestSearch::jitterMakesBeamsOfOneWidthDiffer() {
    // Side 12 scores by moves alone, so ties are many: six seeds end in two
    // runs without jitter.
    constexpr int JitterSide = 12;
    constexpr int JitterWidth = 1000;
    const auto countEnds = [](int jitter) {
        std::set<QString> ends;
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            BeamOptions options;
            options.N = JitterSide;
            options.Width = JitterWidth;
            options.Threads = 2;
            options.Seed = seed;
            options.Jitter = jitter;
            const BeamResult result = RunBeamSearch(options);
            ends.insert(QString::number(result.Best.Length) +
                        BoardText(result.Best.Board, JitterSide));
        }
        return int(ends.size());
    };
    const int alike = countEnds(0);
    const int jittered = countEnds(16);
    QVERIFY2(
        jittered > alike,
        qPrintable(QStringLiteral("%1 runs with jitter, %2 without").arg(jittered).arg(alike)));
}

void TestSearch::beamStopsWhenAsked() {
    for (const int threads : {1, 2}) {
        BeamOptions options;
        options.N = 12;
        options.Threads = threads;
        options.Width = 1000;
        int asked = 0;
        options.ShouldStop = [&] { return ++asked == 5; };
        const BeamResult result = RunBeamSearch(options);
        QVERIFY(result.Stopped);
        QVERIFY(!result.Complete);
        QCOMPARE(asked, 5);
    }
}

void TestSearch::beamTakesTheMemoryItIsSizedFor_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("width");
    QTest::addRow("N=8") << 8 << 40000;
    QTest::addRow("N=15") << 15 << 30000;
    QTest::addRow("N=25") << 25 << 20000;
}

// The anytime search sizes its widest beam by BeamBytes, so that has to be
// what a beam takes: measured on the heap while the beam runs, a few levels
// in. A beam keeps only the children it may keep and no start boards, so
// the 512 MB the search allows hold a beam of a million runs on side 25,
// and two million on side 15.
void TestSearch::beamTakesTheMemoryItIsSizedFor() {
    QFETCH(int, n);
    QFETCH(int, width);
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks) + double(info.hblkhd);
    };
    {
        const double before = inUse();
        const std::vector<char> probe(std::size_t(10) << 20, 1);
        if (inUse() - before < 9e6)
            QSKIP("this heap does not report its use");
    }
    const double before = inUse();
    double most = 0;
    BeamOptions options;
    options.N = n;
    options.Width = width;
    options.Threads = 2;
    int levels = 0;
    options.ShouldStop = [&] {
        most = std::max(most, inUse() - before);
        return ++levels == 30;
    };
    QVERIFY(RunBeamSearch(options).Stopped);
    const double sized = double(BeamBytes(n, width));
    QVERIFY2(most <= sized + 1e6 && most >= 0.8 * sized,
             qPrintable(QStringLiteral("measured %1 bytes, sized for %2").arg(most).arg(sized)));
    QVERIFY(BeamBytes(25, 1000000) <= std::size_t(512) << 20);
    QVERIFY(BeamBytes(15, 2000000) <= std::size_t(512) << 20);
}

QTEST_APPLESS_MAIN(TestSearch)
#include "test_search.moc"
