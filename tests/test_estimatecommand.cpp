#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "telmarisprocess.h"

#include <csignal>
#include <sys/types.h>

// `telmaris search --exact --estimate` as a user runs it: what it prints, its
// exit status, and that it writes no file.

namespace {

using Outcome = CommandText;

Outcome RunTelmaris(const QStringList& arguments, const QString& folder) {
    return RunTelmarisText(arguments, RunSetup{.folder = folder});
}

// A number as the estimate prints it (%g), or -1 when it is not one.
double Number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : -1;
}

// A processor time as the estimate prints it ("4.2 uur"), in seconds.
double Seconds(const QString& text) {
    const QStringList words = text.split(' ');
    const QMap<QString, double> units{
        {"seconden", 1}, {"minuten", 60}, {"uur", 3600}, {"dagen", 86400}, {"jaar", 31557600}};
    if (words.size() != 2 || !units.contains(words[1]))
        return -1;
    return Number(words[0]) * units[words[1]];
}

} // namespace

class TestEstimateCommand : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void usageErrors_data();
    void usageErrors();
    void smallSideIsCounted();
    void largerSideIsEstimatedWithItsSpread();
    void interruptGivesTheEstimateSoFar();
    void outputThatCannotBeWritten();
};

void TestEstimateCommand::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("without exact")
        << QStringList{"search", "--size", "8", "--estimate"} << "samen met --exact";
    QTest::addRow("with a part") << QStringList{"search",     "--size",  "8",  "--exact",
                                                "--estimate", "--shard", "1/2"}
                                 << "--shard past er niet bij";
    QTest::addRow("with a parts folder")
        << QStringList{"search", "--size", "8", "--exact", "--estimate", "--parts-dir", "delen"}
        << "--parts-dir past er niet bij";
    QTest::addRow("with an output file")
        << QStringList{"search", "--size", "8", "--exact", "--estimate", "--out", "uit.txt"}
        << "--out past er niet bij";
    QTest::addRow("no time") << QStringList{"search",     "--size",    "8", "--exact",
                                            "--estimate", "--seconds", "0"}
                             << "positief aantal seconden";
    QTest::addRow("seed not a number")
        << QStringList{"search", "--size", "8", "--exact", "--estimate", "--seed", "x"} << "--seed";
}

void TestEstimateCommand::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const Outcome o = RunTelmaris(arguments, dir.path());
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QCOMPARE(o.out, QString());
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Side 5 is counted, not sampled: the exact search's 8841 runs, 834 jobs,
// and no file in the working folder (the search would write T2012auto5.txt).
void TestEstimateCommand::smallSideIsCounted() {
    QTemporaryDir dir;
    const Outcome o =
        RunTelmaris({"search", "--size", "5", "--exact", "--estimate", "--seed", "1"}, dir.path());
    QCOMPARE(o.status, 0);
    QCOMPARE(o.err, QString());
    const QStringList lines = o.out.split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], "ritten 8841 (precies geteld)");
    QVERIFY2(QRegularExpression(R"(^snelheid \S+ ritten per processorseconde \(gemeten op \d+ )"
                                R"(deelbomen\)$)")
                 .match(lines[1])
                 .hasMatch(),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith("processortijd "), qPrintable(lines[2]));
    QVERIFY2(QRegularExpression(R"(^delen 1 van elk ongeveer .* processortijd: --shard K/1 )"
                                R"(\(834 taken\)$)")
                 .match(lines[3])
                 .hasMatch(),
             qPrintable(lines[3]));
    QCOMPARE(lines[4], QString());
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Side 8 is sampled: the estimate with its 95% interval, near the 4.55e11
// runs of the exact search's journal (records/exact-8) even with the few
// samples a slow build takes in three seconds; a processor time within its own
// interval; and parts of about half an hour each.
void TestEstimateCommand::largerSideIsEstimatedWithItsSpread() {
    QTemporaryDir dir;
    const Outcome o = RunTelmaris(
        {"search", "--size", "8", "--exact", "--estimate", "--seconds", "3", "--seed", "8"},
        dir.path());
    QCOMPARE(o.status, 0);
    QCOMPARE(o.err, QString());
    const QStringList lines = o.out.split('\n');
    QCOMPARE(lines.size(), 5);
    const QRegularExpressionMatch runs =
        QRegularExpression(R"(^ritten (\S+) \(95%-interval (\S+) tot (\S+), (\d+) steekproeven\)$)")
            .match(lines[0]);
    QVERIFY2(runs.hasMatch(), qPrintable(lines[0]));
    const double estimate = Number(runs.captured(1));
    QVERIFY(Number(runs.captured(2)) < estimate && estimate < Number(runs.captured(3)));
    QVERIFY(runs.captured(4).toInt() >= 2);
    QVERIFY2(estimate > 0.7 * 4.547e11 && estimate < 1.4 * 4.547e11, qPrintable(lines[0]));
    const QRegularExpressionMatch speed =
        QRegularExpression(R"(^snelheid (\S+) ritten per processorseconde)").match(lines[1]);
    QVERIFY2(speed.hasMatch() && Number(speed.captured(1)) > 0, qPrintable(lines[1]));
    const QRegularExpressionMatch time =
        QRegularExpression(R"(^processortijd (.+) \(95%-interval (.+) tot (.+)\)$)")
            .match(lines[2]);
    QVERIFY2(time.hasMatch(), qPrintable(lines[2]));
    const double seconds = Seconds(time.captured(1));
    QVERIFY2(seconds > 0, qPrintable(lines[2]));
    QVERIFY(Seconds(time.captured(2)) <= seconds && seconds <= Seconds(time.captured(3)));
    // The time is the runs at the measured speed (both printed to 3 digits).
    QVERIFY(std::abs(seconds - estimate / Number(speed.captured(1))) < 0.02 * seconds);
    const QRegularExpressionMatch parts =
        QRegularExpression(
            R"(^delen (\d+) van elk ongeveer (.+) processortijd: --shard K/(\d+) \(96875 taken\)$)")
            .match(lines[3]);
    QVERIFY2(parts.hasMatch(), qPrintable(lines[3]));
    QCOMPARE(parts.captured(3), parts.captured(1));
    // As few parts as keep each within half an hour.
    const double count = parts.captured(1).toDouble();
    const double part = Seconds(parts.captured(2));
    QVERIFY(std::abs(part * count - seconds) < 0.01 * seconds);
    QVERIFY(part <= 1800 * 1.01);
    QVERIFY(count == 1 || part > 1800 * (count - 1) / count * 0.99);
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Ctrl-C (or a batch system's SIGTERM) ends the estimate early: it prints
// what it has, says so on both outputs, and exits 1.
void TestEstimateCommand::interruptGivesTheEstimateSoFar() {
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(TELMARIS_BINARY),
                  {"search", "--size", "7", "--exact", "--estimate", "--seconds", "300"});
    QVERIFY(process.waitForStarted());
    // Long enough for the job list and a few samples.
    QVERIFY(!process.waitForFinished(3000));
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(out.startsWith("ritten ") && out.endsWith("\nonderbroken\n"), qPrintable(out));
    QVERIFY2(err.contains("onderbroken"), qPrintable(err));
}

// Every write is checked: an estimate that cannot reach standard output is
// an error.
void TestEstimateCommand::outputThatCannotBeWritten() {
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(TELMARIS_BINARY),
                  {"search", "--size", "5", "--exact", "--estimate"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(!QString::fromUtf8(process.readAllStandardError()).isEmpty());
}

QTEST_GUILESS_MAIN(TestEstimateCommand)
#include "test_estimatecommand.moc"
