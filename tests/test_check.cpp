// `telmaris check` as the jury runs it: the built program on the fixture
// entries in tests/entries, its exit statuses, CSV quoting, and files that
// must neither hang nor crash it.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "bytefiles.h"
#include "rawcommand.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Run = CommandRun;

// Runs build/telmaris with the arguments in `folder`; a run that does not end
// within 20 s counts as hanging and fails the test.
// As root every file is readable, so then it runs as the user nobody to meet
// a permission that is refused.
Run RunTelmaris(const QStringList& arguments, const QString& folder,
                bool withoutPrivileges = false) {
    return RunTelmaris(
        arguments,
        RunSetup{.folder = folder, .timeoutMs = 20000, .withoutPrivileges = withoutPrivileges});
}

// The folder that holds entries/.
QString TestsFolder() {
    return QStringLiteral(TELMARIS_TESTS_DIR);
}

// The CSV's first row: the file's columns, then the contestant's, the place,
// the copy and the remark.
const QByteArray CsvHeader = "bestand,N,start,richting,claim,lengte,oordeel,naam,leeftijd,klas,"
                             "school,plaats,\"kopie van\",opmerking,e-mail\r\n";

QString Entry(const char* name) {
    return TestsFolder() + QStringLiteral("/entries/") + QLatin1String(name);
}

QByteArray EntryBytes(const char* name) {
    return ReadBytes(QFile::encodeName(Entry(name)));
}

// A start-data file as lines: side, columns, start cell, direction, claim,
// trailer. Written apart from the program, for the copies test.
struct BoardFile {
    int N = 0;
    QList<QByteArray> columns; // columns[x - 1][y - 1], y from the top
    int x = 0;
    int y = 0; // from the top
    int o = 0;
    QList<QByteArray> rest; // claim and trailer lines

    static BoardFile Parse(const QByteArray& text) {
        const QList<QByteArray> lines = text.split('\n');
        BoardFile b;
        b.N = lines[0].trimmed().toInt();
        for (int k = 1; k <= b.N; ++k)
            b.columns << lines[k].trimmed();
        const QByteArray start = lines[b.N + 1];
        const int comma = start.indexOf(',');
        b.x = start.mid(1, comma - 1).toInt();
        b.y = b.N + 1 - start.mid(comma + 1, start.indexOf(')') - comma - 1).toInt();
        b.o = lines[b.N + 2].left(1).toInt();
        for (int k = b.N + 3; k < lines.size(); ++k)
            b.rest << lines[k].trimmed();
        return b;
    }

    QByteArray text() const {
        QByteArray out = QByteArray::number(N) + "\r\n";
        for (const QByteArray& c : columns)
            out += c + "\r\n";
        out += "(" + QByteArray::number(x) + "," + QByteArray::number(N + 1 - y) +
               ") Startpositie auto\r\n" + QByteArray::number(o) + " Startrichting auto\r\n";
        for (const QByteArray& line : rest)
            out += line + "\r\n";
        return out;
    }

    char& cell(int cx, int cy) { return columns[cx - 1][cy - 1]; }

    // A quarter turn to the right of board, start cell and direction.
    BoardFile turned() const {
        BoardFile t = *this;
        for (int cx = 1; cx <= N; ++cx)
            for (int cy = 1; cy <= N; ++cy)
                t.columns[N - cy][cx - 1] = columns[cx - 1][cy - 1];
        t.x = N + 1 - y;
        t.y = x;
        t.o = o % 4 + 1;
        return t;
    }

    // Left and right exchanged, with purple (0) and red (1) exchanged too.
    BoardFile mirrored() const {
        BoardFile m = *this;
        for (int cx = 1; cx <= N; ++cx)
            for (int cy = 1; cy <= N; ++cy) {
                const char c = columns[cx - 1][cy - 1];
                m.columns[N - cx][cy - 1] = c == '0' ? '1' : c == '1' ? '0' : c;
            }
        m.x = N + 1 - x;
        m.o = o == 1 ? 3 : o == 3 ? 1 : o;
        return m;
    }

    // The cells the car reads, by a plain Langton's ant: purple turns right.
    QList<QPair<int, int>> readCells() const {
        QList<QByteArray> board = columns;
        int cx = x, cy = y, heading = o;
        QList<QPair<int, int>> read;
        for (;;) {
            if (!read.contains(qMakePair(cx, cy)))
                read << qMakePair(cx, cy);
            const char v = board[cx - 1][cy - 1];
            heading = v == '0' ? heading % 4 + 1 : (heading + 2) % 4 + 1;
            const int nx = cx + (heading == 1 ? -1 : heading == 3 ? 1 : 0);
            const int ny = cy + (heading == 2 ? -1 : heading == 4 ? 1 : 0);
            if (nx < 1 || nx > N || ny < 1 || ny > N)
                return read;
            board[cx - 1][cy - 1] = v == '0' ? '1' : '0';
            cx = nx;
            cy = ny;
        }
    }
};

} // namespace

class TestCheck : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void ranksFixtureFolder();
    void exitStatus_data();
    void exitStatus();
    void quotesCsv();
    void guardsNamesAndClaims();
    void guardsFormulaBehindBlank_data();
    void guardsFormulaBehindBlank();
    void refusesHostileFiles();
    void refusesHostileArguments_data();
    void refusesHostileArguments();
    void readsTheFileNamed();
    void refusesAnOutputThatIsAnInput_data();
    void refusesAnOutputThatIsAnInput();
    void escapesNamesInMessages_data();
    void escapesNamesInMessages();
    void namesTheCauseOfUnicodeFiles();
    void undoesWhatEditorsDid_data();
    void undoesWhatEditorsDid();
    void saysWhatAFileThatIsNoTextIs_data();
    void saysWhatAFileThatIsNoTextIs();
    void namesContestants();
    void findsCopiesOfARecord();
    void readsStandardInput_data();
    void readsStandardInput();
    void judgesNeverEndingRunAtOnce();
};

void TestCheck::ranksFixtureFolder() {
    const Run r = RunTelmaris({"check", "entries"}, TestsFolder());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QByteArray());
    // The first three hold one board: the second and third are its copies.
    QCOMPARE(
        r.out,
        QByteArray("plaats  naam  bestand                  N  start  richting  claim  lengte  "
                   "kopie van              oordeel\n"
                   "     1  –     entries/even-lang.txt    4  (2,2)         3     19      19  "
                   "                       ok\n"
                   "     1  –     entries/ok-start.txt     4  (2,2)         3     19      19  "
                   "entries/even-lang.txt  ok\n"
                   "     1  –     entries/te-hoog.txt      4  (2,2)         3     20      19  "
                   "entries/even-lang.txt  claim te hoog\n"
                   "     1  –     entries/rand-start.txt   5  (0,3)         2     10      10  "
                   "                       ok\n"
                   "     2  –     entries/geen-claim.txt   5  (2,4)         1      –       2  "
                   "                       geen claim\n"
                   "     1  –     entries/te-laag.txt      6  (1,6)         4     12      43  "
                   "                       claim te laag\n"
                   "     1  –     entries/groot.txt       10  (5,5)         2     40      40  "
                   "                       ok\n"
                   "     –  –     entries/afmeting-3.txt   –  –             –      –       –  "
                   "                       geweigerd: Regel 1: de afmeting moet tussen 4 en 25 "
                   "liggen.\n"
                   "     –  –     entries/kort.txt         –  –             –      –       –  "
                   "                       geweigerd: Regel 4: deze regel ontbreekt; hier hoort "
                   "kolom 3 van het bord te staan.\n"
                   "     –  –     entries/richting-7.txt   –  –             –      –       –  "
                   "                       geweigerd: Regel 7: de startrichting moet 1, 2, 3, 4 "
                   "of 5 zijn.\n"
                   "     –  –     entries/teken.txt        –  –             –      –       –  "
                   "                       geweigerd: Regel 3: teken 3 is geen cijfer van 0 tot "
                   "en met 4.\n"));
}

void TestCheck::exitStatus_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    const QString ok = Entry("ok-start.txt");
    QTest::addRow("all read") << QStringList{"check", ok, Entry("te-hoog.txt"),
                                             Entry("geen-claim.txt")}
                              << 0 << QByteArray("claim te hoog") << QByteArray();
    QTest::addRow("one refused") << QStringList{"check", ok, Entry("kort.txt")} << 1
                                 << QByteArray("geweigerd: Regel 4") << QByteArray();
    QTest::addRow("help") << QStringList{"check", "--help"} << 0
                          << QByteArray(
                                 "Gebruik: telmaris check [--csv] [--html PAGINA] [--zonder-namen]")
                          << QByteArray();
    QTest::addRow("short help") << QStringList{"check", "-h"} << 0 << QByteArray("Afsluitstatus")
                                << QByteArray();
    QTest::addRow("no names") << QStringList{"check"} << 2 << QByteArray()
                              << QByteArray("geef een of meer bestanden of mappen op.");
    QTest::addRow("only csv") << QStringList{"check", "--csv"} << 2 << QByteArray()
                              << QByteArray("geef een of meer bestanden of mappen op.");
    QTest::addRow("unknown option")
        << QStringList{"check", "--snel", ok} << 2 << QByteArray()
        << QByteArray("telmaris check: onbekende optie '--snel'.\nZie 'telmaris check --help'.\n");
    QTest::addRow("unknown short option") << QStringList{"check", "-x", ok} << 2 << QByteArray()
                                          << QByteArray("onbekende optie '-x'.");
    QTest::addRow("value for a flag")
        << QStringList{"check", "--csv=ja", ok} << 2 << QByteArray()
        << QByteArray("--csv, --ruim, --zonder-namen en --help nemen geen waarde.");
    QTest::addRow("csv and page on stdout")
        << QStringList{"check", "--csv", "--html", "-", ok} << 2 << QByteArray()
        << QByteArray("kies --csv of --html -, niet allebei op de standaarduitvoer.");
    QTest::addRow("page without a name") << QStringList{"check", ok, "--html"} << 2 << QByteArray()
                                         << QByteArray("--html vraagt een bestandsnaam");
    QTest::addRow("page on stdout") << QStringList{"check", "--html", "-", ok} << 0
                                    << QByteArray("<!DOCTYPE html>") << QByteArray();
    QTest::addRow("page onto a folder")
        << QStringList{"check", "--html", "leeg", ok} << 2 << QByteArray()
        << QByteArray("kan 'leeg' niet schrijven: dit is geen gewoon bestand maar een map");
    QTest::addRow("empty folder") << QStringList{"check", "leeg"} << 0
                                  << QByteArray("bestand  N  start")
                                  << QByteArray("telmaris check: geen bestanden gevonden.\n");
    QTest::addRow("missing file") << QStringList{"check", ok, Entry("bestaat-niet.txt")} << 2
                                  << QByteArray() << QByteArray("bestaat-niet.txt' bestaat niet.");
    QTest::addRow("name after --") << QStringList{"check", "--", "--csv"} << 2 << QByteArray()
                                   << QByteArray("'--csv' bestaat niet.");
}

void TestCheck::exitStatus() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    // Git keeps no empty folder, so that row runs in a scratch folder.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("leeg")));
    const Run r = RunTelmaris(
        arguments, arguments.contains(QStringLiteral("leeg")) ? dir.path() : TestsFolder());
    QCOMPARE(r.exitCode, exitCode);
    if (out.isEmpty()) {
        QCOMPARE(r.out, QByteArray());
    } else {
        QVERIFY2(r.out.contains(out), r.out.constData());
    }
    if (err.isEmpty()) {
        QCOMPARE(r.err, QByteArray());
    } else {
        QVERIFY2(r.err.contains(err), r.err.constData());
    }
}

// A name with a comma, a double quote, blanks and non-ASCII letters comes out
// of the CSV as it went in.
void TestCheck::quotesCsv() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QStringLiteral("Één, \"Kees\" de Vries.txt");
    QVERIFY(QFile::copy(Entry("ok-start.txt"), dir.filePath(name)));
    QVERIFY(QFile::copy(Entry("kort.txt"), dir.filePath(QStringLiteral("kort.txt"))));
    const Run r = RunTelmaris({"check", "--csv", "."}, dir.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(
        r.out,
        CsvHeader +
            QByteArray("\"./Één, \"\"Kees\"\" de Vries.txt\",4,\"(2,2)\",3,19,19,ok,,,,,1,,,\r\n"
                       "./kort.txt,,,,,,\"geweigerd: Regel 4: deze regel ontbreekt; hier "
                       "hoort kolom 3 van het bord te staan.\",,,,,,,,\r\n"));
}

// Names a spreadsheet would run as a formula, names that are no UTF-8 and a
// claim of 10 000 digits: every row stays valid UTF-8, nothing runs, and the
// table stays narrow. The claim rule is the man page's: a whole number at the
// start of line N + 4, followed by the line's end, a space or a tab.
void TestCheck::guardsNamesAndClaims() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile ok(Entry("ok-start.txt"));
    QVERIFY(ok.open(QIODevice::ReadOnly));
    const QByteArray bytes = ok.readAll();
    const QByteArray folder = QFile::encodeName(dir.path());
    // Written byte for byte: a QString would turn the bad bytes into U+FFFD.
    const auto put = [&](const QByteArray& name, const QByteArray& claimLine) {
        const QByteArray text =
            QByteArray(bytes).replace("19 Aantal stappen van de auto", claimLine);
        const int fd = open(folder + "/" + name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(write(fd, text.constData(), std::size_t(text.size())), ssize_t(text.size()));
        close(fd);
    };
    put("=1+1.txt", "19 Aantal stappen van de auto");
    put("+31.txt", "19");
    put("-x.txt", "21Aantal stappen van de auto");
    put("@a.txt", "9999\t Aantal stappen van de auto");
    put("fout\xFF\xC3.txt", QByteArray(10000, '9') + " Aantal stappen van de auto");

    const Run csv = RunTelmaris({"check", "--csv", "--", "=1+1.txt", "+31.txt", "-x.txt", "@a.txt"},
                                dir.path());
    QCOMPARE(csv.exitCode, 0);
    // One board under four names: the first is copied by the others, and a
    // name in "kopie van" is guarded as in "bestand".
    QCOMPARE(csv.out,
             CsvHeader +
                 QByteArray("'+31.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,,,\r\n"
                            "'-x.txt,4,\"(2,2)\",3,,19,\"geen claim\",,,,,1,'+31.txt,,\r\n"
                            "'=1+1.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,'+31.txt,,\r\n"
                            "'@a.txt,4,\"(2,2)\",3,9999,19,\"claim te hoog\",,,,,1,'+31.txt,"
                            ",\r\n"));

    const Run bad = RunTelmaris({"check", "--csv", "."}, dir.path());
    QCOMPARE(bad.exitCode, 0);
    QVERIFY2(bad.out.contains("\r\n./fout\\xFF\\xC3.txt,4,\"(2,2)\",3," + QByteArray(10000, '9') +
                              ",19,\"claim te hoog\",,,,,1,./+31.txt,,\r\n"),
             bad.out.left(400).constData());
    QVERIFY(QString::fromUtf8(bad.out).toUtf8() == bad.out);

    const Run table = RunTelmaris({"check", "."}, dir.path());
    QCOMPARE(table.exitCode, 0);
    QCOMPARE(
        table.out,
        QByteArray("plaats  naam  bestand             N  start  richting         claim  lengte  "
                   "kopie van  oordeel\n"
                   "     1  –     ./+31.txt           4  (2,2)         3            19      19  "
                   "           ok\n"
                   "     1  –     ./-x.txt            4  (2,2)         3             –      19  "
                   "./+31.txt  geen claim\n"
                   "     1  –     ./=1+1.txt          4  (2,2)         3            19      19  "
                   "./+31.txt  ok\n"
                   "     1  –     ./@a.txt            4  (2,2)         3          9999      19  "
                   "./+31.txt  claim te hoog\n"
                   "     1  –     ./fout\\xFF\\xC3.txt  4  (2,2)         3  99999999999…      19  "
                   "./+31.txt  claim te hoog\n"));
}

void TestCheck::guardsFormulaBehindBlank_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("cell");
    // Control characters are shown escaped, so no blank is left to lead a
    // formula; "=" behind the escape stays text.
    QTest::addRow("carriage return") << QByteArray("\r=1.txt") << QByteArray("\\x0D=1.txt");
    QTest::addRow("tab") << QByteArray("\t=1.txt") << QByteArray("\\x09=1.txt");
    QTest::addRow("formula") << QByteArray("=1.txt") << QByteArray("'=1.txt");
}

// Some spreadsheets pass over a leading carriage return or tab and run the rest
// as a formula, so such a name must never reach the cell as it stands.
void TestCheck::guardsFormulaBehindBlank() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, cell);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(Entry("ok-start.txt"), dir.filePath(QFile::decodeName(name))));
    const Run r = RunTelmaris({"check", "--csv", "--", QFile::decodeName(name)}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, CsvHeader + cell + ",4,\"(2,2)\",3,19,19,ok,,,,,1,,,\r\n");
}

// Inside a folder: a FIFO, a symbolic link loop, a link to nothing and a sparse
// 1 GiB file each become a refused row; a subfolder is left out, and said so.
void TestCheck::refusesHostileFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(mkfifo(folder + "/fifo", 0600), 0);
    QCOMPARE(symlink("lus-b", folder + "/lus-a"), 0);
    QCOMPARE(symlink("lus-a", folder + "/lus-b"), 0);
    QCOMPARE(symlink("nergens", folder + "/leeg-link"), 0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("submap")));
    QFile huge(dir.filePath(QStringLiteral("groot.txt")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(qint64{1} << 30));
    huge.close();
    QVERIFY(QFile::copy(Entry("ok-start.txt"), dir.filePath(QStringLiteral("ok.txt"))));

    const Run r = RunTelmaris({"check", "--csv", "."}, dir.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QByteArray("telmaris check: 1 submap in '.' overgeslagen; geef die apart op "
                               "om ze mee te nemen.\n"));
    QCOMPARE(
        r.out,
        CsvHeader +
            QByteArray("./ok.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,,,\r\n"
                       "./fifo,,,,,,\"geweigerd: dit is geen gewoon bestand maar een pijp "
                       "(FIFO).\",,,,,,,,\r\n"
                       "./groot.txt,,,,,,\"geweigerd: Het bestand is groter dan 1 MB.\",,,,,,,,\r\n"
                       "./leeg-link,,,,,,\"geweigerd: het bestand kan niet worden geopend: de "
                       "symbolische koppeling wijst naar iets dat niet bestaat.\",,,,,,,,\r\n"
                       "./lus-a,,,,,,\"geweigerd: het bestand kan niet worden geopend: te veel "
                       "symbolische koppelingen achter elkaar (een kringverwijzing?).\",,,,,,,,\r\n"
                       "./lus-b,,,,,,\"geweigerd: het bestand kan niet worden geopend: te veel "
                       "symbolische koppelingen achter elkaar (een kringverwijzing?).\",,,,,,,"
                       ",\r\n"));
}

void TestCheck::refusesHostileArguments_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("verdict");
    QTest::addRow("FIFO") << "fifo"
                          << QByteArray("geweigerd: dit is geen gewoon bestand maar een pijp");
    QTest::addRow("link loop") << "loop" << QByteArray("(een kringverwijzing?).");
    QTest::addRow("device") << "device" << QByteArray("maar een apparaat.");
    QTest::addRow("unreadable file")
        << "unreadable file"
        << QByteArray("geweigerd: het bestand kan niet worden geopend: geen toestemming.");
    QTest::addRow("unreadable folder")
        << "unreadable folder"
        << QByteArray("geweigerd: de map kan niet worden gelezen: geen toestemming.");
}

// The same things named on the command line, where reading a FIFO or a
// device without care would wait forever.
void TestCheck::refusesHostileArguments() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, verdict);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("x")));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(path, 0600), 0);
    } else if (kind == QLatin1String("loop")) {
        QCOMPARE(symlink(path.constData(), path), 0);
    } else if (kind == QLatin1String("device")) {
        QCOMPARE(symlink("/dev/zero", path), 0);
    } else if (kind == QLatin1String("unreadable file")) {
        QVERIFY(QFile::copy(Entry("ok-start.txt"), QFile::decodeName(path)));
        QCOMPARE(chmod(path, 0), 0);
    } else {
        QCOMPARE(mkdir(path, 0), 0);
    }
    // Others may enter the scratch folder, so only the permission of x counts.
    QCOMPARE(chmod(QFile::encodeName(dir.path()), 0755), 0);
    const bool unreadable = kind.startsWith(QLatin1String("unreadable"));
    if (unreadable && geteuid() == 0 &&
        RunTelmaris({"--version"}, dir.path(), true).exitCode != 0) {
        chmod(path, 0700);
        QSKIP("the user nobody cannot reach the built program from here");
    }
    const Run r = RunTelmaris({"check", QFile::decodeName(path)}, dir.path(), unreadable);
    if (unreadable) {
        chmod(path, 0700); // so that the scratch folder can be removed
    }
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(verdict), r.out.constData());
}

// A name is its bytes: a name that is no UTF-8 is read, shown and written as
// given, never as the U+FFFD name a lossy decoding would make of it. A
// backslash in a name is shown doubled, so that the byte 0xFF (shown \xFF) and
// the four characters \xFF never look the same.
void TestCheck::readsTheFileNamed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    // Three names that a lossy reading would confuse, each a different size.
    QVERIFY(WriteBytes(folder + "/a\xFF.txt", EntryBytes("ok-start.txt")));
    QVERIFY(WriteBytes(folder + "/a\xEF\xBF\xBD.txt", EntryBytes("groot.txt")));
    QVERIFY(WriteBytes(folder + "/a\\xFF.txt", EntryBytes("rand-start.txt")));

    const RawRun one = RunRaw({"check", "a\xFF.txt"}, dir.path());
    QCOMPARE(one.err, QByteArray());
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(one.out,
             QByteArray("plaats  naam  bestand    N  start  richting  claim  lengte  oordeel\n"
                        "     1  –     a\\xFF.txt  4  (2,2)         3     19      19  ok\n"));

    const RawRun all = RunRaw({"check", "--csv", "."}, dir.path());
    QCOMPARE(all.exitCode, 0);
    QCOMPARE(all.out,
             CsvHeader + QByteArray("./a\\xFF.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,,,\r\n"
                                    "./a\\\\xFF.txt,5,\"(0,3)\",2,10,10,ok,,,,,1,,,\r\n"
                                    "./a\xEF\xBF\xBD.txt,10,\"(5,5)\",2,40,40,ok,,,,,1,,,\r\n"));

    // The page goes to the name given, and shows the name read.
    const RawRun page = RunRaw({"check", "--html", "uitslag\xFE.html", "a\xFF.txt"}, dir.path());
    QCOMPARE(page.err, QByteArray());
    QCOMPARE(page.exitCode, 0);
    QCOMPARE(NamesIn(folder), (QList<QByteArray>{"a\\xFF.txt", "a\xEF\xBF\xBD.txt", "a\xFF.txt",
                                                 "uitslag\xFE.html"}));
    QVERIFY(ReadBytes(folder + "/uitslag\xFE.html").contains("<th scope=\"row\">a\\xFF.txt</th>"));

    // A name that is not there is named as typed.
    const RawRun missing = RunRaw({"check", "a\xFE.txt"}, dir.path());
    QCOMPARE(missing.exitCode, 2);
    QCOMPARE(missing.err, QByteArray("telmaris check: 'a\\xFE.txt' bestaat niet.\n"
                                     "Zie 'telmaris check --help'.\n"));
}

void TestCheck::refusesAnOutputThatIsAnInput_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::addRow("same name") << QList<QByteArray>{"--html", "f.txt", "f.txt"}
                               << QByteArray("'f.txt' is ook een invoerbestand; kies een andere "
                                             "naam voor de uitvoer.");
    QTest::addRow("another path")
        << QList<QByteArray>{"g.txt", "--html", "./f.txt", "f.txt"}
        << QByteArray("'./f.txt' is hetzelfde bestand als de invoer 'f.txt'; kies een andere "
                      "naam voor de uitvoer.");
    QTest::addRow("symbolic link") << QList<QByteArray>{"--html", "link.txt", "f.txt"}
                                   << QByteArray("'link.txt' is hetzelfde bestand als de invoer "
                                                 "'f.txt'; kies een andere naam voor de uitvoer.");
    QTest::addRow("hard link") << QList<QByteArray>{"--html=hard.txt", "f.txt"}
                               << QByteArray("'hard.txt' is hetzelfde bestand als de invoer "
                                             "'f.txt'; kies een andere naam voor de uitvoer.");
    QTest::addRow("in a folder given")
        << QList<QByteArray>{"--html", "map/uitslag.html", "map"}
        << QByteArray("'map/uitslag.html' is ook een invoerbestand; kies een andere naam voor "
                      "de uitvoer.");
    QTest::addRow("a known file")
        << QList<QByteArray>{"--bekend", "map", "--html", "map/uitslag.html", "f.txt"}
        << QByteArray("'map/uitslag.html' is ook een invoerbestand; kies een andere naam voor "
                      "de uitvoer.");
    QTest::addRow("in a folder given by another path")
        << QList<QByteArray>{"--html", "map/uitslag.html", "./map/"}
        << QByteArray("'map/uitslag.html' is hetzelfde bestand als de invoer "
                      "'./map/uitslag.html'; kies een andere naam voor de uitvoer.");
}

// The page never replaces a file it checks, whatever path leads there; the
// check stops before anything is read or written.
void TestCheck::refusesAnOutputThatIsAnInput() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray entry = EntryBytes("ok-start.txt");
    QVERIFY(WriteBytes(folder + "/f.txt", entry));
    QVERIFY(WriteBytes(folder + "/g.txt", entry));
    QCOMPARE(symlink("f.txt", folder + "/link.txt"), 0);
    QCOMPARE(link(folder + "/f.txt", folder + "/hard.txt"), 0);
    QCOMPARE(mkdir(folder + "/map", 0755), 0);
    QVERIFY(WriteBytes(folder + "/map/uitslag.html", "de vorige uitslag"));
    QVERIFY(WriteBytes(folder + "/map/e.txt", entry));
    const QList<QByteArray> before = NamesIn(folder);

    const RawRun r = RunRaw(QList<QByteArray>{"check"} + arguments, dir.path());
    QCOMPARE(r.err, "telmaris check: " + message + "\nZie 'telmaris check --help'.\n");
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(ReadBytes(folder + "/f.txt"), entry);
    QCOMPARE(ReadBytes(folder + "/map/uitslag.html"), QByteArray("de vorige uitslag"));
    QCOMPARE(NamesIn(folder), before);
    QCOMPARE(NamesIn(folder + "/map"), (QList<QByteArray>{"e.txt", "uitslag.html"}));
}

void TestCheck::escapesNamesInMessages_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("err");
    QTest::addRow("missing file")
        << QList<QByteArray>{"x\x1B[2J\x1B]0;titel\x07.txt"}
        << QByteArray("telmaris check: 'x\\x1B[2J\\x1B]0;titel\\x07.txt' bestaat niet.\n"
                      "Zie 'telmaris check --help'.\n");
    QTest::addRow("unknown option") << QList<QByteArray>{"--\x1B[31mrood", "f.txt"}
                                    << QByteArray("telmaris check: onbekende optie "
                                                  "'--\\x1B[31mrood'.\n"
                                                  "Zie 'telmaris check --help'.\n");
    QTest::addRow("page not writable")
        << QList<QByteArray>{"--html", "nergens\r/p\n.html", "f.txt"}
        << QByteArray("telmaris check: kan 'nergens\\x0D/p\\x0A.html' niet schrijven: de map "
                      "bestaat niet.\nZie 'telmaris check --help'.\n");
    QTest::addRow("subfolder left out")
        << QList<QByteArray>{"m\x1B[2J\x9B"}
        << QByteArray("telmaris check: 1 submap in 'm\\x1B[2J\\x9B' overgeslagen; geef die apart "
                      "op om ze mee te nemen.\n");
    QTest::addRow("unknown command")
        << QList<QByteArray>{"\x1B[2J"} << QByteArray("onbekende opdracht '\\x1B[2J'.");
}

// Names the user typed or the folder holds reach the terminal as text: no
// escape sequence in a name can clear the screen or retitle the window.
void TestCheck::escapesNamesInMessages() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(WriteBytes(folder + "/f.txt", EntryBytes("ok-start.txt")));
    QCOMPARE(mkdir(folder + "/m\x1B[2J\x9B", 0755), 0);
    QCOMPARE(mkdir(folder + "/m\x1B[2J\x9B/sub", 0755), 0);
    const bool command = QByteArray(QTest::currentDataTag()) == "unknown command";
    const RawRun r =
        RunRaw(command ? arguments : QList<QByteArray>{"check"} + arguments, dir.path());
    QVERIFY2(r.err.contains(err), r.err.constData());
    for (const char c : r.err)
        QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20, r.err.constData());
}

// A start-data file saved as Unicode is refused with the cause named, here as
// in the window's "Ophalen".
void TestCheck::namesTheCauseOfUnicodeFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray entry = EntryBytes("ok-start.txt");
    QByteArray utf16 = "\xFF\xFE";
    for (const char c : entry)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    QVERIFY(WriteBytes(folder + "/bom.txt", "\xEF\xBB\xBF" + entry));
    QVERIFY(WriteBytes(folder + "/utf16.txt", utf16));
    const RawRun r = RunRaw({"check", "--csv", "bom.txt", "utf16.txt"}, dir.path());
    QCOMPARE(r.exitCode, 1);
    // Still refused, as "Ophalen" refuses them; the remark gives the board's
    // length once the editor's change is undone.
    QCOMPARE(r.out, CsvHeader + QByteArray("bom.txt,,,,,,\"geweigerd: Regel 1: het bestand begint "
                                           "met een byte-order mark (BOM), maar hier hoort de "
                                           "afmeting van het bord (een getal) te staan.\",,,,,,,"
                                           "\"na omzetten: lengte 19 (byte-order mark weg)\",\r\n"
                                           "utf16.txt,,,,,,\"geweigerd: Regel 1: het bestand is in "
                                           "UTF-16 opgeslagen; het moet gewone tekst (ASCII) "
                                           "zijn.\",,,,,,,\"na omzetten: lengte 19 (UTF-16 naar "
                                           "gewone tekst)\",\r\n"));
}

void TestCheck::undoesWhatEditorsDid_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("change");
    // Filled in with a name beyond ASCII, which comes through every change.
    const QByteArray entry =
        EntryBytes("ok-start.txt").replace("Naam: \r\n", "Naam: Chlo\xC3\xAB\r\n");
    const QString text = QString::fromUtf8(entry);
    const auto encoded = [&](QStringConverter::Encoding encoding, const QByteArray& mark) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
        return mark + QByteArray(encoder.encode(text));
    };
    const QByteArray utf32 = encoded(QStringConverter::Utf32LE, QByteArray("\xFF\xFE\0\0", 4));
    const auto utf16 = [&](bool little) {
        return little ? encoded(QStringConverter::Utf16LE, "\xFF\xFE")
                      : encoded(QStringConverter::Utf16BE, "\xFE\xFF");
    };
    QTest::addRow("UTF-8 byte-order mark")
        << "\xEF\xBB\xBF" + entry << QByteArray("byte-order mark weg");
    QTest::addRow("UTF-16 LE") << utf16(true) << QByteArray("UTF-16 naar gewone tekst");
    QTest::addRow("UTF-16 BE") << utf16(false) << QByteArray("UTF-16 naar gewone tekst");
    QTest::addRow("UTF-32 LE") << utf32 << QByteArray("UTF-32 naar gewone tekst");
    QTest::addRow("doubled line ends") << QByteArray(entry).replace("\r\n", "\r\r\n")
                                       << QByteArray("dubbele regeleinden (CR CR LF) enkel");
    QTest::addRow("blanks after the numbers")
        << QByteArray(entry).replace("4\r\n0000", "4 \t\r\n0000")
        << QByteArray("spaties na de getallen weg");
    QTest::addRow("mark and doubled line ends")
        << "\xEF\xBB\xBF" + QByteArray(entry).replace("\r\n", "\r\r\n")
        << QByteArray("byte-order mark weg, dubbele regeleinden (CR CR LF) enkel");
}

// A file whose only fault an editor or a mail program made stays refused, as
// "Ophalen" refuses it, with the length its board gives once that is undone;
// --ruim ranks it, naming the change.
void TestCheck::undoesWhatEditorsDid() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, change);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(WriteBytes(folder + "/e.txt", bytes));
    const RawRun strict = RunRaw({"check", "--csv", "e.txt"}, dir.path());
    QCOMPARE(strict.exitCode, 1);
    QVERIFY2(strict.out.startsWith(CsvHeader + "e.txt,,,,,,\"geweigerd: Regel "),
             strict.out.constData());
    QVERIFY2(
        strict.out.endsWith("\",Chlo\xC3\xAB,,,,,,\"na omzetten: lengte 19 (" + change + ")\",\r\n"),
        strict.out.constData());

    const RawRun lenient = RunRaw({"check", "--csv", "--ruim", "e.txt"}, dir.path());
    QCOMPARE(lenient.err, QByteArray());
    QCOMPARE(lenient.exitCode, 0);
    QCOMPARE(lenient.out,
             CsvHeader + "e.txt,4,\"(2,2)\",3,19,19,ok,Chlo\xC3\xAB,,,,1,,\"omgezet: " + change +
                 "\",\r\n");
}

void TestCheck::saysWhatAFileThatIsNoTextIs_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kind");
    // A Word document is a ZIP file whose members include word/document.xml;
    // each member starts with a local header that names it.
    const auto member = [](const QByteArray& name, const QByteArray& data) {
        QByteArray header("PK\3\4\x14\0\0\0\0\0\0\0\0\0\0\0\0\0", 18);
        const auto le32 = [](int v) {
            return QByteArray(1, char(v)) + char(v >> 8) + char(v >> 16) + char(v >> 24);
        };
        header += le32(int(data.size())) + le32(int(data.size()));
        header += QByteArray(1, char(name.size())) + '\0' + QByteArray(2, '\0');
        return header + name + data;
    };
    QTest::addRow("RTF") << QByteArray("{\\rtf1\\ansi 8\\par 00000100\\par}")
                         << QByteArray("een RTF-bestand (opgemaakte tekst)");
    QTest::addRow("Word") << member("[Content_Types].xml", "<Types/>") +
                                 member("word/document.xml", "<w:document/>")
                          << QByteArray("een Word-document");
    QTest::addRow("other ZIP") << member("a.txt", "8") << QByteArray("een ZIP-archief");
    QTest::addRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
                         << QByteArray("een PDF-bestand");
    QTest::addRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20)
                         << QByteArray("een afbeelding (PNG)");
    QTest::addRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)
                          << QByteArray("een afbeelding (JPEG)");
}

void TestCheck::saysWhatAFileThatIsNoTextIs() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(QFile::encodeName(dir.path()) + "/inzending.txt", bytes));
    const RawRun r = RunRaw({"check", "inzending.txt"}, dir.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains("geweigerd: dit is geen tekstbestand maar " + kind +
                            "; bewaar de startgegevens met \"Bewaren\" als gewone tekst.\n"),
             r.out.constData());
}

// The name filled in reaches the table and the CSV with the same escaping as
// file names, UTF-8 or Windows-1252; --zonder-namen leaves every name out.
void TestCheck::namesContestants() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray entry = EntryBytes("groot.txt");
    const QByteArray blank = "Naam: \r\nLeeftijd: \r\nKlas: \r\nSchool: \r\n";
    QVERIFY(WriteBytes(folder + "/a.txt",
                       QByteArray(entry).replace(blank, "naam : Chlo\xC3\xAB Smit\r\nKlas: 2b\r\n"
                                                        "School: Lyceum Oost\r\nLeeftijd:13\r\n")));
    QVERIFY(WriteBytes(folder + "/b.txt", QByteArray(EntryBytes("ok-start.txt"))
                                              .replace(blank, "Naam: =Jo\xEBl\x1B[2J " +
                                                                  QByteArray(300, 'x') + "\r\n")));
    const RawRun csv = RunRaw({"check", "--csv", "a.txt", "b.txt"}, dir.path());
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(csv.out, CsvHeader + "b.txt,4,\"(2,2)\",3,19,19,ok,\"'=Jo\xC3\xABl\\x1B[2J " +
                          QByteArray(300, 'x') +
                          "\",,,,1,,,\r\n"
                          "a.txt,10,\"(5,5)\",2,40,40,ok,\"Chlo\xC3\xAB Smit\",13,2b,\"Lyceum "
                          "Oost\",1,,,\r\n");
    const RawRun table = RunRaw({"check", "a.txt", "b.txt"}, dir.path());
    QCOMPARE(table.out,
             QByteArray("plaats  naam                      bestand   N  start  richting  claim  "
                        "lengte  oordeel\n"
                        "     1  =Jo\xC3\xABl\\x1B[2J xxxxxxxxxx…  b.txt     4  (2,2)         3  "
                        "   19      19  ok\n"
                        "     1  Chlo\xC3\xAB Smit                a.txt    10  (5,5)         2  "
                        "   40      40  ok\n"));
    for (const QByteArray& format : {QByteArray("--csv"), QByteArray("--zonder-namen")}) {
        const RawRun anonymous =
            RunRaw({"check", "--zonder-namen", format, "a.txt", "b.txt"}, dir.path());
        QCOMPARE(anonymous.exitCode, 0);
        for (const char* name : {"Chlo", "Jo", "Lyceum", "2b", "13,"})
            QVERIFY2(!anonymous.out.contains(name), anonymous.out.constData());
    }
}

// The published 8 x 8 record, turned, mirrored with purple and red exchanged
// and with the cells the car never reads changed, is found in every
// combination by --bekend and as a copy of the first entry; a board with one
// cell changed that the car reads is not.
void TestCheck::findsCopiesOfARecord() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(QDir(dir.path()).mkdir("records"));
    const QByteArray record =
        ReadBytes(QFile::encodeName(TestsFolder() + "/../records/T2012auto8.txt"));
    QVERIFY(WriteBytes(folder + "/records/T2012auto8.txt", record));
    QVERIFY(WriteBytes(folder + "/records/T2012auto4.txt",
                       ReadBytes(QFile::encodeName(TestsFolder() + "/../records/T2012auto4.txt"))));
    const BoardFile original = BoardFile::Parse(record);
    const QList<QPair<int, int>> read = original.readCells();
    QVERIFY(read.size() < 64); // some cells are never read

    QList<QByteArray> arguments = {"check", "--csv", "--bekend", "records"};
    int files = 0;
    for (int mirror = 0; mirror < 2; ++mirror) {
        for (int turns = 0; turns < 4; ++turns) {
            for (int unread = 0; unread < 2; ++unread) {
                BoardFile b = original;
                if (unread == 1)
                    for (int cx = 1; cx <= b.N; ++cx)
                        for (int cy = 1; cy <= b.N; ++cy)
                            if (!read.contains(qMakePair(cx, cy)))
                                b.cell(cx, cy) = b.cell(cx, cy) == '0' ? '1' : '0';
                if (mirror == 1)
                    b = b.mirrored();
                for (int k = 0; k < turns; ++k)
                    b = b.turned();
                const QByteArray name = "kopie-" + QByteArray::number(mirror) +
                                        QByteArray::number(turns) + QByteArray::number(unread) +
                                        ".txt";
                QVERIFY(WriteBytes(folder + "/" + name, b.text()));
                arguments << name;
                ++files;
            }
        }
    }
    // One read cell changed (the start cell): another run.
    BoardFile other = original;
    other.cell(read[5].first, read[5].second) =
        other.cell(read[5].first, read[5].second) == '0' ? '1' : '0';
    QVERIFY(WriteBytes(folder + "/anders.txt", other.text()));
    arguments << "anders.txt";

    const RawRun r = RunRaw(arguments, dir.path());
    QCOMPARE(r.err, QByteArray());
    QList<QByteArray> rows = r.out.split('\n');
    QCOMPARE(rows.size(), files + 3);
    QVERIFY2(rows[1].startsWith("kopie-000.txt,8,\"(2,8)\",4,487,487,ok,,,,,1,"
                                "\"bekend: records/T2012auto8.txt\","),
             rows[1].constData());
    for (int k = 2; k <= files; ++k)
        QVERIFY2(rows[k].contains(",487,ok,,,,,1,\"kopie-000.txt; bekend: "
                                  "records/T2012auto8.txt\","),
                 rows[k].constData());
    QVERIFY2(rows[files + 1].startsWith("anders.txt,") && !rows[files + 1].contains("kopie") &&
                 !rows[files + 1].contains("bekend"),
             rows[files + 1].constData());
}

void TestCheck::readsStandardInput_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addRow("a file") << "$T check - < entries/ok-start.txt" << 0
                            << QByteArray("(standaardinvoer)  4  (2,2)") << QByteArray();
    QTest::addRow("a pipe, with files")
        << "cat entries/te-laag.txt | $T check --csv entries/groot.txt -" << 0
        << QByteArray("\r\n(standaardinvoer),6,\"(1,6)\",4,12,43,\"claim te laag\"")
        << QByteArray();
    QTest::addRow("empty") << "$T check - < /dev/null" << 1
                           << QByteArray("geweigerd: Regel 1: het bestand is leeg.")
                           << QByteArray();
    QTest::addRow("too large") << "head -c 2000000 /dev/zero | $T check -" << 1
                               << QByteArray("geweigerd: Het bestand is groter dan 1 MB.")
                               << QByteArray();
    QTest::addRow("closed") << "$T check - <&-" << 1
                            << QByteArray("geweigerd: de standaardinvoer is gesloten.")
                            << QByteArray();
    QTest::addRow("twice") << "$T check - - < entries/ok-start.txt" << 2 << QByteArray()
                           << QByteArray("- (de standaardinvoer) kan maar één keer.");
    QTest::addRow("a file named -")
        << "cd \"$(mktemp -d)\" && cp \"$OLDPWD/entries/ok-start.txt\" ./- && $T check ./-" << 0
        << QByteArray("./-      4  (2,2)") << QByteArray();
}

// "-" reads an entry from standard input, as "--html -" writes to standard
// output; a file of that name is "./-".
void TestCheck::readsStandardInput() {
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const CommandText r = RunTelmarisShell(script, RunSetup{.folder = TestsFolder()});
    QCOMPARE(r.status, exitCode);
    QVERIFY2(r.out.toUtf8().contains(out), qPrintable(r.out));
    QVERIFY2(r.err.toUtf8().contains(err), qPrintable(r.err));
}

// A board whose cells of 2 trap the car is judged at once, by check and by
// render alike, with a verdict that says the run never ends.
void TestCheck::judgesNeverEndingRunAtOnce() {
    QTemporaryDir dir;
    QByteArray text = "25\r\n";
    // Blanks after a column, which the reader passes over, are no editor's
    // change to undo here.
    for (int k = 0; k < 25; ++k)
        text += QByteArray(25, '2') + (k == 3 ? "  \r\n" : "\r\n");
    text += "(13,13) Startpositie auto\r\n3 Startrichting auto\r\n"
            "- Aantal stappen van de auto: de auto komt nooit aan de rand\r\nNaam: Sam\r\n";
    QVERIFY(WriteBytes(QFile::encodeName(dir.path()) + "/rond.txt", text));
    const RawRun check = RunRaw({"check", "rond.txt"}, dir.path());
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.out.contains("\n     –  Sam   rond.txt  –  –             –      –       –  "
                                "geweigerd: de rit eindigt nooit: na "),
             check.out.constData());
    QVERIFY2(!check.out.contains("omzetten"), check.out.constData());
    const RawRun render = RunRaw({"render", "rond.txt"}, dir.path());
    QCOMPARE(render.exitCode, 1);
    QVERIFY2(render.err.contains("rond.txt: geweigerd: de rit eindigt nooit: na "),
             render.err.constData());
}

QTEST_GUILESS_MAIN(TestCheck)
#include "test_check.moc"
