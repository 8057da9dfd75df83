// Judging entries without the command: the verdict of one file, the claim on
// line N + 4, the ranking, and the aligned table and CSV the command prints.
#include "contest/checkfiles.h"
#include "contest/checktable.h"
#include "contest/entrycheck.h"
#include "path/pathstep.h"
#include "base/startdata.h"

#include <QByteArray>
#include <QObject>
#include <QTest>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The file of the program's start position (19 steps to the edge) with line
// N + 4 replaced by `claimLine`.
std::string StartFile(const std::string& claimLine) {
    std::vector<std::string> lines = StartDataLines(4, TLLArray{}, 2, 3, 3, 0);
    lines[7] = claimLine;
    return StartDataFileText(lines);
}

// The length a window gives after loading `d` and pressing Start: the same
// steps as the load's restore, on a state of its own.
int32_t WindowLength(const StartData& d) {
    auto s = std::make_unique<ProgramState>();
    SetStartValues(*s);
    s->GameNSize = d.N;
    s->InitPixellArray = d.Board;
    s->PixellArray = d.Board;
    s->NewX = d.InitX;
    s->NewY = d.InitY;
    s->NewO = d.InitO;
    s->GameStatus = G23;
    while (PathStep(*s) == StepResult::Moved) {
    }
    return s->PC;
}

CheckedEntry Entry(const std::string& name, int32_t n, int64_t length) {
    CheckedEntry e{name, {}};
    e.check.verdict = Verdict::Ok;
    e.check.N = n;
    e.check.length = length;
    e.check.claim = length;
    e.check.claimText = std::to_string(length);
    return e;
}

} // namespace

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
};

void TestEntryCheck::verdicts_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("verdict");
    QTest::addColumn<QByteArray>("claim");
    QTest::addRow("ok") << Bytes(StartFile("19 Aantal stappen van de auto")) << QByteArray("ok")
                        << QByteArray("19");
    QTest::addRow("too high") << Bytes(StartFile("20 Aantal stappen van de auto"))
                              << QByteArray("claim te hoog") << QByteArray("20");
    QTest::addRow("too low") << Bytes(StartFile("0 Aantal stappen van de auto"))
                             << QByteArray("claim te laag") << QByteArray("0");
    QTest::addRow("number alone") << Bytes(StartFile("19")) << QByteArray("ok") << QByteArray("19");
    QTest::addRow("words") << Bytes(StartFile("negentien Aantal stappen"))
                           << QByteArray("geen claim") << QByteArray();
    QTest::addRow("glued to words")
        << Bytes(StartFile("19Aantal")) << QByteArray("geen claim") << QByteArray();
    QTest::addRow("tab, then words")
        << Bytes(StartFile("19\t Aantal")) << QByteArray("ok") << QByteArray("19");
    QTest::addRow("empty line") << Bytes(StartFile("")) << QByteArray("geen claim") << QByteArray();
    QTest::addRow("line missing") << QByteArray(
                                         "4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2)\r\n3 \r\n")
                                  << QByteArray("geen claim") << QByteArray();
    QTest::addRow("LF only") << QByteArray("4\n0000\n0000\n0000\n0000\n(2,2)\n3 \n19\n")
                             << QByteArray("ok") << QByteArray("19");
    QTest::addRow("CR only") << QByteArray("4\r0000\r0000\r0000\r0000\r(2,2)\r3 \r19\r")
                             << QByteArray("ok") << QByteArray("19");
    QTest::addRow("beyond 64 bits")
        << Bytes(StartFile("123456789012345678901234567890")) << QByteArray("claim te hoog")
        << QByteArray("123456789012345678901234567890");
}

void TestEntryCheck::verdicts() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, verdict);
    QFETCH(QByteArray, claim);
    EntryChecker checker;
    const EntryCheck c = checker.Check(file.toStdString());
    QCOMPARE(Bytes(VerdictText(c)), verdict);
    QCOMPARE(c.N, 4);
    QCOMPARE(Bytes(StartCellText(c)), QByteArray("(2,2)"));
    QCOMPARE(c.direction, 3);
    QCOMPARE(c.length, int64_t{19});
    QCOMPARE(c.claim.has_value(), !claim.isEmpty());
    QCOMPARE(Bytes(c.claimText), claim);
}

void TestEntryCheck::refusesWithReadersMessage_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("size 3") << QByteArray("3\r\n000\r\n000\r\n000\r\n(2,2)\r\n3\r\n0\r\n");
    QTest::addRow("size not a number") << QByteArray("vier\r\n");
    QTest::addRow("column missing") << QByteArray("4\r\n0000\r\n0000\r\n");
    QTest::addRow("short column") << QByteArray("4\r\n0000\r\n000\r\n0000\r\n0000\r\n");
    QTest::addRow("bad cell") << QByteArray("4\r\n0000\r\n00x0\r\n0000\r\n0000\r\n");
    QTest::addRow("no bracket") << QByteArray("4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2\r\n3\r\n");
    QTest::addRow("far outside") << QByteArray(
        "4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(40,2)\r\n3\r\n");
    QTest::addRow("direction 7") << QByteArray(
        "4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2)\r\n7 Startrichting\r\n");
    QTest::addRow("over 1 MB") << Bytes(StartFile("19") + std::string(MaxStartDataBytes, '\n'));
}

void TestEntryCheck::refusesWithReadersMessage() {
    QFETCH(QByteArray, file);
    const std::string text = file.toStdString();
    const StartDataReadResult read = ReadStartData(text);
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
    QVERIFY(c.length > 0);
}

// One checker serves many files: nothing of one run (the flipped cells, a ring
// cell, the size) may leak into the next.
void TestEntryCheck::agreesWithWindowRunAcrossFiles() {
    std::mt19937 random(2012);
    EntryChecker checker;
    for (int i = 0; i < 500; ++i) {
        StartData d;
        d.N = std::uniform_int_distribution<int32_t>(4, LargeSize)(random);
        const int32_t density = std::uniform_int_distribution<int32_t>(0, 10)(random);
        for (int32_t x = 1; x <= d.N; ++x) {
            for (int32_t y = 1; y <= d.N; ++y) {
                d.Board[x][y] = std::uniform_int_distribution<int32_t>(0, 9)(random) < density;
            }
        }
        d.InitX = std::uniform_int_distribution<int32_t>(0, d.N + 1)(random);
        d.InitY = std::uniform_int_distribution<int32_t>(0, d.N + 1)(random);
        d.InitO = std::uniform_int_distribution<int32_t>(1, 5)(random);
        const std::string file =
            StartDataFileText(StartDataLines(d.N, d.Board, d.InitX, d.InitY, d.InitO, 7));
        const EntryCheck c = checker.Check(file);
        QCOMPARE(c.length, int64_t{WindowLength(d)});
        QCOMPARE(c.N, d.N);
        QCOMPARE(c.startColumn, d.InitX);
        QCOMPARE(c.startRow, d.N + 1 - d.InitY);
        QCOMPARE(c.direction, d.InitO);
    }
}

void TestEntryCheck::readsClaim_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("written") << QByteArray("163 Aantal stappen van de auto") << true
                             << qlonglong{163} << QByteArray("163");
    QTest::addRow("blanks around")
        << QByteArray(" \t42\t") << true << qlonglong{42} << QByteArray("42");
    QTest::addRow("leading zeros")
        << QByteArray("0045") << true << qlonglong{45} << QByteArray("45");
    QTest::addRow("zero") << QByteArray("000") << true << qlonglong{0} << QByteArray("0");
    QTest::addRow("plus") << QByteArray("+7") << true << qlonglong{7} << QByteArray("7");
    QTest::addRow("minus") << QByteArray("-7 stappen") << true << qlonglong{-7} << QByteArray("-7");
    QTest::addRow("minus zero") << QByteArray("-0") << true << qlonglong{0} << QByteArray("0");
    QTest::addRow("clamped") << QByteArray("99999999999999999999") << true
                             << qlonglong{std::numeric_limits<int64_t>::max()}
                             << QByteArray("99999999999999999999");
    QTest::addRow("fraction") << QByteArray("7.5") << false << qlonglong{0} << QByteArray();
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
        order += Bytes(e.name) + ' ';
    }
    QCOMPARE(order, QByteArray("z x c a b y 0-kapot a-kapot "));
}

void TestEntryCheck::measuresWidths_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addRow("ascii") << QByteArray("abc") << 3;
    QTest::addRow("en dash") << QByteArray("–") << 1;
    QTest::addRow("accents") << QByteArray("één.txt") << 7;
    QTest::addRow("combining") << QByteArray("e\xCC\x81") << 1;
    QTest::addRow("wide") << QByteArray("漢字") << 4;
    QTest::addRow("emoji") << QByteArray("\xF0\x9F\x9A\x97") << 2;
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

void TestEntryCheck::quotesCsvFields_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::addRow("plain") << QByteArray("ok") << QByteArray("ok");
    QTest::addRow("non-ASCII") << QByteArray("één.txt") << QByteArray("één.txt");
    QTest::addRow("comma") << QByteArray("(2,2)") << QByteArray("\"(2,2)\"");
    QTest::addRow("quote") << QByteArray("a\"b") << QByteArray("\"a\"\"b\"");
    QTest::addRow("space") << QByteArray("claim te hoog") << QByteArray("\"claim te hoog\"");
    QTest::addRow("line end") << QByteArray("a\r\nb") << QByteArray("\"a\r\nb\"");
    QTest::addRow("empty") << QByteArray() << QByteArray();
}

void TestEntryCheck::quotesCsvFields() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, field);
    QCOMPARE(Bytes(CsvField(text.toStdString())), field);
}

void TestEntryCheck::guardsCsvNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::addRow("plain") << QByteArray("één.txt") << QByteArray("één.txt");
    QTest::addRow("=") << QByteArray("=HYPERLINK(\"x\")") << QByteArray("'=HYPERLINK(\"x\")");
    QTest::addRow("+") << QByteArray("+31.txt") << QByteArray("'+31.txt");
    QTest::addRow("-") << QByteArray("-2+3") << QByteArray("'-2+3");
    QTest::addRow("@") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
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
    EntryChecker checker;
    std::vector<CheckedEntry> entries = {
        {"één.txt", checker.Check(StartFile("20"))},
        {"漢.txt", checker.Check(StartFile("zeven"))},
        {"a\nb", RefusedEntry("Regel 1: het bestand is leeg.")},
    };
    entries[0].place = 1;
    entries[0].contestant.name = "Chloë Smit";
    entries[1].place = 1;
    entries[1].contestant.name = "漢字漢字漢字漢字漢字漢字漢字漢字";
    entries[1].copyOf = "één.txt";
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
    EntryChecker checker;
    std::vector<CheckedEntry> entries = {
        {"één, \"x\".txt", checker.Check(StartFile("19"))},
        {"kapot", RefusedEntry("Regel 1: het bestand is leeg.")},
    };
    entries[0].place = 2;
    entries[0].contestant = {"=Chloë, \"Smit\"", "12", "1b", "Lyceum Oost"};
    entries[0].copyOf = "a.txt";
    entries[0].knownAs = "records/T2012auto4.txt";
    entries[1].remark = "na omzetten: lengte 19";
    const QByteArray header = "bestand,N,start,richting,claim,lengte,oordeel,naam,leeftijd,klas,"
                              "school,plaats,\"kopie van\",opmerking\r\n";
    QCOMPARE(Bytes(FormatCheckCsv(entries)),
             header +
                 "\"één, \"\"x\"\".txt\",4,\"(2,2)\",3,19,19,ok,\"'=Chloë, \"\"Smit\"\"\",12,1b,"
                 "\"Lyceum Oost\",2,\"a.txt; bekend: records/T2012auto4.txt\",\r\n"
                 "kapot,,,,,,\"geweigerd: Regel 1: het bestand is leeg.\",,,,,,,"
                 "\"na omzetten: lengte 19\"\r\n");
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
    std::mt19937 random(uint32_t(N * 1000 + x));
    for (int32_t cx = 1; cx <= N; ++cx)
        for (int32_t cy = 1; cy <= N; ++cy)
            d.Board[std::size_t(cx)][std::size_t(cy)] = int32_t(random() % 5);
    d.InitX = x;
    d.InitY = y;
    d.InitO = o;
    const std::string compact = CompactStartData(d);
    QVERIFY(compact.size() < std::size_t(N * (N + 2) + 64));
    const StartDataReadResult read = ReadStartData(compact);
    QVERIFY2(read.ok, read.message.c_str());
    QVERIFY(read.data == d);
}

QTEST_APPLESS_MAIN(TestEntryCheck)
#include "test_entrycheck.moc"
