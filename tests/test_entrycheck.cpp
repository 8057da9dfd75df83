// Judging entries without the command: the verdict of one file, the claim on
// line N + 4, the ranking, and the aligned table and CSV the command prints.
#include "contest/checkfiles.h"
#include "contest/checktable.h"
#include "contest/contestant.h"
#include "contest/copies.h"
#include "contest/entrycheck.h"
#include "path/pathstep.h"
#include "path/runshape.h"
#include "base/startdata.h"

#include <QByteArray>
#include <QObject>
#include <QTest>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The length is passed along so that a NUL byte inside a string does not cut it short; QByteArray
// makes its own copy. Comparing byte arrays lets QCOMPARE print both sides when a row fails.
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The file of the program's start position (19 steps to the edge) with line
// N + 4 replaced by `claimLine`.
std::string StartFile(const std::string& claimLine) {
    // The y passed here counts from the top of the board, the row in the file from the bottom: y =
    // 3 on a board of 4 is written as row 4 + 1 - 3 = 2, hence the "(2,2)" the tests expect.
    std::vector<std::string> lines = StartDataLines(4, TLLArray{}, 2, 3, 3, 0);
    lines[7] = claimLine;
    return StartDataFileText(lines);
}

// The length a window gives after loading `d` and pressing Start: the same
// steps as the load's restore, on a state of its own.
int32_t WindowLength(const StartData& d) {
    // A fresh state for each call, so nothing of an earlier run can be in the length that the
    // reused checker is compared with. SetStartValues comes first so that the values taken from
    // `d` are the ones that stand.
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    s->GameNSize = d.N;
    s->InitPixellArray = d.Board;
    s->PixellArray = d.Board;
    s->NewX = d.InitX;
    s->NewY = d.InitY;
    s->NewO = d.InitO;
    s->GameStatus = G23;
    // The loop has no limit of its own and stops at the first result that is not Moved. Callers
    // hand it boards with only purple and red cells, on which a run ends.
    while (PathStep(*s) == StepResult::Moved) {
    }
    return s->PC;
}

// Builds a judged entry without a file or a run, for the tests of ranking and places. The claim
// equals the length, so the verdict Ok fits the numbers; place and copyOf are left for the test or
// for RankEntries to fill.
CheckedEntry Entry(const std::string& name, int32_t n, int64_t length) {
    CheckedEntry e{name, {}};
    e.check.verdict = Verdict::Ok;
    e.check.N = n;
    e.check.length = length;
    e.check.claim = length;
    e.check.claimText = std::to_string(length);
    return e;
}

// A plain Langton's ant, written apart from PathStep: the car's cells in
// order, from the start to the last cell before it leaves (at most `limit`).
// Purple (0) turns right, any other value left; a cell left behind becomes
// 1 - v. Directions as the file writes them: 1 west, 2 up, 3 east, 4 down,
// 5 drives as 1.
struct Trace {
    // The start cell is included, so a run that ends has one cell more than it has steps: 19 steps
    // give 20 cells. A cell is listed again for each visit.
    std::vector<std::pair<int32_t, int32_t>> cells;
    // Stays false when the limit was reached first; `exit` has a meaning only when this is true.
    bool left = false;
    std::pair<int32_t, int32_t> exit{}; // the cell beyond the edge it drove to
};

// Works on a copy of the board and shares no stepping code with the program, so that both making
// the same mistake is unlikely. It keeps no record of earlier states: a run that never ends simply
// stops at `limit` with `left` false.
Trace SimulateAnt(const StartData& d, std::size_t limit = 100000) {
    TLLArray board = d.Board;
    int32_t x = d.InitX, y = d.InitY;
    // Direction 5 becomes 1 before the first turn, because the turning formulas below only hold
    // for 1 to 4.
    int32_t heading = d.InitO == 5 ? 1 : d.InitO;
    // Indexed by heading, with entry 0 unused. y grows downwards, so heading 2 (up) lowers y and
    // heading 4 (down) raises it.
    const int32_t dx[] = {0, -1, 0, 1, 0};
    const int32_t dy[] = {0, 0, -1, 0, 1};
    Trace t;
    for (std::size_t k = 0; k < limit; ++k) {
        t.cells.emplace_back(x, y);
        const int32_t v = board[x][y];
        // A right turn goes 1, 2, 3, 4 and back to 1; a left turn goes the other way. From heading
        // 1, purple gives 1 % 4 + 1 = 2 and any other value gives (1 + 2) % 4 + 1 = 4.
        heading = v == 0 ? heading % 4 + 1 : (heading + 2) % 4 + 1;
        const int32_t nx = x + dx[heading], ny = y + dy[heading];
        // The edge is tested on the next cell, not on the current one, so a start on the border
        // ring may still turn and drive in. A ring start that turns away from the board ends here
        // with one cell, which is length 0.
        if (nx < 1 || nx > d.N || ny < 1 || ny > d.N) {
            t.left = true;
            t.exit = {nx, ny};
            return t;
        }
        // 0 and 1 change places, but 2 becomes -1 and then 2 again, 3 becomes -2 and 4 becomes -3.
        // None of these ever reaches 0, so such a cell turns the car left on every visit.
        board[x][y] = 1 - v;
        x = nx;
        y = ny;
    }
    return t;
}

// The cell (x, y) in the frame 0..N + 1 of an N x N board after, when
// `mirror`, left and right exchanged and then `turns` quarter turns to the
// right: written apart from the program's own symmetries, as the check of
// them.
std::pair<int32_t, int32_t> MapCell(int32_t N, int32_t turns, bool mirror, int32_t x, int32_t y) {
    // The mirror must come before the turns: the other order gives a different image for the odd
    // quarter turns, and the symmetry numbers used by the tests would no longer match.
    if (mirror)
        x = N + 1 - x;
    // One quarter turn to the right takes (x, y) to (N + 1 - y, x). On a board of 4 the top left
    // cell (1,1) goes to (4,1), the top right one. Ring cells stay on the ring, since 0 and N + 1
    // change places, so exits can be mapped too.
    for (int32_t k = 0; k < turns; ++k) {
        const int32_t nx = N + 1 - y;
        y = x;
        x = nx;
    }
    return {x, y};
}

// False for a start on the border ring. Such a start reads purple whatever the board holds, and
// that rules out a mirror image with the colours exchanged.
bool StartsInside(const StartData& d) {
    return d.InitX >= 1 && d.InitX <= d.N && d.InitY >= 1 && d.InitY <= d.N;
}

// Whether the run of `b` is the run of `a` under one of the eight
// symmetries, cell for cell and out over the same edge, by the plain ant.
bool RunIsImageOf(const StartData& a, const StartData& b) {
    // Only the cells visited and the exit are compared, never the boards, so cells the car does
    // not read have no influence on the answer.
    const Trace ta = SimulateAnt(a);
    const Trace tb = SimulateAnt(b);
    // A run cut off by the limit is never an image, because its end is unknown. The equal sizes
    // also make the indexing of both cell lists below valid.
    if (!ta.left || !tb.left || ta.cells.size() != tb.cells.size())
        return false;
    // Numbers 0 to 3 are quarter turns, 4 to 7 the same turns after a mirror. TransformStartData
    // is expected to use the same numbering.
    for (int32_t symmetry = 0; symmetry < 8; ++symmetry) {
        const auto map = [&](std::pair<int32_t, int32_t> c) {
            return MapCell(a.N, symmetry % 4, symmetry >= 4, c.first, c.second);
        };
        // The exit has to match as well: from a corner cell the car can leave over two edges, so
        // equal cells alone do not prove an equal run.
        bool same = map(ta.exit) == tb.exit;
        for (std::size_t k = 0; same && k < ta.cells.size(); ++k)
            same = map(ta.cells[k]) == tb.cells[k];
        if (same)
            return true;
    }
    return false;
}

// Makes a board of 4 to 12 with a start cell and direction. With `onlyPurpleAndRed` the run is
// sure to leave the board; without it, values 2 to 4 can appear and the car may circle for ever,
// so the caller must expect a refusal.
StartData RandomBoard(std::mt19937& random, bool onlyPurpleAndRed) {
    const auto pick = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    StartData d;
    d.N = pick(4, 12);
    // Between one and nine in ten cells become red, fixed per board, so that both sparse and
    // crowded boards come up.
    const int32_t density = pick(1, 9);
    // Only the N x N cells are filled. A value of 2 to 4 is tried first, with a chance of 1 in 31
    // per cell; otherwise the density decides between red and purple.
    for (int32_t x = 1; x <= d.N; ++x)
        for (int32_t y = 1; y <= d.N; ++y)
            d.Board[x][y] =
                !onlyPurpleAndRed && pick(0, 30) == 0 ? pick(2, 4) : int32_t(pick(0, 9) < density);
    // Mostly inside, sometimes on the border ring.
    d.InitX = pick(0, 5) == 0 ? pick(0, d.N + 1) : pick(1, d.N);
    // y always lies on the board, so a start off the board is on the left or right border and
    // never in a corner of the ring. The tests below rely on this when they check only x.
    d.InitY = pick(1, d.N);
    d.InitO = pick(1, 5);
    return d;
}

// Takes the way a real entry takes, written as text and read back, so the writer and the reader
// are tested along with the run. The caller owns the checker and passes the same one again, which
// also shows that earlier boards leave nothing behind.
EntryCheck CheckData(EntryChecker& checker, const StartData& d) {
    std::vector<std::string> lines = StartDataLines(d.N, d.Board, d.InitX, d.InitY, d.InitO, 0);
    return checker.Check(StartDataFileText(lines));
}

} // namespace

// Qt Test runs these slots in the order declared, and runs a slot once for each row its _data slot
// added. The slots share no members: state that must carry over, such as one checker judging many
// files, lives within a single slot.
class TestEntryCheck : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void verdicts_data();
    void verdicts();
    void refusesWithReadersMessage_data();
    void refusesWithReadersMessage();
    void startOnBorderRingDrivesIn();
    void agreesWithWindowRunAcrossFiles();
    void readsClaim_data();
    void readsClaim();
    void ranks();
    void measuresWidths_data();
    void measuresWidths();
    void makesTerminalSafe_data();
    void makesTerminalSafe();
    void quotesCsvFields_data();
    void quotesCsvFields();
    void guardsCsvNames_data();
    void guardsCsvNames();
    void alignsTable();
    void keepsStartDataCompactly_data();
    void keepsStartDataCompactly();
    void writesCsv();
    void numbersPlaces_data();
    void numbersPlaces();
    void readsContestant_data();
    void readsContestant();
    void judgesNeverEndingRunAtOnce();
    void symmetriesGiveTheSameRun();
    void findsCopiesWhateverUnreadCellsHold();
};

// The rows describe the same board and start, so the length is 19 in each and only the claim line
// decides the verdict. An empty `claim` column means that no claim may be found.
void TestEntryCheck::verdicts_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("verdict");
    QTest::addColumn<QByteArray>("claim");
    QTest::addRow("ok") << Bytes(StartFile("19 Aantal stappen van de auto")) << QByteArray("ok")
                        << QByteArray("19");
    QTest::addRow("too high") << Bytes(StartFile("20 Aantal stappen van de auto"))
                              << QByteArray("claim te hoog") << QByteArray("20");
    // The claim "0" is a real claim that is too low, not a missing one; the test tells them apart
    // because its text is not empty.
    QTest::addRow("too low") << Bytes(StartFile("0 Aantal stappen van de auto"))
                             << QByteArray("claim te laag") << QByteArray("0");
    QTest::addRow("number alone") << Bytes(StartFile("19")) << QByteArray("ok") << QByteArray("19");
    QTest::addRow("words") << Bytes(StartFile("negentien Aantal stappen"))
                           << QByteArray("geen claim") << QByteArray();
    // A number counts only when a blank or the end of the line follows it. "19Aantal" therefore
    // holds no claim, while the tab in the next row is enough to separate the two.
    QTest::addRow("glued to words")
        << Bytes(StartFile("19Aantal")) << QByteArray("geen claim") << QByteArray();
    QTest::addRow("tab, then words")
        << Bytes(StartFile("19\t Aantal")) << QByteArray("ok") << QByteArray("19");
    QTest::addRow("empty line") << Bytes(StartFile("")) << QByteArray("geen claim") << QByteArray();
    // The file stops after line N + 3. That is no reason to refuse it: the run is still judged and
    // only the claim is missing.
    QTest::addRow("line missing") << QByteArray(
                                         "4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2)\r\n3 \r\n")
                                  << QByteArray("geen claim") << QByteArray();
    QTest::addRow("LF only") << QByteArray("4\n0000\n0000\n0000\n0000\n(2,2)\n3 \n19\n")
                             << QByteArray("ok") << QByteArray("19");
    QTest::addRow("CR only") << QByteArray("4\r0000\r0000\r0000\r0000\r(2,2)\r3 \r19\r")
                             << QByteArray("ok") << QByteArray("19");
    // A claim too large for int64_t is still a claim, and too high for any run. Its text keeps the
    // digits as written instead of showing the clamped value.
    QTest::addRow("beyond 64 bits")
        << Bytes(StartFile("123456789012345678901234567890")) << QByteArray("claim te hoog")
        << QByteArray("123456789012345678901234567890");
}

void TestEntryCheck::verdicts() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, verdict);
    QFETCH(QByteArray, claim);
    // A new checker for each row, so that a row cannot pass because of what an earlier one left
    // behind.
    EntryChecker checker;
    const EntryCheck c = checker.Check(file.toStdString());
    QCOMPARE(Bytes(VerdictText(c)), verdict);
    QCOMPARE(c.N, 4);
    QCOMPARE(Bytes(StartCellText(c)), QByteArray("(2,2)"));
    QCOMPARE(c.direction, 3);
    QCOMPARE(c.length, int64_t{19});
    // Both directions are checked: a claim where none is expected fails just as a missing one
    // does.
    QCOMPARE(c.claim.has_value(), !claim.isEmpty());
    QCOMPARE(Bytes(c.claimText), claim);
}

// Each row breaks one rule of the format. The message is not repeated here; the test takes it from
// the reader itself, so a change of wording needs no change in these rows.
void TestEntryCheck::refusesWithReadersMessage_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("size 3") << QByteArray("3\r\n000\r\n000\r\n000\r\n(2,2)\r\n3\r\n0\r\n");
    QTest::addRow("size not a number") << QByteArray("vier\r\n");
    QTest::addRow("column missing") << QByteArray("4\r\n0000\r\n0000\r\n");
    QTest::addRow("short column") << QByteArray("4\r\n0000\r\n000\r\n0000\r\n0000\r\n");
    QTest::addRow("bad cell") << QByteArray("4\r\n0000\r\n00x0\r\n0000\r\n0000\r\n");
    QTest::addRow("no bracket") << QByteArray("4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2\r\n3\r\n");
    // A start cell this far out is refused, whereas one on the border ring is allowed, as
    // startOnBorderRingDrivesIn shows.
    QTest::addRow("far outside") << QByteArray(
        "4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(40,2)\r\n3\r\n");
    QTest::addRow("direction 7") << QByteArray(
        "4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2)\r\n7 Startrichting\r\n");
    // A valid file with line ends added until it is too long: without the limit on its size there
    // would be nothing to refuse.
    QTest::addRow("over 1 MB") << Bytes(StartFile("19") + std::string(MaxStartDataBytes, '\n'));
}

void TestEntryCheck::refusesWithReadersMessage() {
    QFETCH(QByteArray, file);
    const std::string text = file.toStdString();
    const StartDataReadResult read = ReadStartData(text);
    // Guards the row itself: if the reader accepted the file, there would be no message to compare
    // with.
    QVERIFY(!read.ok);
    EntryChecker checker;
    const EntryCheck c = checker.Check(text);
    QCOMPARE(c.verdict, Verdict::Refused);
    QCOMPARE(Bytes(VerdictText(c)), Bytes("geweigerd: " + read.message));
}

// A car placed on a larger board and left on the border ring of a smaller one:
// the ring is purple, so the car turns right into the board.
void TestEntryCheck::startOnBorderRingDrivesIn() {
    TLLArray board{};
    // y = 2 on a board of 4 is row 4 + 1 - 2 = 3, so the file says "(0,3)". The car faces up,
    // turns right on the purple ring cell and enters the board at (1,2).
    const std::string file = StartDataFileText(StartDataLines(4, board, 0, 2, 2, 3));
    EntryChecker checker;
    const EntryCheck c = checker.Check(file);
    QCOMPARE(Bytes(StartCellText(c)), QByteArray("(0,3)"));
    QCOMPARE(c.direction, 2);
    StartData d;
    d.N = 4;
    d.InitX = 0;
    d.InitY = 2;
    d.InitO = 2;
    QCOMPARE(c.length, int64_t{WindowLength(d)});
    // A ring cell read as red would turn the car left, away from the board, and give length 0.
    // This makes sure the run really went inside.
    QVERIFY(c.length > 0);
}

// One checker serves many files: nothing of one run (the flipped cells, a ring
// cell, the size) may leak into the next.
void TestEntryCheck::agreesWithWindowRunAcrossFiles() {
    // The fixed seed gives the same 500 boards on each run with the same library, so a failure can
    // be repeated.
    std::mt19937 random(2012);
    EntryChecker checker;
    for (int i = 0; i < 500; ++i) {
        StartData d;
        d.N = std::uniform_int_distribution<int32_t>(4, LargeSize)(random);
        // From 0 (all cells purple) to 10 (all cells red, as each draw of 0 to 9 is below it),
        // both ends included.
        const int32_t density = std::uniform_int_distribution<int32_t>(0, 10)(random);
        for (int32_t x = 1; x <= d.N; ++x) {
            for (int32_t y = 1; y <= d.N; ++y) {
                d.Board[x][y] = std::uniform_int_distribution<int32_t>(0, 9)(random) < density;
            }
        }
        // Both coordinates may lie on the ring, so its corners are covered here, which RandomBoard
        // does not do.
        d.InitX = std::uniform_int_distribution<int32_t>(0, d.N + 1)(random);
        d.InitY = std::uniform_int_distribution<int32_t>(0, d.N + 1)(random);
        d.InitO = std::uniform_int_distribution<int32_t>(1, 5)(random);
        const std::string file =
            StartDataFileText(StartDataLines(d.N, d.Board, d.InitX, d.InitY, d.InitO, 7));
        const EntryCheck c = checker.Check(file);
        QCOMPARE(c.length, int64_t{WindowLength(d)});
        QCOMPARE(c.N, d.N);
        QCOMPARE(c.startColumn, d.InitX);
        // The check reports the row as the file writes it, counted from the bottom, while the data
        // counts y from the top.
        QCOMPARE(c.startRow, d.N + 1 - d.InitY);
        QCOMPARE(c.direction, d.InitO);
    }
}

// `whole` says whether a claim is found at all; in the rows where it is false, `value` and `text`
// are fillers that the test does not compare.
void TestEntryCheck::readsClaim_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("written") << QByteArray("163 Aantal stappen van de auto") << true
                             << qlonglong{163} << QByteArray("163");
    QTest::addRow("blanks around")
        << QByteArray(" \t42\t") << true << qlonglong{42} << QByteArray("42");
    // The text is the number in its plain form: leading zeros and a plus sign are dropped, and
    // "-0" becomes "0", so equal claims look equal in the reports.
    QTest::addRow("leading zeros")
        << QByteArray("0045") << true << qlonglong{45} << QByteArray("45");
    QTest::addRow("zero") << QByteArray("000") << true << qlonglong{0} << QByteArray("0");
    QTest::addRow("plus") << QByteArray("+7") << true << qlonglong{7} << QByteArray("7");
    QTest::addRow("minus") << QByteArray("-7 stappen") << true << qlonglong{-7} << QByteArray("-7");
    QTest::addRow("minus zero") << QByteArray("-0") << true << qlonglong{0} << QByteArray("0");
    // The value stops at the largest int64_t, but the text keeps the digits. Comparing with a
    // length still gives the right verdict.
    QTest::addRow("clamped") << QByteArray("99999999999999999999") << true
                             << qlonglong{std::numeric_limits<int64_t>::max()}
                             << QByteArray("99999999999999999999");
    // The digits before the point are not taken as a claim of 7: what follows a number must be a
    // blank or the end of the line.
    QTest::addRow("fraction") << QByteArray("7.5") << false << qlonglong{0} << QByteArray();
    // The sign must touch the digits. With a blank between them there is no number, not even 7.
    QTest::addRow("sign alone") << QByteArray("- 7") << false << qlonglong{0} << QByteArray();
    QTest::addRow("empty") << QByteArray() << false << qlonglong{0} << QByteArray();
    QTest::addRow("dash") << QByteArray("–") << false << qlonglong{0} << QByteArray();
}

void TestEntryCheck::readsClaim() {
    QFETCH(QByteArray, line);
    QFETCH(bool, whole);
    QFETCH(qlonglong, value);
    QFETCH(QByteArray, text);
    std::string written;
    const std::optional<int64_t> claim = ReadClaim(line.toStdString(), written);
    QCOMPARE(claim.has_value(), whole);
    if (whole) {
        QCOMPARE(qlonglong{*claim}, value);
        QCOMPARE(Bytes(written), text);
    }
}

// The order is by size, smallest first, then by length, longest first, then by name; refused
// entries come last, by name. So size 4 gives z (45) and x (10), size 5 gives c (84), a and b
// (both 30), and y of size 25 follows in spite of its length of 1.
void TestEntryCheck::ranks() {
    std::vector<CheckedEntry> entries = {
        Entry("b", 5, 30),
        Entry("x", 4, 10),
        CheckedEntry{"a-kapot", RefusedEntry("r")},
        Entry("a", 5, 30),
        Entry("c", 5, 84),
        Entry("z", 4, 45),
        CheckedEntry{"0-kapot", RefusedEntry("r")},
        Entry("y", 25, 1),
    };
    entries[0].check.verdict = Verdict::ClaimTooHigh; // the verdict does not rank
    RankEntries(entries);
    QByteArray order;
    for (const CheckedEntry& e : entries) {
        // A space follows each name, the last one too, hence the space at the end of the expected
        // text.
        order += Bytes(e.name) + ' ';
    }
    QCOMPARE(order, QByteArray("z x c a b y 0-kapot a-kapot "));
}

// The width is in terminal columns, not in bytes or characters: "één.txt" takes 9 bytes and 7
// columns, and two wide characters take 4 columns.
void TestEntryCheck::measuresWidths_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addRow("ascii") << QByteArray("abc") << 3;
    QTest::addRow("en dash") << QByteArray("–") << 1;
    QTest::addRow("accents") << QByteArray("één.txt") << 7;
    // The accent is a character of its own here and adds no column to the letter before it.
    QTest::addRow("combining") << QByteArray("e\xCC\x81") << 1;
    QTest::addRow("wide") << QByteArray("漢字") << 4;
    QTest::addRow("emoji") << QByteArray("\xF0\x9F\x9A\x97") << 2;
    // A byte that is not UTF-8 counts as one column. The literal is split because a hex escape
    // would otherwise take the "b" as a further digit.
    QTest::addRow("invalid byte") << QByteArray("a\xFF"
                                                "b")
                                  << 3;
}

void TestEntryCheck::measuresWidths() {
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QCOMPARE(int(DisplayWidth(text.toStdString())), width);
}

void TestEntryCheck::makesTerminalSafe_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("safe");
    // Commas and quotes are left alone here, because they only matter in CSV, where CsvField deals
    // with them.
    QTest::addRow("plain") << QByteArray("één, \"x\".txt") << QByteArray("één, \"x\".txt");
    QTest::addRow("line end") << QByteArray("a\nb\r") << QByteArray("a\\x0Ab\\x0D");
    QTest::addRow("tab") << QByteArray("a\tb") << QByteArray("a\\x09b");
    QTest::addRow("escape") << QByteArray("\x1B[31m") << QByteArray("\\x1B[31m");
    QTest::addRow("delete") << QByteArray("\x7F") << QByteArray("\\x7F");
    QTest::addRow("C1 control") << QByteArray("\xC2\x9B"
                                              "2J")
                                << QByteArray("\\u009B2J");
    QTest::addRow("no-break space stays") << QByteArray("a\xC2\xA0") << QByteArray("a\xC2\xA0");
    QTest::addRow("line separator") << QByteArray("\xE2\x80\xA8") << QByteArray("\\u2028");
    // Such a character would make the terminal show the rest of the name in reverse, so that it
    // seems to end in another extension.
    QTest::addRow("right-to-left override") << QByteArray("a\xE2\x80\xAE"
                                                          "fdp.exe")
                                            << QByteArray("a\\u202Efdp.exe");
    QTest::addRow("isolate") << QByteArray("\xE2\x81\xA6") << QByteArray("\\u2066");
    QTest::addRow("noncharacters")
        << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF") << QByteArray("\\uFFFE\\uFFFF");
    QTest::addRow("replacement character stays")
        << QByteArray("\xEF\xBF\xBD") << QByteArray("\xEF\xBF\xBD");
    QTest::addRow("astral stays") << QByteArray("\xF0\x9F\x98\x80")
                                  << QByteArray("\xF0\x9F\x98\x80");
    // A sequence that breaks off is written byte by byte, and so are overlong forms and
    // surrogates: they are invalid UTF-8, so no character number can be given for them.
    QTest::addRow("invalid") << QByteArray("a\xC3") << QByteArray("a\\xC3");
    QTest::addRow("overlong") << QByteArray("\xC0\xAF") << QByteArray("\\xC0\\xAF");
    QTest::addRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\\xED\\xA0\\x80");
    // The text \xFF and the byte 0xFF never look the same.
    QTest::addRow("backslash") << QByteArray("a\\xFF") << QByteArray("a\\\\xFF");
    QTest::addRow("byte 0xFF") << QByteArray("a\xFF") << QByteArray("a\\xFF");
}

void TestEntryCheck::makesTerminalSafe() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, safe);
    QCOMPARE(Bytes(TerminalSafe(text.toStdString())), safe);
}

// A field gets quotes when it holds a comma, a quote, a space or a line end; quotes inside are
// doubled. Anything else, including an empty field, stays bare.
void TestEntryCheck::quotesCsvFields_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::addRow("plain") << QByteArray("ok") << QByteArray("ok");
    QTest::addRow("non-ASCII") << QByteArray("één.txt") << QByteArray("één.txt");
    QTest::addRow("comma") << QByteArray("(2,2)") << QByteArray("\"(2,2)\"");
    QTest::addRow("quote") << QByteArray("a\"b") << QByteArray("\"a\"\"b\"");
    QTest::addRow("space") << QByteArray("claim te hoog") << QByteArray("\"claim te hoog\"");
    // The line end is kept inside the quotes, not escaped. Names never get that far with one,
    // since CsvName has escaped it by then.
    QTest::addRow("line end") << QByteArray("a\r\nb") << QByteArray("\"a\r\nb\"");
    QTest::addRow("empty") << QByteArray() << QByteArray();
}

void TestEntryCheck::quotesCsvFields() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, field);
    QCOMPARE(Bytes(CsvField(text.toStdString())), field);
}

// A spreadsheet takes a cell that starts with =, +, - or @ for a formula, even from a quoted
// field. The apostrophe in front makes it text. CsvName adds no quotes around the result; that is
// left to CsvField.
void TestEntryCheck::guardsCsvNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::addRow("plain") << QByteArray("één.txt") << QByteArray("één.txt");
    QTest::addRow("=") << QByteArray("=HYPERLINK(\"x\")") << QByteArray("'=HYPERLINK(\"x\")");
    QTest::addRow("+") << QByteArray("+31.txt") << QByteArray("'+31.txt");
    QTest::addRow("-") << QByteArray("-2+3") << QByteArray("'-2+3");
    QTest::addRow("@") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
    // The tab is escaped first, so the name now starts with a backslash and needs no apostrophe,
    // although a "=" follows.
    QTest::addRow("tab") << QByteArray("\t=1") << QByteArray("\\x09=1");
    QTest::addRow("control inside") << QByteArray("a\r\nb") << QByteArray("a\\x0D\\x0Ab");
    QTest::addRow("backslash") << QByteArray("=a\\b") << QByteArray("'=a\\\\b");
    QTest::addRow("= inside") << QByteArray("a=b") << QByteArray("a=b");
    QTest::addRow("no UTF-8") << QByteArray("a\xFF\xC3(") << QByteArray("a\\xFF\\xC3(");
    QTest::addRow("formula and no UTF-8") << QByteArray("=\x80") << QByteArray("'=\\x80");
}

void TestEntryCheck::guardsCsvNames() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QCOMPARE(Bytes(CsvName(name.toStdString())), shown);
}

// Wide characters count two columns, and a long name is cut to 24 columns
// with "…" so that one name cannot push the other columns off the screen.
void TestEntryCheck::alignsTable() {
    // The three entries cover a claim that is too high, a missing claim and a refusal. In the last
    // one the missing values must appear as dashes in the right columns.
    EntryChecker checker;
    std::vector<CheckedEntry> entries = {
        {"één.txt", checker.Check(StartFile("20"))},
        {"漢.txt", checker.Check(StartFile("zeven"))},
        {"a\nb", RefusedEntry("Regel 1: het bestand is leeg.")},
    };
    entries[0].place = 1;
    entries[0].contestant.name = "Chloë Smit";
    entries[1].place = 1;
    // Sixteen wide characters need 32 columns. Eleven of them (22) and the "…" (1) make 23; a
    // twelfth would take 24 and leave no room for the "…". The column is therefore 23 wide, not
    // 24.
    entries[1].contestant.name = "漢字漢字漢字漢字漢字漢字漢字漢字";
    entries[1].copyOf = "één.txt";
    // The name comes from an entry and could steer the terminal, so the table must show the escape
    // byte as text. The line end in this entry's file name is treated the same way.
    entries[2].contestant.name = "A\x1B[2J";
    entries[2].remark = "na omzetten: lengte 19";
    QCOMPARE(Bytes(FormatCheckTable(entries)),
             QByteArray("plaats  naam                     bestand  N  start  richting  claim  "
                        "lengte  kopie van  opmerking               oordeel\n"
                        "     1  Chloë Smit               één.txt  4  (2,2)         3     20  "
                        "    19                                     claim te hoog\n"
                        "     1  漢字漢字漢字漢字漢字漢…  漢.txt   4  (2,2)         3      –  "
                        "    19  één.txt                            geen claim\n"
                        "     –  A\\x1B[2J                 a\\x0Ab   –  –             –      –  "
                        "     –             na omzetten: lengte 19  geweigerd: Regel 1: het "
                        "bestand is leeg.\n"));
    // Without names the column is left out.
    QVERIFY(!Bytes(FormatCheckTable(entries, ReportOptions{.names = false})).contains("Chlo"));
}

// The seven columns callers know come first, in their order; the new ones
// are appended.
void TestEntryCheck::writesCsv() {
    // The first entry combines what needs quoting: a comma and quotes in the file name, and a
    // contestant's name that also starts with "=". The second shows how a refusal looks.
    EntryChecker checker;
    std::vector<CheckedEntry> entries = {
        {"één, \"x\".txt", checker.Check(StartFile("19"))},
        {"kapot", RefusedEntry("Regel 1: het bestand is leeg.")},
    };
    entries[0].place = 2;
    entries[0].contestant = {"=Chloë, \"Smit\"", "12", "1b", "Lyceum Oost"};
    // copyOf and knownAs share the column "kopie van". When both are set they are joined as
    // "a.txt; bekend: ...", which keeps the number of columns fixed.
    entries[0].copyOf = "a.txt";
    entries[0].knownAs = "records/T2012auto4.txt";
    entries[1].remark = "na omzetten: lengte 19";
    const QByteArray header = "bestand,N,start,richting,claim,lengte,oordeel,naam,leeftijd,klas,"
                              "school,plaats,\"kopie van\",opmerking\r\n";
    // Where the table shows a dash, the CSV leaves the field empty, also for the place of a
    // refused entry. Each row still has as many fields as the header.
    QCOMPARE(Bytes(FormatCheckCsv(entries)),
             header +
                 "\"één, \"\"x\"\".txt\",4,\"(2,2)\",3,19,19,ok,\"'=Chloë, \"\"Smit\"\"\",12,1b,"
                 "\"Lyceum Oost\",2,\"a.txt; bekend: records/T2012auto4.txt\",\r\n"
                 "kapot,,,,,,\"geweigerd: Regel 1: het bestand is leeg.\",,,,,,,"
                 "\"na omzetten: lengte 19\"\r\n");
    // Without names the four personal fields are emptied, but their columns remain, unlike in the
    // table. Programs that read the file by column position keep working.
    QCOMPARE(Bytes(FormatCheckCsv(entries, ReportOptions{.names = false})),
             header + "\"één, \"\"x\"\".txt\",4,\"(2,2)\",3,19,19,ok,,,,,2,"
                      "\"a.txt; bekend: records/T2012auto4.txt\",\r\n"
                      "kapot,,,,,,\"geweigerd: Regel 1: het bestand is leeg.\",,,,,,,"
                      "\"na omzetten: lengte 19\"\r\n");
}

void TestEntryCheck::keepsStartDataCompactly_data() {
    QTest::addColumn<int>("N");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("o");
    QTest::addRow("4 x 4 inside") << 4 << 2 << 3 << 3;
    QTest::addRow("on the top border") << 7 << 0 << 0 << 1;
    // The start lies far outside this small board. In the file y = 26 becomes row 4 + 1 - 26 =
    // -21, so the form must survive a negative number as well.
    QTest::addRow("far corner below") << 4 << 26 << 26 << 5;
    QTest::addRow("25 x 25") << 25 << 25 << 1 << 2;
}

// The compact form a picture is drawn from later reads back to the very data
// the file held.
void TestEntryCheck::keepsStartDataCompactly() {
    QFETCH(int, N);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, o);
    StartData d;
    d.N = N;
    // The seed comes from the row's own values, so each row has its own board and gets the same
    // one on each run.
    std::mt19937 random(uint32_t(N * 1000 + x));
    for (int32_t cx = 1; cx <= N; ++cx)
        for (int32_t cy = 1; cy <= N; ++cy)
            d.Board[std::size_t(cx)][std::size_t(cy)] = int32_t(random() % 5);
    d.InitX = x;
    d.InitY = y;
    d.InitO = o;
    const std::string compact = CompactStartData(d);
    // Room for N columns of N digits with at most two bytes of line end each, and 64 bytes for the
    // other lines: below 25 * 27 + 64 = 739 bytes for the largest board.
    QVERIFY(compact.size() < std::size_t(N * (N + 2) + 64));
    const StartDataReadResult read = ReadStartData(compact);
    QVERIFY2(read.ok, read.message.c_str());
    // The whole data is compared, so a lost cell value of 2 to 4 or a shifted start would show.
    QVERIFY(read.data == d);
}

// Items are separated by single spaces. A size of 0 is no real size; it marks an entry to be made
// as refused, and such an entry ends with place 0.
void TestEntryCheck::numbersPlaces_data() {
    QTest::addColumn<QByteArray>("entries"); // name:N:length[:copy of]
    QTest::addColumn<QByteArray>("places");  // name:place in ranked order
    QTest::addRow("one") << QByteArray("a:4:19") << QByteArray("a:1");
    // Equal lengths share a place and the next place is skipped: 487 is first, both entries of 400
    // are second, and 300 is fourth.
    QTest::addRow("equal lengths share a place")
        << QByteArray("a:8:400 b:8:487 c:8:400 d:8:300") << QByteArray("b:1 a:2 c:2 d:4");
    // Places start again at 1 for each size, and the smaller size comes first in the list.
    QTest::addRow("per size") << QByteArray("a:8:400 b:7:261 c:8:487 d:7:200")
                              << QByteArray("b:1 d:2 c:1 a:2");
    // b and d are two designs of their own with 487 steps, so e is third. The copies a and c show
    // the place of b but push nobody down.
    QTest::addRow("a copy takes no place")
        << QByteArray("b:8:487 a:8:487:b e:8:480 c:8:487:b d:8:487")
        << QByteArray("b:1 a:1 c:1 d:1 e:3");
    // By name a would come first, but a copy follows directly after the entry it copies, so it
    // comes after z.
    QTest::addRow("copies stand with the first")
        << QByteArray("z:8:100 a:8:100:z m:8:100") << QByteArray("m:1 z:1 a:1");
    QTest::addRow("refused entries have none")
        << QByteArray("a:8:10 x:0:0 b:8:9") << QByteArray("a:1 b:2 x:0");
}

void TestEntryCheck::numbersPlaces() {
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, places);
    std::vector<CheckedEntry> list;
    for (const QByteArray& item : entries.split(' ')) {
        const QList<QByteArray> f = item.split(':');
        CheckedEntry e = f[1] == "0" ? CheckedEntry{f[0].toStdString(), RefusedEntry("r")}
                                     : Entry(f[0].toStdString(), f[1].toInt(), f[2].toLongLong());
        // The copy is marked before the ranking, because RankEntries uses copyOf for both the
        // order and the places. Marking it afterwards would give the copy a place of its own.
        if (f.size() > 3)
            e.copyOf = f[3].toStdString();
        list.push_back(e);
    }
    // Sorts the list itself and fills in the places, so the loop below reads both results in one
    // pass.
    RankEntries(list);
    QByteArray shown;
    for (const CheckedEntry& e : list)
        shown += (shown.isEmpty() ? "" : " ") + Bytes(e.name) + ':' + QByteArray::number(e.place);
    QCOMPARE(shown, places);
}

void TestEntryCheck::readsContestant_data() {
    QTest::addColumn<QByteArray>("trailer");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("age");
    QTest::addColumn<QByteArray>("schoolClass");
    QTest::addColumn<QByteArray>("school");
    // The text the program writes before the labels. Its last line ends in a colon too, but what
    // stands before that colon is no known label.
    const QByteArray fixed = "Dit bestand bevat data van de Telmaris Prijsvraag \"Kronkelrit\"\r\n"
                             "Als je dit bestand aan de redactie toestuurt, vergeet niet de \r\n"
                             "volgende regels in te vullen (indien van toepassing):\r\n";
    QTest::addRow("as saved, left empty")
        << fixed + "Naam: \r\nLeeftijd: \r\nKlas: \r\nSchool: \r\n"
        << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("filled in")
        << fixed + "Naam: Chlo\xC3\xAB Smit\r\nLeeftijd: 13\r\nKlas: 2b\r\nSchool: Lyceum Oost\r\n"
        << QByteArray("Chlo\xC3\xAB Smit") << QByteArray("13") << QByteArray("2b")
        << QByteArray("Lyceum Oost");
    // A label that does not occur leaves its field empty, here the age. Blanks after the value are
    // removed as well.
    QTest::addRow("any case, blanks round the colon, another order, LF")
        << QByteArray("SCHOOL  :\tHet Baken \nnaam:Jan\nklas : 1\n") << QByteArray("Jan")
        << QByteArray() << QByteArray("1") << QByteArray("Het Baken");
    // Lines that are no valid UTF-8 are read as Windows-1252 and handed on as UTF-8, so the rest
    // of the program sees one encoding.
    QTest::addRow("Windows-1252") << QByteArray("Naam: Jo\xEBl \x80 Wit\r\nSchool: caf\xE9\r\n")
                                  << QByteArray("Jo\xC3\xABl \xE2\x82\xAC Wit") << QByteArray()
                                  << QByteArray() << QByteArray("caf\xC3\xA9");
    // The encoding is chosen for each line, not for the file: here the name is UTF-8 and the
    // school Windows-1252, and both come out right.
    QTest::addRow("each line as it is written")
        << QByteArray("Naam: Chlo\xC3\xAB\r\nSchool: caf\xE9\r\n") << QByteArray("Chlo\xC3\xAB")
        << QByteArray() << QByteArray() << QByteArray("caf\xC3\xA9");
    QTest::addRow("UTF-8 wins where valid")
        << QByteArray("Naam: \xC3\xAB\r\n") << QByteArray("\xC3\xAB") << QByteArray()
        << QByteArray() << QByteArray();
    // An empty line with the label does not count as an answer, so a name written below the
    // printed "Naam: " is found; after that, later ones are ignored.
    QTest::addRow("the first filled in counts")
        << QByteArray("Naam: \r\nNaam: Piet\r\nNaam: Klaas\r\n") << QByteArray("Piet")
        << QByteArray() << QByteArray() << QByteArray();
    // The label must be all that stands before the colon. A label inside a longer word or followed
    // by other words is no match.
    QTest::addRow("other labels are not read")
        << QByteArray("Achternaam: X\r\nNaam van school: Y\r\nMijn naam: Z\r\n") << QByteArray()
        << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("kept as written, made safe only when shown")
        << QByteArray("Naam: =1+1 <b>\x1B[2J\r\n") << QByteArray("=1+1 <b>\x1B[2J") << QByteArray()
        << QByteArray() << QByteArray();
}

// Only the lines after line N + 4 are read: a claim line that says "Naam:"
// names nobody.
void TestEntryCheck::readsContestant() {
    QFETCH(QByteArray, trailer);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, age);
    QFETCH(QByteArray, schoolClass);
    QFETCH(QByteArray, school);
    const QByteArray head = "4\r\nNaam: a\r\n0000\r\n0000\r\n0000\r\n(2,2) Naam: b\r\n3 Naam: c\r\n"
                            "19 Naam: d\r\n";
    const Contestant c = ReadContestant((head + trailer).toStdString(), 4);
    QCOMPARE(Bytes(c.name), name);
    QCOMPARE(Bytes(c.age), age);
    QCOMPARE(Bytes(c.schoolClass), schoolClass);
    QCOMPARE(Bytes(c.school), school);
}

// Cells of 2 to 4 can keep the car on the board for ever: the window's cycle
// check judges such a board at once instead of following it for 10^8 moves.
void TestEntryCheck::judgesNeverEndingRunAtOnce() {
    // The car turns left at each cell and circles over the same four. By the plain ant's rule each
    // cell goes from 2 to -1 and back, so after eight moves the board, the cell and the direction
    // are those of the start.
    TLLArray board{};
    for (int32_t x = 1; x <= 25; ++x)
        for (int32_t y = 1; y <= 25; ++y)
            board[x][y] = 2;
    EntryChecker checker;
    const EntryCheck c = checker.Check(StartDataFileText(StartDataLines(25, board, 13, 13, 3, {})));
    QCOMPARE(c.verdict, Verdict::Refused);
    // Only the fixed beginning of the message is compared, up to where the count would follow.
    QVERIFY2(c.refusal.starts_with("de rit eindigt nooit: na "), c.refusal.c_str());
    // A board that ends is judged as before, after a board that did not.
    QCOMPARE(checker.Check(StartFile("19")).length, int64_t{19});
}

// Against the plain ant above on random boards: a quarter turn of board,
// start cell and direction gives the turned run; a mirror image with purple
// and red exchanged gives the mirrored run; and each has the same key.
void TestEntryCheck::symmetriesGiveTheSameRun() {
    std::mt19937 random(20261218);
    EntryChecker checker;
    // Mismatches are counted and judged once at the end. `compared` counts the images tested, so
    // that zero differences cannot come from having tested almost nothing.
    int differences = 0;
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const StartData d = RandomBoard(random, true);
        const Trace original = SimulateAnt(d);
        const EntryCheck check = CheckData(checker, d);
        // Holds for each board of purple and red: the car cannot stay on it for ever. Without an
        // end the length below would have no meaning.
        QVERIFY(original.left);
        // The last move, over the edge, is not counted as a step, and the start cell is no step
        // either: hence one less than the number of cells.
        QCOMPARE(check.length, int64_t(original.cells.size() - 1));
        for (int32_t symmetry = 0; symmetry < BoardSymmetries; ++symmetry) {
            const StartData t = TransformStartData(d, symmetry);
            // The program's image of the board agrees with the one made here.
            for (int32_t x = 1; x <= d.N; ++x) {
                for (int32_t y = 1; y <= d.N; ++y) {
                    const auto [tx, ty] = MapCell(d.N, symmetry % 4, symmetry >= 4, x, y);
                    const int32_t v = d.Board[x][y];
                    // In a mirror image a right turn becomes a left turn, so purple and red must
                    // change places for the car to follow the mirrored path. A mere quarter turn
                    // keeps the colours.
                    differences += t.Board[tx][ty] != (symmetry >= 4 ? 1 - v : v);
                }
            }
            // A start on the ring reads its purple: a mirror image would
            // need red there, which the ring never holds.
            if (symmetry >= 4 && !StartsInside(d))
                continue;
            const Trace turned = SimulateAnt(t);
            differences += !turned.left || turned.cells.size() != original.cells.size();
            // The shorter list sets the end, so that runs of unequal length are not read past
            // their last cell; the line above has already counted that as a difference.
            for (std::size_t k = 0; k < std::min(turned.cells.size(), original.cells.size()); ++k) {
                const auto [x, y] = original.cells[k];
                differences += turned.cells[k] != MapCell(d.N, symmetry % 4, symmetry >= 4, x, y);
            }
            const EntryCheck image = CheckData(checker, t);
            // The checker must give the image the same length and the same key; the key is what
            // copies are recognised by.
            differences += image.length != check.length || image.runKey != check.runKey;
            ++compared;
        }
    }
    // The four turns are compared for each board, 1200 in all, and the four mirror images only for
    // a start inside. More than 1800 means that over 150 of the 300 boards had one.
    QVERIFY(compared > 300 * 6);
    QCOMPARE(differences, 0);
}

// A record turned, mirrored with purple and red exchanged, and with cells the
// car never reads changed, is found in every combination; a board with one
// cell changed that the car reads is not.
void TestEntryCheck::findsCopiesWhateverUnreadCellsHold() {
    std::mt19937 random(7);
    EntryChecker checker;
    // Counts the changed boards that were really compared, since several conditions below skip a
    // case.
    int changedReadCells = 0;
    for (int round = 0; round < 200; ++round) {
        // One round in four may hold cells of 2 to 4, which turn left for ever; the other rounds
        // are purple and red only.
        StartData d = RandomBoard(random, round % 4 != 0);
        const EntryCheck first = CheckData(checker, d);
        if (first.verdict == Verdict::Refused)
            continue; // a board that never ends has no run to copy
        const Trace trace = SimulateAnt(d);
        // Indexed by x and y up to N + 1, so a start on the ring stays within bounds.
        std::vector<std::vector<bool>> read(d.N + 2, std::vector<bool>(d.N + 2, false));
        // The ring cell of a start outside is not marked, as it is no cell of the board. Checking
        // x is enough, because RandomBoard keeps y on the board.
        for (const auto& [x, y] : trace.cells)
            if (x >= 1 && x <= d.N)
                read[x][y] = true;
        for (int32_t symmetry = 0; symmetry < BoardSymmetries; ++symmetry) {
            // Begins as `d` and gets random values from 0 to 4 in the cells the car never visits.
            // The run stays the same, so the key may not depend on them.
            StartData changed = d;
            for (int32_t x = 1; x <= d.N; ++x)
                for (int32_t y = 1; y <= d.N; ++y)
                    if (!read[x][y])
                        changed.Board[x][y] = std::uniform_int_distribution<int32_t>(0, 4)(random);
            const StartData copy = TransformStartData(changed, symmetry);
            const EntryCheck c = CheckData(checker, copy);
            // A cell of 2 turns left for ever and a start on the ring reads
            // purple: neither has a mirror image.
            bool readsLeftTurner = false;
            // Looks at the values before the run starts; they decide, since a value of 2 or more
            // never becomes 0 or 1 afterwards.
            for (const auto& [x, y] : trace.cells)
                readsLeftTurner = readsLeftTurner || d.Board[x][y] >= 2;
            const bool mirrorable = StartsInside(d) && !readsLeftTurner;
            // All turned copies must match. A mirrored one that has no true mirror image is left
            // untested here, as its key may or may not differ.
            if (symmetry < 4 || mirrorable) {
                QVERIFY2(
                    c.runKey == first.runKey,
                    qPrintable(QStringLiteral("round %1, symmetry %2").arg(round).arg(symmetry)));
                QCOMPARE(c.length, first.length);
            }
            // One read cell of the copy changed between purple and red.
            const std::size_t pick =
                std::uniform_int_distribution<std::size_t>(0, trace.cells.size() - 1)(random);
            const auto [rx, ry] = trace.cells[pick];
            // For a ring start the first trace cell lies outside the board, so there is nothing to
            // change.
            if (rx < 1 || rx > d.N || ry < 1 || ry > d.N)
                continue; // the start on the ring holds no cell of the board
            StartData other = changed;
            // The new value always turns the car the other way: 0 becomes 1 and anything else
            // becomes 0. The run therefore differs from the first visit to this cell onwards.
            other.Board[rx][ry] = other.Board[rx][ry] == 0 ? 1 : 0;
            // The change is made before the transformation, so rx and ry can be used as they stand
            // in the original run.
            const StartData otherCopy = TransformStartData(other, symmetry);
            // In a short run the changed board can be a mirror image after
            // all (a cell on the mirror's axis): that is a copy indeed.
            if (RunIsImageOf(d, otherCopy))
                continue;
            const EntryCheck o = CheckData(checker, otherCopy);
            ++changedReadCells;
            // The changed board may also keep the car for ever and be refused, which counts as not
            // being a copy.
            QVERIFY2(o.verdict == Verdict::Refused || o.runKey != first.runKey,
                     qPrintable(QStringLiteral("round %1, symmetry %2 length %3 cell %4,%5 key %6")
                                    .arg(round)
                                    .arg(symmetry)
                                    .arg(first.length)
                                    .arg(rx)
                                    .arg(ry)
                                    .arg(QString::fromLatin1(
                                        QByteArray::fromStdString(first.runKey).toHex()))));
        }
    }
    // At most 200 * 8 = 1600 comparisons are possible; too many skipped cases would leave the
    // second half of this test without force.
    QVERIFY2(changedReadCells > 1000, qPrintable(QString::number(changedReadCells)));
    // The same through MarkCopies and MarkKnown, as the command uses them.
    StartData d = RandomBoard(random, true);
    // The start is pulled onto the board, because each mirror image must be a true copy here and a
    // start on the ring has none.
    d.InitX = std::max(d.InitX, 1);
    d.InitX = std::min(d.InitX, d.N);
    std::vector<CheckedEntry> entries;
    // Added from the last symmetry down to 0, so kopie-0 comes after its copies. That it still
    // becomes the original shows that the name decides and not the order in the list.
    for (int32_t symmetry = BoardSymmetries - 1; symmetry >= 0; --symmetry)
        entries.push_back({"kopie-" + std::to_string(symmetry),
                           CheckData(checker, TransformStartData(d, symmetry))});
    entries.push_back({"b-eigen", checker.Check(StartFile("19"))});
    // Entries with the same run key form a group. The first keeps an empty copyOf and the others
    // get its name.
    MarkCopies(entries);
    KnownRuns known;
    // With eight symmetries entries[3] is kopie-4, a mirror image. A record stored as any one of
    // the images must be found for all of them.
    known.files.emplace(entries[3].check.runKey, "records/x.txt");
    MarkKnown(entries, known);
    for (const CheckedEntry& e : entries) {
        const bool own = e.name == "b-eigen";
        // kopie-0 is a leader and no copy, yet it must be marked as known: the two marks are
        // independent. b-eigen has a run of its own and gets neither.
        const bool leader = own || e.name == "kopie-0";
        QCOMPARE(Bytes(e.copyOf), leader ? QByteArray() : QByteArray("kopie-0"));
        QCOMPARE(Bytes(e.knownAs), own ? QByteArray() : QByteArray("records/x.txt"));
    }
}

// No application object is made: these tests need no event loop and no display.
QTEST_APPLESS_MAIN(TestEntryCheck)
#include "test_entrycheck.moc"
