#include "path/entrycheck.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QSet>
#include <QTemporaryDir>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome RunTelmaris(const QStringList& arguments, int timeoutMs = 30000) {
    QProcess process;
    process.start(QStringLiteral(TELMARIS_BINARY), arguments);
    Outcome o;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return o;
    }
    o.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    o.out = QString::fromUtf8(process.readAllStandardOutput());
    o.err = QString::fromUtf8(process.readAllStandardError());
    return o;
}

// Judges a start-data file as the jury's check does: read as "Ophalen" reads it
// and run as a fresh window runs it. The length, or -1 when it is refused.
int RunFile(const QString& path, int* claimed = nullptr) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const EntryCheck check = EntryChecker().Check(std::string_view(bytes.data(), bytes.size()));
    if (check.verdict == Verdict::Refused)
        return -1;
    if (claimed != nullptr)
        *claimed = static_cast<int>(check.claim.value_or(-1));
    return static_cast<int>(check.length);
}

} // namespace

class TestSearchCommand : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void usageErrors_data();
    void usageErrors();
    void helpIsDutch();
    void exactRunWritesItsWitness_data();
    void exactRunWritesItsWitness();
    void smallSidesEndWithTheMaximum();
    void partsMergeWithOneCommand();
    void heuristicReportsRisingLengths();
    void interruptKeepsTheBestFile();
    void killedPartsResumeToTheSameResult();
    void tornJournalLineIsDoneAgain();
    void journalFolderThatCannotBeWritten();
};

void TestSearchCommand::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("no size") << QStringList{"search"} << "geef de afmeting";
    QTest::addRow("size 3") << QStringList{"search", "--size", "3"} << "tussen 4 en 25";
    QTest::addRow("size 26") << QStringList{"search", "--size", "26"} << "tussen 4 en 25";
    QTest::addRow("size not a number") << QStringList{"search", "--size", "vier"} << "geheel getal";
    QTest::addRow("size without value") << QStringList{"search", "--size"} << "ontbreekt";
    QTest::addRow("unknown option")
        << QStringList{"search", "--size", "5", "--snel"} << "onbekende optie '--snel'";
    QTest::addRow("stray argument")
        << QStringList{"search", "--size", "5", "extra"} << "onverwacht argument";
    QTest::addRow("threads 0") << QStringList{"search", "--size", "5", "--threads", "0"}
                               << "--threads moet tussen 1 en 256";
    QTest::addRow("seconds negative")
        << QStringList{"search", "--size", "5", "--seconds", "-1"} << "positief aantal seconden";
    QTest::addRow("shard 0/3") << QStringList{"search", "--size", "5", "--exact", "--shard", "0/3"}
                               << "1 <= K <= M";
    QTest::addRow("shard 4/3") << QStringList{"search", "--size", "5", "--exact", "--shard", "4/3"}
                               << "1 <= K <= M";
    QTest::addRow("shard not K/M")
        << QStringList{"search", "--size", "5", "--exact", "--shard", "3"} << "1 <= K <= M";
    QTest::addRow("parts folder without exact")
        << QStringList{"search", "--size", "5", "--parts-dir", "delen"} << "samen met --exact";
    QTest::addRow("shard without exact")
        << QStringList{"search", "--size", "5", "--shard", "1/2"} << "samen met --exact";
    QTest::addRow("unwritable out")
        << QStringList{"search", "--size", "4", "--exact", "--out", "/geen-map/uitvoer.txt"}
        << "niet schrijven";
    QTest::addRow("out is a folder")
        << QStringList{"search", "--size", "4", "--exact", "--out", "/tmp"} << "niet schrijven";
}

void TestSearchCommand::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Outcome o = RunTelmaris(arguments);
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QCOMPARE(o.out, QString());
}

void TestSearchCommand::helpIsDutch() {
    const Outcome o = RunTelmaris({"search", "--help"});
    QCOMPARE(o.status, 0);
    QVERIFY(o.out.startsWith("Gebruik: telmaris search --size N"));
    QVERIFY(o.out.contains("--shard K/M"));
    QCOMPARE(o.err, QString());
}

// Without --exact, a side whose whole search takes a moment ends as soon as it
// has proven the maximum, long before its time is up.
void TestSearchCommand::smallSidesEndWithTheMaximum() {
    QTemporaryDir dir;
    const QString path = dir.filePath("vijf.txt");
    const Outcome o = RunTelmaris({"search", "--size", "5", "--seconds", "600", "--out", path});
    QCOMPARE(o.status, 0);
    QVERIFY2(o.out.endsWith("beste 84 " + path + "\n"), qPrintable(o.out));
    QCOMPARE(RunFile(path), 84);
}

void TestSearchCommand::exactRunWritesItsWitness_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("maximum");
    QTest::addRow("4 x 4") << 4 << 45;
    QTest::addRow("5 x 5") << 5 << 84;
}

// The witness is a file that the program's reader takes, whose run has the
// proven length, and that `telmaris check` judges as a correct claim.
void TestSearchCommand::exactRunWritesItsWitness() {
    QFETCH(int, size);
    QFETCH(int, maximum);
    QTemporaryDir dir;
    const QString path = dir.filePath("lang.txt");
    const Outcome o =
        RunTelmaris({"search", "--size", QString::number(size), "--exact", "--out", path});
    QCOMPARE(o.status, 0);
    QCOMPARE(o.out, QStringLiteral("maximum %1 ").arg(maximum) + path + "\n");
    int claimed = -1;
    QCOMPARE(RunFile(path, &claimed), maximum);
    QCOMPARE(claimed, maximum);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lang.txt"});

    const Outcome check = RunTelmaris({"check", "--csv", path});
    QCOMPARE(check.status, 0);
    const QStringList row = check.out.split("\r\n").value(1).split(',');
    QCOMPARE(row.value(1), QString::number(size));
    QCOMPARE(row.value(row.size() - 2), QString::number(maximum));
    QCOMPARE(row.value(row.size() - 1), QStringLiteral("ok"));
}

// The README merges the parts' output lines with one sort; check that it picks
// the maximum of the whole.
void TestSearchCommand::partsMergeWithOneCommand() {
    QTemporaryDir dir;
    QString lines;
    for (int k = 1; k <= 3; ++k) {
        const QString part = QStringLiteral("%1/3").arg(k);
        const Outcome o = RunTelmaris({"search", "--size", "5", "--exact", "--threads", "1",
                                       "--shard", part, "--out", dir.filePath(QString::number(k))});
        QCOMPARE(o.status, 0);
        lines += o.out;
    }
    QProcess sort;
    sort.start("sh", {"-c", "sort -k2,2n | tail -1"});
    sort.write(lines.toUtf8());
    sort.closeWriteChannel();
    QVERIFY(sort.waitForFinished());
    const QStringList best = QString::fromUtf8(sort.readAllStandardOutput()).split(' ');
    QCOMPARE(best.value(0), "maximum");
    QCOMPARE(best.value(1), "84");
    QCOMPARE(RunFile(best.value(2).trimmed()), 84);
}

void TestSearchCommand::heuristicReportsRisingLengths() {
    QTemporaryDir dir;
    const QString path = dir.filePath("beste.txt");
    const Outcome o = RunTelmaris({"search", "--size", "9", "--seconds", "0.5", "--threads", "1",
                                   "--seed", "7", "--out", path});
    QCOMPARE(o.status, 0);
    QStringList lines = o.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    const QString last = lines.takeLast();
    int previous = -1;
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith("lengte ") && line.endsWith(" s"), qPrintable(line));
        const int length = line.split(' ').at(1).toInt();
        QVERIFY(length > previous);
        previous = length;
    }
    QCOMPARE(last, QStringLiteral("beste %1 %2").arg(previous).arg(path));
    int claimed = -1;
    QCOMPARE(RunFile(path, &claimed), previous);
    QCOMPARE(claimed, previous);
}

void TestSearchCommand::interruptKeepsTheBestFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("beste.txt");
    QProcess process;
    process.start(QStringLiteral(TELMARIS_BINARY),
                  {"search", "--size", "12", "--seconds", "60", "--threads", "2", "--out", path});
    QVERIFY(process.waitForReadyRead(10000));
    process.terminate(); // SIGTERM, handled as Ctrl-C is
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList last = lines.last().split(' ');
    QCOMPARE(last.value(0), "beste");
    QCOMPARE(RunFile(path), last.value(1).toInt());
}

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every complete journal line in the folder, job number to line.
QMap<QString, QString> JournalLines(const QString& folder, int* duplicates) {
    QMap<QString, QString> lines;
    *duplicates = 0;
    for (const QString& name : QDir(folder).entryList({"*.journaal"}, QDir::Files)) {
        QList<QByteArray> split = ReadBytes(QDir(folder).filePath(name)).split('\n');
        split.removeLast(); // empty, or a torn line without its end
        for (const QByteArray& line : split) {
            const QStringList words = QString::fromUtf8(line).split(' ');
            if (words.size() != 7)
                continue;
            if (lines.contains(words[2]))
                ++*duplicates;
            lines[words[2]] = QString::fromUtf8(line);
        }
    }
    return lines;
}

} // namespace

// Every part of N = 7 in 3, killed with SIGKILL at random moments of its run
// and started again on the same folder until it ends: the same line and the
// same file as the part run in one go, and no job in the journals twice. A
// kill comes at a random moment of the time the part's jobs not yet in the
// journal take, so kills land before the journal is opened, while it fills
// and near the end; most leave a part with some of its jobs in the journal.
void TestSearchCommand::killedPartsResumeToTheSameResult() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QRandomGenerator rng(2012);
    const int parts = 3;
    const int jobsPerPart = 20850 / parts;
    const int killsPerPart = 5;
    // This part's jobs in the journal.
    const auto jobsDone = [&](int k) {
        int duplicates = 0;
        int done = 0;
        for (const QString& job : JournalLines(folder, &duplicates).keys())
            done += job.toInt() % parts == k - 1;
        return done;
    };
    int kills = 0;
    int halfDone = 0; // kills after which a part had some of its jobs in the journal, not all
    int maximum = -1;
    for (int k = 1; k <= parts; ++k) {
        const QString part = QStringLiteral("%1/%2").arg(k).arg(parts);
        const QString reference = dir.filePath(QStringLiteral("ref-%1.txt").arg(k));
        QElapsedTimer clock;
        clock.start();
        const Outcome plain = RunTelmaris({"search", "--size", "7", "--exact", "--threads", "2",
                                           "--shard", part, "--out", reference},
                                          120000);
        const double plainMs = double(clock.elapsed());
        QCOMPARE(plain.status, 0);
        const QString resumed = dir.filePath(QStringLiteral("deel-%1.txt").arg(k));
        Outcome last;
        for (int attempt = 0;; ++attempt) {
            const double left = 1.0 - double(jobsDone(k)) / jobsPerPart;
            QProcess process;
            process.start(QStringLiteral(TELMARIS_BINARY),
                          {"search", "--size", "7", "--exact", "--threads", "2", "--shard", part,
                           "--parts-dir", folder, "--out", resumed});
            QVERIFY(process.waitForStarted());
            // The last attempt runs to its end.
            const int wait =
                attempt < killsPerPart ? int(rng.bounded(20.0 + plainMs * left)) : 120000;
            if (!process.waitForFinished(wait)) {
                QVERIFY(attempt < killsPerPart);
                ::kill(pid_t(process.processId()), SIGKILL);
                QVERIFY(process.waitForFinished());
                ++kills;
                const int done = jobsDone(k);
                halfDone += done > 0 && done < jobsPerPart;
                continue;
            }
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            last.status = process.exitCode();
            last.out = QString::fromUtf8(process.readAllStandardOutput());
            break;
        }
        QCOMPARE(last.status, 0);
        QCOMPARE(last.out, QString(plain.out).replace(reference, resumed));
        QCOMPARE(ReadBytes(resumed), ReadBytes(reference));
        maximum = std::max(maximum, last.out.split(' ').value(1).toInt());
    }
    QVERIFY(kills > 0);
    QVERIFY(halfDone > 0);
    QCOMPARE(maximum, 261);
    int duplicates = 0;
    const QMap<QString, QString> lines = JournalLines(folder, &duplicates);
    QCOMPARE(duplicates, 0);
    // 20850 jobs for N = 7, each in some part's journal once.
    QCOMPARE(lines.size(), 20850);
}

// A journal whose last line lost its end in a crash: that job is searched
// again and the result is the whole one.
void TestSearchCommand::tornJournalLineIsDoneAgain() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    const Outcome first = RunTelmaris({"search", "--size", "5", "--exact", "--parts-dir", folder,
                                       "--out", dir.filePath("eerst.txt")});
    QCOMPARE(first.status, 0);
    const QStringList journals = QDir(folder).entryList({"*.journaal"}, QDir::Files);
    QCOMPARE(journals.size(), 1);
    const QString journal = QDir(folder).filePath(journals.first());
    QByteArray text = ReadBytes(journal);
    const int lineCount = text.count('\n');
    // Keep the first half, and of the next line all but its last digit and end.
    int end = 0;
    for (int i = 0; i < lineCount / 2; ++i)
        end = text.indexOf('\n', end) + 1;
    const int nextEnd = text.indexOf('\n', end);
    text.truncate(nextEnd - 1);
    {
        QFile file(journal);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
    }
    const Outcome again = RunTelmaris({"search", "--size", "5", "--exact", "--parts-dir", folder,
                                       "--out", dir.filePath("weer.txt")});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QString(first.out).replace("eerst.txt", "weer.txt"));
    QCOMPARE(ReadBytes(dir.filePath("weer.txt")), ReadBytes(dir.filePath("eerst.txt")));
    int duplicates = 0;
    QCOMPARE(JournalLines(folder, &duplicates).size(), lineCount);
    QCOMPARE(duplicates, 0);
    // The torn line's job went into the new journal.
    const QStringList now = QDir(folder).entryList({"*.journaal"}, QDir::Files);
    QCOMPARE(now.size(), 2);
}

// A folder the journal cannot go into is an error, not a search without one.
void TestSearchCommand::journalFolderThatCannotBeWritten() {
    QTemporaryDir dir;
    const QString file = dir.filePath("bestand");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    const Outcome o = RunTelmaris({"search", "--size", "4", "--exact", "--parts-dir", file, "--out",
                                   dir.filePath("uit.txt")});
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.contains("geen map"), qPrintable(o.err));
    QVERIFY(o.out.isEmpty());
    {
        // Writes that fail once the search runs: no room for any byte.
        const QString folder = dir.filePath("vol");
        QVERIFY(QDir().mkdir(folder));
        QProcess process;
        process.setProgram("sh");
        process.setArguments({"-c", QStringLiteral("ulimit -f 0; exec '%1' search --size 5 --exact "
                                                   "--parts-dir '%2' --out '%3'")
                                        .arg(TELMARIS_BINARY, folder, dir.filePath("uit.txt"))});
        process.start();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(folder) && err.contains("te groot"), qPrintable(err));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "test_searchcommand.moc"
