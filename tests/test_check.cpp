// `telmaris check` as the jury runs it: the built program on the fixture
// entries in tests/entries, its exit statuses, CSV quoting, and files that
// must neither hang nor crash it.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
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
                             "school,plaats,\"kopie van\",opmerking\r\n";

QString Entry(const char* name) {
    return TestsFolder() + QStringLiteral("/entries/") + QLatin1String(name);
}

QByteArray EntryBytes(const char* name) {
    return ReadBytes(QFile::encodeName(Entry(name)));
}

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
            QByteArray("\"./Één, \"\"Kees\"\" de Vries.txt\",4,\"(2,2)\",3,19,19,ok,,,,,1,,\r\n"
                       "./kort.txt,,,,,,\"geweigerd: Regel 4: deze regel ontbreekt; hier "
                       "hoort kolom 3 van het bord te staan.\",,,,,,,\r\n"));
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
                 QByteArray("'+31.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,,\r\n"
                            "'-x.txt,4,\"(2,2)\",3,,19,\"geen claim\",,,,,1,'+31.txt,\r\n"
                            "'=1+1.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,'+31.txt,\r\n"
                            "'@a.txt,4,\"(2,2)\",3,9999,19,\"claim te hoog\",,,,,1,'+31.txt,"
                            "\r\n"));

    const Run bad = RunTelmaris({"check", "--csv", "."}, dir.path());
    QCOMPARE(bad.exitCode, 0);
    QVERIFY2(bad.out.contains("\r\n./fout\\xFF\\xC3.txt,4,\"(2,2)\",3," + QByteArray(10000, '9') +
                              ",19,\"claim te hoog\",,,,,1,./+31.txt,\r\n"),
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
    QCOMPARE(r.out, CsvHeader + cell + ",4,\"(2,2)\",3,19,19,ok,,,,,1,,\r\n");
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
            QByteArray("./ok.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,,\r\n"
                       "./fifo,,,,,,\"geweigerd: dit is geen gewoon bestand maar een pijp "
                       "(FIFO).\",,,,,,,\r\n"
                       "./groot.txt,,,,,,\"geweigerd: Het bestand is groter dan 1 MB.\",,,,,,,\r\n"
                       "./leeg-link,,,,,,\"geweigerd: het bestand kan niet worden geopend: de "
                       "symbolische koppeling wijst naar iets dat niet bestaat.\",,,,,,,\r\n"
                       "./lus-a,,,,,,\"geweigerd: het bestand kan niet worden geopend: te veel "
                       "symbolische koppelingen achter elkaar (een kringverwijzing?).\",,,,,,,\r\n"
                       "./lus-b,,,,,,\"geweigerd: het bestand kan niet worden geopend: te veel "
                       "symbolische koppelingen achter elkaar (een kringverwijzing?).\",,,,,,,"
                       "\r\n"));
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
             CsvHeader + QByteArray("./a\\xFF.txt,4,\"(2,2)\",3,19,19,ok,,,,,1,,\r\n"
                                    "./a\\\\xFF.txt,5,\"(0,3)\",2,10,10,ok,,,,,1,,\r\n"
                                    "./a\xEF\xBF\xBD.txt,10,\"(5,5)\",2,40,40,ok,,,,,1,,\r\n"));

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
                                           "\"na omzetten: lengte 19 (byte-order mark weg)\"\r\n"
                                           "utf16.txt,,,,,,\"geweigerd: Regel 1: het bestand is in "
                                           "UTF-16 opgeslagen; het moet gewone tekst (ASCII) "
                                           "zijn.\",,,,,,,\"na omzetten: lengte 19 (UTF-16 naar "
                                           "gewone tekst)\"\r\n"));
}

QTEST_GUILESS_MAIN(TestCheck)
#include "test_check.moc"
