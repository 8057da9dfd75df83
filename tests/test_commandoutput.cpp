#include "contest/entrycheck.h"
#include "base/startdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "rawcommand.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// What `telmaris` does with its outputs when they fail or are not what they
// seem: the result file of `search --out`, and standard output of every
// command. Each case runs the real binary against a real failure.

namespace {

using Outcome = CommandText;

// Runs a shell script with $T set to the binary, so that the script can set
// limits and redirections around it.
Outcome RunShell(const QString& script, const QString& folder) {
    return RunTelmarisShell(script, RunSetup{.folder = folder, .timeoutMs = 30000});
}

// The length `telmaris check` finds for a start-data file, -1 when refused.
int RunLength(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const EntryCheck check = EntryChecker().Check(std::string_view(bytes.data(), bytes.size()));
    return check.verdict == Verdict::Refused ? -1 : static_cast<int>(check.length);
}

QByteArray Encoded(const QString& path) {
    return QFile::encodeName(path);
}

// What stands at a path, without following a link.
QString KindAt(const QString& path) {
    struct stat st {};
    if (lstat(Encoded(path).constData(), &st) != 0)
        return QStringLiteral("niets");
    if (S_ISREG(st.st_mode))
        return QStringLiteral("bestand");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("koppeling");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("apparaat");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("socket");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("map");
    return QStringLiteral("anders");
}

} // namespace

class TestCommandOutput : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void refusesTargetsThatAreNoFiles_data();
    void refusesTargetsThatAreNoFiles();
    void writesThroughALinkKeepingOwnerAndMode();
    void failedWriteIsAnError_data();
    void failedWriteIsAnError();
    void failedFlushToDiskIsAnError();
    void lostStandardOutputIsAnError_data();
    void lostStandardOutputIsAnError();
    void nothingToPrintNeedsNoOutput_data();
    void nothingToPrintNeedsNoOutput();
    void searchWritesUnderTheNamesGiven();
    void searchEscapesNamesInMessages_data();
    void searchEscapesNamesInMessages();
};

void TestCommandOutput::refusesTargetsThatAreNoFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addRow("character device") << "apparaat"
                                      << "geen gewoon bestand maar een apparaat";
    QTest::addRow("FIFO") << "fifo"
                          << "geen gewoon bestand maar een pijp (FIFO)";
    QTest::addRow("socket") << "socket"
                            << "geen gewoon bestand maar een socket";
    QTest::addRow("folder") << "map"
                            << "geen gewoon bestand maar een map";
    QTest::addRow("link to a device") << "koppeling-apparaat"
                                      << "geen gewoon bestand maar een apparaat";
    QTest::addRow("link loop") << "kring"
                               << "kringverwijzing";
    QTest::addRow("link to nothing") << "nergens"
                                     << "wijst naar iets dat niet bestaat";
}

// Refused before the search starts: a heuristic search of a minute would
// outlast the test's timeout.
void TestCommandOutput::refusesTargetsThatAreNoFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("uit"));
    const QByteArray name = Encoded(target);
    QString expectedKind = kind;
    if (kind == QLatin1String("apparaat")) {
        if (mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("mknod needs root");
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(name.constData(), 0644), 0);
    } else if (kind == QLatin1String("socket")) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        QCOMPARE(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
    } else if (kind == QLatin1String("map")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("uit")));
    } else if (kind == QLatin1String("koppeling-apparaat")) {
        // A device of our own: a program that wrongly replaced it must not
        // take the system's /dev/null with it.
        if (mknod(Encoded(dir.filePath("nul")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("mknod needs root");
        QCOMPARE(symlink("nul", name.constData()), 0);
        expectedKind = QStringLiteral("koppeling");
    } else if (kind == QLatin1String("kring")) {
        QCOMPARE(symlink(Encoded(dir.filePath("terug")).constData(), name.constData()), 0);
        QCOMPARE(symlink(name.constData(), Encoded(dir.filePath("terug")).constData()), 0);
        expectedKind = QStringLiteral("koppeling");
    } else {
        QCOMPARE(symlink(Encoded(dir.filePath("weg")).constData(), name.constData()), 0);
        expectedKind = QStringLiteral("koppeling");
    }
    const Outcome o = RunShell(
        QStringLiteral("\"$T\" search --size 9 --seconds 60 --threads 1 --out uit"), dir.path());
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.contains(QStringLiteral("kan 'uit' niet schrijven: ")), qPrintable(o.err));
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QCOMPARE(o.out, QString());
    QCOMPARE(KindAt(target), expectedKind);
    if (kind == QLatin1String("koppeling-apparaat"))
        QCOMPARE(KindAt(dir.filePath("nul")), QStringLiteral("apparaat"));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot | QDir::System)
                 .filter(QStringLiteral(".telmaris")),
             QStringList());
}

// The link stays a link, and the file behind it keeps its owner and mode.
void TestCommandOutput::writesThroughALinkKeepingOwnerAndMode() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("echt.txt"));
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("oud\n");
    file.close();
    if (chown(Encoded(real).constData(), 12345, 54321) != 0)
        QSKIP("chown to another user needs root");
    QCOMPARE(chmod(Encoded(real).constData(), 0640), 0);
    QCOMPARE(symlink("echt.txt", Encoded(dir.filePath(QStringLiteral("link"))).constData()), 0);

    const Outcome o =
        RunShell(QStringLiteral("\"$T\" search --size 4 --exact --out link"), dir.path());
    QCOMPARE(o.status, 0);
    QCOMPARE(o.out, QStringLiteral("maximum 45 link\n"));
    QCOMPARE(KindAt(dir.filePath(QStringLiteral("link"))), QStringLiteral("koppeling"));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("link"))).symLinkTarget(), real);
    QCOMPARE(RunLength(real), 45);
    struct stat st {};
    QCOMPARE(stat(Encoded(real).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(12345));
    QCOMPARE(st.st_gid, gid_t(54321));
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{"echt.txt", "link"}));
}

void TestCommandOutput::failedWriteIsAnError_data() {
    QTest::addColumn<QString>("search");
    QTest::addRow("exact") << "--exact";
    QTest::addRow("heuristic") << "--seconds 2 --threads 1";
}

// A file size limit of 0 makes every write of the file fail; the search says
// so and fails, and the complete file from before stays. (--vervang: the file
// from before holds the maximum, which a search otherwise keeps unwritten.)
void TestCommandOutput::failedWriteIsAnError() {
    QFETCH(QString, search);
    QTemporaryDir dir;
    const Outcome first =
        RunShell(QStringLiteral("\"$T\" search --size 4 --exact --out f.txt"), dir.path());
    QCOMPARE(first.status, 0);
    QFile before(dir.filePath(QStringLiteral("f.txt")));
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    for (const QString& out : {QStringLiteral("f.txt"), QStringLiteral("nieuw.txt")}) {
        const Outcome o = RunShell(
            QStringLiteral("ulimit -f 0; exec \"$T\" search --size 4 %1 --vervang --out %2")
                .arg(search, out),
            dir.path());
        QCOMPARE(o.status, 2);
        QVERIFY2(o.err.contains(QStringLiteral("kan '%1' niet schrijven: het bestand wordt "
                                               "groter dan is toegestaan (ulimit -f)")
                                    .arg(out)),
                 qPrintable(o.err));
        QCOMPARE(o.out, QString());
    }
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot),
             QStringList{"f.txt"});
}

// A disk that takes every write but fails the flush to it (fsync gives EIO in
// this folder only): the search says so and fails, and the file from before
// stays as it was, with no temporary file left beside it.
void TestCommandOutput::failedFlushToDiskIsAnError() {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    QFile old(dir.filePath(QStringLiteral("f.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("oud\n");
    old.close();

    const Outcome o =
        RunShell(QStringLiteral("LD_PRELOAD='%1' FSYNCFAIL_FOLDER='%2' exec \"$T\" search --size 4 "
                                "--exact --out f.txt")
                     .arg(QStringLiteral(TELMARIS_FSYNC_FAIL_PRELOAD), folder),
                 folder);
    QCOMPARE(o.status, 2);
    QVERIFY2(
        o.err.contains(QStringLiteral("kan 'f.txt' niet schrijven: schrijffout van het apparaat")),
        qPrintable(o.err));
    QCOMPARE(o.out, QString());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("oud\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot),
             QStringList{"f.txt"});
}

void TestCommandOutput::lostStandardOutputIsAnError_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("redirection");
    const QString search = QStringLiteral("search --size 4 --exact --out f.txt");
    const QString heuristic = QStringLiteral("search --size 4 --seconds 1 --out f.txt");
    const QString game = QStringLiteral("game 'gggggggggggggggg 1,4,1 2,3,2'");
    const QString check = QStringLiteral("check /dev/null");
    // 45 KB of refused rows: beyond the stream's buffer, so that a write fails
    // before the final flush, which then has nothing left to fail on.
    const QString largeCheck = QStringLiteral("check $(yes /dev/null | head -n 400)");
    const QString help = QStringLiteral("--help");
    for (const auto& [name, redirection] : {std::pair{"full disk", QStringLiteral(">/dev/full")},
                                            std::pair{"closed", QStringLiteral(">&-")}}) {
        QTest::addRow("search, %s", name) << search << redirection;
        QTest::addRow("heuristic search, %s", name) << heuristic << redirection;
        QTest::addRow("game, %s", name) << game << redirection;
        QTest::addRow("check, %s", name) << check << redirection;
        QTest::addRow("help, %s", name) << help << redirection;
        QTest::addRow("check with large output, %s", name) << largeCheck << redirection;
        for (const char* sub : {"check", "search", "game", "render"})
            QTest::addRow("%s help, %s", sub, name)
                << sub + QStringLiteral(" --help") << redirection;
    }
}

void TestCommandOutput::lostStandardOutputIsAnError() {
    QFETCH(QString, command);
    QFETCH(QString, redirection);
    QTemporaryDir dir;
    const Outcome o = RunShell("\"$T\" " + command + " " + redirection, dir.path());
    QCOMPARE(o.status, 2);
    // Once the stream has dropped a write, the reason is no longer known.
    QVERIFY2(o.err.contains(QStringLiteral(": de uitvoer kan niet worden geschreven")),
             qPrintable(o.err));
}

void TestCommandOutput::nothingToPrintNeedsNoOutput_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("written");
    for (const auto& [name, redirection] : {std::pair{"closed", QStringLiteral(">&-")},
                                            std::pair{"full disk", QStringLiteral(">/dev/full")}}) {
        QTest::addRow("render --out, %s", name)
            << "render --out p.png e.txt" << redirection << 0 << "p.png";
        QTest::addRow("render --out-dir, %s", name)
            << "render --svg --out-dir uit e.txt" << redirection << 0 << "uit/e.svg";
        // What has to be printed still has to arrive.
        QTest::addRow("check --html with its table, %s", name)
            << "check --html p.html e.txt" << redirection << 2 << "p.html";
        QTest::addRow("render --help, %s", name) << "render --help" << redirection << 2 << "";
        QTest::addRow("check --help, %s", name) << "check --help" << redirection << 2 << "";
    }
}

// A command that has nothing to print succeeds with standard output closed
// or full; one that had something to print fails.
void TestCommandOutput::nothingToPrintNeedsNoOutput() {
    QFETCH(QString, command);
    QFETCH(QString, redirection);
    QFETCH(int, status);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("uit")));
    TLLArray board{};
    QFile entry(dir.filePath(QStringLiteral("e.txt")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write(
        QByteArray::fromStdString(StartDataFileText(StartDataLines(4, board, 2, 3, 3, 19))));
    entry.close();
    const Outcome o = RunShell("\"$T\" " + command + " " + redirection, dir.path());
    QCOMPARE(o.status, status);
    if (status == 0)
        QCOMPARE(o.err, QString());
    else
        QVERIFY2(o.err.contains(QStringLiteral(": de uitvoer kan niet worden geschreven: ")),
                 qPrintable(o.err));
    if (!written.isEmpty())
        QCOMPARE(KindAt(dir.filePath(written)), QStringLiteral("bestand"));
}

// The result file and the parts folder are made under the names given, byte
// for byte, and the result line shows the name with the bytes that are no
// UTF-8 as \xNN.
void TestCommandOutput::searchWritesUnderTheNamesGiven() {
    QTemporaryDir dir;
    const RawRun r = RunRaw({"search", "--size", "4", "--exact", "--threads", "1", "--out",
                             "f\xFF.txt", "--parts-dir", "delen\xFE"},
                            dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("maximum 45 f\\xFF.txt\n"));
    const QByteArray folder = Encoded(dir.path());
    struct stat st {};
    QCOMPARE(stat(folder + "/f\xFF.txt", &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(stat(folder + "/delen\xFE", &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    // Nothing else, such as a file under a name decoded with U+FFFD.
    int entries = 0;
    if (DIR* listing = opendir(folder.constData())) {
        while (const dirent* e = readdir(listing))
            entries += qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0;
        closedir(listing);
    }
    QCOMPARE(entries, 2);
}

void TestCommandOutput::searchEscapesNamesInMessages_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("err");
    QTest::addRow("result file") << QList<QByteArray>{"--out", "nergens\x1B[2J/f.txt"}
                                 << QByteArray("kan 'nergens\\x1B[2J/f.txt' niet schrijven: ");
    QTest::addRow("parts folder is a file")
        << QList<QByteArray>{"--parts-dir", "bestand\x1B[2J\xFF"}
        << QByteArray("'bestand\\x1B[2J\\xFF'");
    QTest::addRow("seed") << QList<QByteArray>{"--seed", "\x1B[2J"}
                          << QByteArray("niet '\\x1B[2J'.");
    QTest::addRow("unknown option")
        << QList<QByteArray>{"--\x1B[2J"} << QByteArray("onbekende optie '--\\x1B[2J'.");
}

void TestCommandOutput::searchEscapesNamesInMessages() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const int fd = open(Encoded(dir.path()) + "/bestand\x1B[2J\xFF", O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    close(fd);
    const RawRun r =
        RunRaw(QList<QByteArray>{"search", "--size", "4", "--exact"} + arguments, dir.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(err), r.err.constData());
    for (const char c : r.err)
        QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20, r.err.constData());
}

QTEST_GUILESS_MAIN(TestCommandOutput)
#include "test_commandoutput.moc"
