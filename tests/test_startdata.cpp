#include "base/startdata.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTest>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

// The whole array as text, one line per column, so that a failed comparison
// shows where two boards differ, border cells included.
QByteArray BoardText(const TLLArray& board) {
    QByteArray text;
    for (std::size_t x = 0; x < board.size(); ++x) {
        text += "x=" + QByteArray::number(static_cast<int>(x)) + ":";
        for (int32_t v : board[x]) {
            text += ' ' + QByteArray::number(v);
        }
        text += '\n';
    }
    return text;
}

QByteArray Join(const std::vector<std::string>& lines, const char* lineEnd = "\r\n") {
    QByteArray text;
    for (const std::string& line : lines) {
        text += Bytes(line) + lineEnd;
    }
    return text;
}

const char* const Trailer[] = {
    "Dit bestand bevat data van de Telmaris Prijsvraag \"Kronkelrit\"",
    "Als je dit bestand aan de redactie toestuurt, vergeet niet de ",
    "volgende regels in te vullen (indien van toepassing):",
    "Naam: ",
    "Leeftijd: ",
    "Klas: ",
    "School: ",
};

// A valid N = 4 file whose board is not symmetric, so that reading rows as
// columns shows. Its data is ReadBase().
std::vector<std::string> BaseLines() {
    std::vector<std::string> lines = {"4",
                                      "1100",
                                      "0010",
                                      "0000",
                                      "0104",
                                      "(3,1) Startpositie auto",
                                      "5 Startrichting auto",
                                      "7 Aantal stappen van de auto"};
    lines.insert(lines.end(), std::begin(Trailer), std::end(Trailer));
    return lines;
}

StartData ReadBase() {
    StartData d;
    d.N = 4;
    d.Board[1][1] = 1;
    d.Board[1][2] = 1;
    d.Board[2][3] = 1;
    d.Board[4][2] = 1;
    d.Board[4][4] = 4;
    d.InitX = 3;
    d.InitY = 4;
    d.InitO = 5;
    return d;
}

// BaseLines() with line k (1-based) replaced.
std::vector<std::string> WithLine(std::size_t k, const std::string& text) {
    std::vector<std::string> lines = BaseLines();
    lines[k - 1] = text;
    return lines;
}

// The first k lines.
std::vector<std::string> Head(std::vector<std::string> lines, std::size_t k) {
    lines.resize(k);
    return lines;
}

std::vector<std::string> FirstLines(std::size_t k) {
    return Head(BaseLines(), k);
}

// A valid file padded with trailing lines to exactly `size` bytes.
QByteArray PaddedTo(qsizetype size) {
    QByteArray text = Join(BaseLines());
    text += QByteArray(size - text.size() - 2, 'a') + "\r\n";
    return text;
}

void CompareData(const StartData& actual, const StartData& expected) {
    QCOMPARE(actual.N, expected.N);
    QCOMPARE(BoardText(actual.Board), BoardText(expected.Board));
    QCOMPARE(actual.InitX, expected.InitX);
    QCOMPARE(actual.InitY, expected.InitY);
    QCOMPARE(actual.InitO, expected.InitO);
}

} // namespace

class TestStartData : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void writesExampleByteForByte();
    void writesColumnsAsLines_data();
    void writesColumnsAsLines();
    void writesCellValuesInPlace();
    void writesOnlyCellsInsideBoard();
    void writesStartCellFromBottom_data();
    void writesStartCellFromBottom();
    void writesDirectionAndSteps_data();
    void writesDirectionAndSteps();
    void splitsLines_data();
    void splitsLines();
    void roundTrips_data();
    void roundTrips();
    void acceptsVariants_data();
    void acceptsVariants();
    void refuses_data();
    void refuses();
    void writesContestantDetails_data();
    void writesContestantDetails();
};

void TestStartData::writesExampleByteForByte() {
    const std::string text = StartDataFileText(StartDataLines(4, TLLArray{}, 2, 3, 3, 0));
    QCOMPARE(Bytes(text),
             QByteArray("4\r\n0000\r\n0000\r\n0000\r\n0000\r\n(2,2) Startpositie auto\r\n"
                        "3 Startrichting auto\r\n0 Aantal stappen van de auto\r\n"
                        "Dit bestand bevat data van de Telmaris Prijsvraag \"Kronkelrit\"\r\n"
                        "Als je dit bestand aan de redactie toestuurt, vergeet niet de \r\n"
                        "volgende regels in te vullen (indien van toepassing):\r\n"
                        "Naam: \r\nLeeftijd: \r\nKlas: \r\nSchool: \r\n"));
}

void TestStartData::writesColumnsAsLines_data() {
    QTest::addColumn<int>("n");
    for (int n : {4, 7, 10, 25}) {
        QTest::addRow("N=%d", n) << n;
    }
}

// Red cells only in column 1 make line 2 all ones: a line is a column.
void TestStartData::writesColumnsAsLines() {
    QFETCH(int, n);
    TLLArray board{};
    for (int y = 1; y <= n; ++y) {
        board[1][y] = 1;
    }
    const std::vector<std::string> lines = StartDataLines(n, board, 2, 3, 3, 0);
    QCOMPARE(lines.size(), static_cast<std::size_t>(n) + 11);
    QCOMPARE(Bytes(lines[0]), QByteArray::number(n));
    QCOMPARE(Bytes(lines[1]), QByteArray(n, '1'));
    for (int x = 2; x <= n; ++x) {
        QCOMPARE(Bytes(lines[x]), QByteArray(n, '0'));
    }
    for (std::size_t i = 0; i < std::size(Trailer); ++i) {
        QCOMPARE(Bytes(lines[n + 4 + i]), QByteArray(Trailer[i]));
    }
}

void TestStartData::writesCellValuesInPlace() {
    TLLArray board{};
    board[2][3] = 1;
    board[5][1] = 4;
    board[1][5] = 2;
    board[3][4] = 3;
    const std::vector<std::string> lines = StartDataLines(5, board, 2, 3, 3, 0);
    QCOMPARE(Bytes(lines[1]), QByteArray("00002"));
    QCOMPARE(Bytes(lines[2]), QByteArray("00100"));
    QCOMPARE(Bytes(lines[3]), QByteArray("00030"));
    QCOMPARE(Bytes(lines[4]), QByteArray("00000"));
    QCOMPARE(Bytes(lines[5]), QByteArray("40000"));
}

// Leftovers from a larger board lie outside 1..N and must not show.
void TestStartData::writesOnlyCellsInsideBoard() {
    TLLArray board{};
    for (auto& column : board) {
        column.fill(1);
    }
    for (int x = 1; x <= 4; ++x) {
        for (int y = 1; y <= 4; ++y) {
            board[x][y] = 0;
        }
    }
    const std::vector<std::string> lines = StartDataLines(4, board, 2, 3, 3, 0);
    QCOMPARE(lines.size(), std::size_t{15});
    for (int x = 1; x <= 4; ++x) {
        QCOMPARE(Bytes(lines[x]), QByteArray("0000"));
    }
}

void TestStartData::writesStartCellFromBottom_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("initX");
    QTest::addColumn<int>("initY");
    QTest::addColumn<QByteArray>("line");
    QTest::addRow("top row") << 4 << 2 << 1 << QByteArray("(2,4) Startpositie auto");
    QTest::addRow("bottom row") << 4 << 2 << 4 << QByteArray("(2,1) Startpositie auto");
    QTest::addRow("top row N=25") << 25 << 1 << 1 << QByteArray("(1,25) Startpositie auto");
    QTest::addRow("bottom row N=25") << 25 << 25 << 25 << QByteArray("(25,1) Startpositie auto");
    QTest::addRow("above the board") << 4 << 3 << 0 << QByteArray("(3,5) Startpositie auto");
    QTest::addRow("below the board") << 4 << 2 << 9 << QByteArray("(2,-4) Startpositie auto");
    QTest::addRow("far corner") << 4 << 26 << 26 << QByteArray("(26,-21) Startpositie auto");
    QTest::addRow("column 0") << 7 << 0 << 7 << QByteArray("(0,1) Startpositie auto");
}

void TestStartData::writesStartCellFromBottom() {
    QFETCH(int, n);
    QFETCH(int, initX);
    QFETCH(int, initY);
    QFETCH(QByteArray, line);
    const std::vector<std::string> lines = StartDataLines(n, TLLArray{}, initX, initY, 3, 0);
    QCOMPARE(Bytes(lines[n + 1]), line);
}

void TestStartData::writesDirectionAndSteps_data() {
    QTest::addColumn<int>("initO");
    QTest::addColumn<int>("pc");
    QTest::addColumn<QByteArray>("directionLine");
    QTest::addColumn<QByteArray>("stepsLine");
    QTest::addRow("1, none") << 1 << 0 << QByteArray("1 Startrichting auto")
                             << QByteArray("0 Aantal stappen van de auto");
    QTest::addRow("5, some") << 5 << 1234 << QByteArray("5 Startrichting auto")
                             << QByteArray("1234 Aantal stappen van de auto");
    QTest::addRow("most steps") << 2 << INT32_MAX << QByteArray("2 Startrichting auto")
                                << QByteArray("2147483647 Aantal stappen van de auto");
    // A run that never ends claims no number of steps.
    QTest::addRow("never ends")
        << 3 << -1 << QByteArray("3 Startrichting auto")
        << QByteArray("- Aantal stappen van de auto: de auto komt nooit aan de rand");
}

void TestStartData::writesDirectionAndSteps() {
    QFETCH(int, initO);
    QFETCH(int, pc);
    QFETCH(QByteArray, directionLine);
    QFETCH(QByteArray, stepsLine);
    const std::vector<std::string> lines = StartDataLines(
        6, TLLArray{}, 2, 3, initO, pc < 0 ? std::nullopt : std::optional<int32_t>(pc));
    QCOMPARE(Bytes(lines[8]), directionLine);
    QCOMPARE(Bytes(lines[9]), stepsLine);
}

void TestStartData::splitsLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    QTest::addRow("CR LF, final end") << QByteArray("a\r\nb\r\n") << L{"a", "b"};
    QTest::addRow("empty line inside") << QByteArray("a\r\n\r\nb") << L{"a", "", "b"};
    QTest::addRow("CR and LF alone") << QByteArray("a\rb\nc") << L{"a", "b", "c"};
    QTest::addRow("no line end") << QByteArray("a") << L{"a"};
    QTest::addRow("empty text") << QByteArray() << L{};
    QTest::addRow("only CR LF") << QByteArray("\r\n") << L{""};
    QTest::addRow("only CR") << QByteArray("\r") << L{""};
    QTest::addRow("LF then CR is two ends") << QByteArray("\n\r") << L{"", ""};
    QTest::addRow("CR then CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b"};
    QTest::addRow("LF only, final end") << QByteArray("a\n\nb\n") << L{"a", "", "b"};
    QTest::addRow("empty last line") << QByteArray("a\r\n\r\n") << L{"a", ""};
    QTest::addRow("blanks kept") << QByteArray(" a \t\r\n\tb") << L{" a \t", "\tb"};
}

void TestStartData::splitsLines() {
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QList<QByteArray> actual;
    for (const std::string& line : SplitLines(View(text))) {
        actual.append(Bytes(line));
    }
    QCOMPARE(actual, lines);
}

void TestStartData::roundTrips_data() {
    QTest::addColumn<int>("n");
    for (int n = 4; n <= LargeSize; ++n) {
        QTest::addRow("N=%d", n) << n;
    }
}

void TestStartData::roundTrips() {
    QFETCH(int, n);
    std::mt19937 random(static_cast<std::mt19937::result_type>(20240 + n));
    const auto uniform = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    struct Start {
        int32_t x, y;
    };
    std::vector<Start> starts = {{0, 0}, {26, 26}, {0, 26}, {26, 0}, {n + 1, n + 1}};
    for (int i = 0; i < 8; ++i) {
        starts.push_back({uniform(0, 26), uniform(0, 26)});
    }
    for (std::size_t round = 0; round < starts.size(); ++round) {
        // Half the boards use only the two colours the program makes.
        const int32_t maxValue = round % 2 == 0 ? 1 : 4;
        TLLArray board{};
        StartData expected;
        expected.N = n;
        // Cells outside the board get values too: they must come back as 0.
        for (int x = 0; x <= LargeSize + 1; ++x) {
            for (int y = 0; y <= LargeSize + 1; ++y) {
                board[x][y] = uniform(0, maxValue);
                const bool inside = x >= 1 && x <= n && y >= 1 && y <= n;
                expected.Board[x][y] = inside ? board[x][y] : 0;
            }
        }
        expected.InitX = starts[round].x;
        expected.InitY = starts[round].y;
        expected.InitO = uniform(1, 5);
        const int32_t pc = round == 0 ? INT32_MAX : uniform(0, 100000);

        const std::string text = StartDataFileText(
            StartDataLines(n, board, expected.InitX, expected.InitY, expected.InitO, pc));
        const StartDataReadResult r = ReadStartData(text);
        QVERIFY2(r.ok, r.message.c_str());
        QCOMPARE(Bytes(r.message), QByteArray());
        CompareData(r.data, expected);
    }
}

void TestStartData::acceptsVariants_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("initX");
    QTest::addColumn<int>("initY");

    const StartData base = ReadBase();
    const auto row = [&](const char* name, const QByteArray& text) {
        QTest::addRow("%s", name) << text << base.InitX << base.InitY;
    };
    row("as written", Join(BaseLines()));
    row("LF only", Join(BaseLines(), "\n"));
    row("CR only", Join(BaseLines(), "\r"));
    row("mixed line ends", QByteArray("4\n1100\r0010\r\n0000\n0104\r(3,1)\n5 "));
    row("N with leading zero", Join(WithLine(1, "04")));
    row("extra characters after a column", Join(WithLine(2, "1100x 9 ;")));
    row("extra digits after a column", Join(WithLine(5, "010499")));
    row("start cell alone", Join(WithLine(6, "(3,1)")));
    // The first character of the start line is skipped unread.
    row("start cell opened with [", Join(WithLine(6, "[3,1) Startpositie auto")));
    row("start cell opened with x", Join(WithLine(6, "x3,1) Startpositie auto")));
    row("start cell, text after ) unread", Join(WithLine(6, "(3,1)x,y) 9")));
    row("direction with a space only", Join(WithLine(7, "5 ")));
    row("only the lines that are read", Join(FirstLines(7)));
    row("no final line end", Join(FirstLines(7)).chopped(2));
    row("unread lines hold anything",
        Join(FirstLines(7)) + QByteArray("zzz\r\n\0\xff(", 8) + QByteArray(5, '\n'));
    row("exactly the largest size", PaddedTo(static_cast<qsizetype>(MaxStartDataBytes)));

    QTest::addRow("start on top border row") << Join(WithLine(6, "(0,5)")) << 0 << 0;
    QTest::addRow("start in far corner") << Join(WithLine(6, "(26,-21)")) << 26 << 26;
}

void TestStartData::acceptsVariants() {
    QFETCH(QByteArray, text);
    QFETCH(int, initX);
    QFETCH(int, initY);
    StartData expected = ReadBase();
    expected.InitX = initX;
    expected.InitY = initY;
    const StartDataReadResult r = ReadStartData(View(text));
    QVERIFY2(r.ok, r.message.c_str());
    CompareData(r.data, expected);
}

void TestStartData::refuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("messageStart");

    const QByteArray sizeMessage = "Het bestand is groter dan 1 MB.";
    QTest::addRow("one byte too large")
        << PaddedTo(static_cast<qsizetype>(MaxStartDataBytes) + 1) << sizeMessage;
    QTest::addRow("far too large, no line ends")
        << QByteArray(static_cast<qsizetype>(3 * MaxStartDataBytes), 'x') << sizeMessage;

    QTest::addRow("empty") << QByteArray() << QByteArray("Regel 1: ");
    QTest::addRow("only a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("Regel 1: ");
    QTest::addRow("two byte-order marks")
        << "\xEF\xBB\xBF\xEF\xBB\xBF" + Join(BaseLines()) << QByteArray("Regel 1: ");

    const QByteArray notSide = "Regel 1: hier hoort de afmeting van het bord (een getal) te staan.";
    const QByteArray sideRange = "Regel 1: de afmeting moet tussen 4 en 25 liggen.";
    QTest::addRow("N empty line") << Join(WithLine(1, "")) << notSide;
    QTest::addRow("N blanks only") << Join(WithLine(1, " \t")) << notSide;
    QTest::addRow("N not a number") << Join(WithLine(1, "vier")) << notSide;
    QTest::addRow("N followed by text") << Join(WithLine(1, "4x")) << notSide;
    QTest::addRow("N twice") << Join(WithLine(1, "4 4")) << notSide;
    QTest::addRow("N sign only") << Join(WithLine(1, "-")) << notSide;
    QTest::addRow("N 3") << Join(WithLine(1, "3")) << sideRange;
    QTest::addRow("N 26") << Join(WithLine(1, "26")) << sideRange;
    QTest::addRow("N -4") << Join(WithLine(1, "-4")) << notSide;
    // Numbers are plain digits: the save never writes a sign, a blank or a
    // byte-order mark, and the message names the line that holds one.
    QTest::addRow("N with plus sign") << Join(WithLine(1, "+4")) << notSide;
    QTest::addRow("N with a blank before") << Join(WithLine(1, " 4")) << notSide;
    QTest::addRow("N with a blank after") << Join(WithLine(1, "4 ")) << notSide;
    QTest::addRow("N with a tab around") << Join(WithLine(1, "\t4\t")) << notSide;
    // A file saved by an editor as Unicode is refused with that cause named,
    // so that the sender knows what to change.
    const QByteArray byteOrderMark = "Regel 1: het bestand begint met een byte-order mark (BOM), "
                                     "maar hier hoort de afmeting van het bord (een getal) te "
                                     "staan.";
    const QByteArray utf16 = "Regel 1: het bestand is in UTF-16 opgeslagen; het moet gewone tekst "
                             "(ASCII) zijn.";
    const QByteArray utf32 = "Regel 1: het bestand is in UTF-32 opgeslagen; het moet gewone tekst "
                             "(ASCII) zijn.";
    const auto wide = [](const QByteArray& ascii, int width, bool bigEndian) {
        QByteArray out;
        for (const char c : ascii) {
            const QByteArray zeros(width - 1, '\0');
            out += bigEndian ? zeros + c : c + zeros;
        }
        return out;
    };
    QTest::addRow("byte-order mark") << "\xEF\xBB\xBF" + Join(BaseLines()) << byteOrderMark;
    QTest::addRow("byte-order mark, LF only")
        << "\xEF\xBB\xBF" + Join(BaseLines(), "\n") << byteOrderMark;
    QTest::addRow("UTF-16 LE with BOM") << "\xFF\xFE" + wide(Join(BaseLines()), 2, false) << utf16;
    QTest::addRow("UTF-16 BE with BOM") << "\xFE\xFF" + wide(Join(BaseLines()), 2, true) << utf16;
    QTest::addRow("UTF-16 LE without BOM") << wide(Join(BaseLines()), 2, false) << utf16;
    QTest::addRow("UTF-16 BE without BOM") << wide(Join(BaseLines()), 2, true) << utf16;
    QTest::addRow("UTF-16 LE, only the size") << wide("4", 2, false) << utf16;
    QTest::addRow("UTF-32 LE with BOM")
        << QByteArray("\xFF\xFE\0\0", 4) + wide(Join(BaseLines()), 4, false) << utf32;
    QTest::addRow("UTF-32 BE without BOM") << wide(Join(BaseLines()), 4, true) << utf32;
    QTest::addRow("NUL after the size") << QByteArray("4\0\r\n", 4) << notSide;
    QTest::addRow("N 99999999999") << Join(WithLine(1, "99999999999")) << sideRange;
    // 2^32 + 4 would read as 4 if it wrapped.
    QTest::addRow("N 4294967300") << Join(WithLine(1, "4294967300")) << sideRange;
    // 2^64 + 4 would read as 4 if 64-bit arithmetic wrapped.
    QTest::addRow("N 2^64 + 4") << Join(WithLine(1, "18446744073709551620")) << sideRange;
    QTest::addRow("N with 40 digits") << Join(WithLine(1, std::string(40, '9'))) << sideRange;

    QTest::addRow("column short") << Join(WithLine(3, "001"))
                                  << QByteArray("Regel 3: een kolom van het bord moet 4 cijfers");
    QTest::addRow("column empty") << Join(WithLine(5, "")) << QByteArray("Regel 5: ");
    QTest::addRow("digit 5") << Join(WithLine(4, "0050"))
                             << QByteArray("Regel 4: teken 3 is geen cijfer van 0 tot en met 4.");
    QTest::addRow("letter x") << Join(WithLine(2, "x000"))
                              << QByteArray("Regel 2: teken 1 is geen cijfer van 0 tot en met 4.");
    QTest::addRow("blank before column")
        << Join(WithLine(2, " 1100")) << QByteArray("Regel 2: teken 1 ");
    QTest::addRow("minus in column")
        << Join(WithLine(5, "010-")) << QByteArray("Regel 5: teken 4 ");
    QTest::addRow("column line missing") << Join(FirstLines(3)) << QByteArray("Regel 4: ");
    QTest::addRow("N 7, digit 5 in a column")
        << QByteArray("7\r\n0000000\r\n0000500\r\n")
        << QByteArray("Regel 3: teken 5 is geen cijfer van 0 tot en met 4.");
    QTest::addRow("N 7, column short")
        << QByteArray("7\r\n0000000\r\n000000\r\n")
        << QByteArray(
               "Regel 3: een kolom van het bord moet 7 cijfers hebben, elk van 0 tot en met 4.");
    QTest::addRow("CR only, bad digit on line 4")
        << QByteArray("4\r1100\r0010\r00x0\r0104\r(3,1)\r5\r") << QByteArray("Regel 4: teken 3 ");
    QTest::addRow("LF then CR leaves line 2 empty")
        << QByteArray("4\n\r1100\r\n0010\r0000\r0104\r(3,1)\r5\r") << QByteArray("Regel 2: ");

    const QByteArray notStart =
        "Regel 6: hier hoort de startpositie van de auto te staan, zoals (2,2).";
    const QByteArray startRange =
        "Regel 6: de startpositie van de auto ligt te ver buiten het bord.";
    QTest::addRow("start line missing") << Join(FirstLines(5)) << QByteArray("Regel 6: ");
    QTest::addRow("start line empty") << Join(WithLine(6, "")) << notStart;
    QTest::addRow("start without (") << Join(WithLine(6, "3,1) Startpositie auto")) << notStart;
    QTest::addRow("start without )") << Join(WithLine(6, "(3,1 Startpositie auto")) << notStart;
    QTest::addRow("start without ,") << Join(WithLine(6, "(3 1) Startpositie auto")) << notStart;
    QTest::addRow("start with ;") << Join(WithLine(6, "(3;1) Startpositie auto")) << notStart;
    QTest::addRow("start X not a number") << Join(WithLine(6, "(a,1)")) << notStart;
    QTest::addRow("start row not a number") << Join(WithLine(6, "(3,b)")) << notStart;
    QTest::addRow("start X empty") << Join(WithLine(6, "(,1)")) << notStart;
    QTest::addRow("start row empty") << Join(WithLine(6, "(3,)")) << notStart;
    QTest::addRow("start with three numbers") << Join(WithLine(6, "(3,1,2)")) << notStart;
    QTest::addRow("start with ) before ,") << Join(WithLine(6, "(3)1,2")) << notStart;
    QTest::addRow("start with a blank before X") << Join(WithLine(6, "( 3,1)")) << notStart;
    QTest::addRow("start with a blank after X") << Join(WithLine(6, "(3 ,1)")) << notStart;
    QTest::addRow("start with a blank in the row") << Join(WithLine(6, "(3, 1)")) << notStart;
    QTest::addRow("start with blanks before (")
        << Join(WithLine(6, " (3,1) Startpositie auto")) << notStart;
    QTest::addRow("start X with plus sign") << Join(WithLine(6, "(+3,1)")) << notStart;
    QTest::addRow("start X with minus zero") << Join(WithLine(6, "(-0,4)")) << notStart;
    QTest::addRow("start row with plus sign") << Join(WithLine(6, "(3,+1)")) << notStart;
    QTest::addRow("start row minus only") << Join(WithLine(6, "(3,-)")) << notStart;
    QTest::addRow("start X 27") << Join(WithLine(6, "(27,1)")) << startRange;
    QTest::addRow("start X -1") << Join(WithLine(6, "(-1,1)")) << notStart;
    QTest::addRow("start row -30") << Join(WithLine(6, "(1,-30)")) << startRange;
    QTest::addRow("start row -22, y 27") << Join(WithLine(6, "(1,-22)")) << startRange;
    QTest::addRow("start row 6, y -1") << Join(WithLine(6, "(1,6)")) << startRange;
    QTest::addRow("start X huge") << Join(WithLine(6, "(99999999999,1)")) << startRange;
    QTest::addRow("start row huge") << Join(WithLine(6, "(1,99999999999)")) << startRange;
    // 2^32 + 2 and 2^32 + 4 would land on the board if they wrapped.
    QTest::addRow("start X wraps to 2") << Join(WithLine(6, "(4294967298,1)")) << startRange;
    QTest::addRow("start row wraps to 4") << Join(WithLine(6, "(1,4294967300)")) << startRange;
    QTest::addRow("start X 2^64 + 2")
        << Join(WithLine(6, "(18446744073709551618,1)")) << startRange;
    QTest::addRow("start row lowest 32-bit") << Join(WithLine(6, "(1,-2147483648)")) << startRange;
    QTest::addRow("start row highest 32-bit") << Join(WithLine(6, "(1,2147483647)")) << startRange;
    // With N = 25 the row from the bottom overflows 32 bits if done carelessly.
    QTest::addRow("N 25, start row lowest 32-bit")
        << Join(StartDataLines(25, TLLArray{}, 1, 1, 1, 0)).replace("(1,25)", "(1,-2147483648)")
        << QByteArray("Regel 27: de startpositie van de auto ligt te ver buiten het bord.");

    const QByteArray direction = "Regel 7: de startrichting moet 1, 2, 3, 4 of 5 zijn.";
    const QByteArray noSpace = "Regel 7: na de startrichting hoort een spatie te staan, zoals in "
                               "\"3 Startrichting auto\".";
    QTest::addRow("direction line missing") << Join(FirstLines(6)) << QByteArray("Regel 7: ");
    QTest::addRow("direction empty") << Join(WithLine(7, "")) << noSpace;
    QTest::addRow("direction 0") << Join(WithLine(7, "0 Startrichting auto")) << direction;
    QTest::addRow("direction 6") << Join(WithLine(7, "6 Startrichting auto")) << direction;
    QTest::addRow("direction -3") << Join(WithLine(7, "-3 Startrichting auto")) << direction;
    QTest::addRow("direction +3") << Join(WithLine(7, "+3 Startrichting auto")) << direction;
    QTest::addRow("blank before direction")
        << Join(WithLine(7, " 3 Startrichting auto")) << direction;
    QTest::addRow("tab after direction") << Join(WithLine(7, "3\tStartrichting auto")) << direction;
    QTest::addRow("direction alone") << Join(WithLine(7, "5")) << noSpace;
    QTest::addRow("direction, no space before the end") << Join(FirstLines(6)) + "3" << noSpace;
    QTest::addRow("direction x") << Join(WithLine(7, "x Startrichting auto")) << direction;
    QTest::addRow("direction without space")
        << Join(WithLine(7, "3Startrichting auto")) << direction;
    QTest::addRow("direction 35") << Join(WithLine(7, "35 Startrichting auto")) << direction;
    QTest::addRow("direction huge") << Join(WithLine(7, "99999999999 ")) << direction;
    QTest::addRow("direction wraps to 3") << Join(WithLine(7, "4294967299 ")) << direction;
    QTest::addRow("direction 2^64 + 3")
        << Join(WithLine(7, "18446744073709551619 Startrichting auto")) << direction;
    QTest::addRow("N 7, direction line missing")
        << Join(Head(StartDataLines(7, TLLArray{}, 2, 3, 3, 0), 9)) << QByteArray("Regel 10: ");
}

void TestStartData::refuses() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, messageStart);
    const StartDataReadResult r = ReadStartData(View(text));
    QCOMPARE(r.ok, false);
    const QByteArray message = Bytes(r.message);
    QVERIFY2(message.startsWith(messageStart), message.constData());
    // Nothing half-read may leak out of a refused file.
    CompareData(r.data, StartData{});
}

void TestStartData::writesContestantDetails_data() {
    QTest::addColumn<QByteArray>("naam");
    QTest::addColumn<QByteArray>("school");
    QTest::addColumn<QByteArray>("naamLine");
    QTest::addColumn<QByteArray>("schoolLine");
    QTest::addRow("nothing") << QByteArray() << QByteArray() << QByteArray("Naam: ")
                             << QByteArray("School: ");
    QTest::addRow("UTF-8 as given")
        << QByteArray("Chlo\xC3\xAB Smit") << QByteArray("Lyceum Oost")
        << QByteArray("Naam: Chlo\xC3\xAB Smit") << QByteArray("School: Lyceum Oost");
    // A name cannot add a line, nor a label of its own.
    QTest::addRow("line ends and tabs")
        << QByteArray("Jan\r\nLeeftijd: 99") << QByteArray("\tDe\x7FSchool\n")
        << QByteArray("Naam: Jan  Leeftijd: 99") << QByteArray("School: De School");
    QTest::addRow("blanks only") << QByteArray("   ") << QByteArray(" x ") << QByteArray("Naam: ")
                                 << QByteArray("School: x");
    QByteArray e300;
    for (int i = 0; i < 300; ++i)
        e300 += "\xC3\xA9";
    // 400 bytes are 200 whole characters of two bytes.
    QTest::addRow("cut at whole characters")
        << e300 << QByteArray("a") + e300 << QByteArray("Naam: ") + e300.left(400)
        << QByteArray("School: a") + e300.left(398);
}

// The trailer lines carry what the contestant filled in, one line each, and
// the file still loads exactly as it would without them.
void TestStartData::writesContestantDetails() {
    QFETCH(QByteArray, naam);
    QFETCH(QByteArray, school);
    QFETCH(QByteArray, naamLine);
    QFETCH(QByteArray, schoolLine);
    TLLArray board{};
    board[2][3] = 1;
    const std::vector<std::string> plain = StartDataLines(5, board, 2, 2, 4, 31);
    std::vector<std::string> lines = plain;
    FillContestantLines(lines, {naam.toStdString(), "12", "2b", school.toStdString()});
    QCOMPARE(lines.size(), plain.size());
    QCOMPARE(std::vector<std::string>(lines.begin(), lines.end() - 4),
             std::vector<std::string>(plain.begin(), plain.end() - 4));
    QCOMPARE(QByteArray::fromStdString(lines[lines.size() - 4]), naamLine);
    QCOMPARE(lines[lines.size() - 3], std::string("Leeftijd: 12"));
    QCOMPARE(lines[lines.size() - 2], std::string("Klas: 2b"));
    QCOMPARE(QByteArray::fromStdString(lines.back()), schoolLine);
    const std::string text = StartDataFileText(lines);
    QCOMPARE(SplitLines(text).size(), plain.size());
    const StartDataReadResult withDetails = ReadStartData(text);
    const StartDataReadResult without = ReadStartData(StartDataFileText(plain));
    QVERIFY2(withDetails.ok, withDetails.message.c_str());
    QVERIFY(withDetails.data == without.data);
}

QTEST_APPLESS_MAIN(TestStartData)
#include "test_startdata.moc"
