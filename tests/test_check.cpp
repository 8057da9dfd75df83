// `telmaris check` as the jury runs it: the built program on the fixture
// entries in tests/entries, its exit statuses, CSV quoting, and files that
// must neither hang nor crash it.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs build/telmaris with the arguments in `folder`; a run that does not end
// within 20 s counts as hanging and fails the test.
// As root every file is readable, so then it runs as the user nobody to meet
// a permission that is refused.
Run RunTelmaris(const QStringList& arguments, const QString& folder,
                bool withoutPrivileges = false) {
    QProcess p;
    p.setWorkingDirectory(folder);
    if (withoutPrivileges && geteuid() == 0) {
        p.start(QStringLiteral("setpriv"),
                QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                            QStringLiteral(TELMARIS_BINARY)} +
                    arguments);
    } else {
        p.start(QStringLiteral(TELMARIS_BINARY), arguments);
    }
    Run r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        qWarning("telmaris did not finish within 20 s");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The folder that holds entries/.
QString TestsFolder() {
    return QStringLiteral(TELMARIS_TESTS_DIR);
}

QString Entry(const char* name) {
    return TestsFolder() + QStringLiteral("/entries/") + QLatin1String(name);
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
};

void TestCheck::ranksFixtureFolder() {
    const Run r = RunTelmaris({"check", "entries"}, TestsFolder());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out,
             QByteArray(
                 "bestand                  N  start  richting  claim  lengte  oordeel\n"
                 "entries/even-lang.txt    4  (2,2)         3     19      19  ok\n"
                 "entries/ok-start.txt     4  (2,2)         3     19      19  ok\n"
                 "entries/te-hoog.txt      4  (2,2)         3     20      19  claim te hoog\n"
                 "entries/rand-start.txt   5  (0,3)         2     10      10  ok\n"
                 "entries/geen-claim.txt   5  (2,4)         1      –       2  geen claim\n"
                 "entries/te-laag.txt      6  (1,6)         4     12      43  claim te laag\n"
                 "entries/groot.txt       10  (5,5)         2     40      40  ok\n"
                 "entries/afmeting-3.txt   –  –             –      –       –  geweigerd: Regel 1: "
                 "de afmeting moet tussen 4 en 25 liggen.\n"
                 "entries/kort.txt         –  –             –      –       –  geweigerd: Regel 4: "
                 "deze regel ontbreekt; hier hoort kolom 3 van het bord te staan.\n"
                 "entries/richting-7.txt   –  –             –      –       –  geweigerd: Regel 7: "
                 "de startrichting moet 1, 2, 3, 4 of 5 zijn.\n"
                 "entries/teken.txt        –  –             –      –       –  geweigerd: Regel 3: "
                 "teken 3 is geen cijfer van 0 tot en met 4.\n"));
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
                                 "Gebruik: telmaris check [--csv] [--html PAGINA] BESTAND|MAP...")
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
    QTest::addRow("value for a flag") << QStringList{"check", "--csv=ja", ok} << 2 << QByteArray()
                                      << QByteArray("--csv en --help nemen geen waarde.");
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
    QCOMPARE(r.out, QByteArray("bestand,N,start,richting,claim,lengte,oordeel\r\n"
                               "\"./Één, \"\"Kees\"\" de Vries.txt\",4,\"(2,2)\",3,19,19,ok\r\n"
                               "./kort.txt,,,,,,\"geweigerd: Regel 4: deze regel ontbreekt; hier "
                               "hoort kolom 3 van het bord te staan.\"\r\n"));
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
    QCOMPARE(csv.out, QByteArray("bestand,N,start,richting,claim,lengte,oordeel\r\n"
                                 "'+31.txt,4,\"(2,2)\",3,19,19,ok\r\n"
                                 "'-x.txt,4,\"(2,2)\",3,,19,\"geen claim\"\r\n"
                                 "'=1+1.txt,4,\"(2,2)\",3,19,19,ok\r\n"
                                 "'@a.txt,4,\"(2,2)\",3,9999,19,\"claim te hoog\"\r\n"));

    const Run bad = RunTelmaris({"check", "--csv", "."}, dir.path());
    QCOMPARE(bad.exitCode, 0);
    QVERIFY2(bad.out.contains("\r\n./fout\\xFF\\xC3.txt,4,\"(2,2)\",3," + QByteArray(10000, '9') +
                              ",19,\"claim te hoog\"\r\n"),
             bad.out.left(400).constData());
    QVERIFY(QString::fromUtf8(bad.out).toUtf8() == bad.out);

    const Run table = RunTelmaris({"check", "."}, dir.path());
    QCOMPARE(table.exitCode, 0);
    QCOMPARE(
        table.out,
        QByteArray("bestand             N  start  richting         claim  lengte  oordeel\n"
                   "./+31.txt           4  (2,2)         3            19      19  ok\n"
                   "./-x.txt            4  (2,2)         3             –      19  geen claim\n"
                   "./=1+1.txt          4  (2,2)         3            19      19  ok\n"
                   "./@a.txt            4  (2,2)         3          9999      19  claim te hoog\n"
                   "./fout\\xFF\\xC3.txt  4  (2,2)         3  99999999999…      19  claim te "
                   "hoog\n"));
}

void TestCheck::guardsFormulaBehindBlank_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("cell");
    QTest::addRow("carriage return") << QByteArray("\r=1.txt") << QByteArray("\"'\r=1.txt\"");
    QTest::addRow("tab") << QByteArray("\t=1.txt") << QByteArray("\"'\t=1.txt\"");
}

// Some spreadsheets pass over a leading carriage return or tab and run the rest
// as a formula, so such a name is guarded as well.
void TestCheck::guardsFormulaBehindBlank() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, cell);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(Entry("ok-start.txt"), dir.filePath(QFile::decodeName(name))));
    const Run r = RunTelmaris({"check", "--csv", "--", QFile::decodeName(name)}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, "bestand,N,start,richting,claim,lengte,oordeel\r\n" + cell +
                        ",4,\"(2,2)\",3,19,19,ok\r\n");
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
        QByteArray("bestand,N,start,richting,claim,lengte,oordeel\r\n"
                   "./ok.txt,4,\"(2,2)\",3,19,19,ok\r\n"
                   "./fifo,,,,,,\"geweigerd: dit is geen gewoon bestand maar een pijp (FIFO).\"\r\n"
                   "./groot.txt,,,,,,\"geweigerd: Het bestand is groter dan 1 MB.\"\r\n"
                   "./leeg-link,,,,,,\"geweigerd: het bestand kan niet worden geopend: de "
                   "symbolische koppeling wijst naar iets dat niet bestaat.\"\r\n"
                   "./lus-a,,,,,,\"geweigerd: het bestand kan niet worden geopend: te veel "
                   "symbolische koppelingen achter elkaar (een kringverwijzing?).\"\r\n"
                   "./lus-b,,,,,,\"geweigerd: het bestand kan niet worden geopend: te veel "
                   "symbolische koppelingen achter elkaar (een kringverwijzing?).\"\r\n"));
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

QTEST_GUILESS_MAIN(TestCheck)
#include "test_check.moc"
