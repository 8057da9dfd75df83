#include "path/entrycheck.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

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

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "test_searchcommand.moc"
