#include "contest/entrycheck.h"
#include "path/exactjournal.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QSet>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTest>

#include "telmarisprocess.h"

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using Outcome = CommandText;

Outcome RunSearch(const QStringList& arguments, int timeoutMs = 30000) {
    return RunTelmarisText(arguments, RunSetup{.timeoutMs = timeoutMs});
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
    void partsMergeInTheirSharedFolder_data();
    void partsMergeInTheirSharedFolder();
    void heuristicReportsRisingLengths();
    void interruptKeepsTheBestFile();
    void killedPartsResumeToTheSameResult();
    void tornJournalLineIsDoneAgain();
    void journalFolderThatCannotBeWritten();
    void tamperedJournal_data();
    void tamperedJournal();
    void strangeEntriesInThePartsFolder_data();
    void strangeEntriesInThePartsFolder();
    void signalEndsTheReadOfAHugeJournal();
    void completeJournalInAReadOnlyFolder();
    void olderWitnessesAreRemoved();
    void statusOfAProof_data();
    void statusOfAProof();
    void verifyDrawsJobsAndWalksThemAgain_data();
    void verifyDrawsJobsAndWalksThemAgain();
    void convertGivesOldLinesTheirCheckValue();
    void journalModesRefuseWhatDoesNotFit_data();
    void journalModesRefuseWhatDoesNotFit();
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
    const Outcome o = RunSearch(arguments);
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QCOMPARE(o.out, QString());
}

void TestSearchCommand::helpIsDutch() {
    const Outcome o = RunSearch({"search", "--help"});
    QCOMPARE(o.status, 0);
    QVERIFY(o.out.startsWith("Gebruik: telmaris search --size N"));
    QVERIFY(o.out.contains("--shard K/M"));
    for (const char* option : {"--status", "--verify K", "--convert"})
        QVERIFY2(o.out.contains(option), option);
    QCOMPARE(o.err, QString());
}

// Without --exact, a side whose whole search takes a moment ends as soon as it
// has proven the maximum, long before its time is up.
void TestSearchCommand::smallSidesEndWithTheMaximum() {
    QTemporaryDir dir;
    const QString path = dir.filePath("vijf.txt");
    const Outcome o = RunSearch({"search", "--size", "5", "--seconds", "600", "--out", path});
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
        RunSearch({"search", "--size", QString::number(size), "--exact", "--out", path});
    QCOMPARE(o.status, 0);
    QCOMPARE(o.out, QStringLiteral("maximum %1 ").arg(maximum) + path + "\n");
    int claimed = -1;
    QCOMPARE(RunFile(path, &claimed), maximum);
    QCOMPARE(claimed, maximum);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lang.txt"});

    const Outcome check = RunSearch({"check", "--csv", path});
    QCOMPARE(check.status, 0);
    const QStringList row = check.out.split("\r\n").value(1).split(',');
    QCOMPARE(row.value(1), QString::number(size));
    // The first seven columns keep their places: lengte and oordeel, one
    // further for the comma inside the quoted start "(x,y)".
    QCOMPARE(row.value(6), QString::number(maximum));
    QCOMPARE(row.value(7), QStringLiteral("ok"));
}

void TestSearchCommand::partsMergeInTheirSharedFolder_data() {
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("first");
    QTest::addRow("every part") << QList<int>{1, 2, 3} << 0 << "taken 834 van 834";
    // Part 2 lacks the best job, so its absence does not show in the length.
    QTest::addRow("a part missing") << QList<int>{3, 1} << 1 << "taken 556 van 834";
}

// The cluster recipes run their parts on one parts folder and merge with
// --status, which says a proof is complete only when no part is missing.
void TestSearchCommand::partsMergeInTheirSharedFolder() {
    QFETCH(QList<int>, parts);
    QFETCH(int, status);
    QFETCH(QString, first);
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen-5");
    for (const int k : parts) {
        const Outcome o = RunSearch({"search", "--size", "5", "--exact", "--threads", "1",
                                     "--shard", QStringLiteral("%1/3").arg(k), "--parts-dir",
                                     folder, "--out", dir.filePath(QString::number(k))});
        QCOMPARE(o.status, 0);
    }
    const Outcome merged =
        RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder, "--status"});
    QCOMPARE(merged.status, status);
    const QStringList lines = merged.out.trimmed().split('\n');
    QCOMPARE(lines.value(0), first);
    const QString witness = QDir(folder).filePath("n5-taak-209.txt");
    QCOMPARE(lines.value(1), "beste lengte 84 taak 209 getuige " + witness);
    QCOMPARE(RunFile(witness), 84);
    QCOMPARE(lines.size(), 2 + int(parts.size()) + (status == 0 ? 1 : 0));
    QCOMPARE(lines.last().startsWith("bewezen maximum"), status == 0);
    if (status == 0)
        QCOMPARE(lines.last(), "bewezen maximum 84");
}

void TestSearchCommand::heuristicReportsRisingLengths() {
    QTemporaryDir dir;
    const QString path = dir.filePath("beste.txt");
    const Outcome o = RunSearch({"search", "--size", "9", "--seconds", "0.5", "--threads", "1",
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
            if (words.size() != 9 || words[7] != "crc")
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
        const Outcome plain = RunSearch({"search", "--size", "7", "--exact", "--threads", "2",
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
    const Outcome first = RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder,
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
    const Outcome again = RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder,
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
    const Outcome o = RunSearch({"search", "--size", "4", "--exact", "--parts-dir", file, "--out",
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
        // Neither a witness nor an empty journal stays behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }
}

namespace {

// The folder holding a complete journal of side n (one file) and its witness,
// searched once per test run and copied for every use.
QString CompleteJournal(int n) {
    static QTemporaryDir store;
    static QMap<int, QString> folders;
    if (!folders.contains(n)) {
        const QString folder = store.filePath(QStringLiteral("n%1").arg(n));
        const Outcome o = RunSearch({"search", "--size", QString::number(n), "--exact", "--threads",
                                     "2", "--parts-dir", folder, "--out",
                                     store.filePath(QStringLiteral("n%1.txt").arg(n))},
                                    300000);
        if (o.status != 0 || QDir(folder).entryList({"*.journaal"}, QDir::Files).size() != 1)
            return QString();
        folders[n] = folder;
    }
    return folders[n];
}

// A copy of the complete journal of side n and its witness in `to`.
bool CopyCompleteJournal(int n, const QString& to) {
    const QString from = CompleteJournal(n);
    if (from.isEmpty() || !QDir().mkpath(to))
        return false;
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

QString JournalIn(const QString& folder) {
    const QStringList names = QDir(folder).entryList({"*.journaal"}, QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : QDir(folder).filePath(names.first());
}

bool WriteBytes(const QString& path, const QByteArray& bytes, bool append = false) {
    QFile file(path);
    if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

// A line as the program writes it, check value and line end included.
QByteArray LineText(int n, quint64 job, int length, quint64 runs) {
    return QByteArray::fromStdString(ExactJournalLineText(n, {job, length, runs}));
}

// Text with a check value over it, as if the program had written it.
QByteArray WithCheckValue(const QByteArray& text) {
    return text + " crc " +
           QByteArray::number(ExactJournalCheckValue(std::string_view(text.data(), text.size())),
                              16)
               .rightJustified(8, '0') +
           "\n";
}

// The journal's lines without their ends; a torn last piece is left out.
QList<QByteArray> LinesOf(const QString& path) {
    QList<QByteArray> lines = ReadBytes(path).split('\n');
    lines.removeLast();
    return lines;
}

// One line's words: n, taak, J, lengte, L, ritten, R (, crc, C).
struct Words {
    quint64 job;
    int length;
    quint64 runs;
};

Words WordsOf(const QByteArray& line) {
    const QList<QByteArray> w = line.split(' ');
    return {w.value(2).toULongLong(), w.value(4).toInt(), w.value(6).toULongLong()};
}

// A change to a folder holding a complete journal; gives the places the
// program must name (file name:line number) in its messages.
using JournalEdit = std::function<QStringList(const QString& folder)>;

// Replaces every line of the longest length by what `change` makes of it.
JournalEdit ChangeLongest(std::function<QByteArray(const QByteArray&, const Words&)> change) {
    return [change](const QString& folder) {
        const QString path = JournalIn(folder);
        QList<QByteArray> lines = LinesOf(path);
        int longest = -1;
        for (const QByteArray& line : lines)
            longest = std::max(longest, WordsOf(line).length);
        QStringList places;
        QByteArray text;
        for (int i = 0; i < lines.size(); ++i) {
            if (WordsOf(lines[i]).length == longest) {
                lines[i] = change(lines[i], WordsOf(lines[i]));
                places << QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(i + 1);
            }
            text += lines[i] + "\n";
        }
        return WriteBytes(path, text) ? places : QStringList{"schrijven mislukt"};
    };
}

// For every line of the longest length, a line that `make` makes of it,
// appended to the journal or to a new journal named `file`. The places given
// are those of the new lines; with `firstPair`, of the first old line and its
// new one, where a contradiction must be found.
JournalEdit AddForLongest(std::function<QByteArray(const Words&)> make, const QString& file = {},
                          bool firstPair = false) {
    return [make, file, firstPair](const QString& folder) {
        const QString path = JournalIn(folder);
        const QList<QByteArray> lines = LinesOf(path);
        const QString target = file.isEmpty() ? path : QDir(folder).filePath(file);
        int targetLines = file.isEmpty() ? int(lines.size()) : 0;
        int longest = -1;
        for (const QByteArray& line : lines)
            longest = std::max(longest, WordsOf(line).length);
        QStringList places;
        QByteArray text;
        for (int i = 0; i < lines.size(); ++i) {
            const Words w = WordsOf(lines[i]);
            if (w.length != longest)
                continue;
            text += make(w);
            const QString added =
                QStringLiteral("%1:%2").arg(QFileInfo(target).fileName()).arg(++targetLines);
            if (!firstPair)
                places << added;
            else if (places.isEmpty())
                places << QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(i + 1)
                       << added;
        }
        return WriteBytes(target, text, true) ? places : QStringList{"schrijven mislukt"};
    };
}

// Appends one line as given; its place is given.
JournalEdit AppendLine(const QByteArray& line) {
    return [line](const QString& folder) {
        const QString path = JournalIn(folder);
        const qsizetype count = LinesOf(path).size();
        if (!WriteBytes(path, line, true))
            return QStringList{"schrijven mislukt"};
        return QStringList{QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(count + 1)};
    };
}

// The same change, with nothing the program must name.
JournalEdit Unnamed(JournalEdit edit) {
    return [edit](const QString& folder) {
        const QStringList places = edit(folder);
        return places.contains("schrijven mislukt") ? places : QStringList();
    };
}

// Copies the complete journal of side `from` into the folder, its side's label
// changed to n, with or without check values. Both files must be named.
JournalEdit FiguresOfAnotherSide(int from, int n, bool keepCheckValues) {
    return [=](const QString& folder) {
        const QString own = QFileInfo(JournalIn(folder)).fileName();
        const QString source = JournalIn(CompleteJournal(from));
        QByteArray text;
        for (QByteArray line : LinesOf(source)) {
            line.replace(QByteArray("n") + QByteArray::number(from) + " ",
                         QByteArray("n") + QByteArray::number(n) + " ");
            if (!keepCheckValues)
                line.truncate(line.indexOf(" crc "));
            text += line + "\n";
        }
        const QString target = QDir(folder).filePath(QStringLiteral("n%1-ander.journaal").arg(n));
        if (!WriteBytes(target, text))
            return QStringList{"schrijven mislukt"};
        if (keepCheckValues)
            return QStringList{QFileInfo(target).fileName() + ":1"};
        return QStringList{QFileInfo(target).fileName() + ":", own + ":"};
    };
}

// Runs telmaris with its virtual memory limited, so that a reader that keeps
// what it reads fails instead of taking the machine's memory. The sanitizers
// reserve terabytes of address space, so there the limit is left out.
QString MemoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
    return QStringLiteral("unlimited");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return QStringLiteral("unlimited");
#else
    return QStringLiteral("2000000");
#endif
#else
    return QStringLiteral("2000000");
#endif
}

void StartLimited(QProcess& process, const QStringList& arguments) {
    process.start("sh", QStringList{"-c", "ulimit -v " + MemoryLimit() + "; exec \"$0\" \"$@\"",
                                    QStringLiteral(TELMARIS_BINARY)} +
                            arguments);
}

Outcome RunTelmarisLimited(const QStringList& arguments, int timeoutMs) {
    return AsText(
        RunProgram(QStringLiteral("sh"),
                   QStringList{"-c", "ulimit -v " + MemoryLimit() + "; exec \"$0\" \"$@\"",
                               QStringLiteral(TELMARIS_BINARY)} +
                       arguments,
                   RunSetup{.timeoutMs = timeoutMs}));
}

} // namespace

void TestSearchCommand::tamperedJournal_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<JournalEdit>("edit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // A line that says less than the truth is noticed: its check value fails,
    // so its job is done again and the maximum stands.
    QTest::addRow("longest edited to 260") << 7 << ChangeLongest([](QByteArray line, const Words&) {
        return line.replace(" lengte 261 ", " lengte 260 ");
    }) << 0 << "controlegetal";
    QTest::addRow("longest edited to -1") << 7 << ChangeLongest([](QByteArray line, const Words&) {
        return line.replace(" lengte 261 ", " lengte -1 ");
    }) << 0 << "controlegetal";
    // Two lines that disagree stop the search, wherever they are.
    QTest::addRow("second line for each longest job, same file")
        << 7
        << AddForLongest([](const Words& w) { return LineText(7, w.job, 260, w.runs); }, {}, true)
        << 2 << "tegenstrijdig";
    QTest::addRow("second line without check value, same file")
        << 7
        << AddForLongest(
               [](const Words& w) {
                   return "n7 taak " + QByteArray::number(w.job) + " lengte 260 ritten " +
                          QByteArray::number(w.runs) + "\n";
               },
               {}, true)
        << 2 << "tegenstrijdig";
    QTest::addRow("second line in another file")
        << 7
        << AddForLongest([](const Words& w) { return LineText(7, w.job, 260, w.runs); },
                         "n7-ander.journaal", true)
        << 2 << "tegenstrijdig";
    QTest::addRow("second line in a file listed before")
        << 7
        << AddForLongest([](const Words& w) { return LineText(7, w.job, 262, w.runs + 1); },
                         "n7-0.journaal", true)
        << 2 << "tegenstrijdig";
    // Two processes that did the same job write the same line: harmless.
    QTest::addRow("identical line in another file")
        << 7
        << Unnamed(
               AddForLongest([](const Words& w) { return LineText(7, w.job, w.length, w.runs); },
                             "n7-ander.journaal"))
        << 0 << "";
    // A job number is read only in its plain form.
    QTest::addRow("leading zero, with a valid check value")
        << 7 << AddForLongest([](const Words& w) {
               return WithCheckValue("n7 taak 0" + QByteArray::number(w.job) +
                                     " lengte 260 ritten " + QByteArray::number(w.runs));
           })
        << 0 << "geen journaalregel";
    QTest::addRow("plus sign, without check value") << 7 << AddForLongest([](const Words& w) {
        return "n7 taak +" + QByteArray::number(w.job) + " lengte 260 ritten " +
               QByteArray::number(w.runs) + "\n";
    }) << 0 << "geen journaalregel";
    // The figures of N = 6 copied under an n7 label: with their check values
    // they fail the check; without, they contradict the n7 lines.
    QTest::addRow("N = 6 figures under an n7 label")
        << 7 << FiguresOfAnotherSide(6, 7, true) << 0 << "controlegetal";
    QTest::addRow("N = 6 figures under an n7 label, check values dropped")
        << 7 << FiguresOfAnotherSide(6, 7, false) << 2 << "tegenstrijdig";
    QTest::addRow("line longer than any the program writes")
        << 7 << AppendLine("n7 taak 1986 lengte 262 ritten 1" + QByteArray(200, '0') + "\n") << 0
        << "te lang";
    // N = 5 has jobs 0..833: a line for 834 names no job, one for 833 names
    // the last and contradicts its line.
    QTest::addRow("job one past the last")
        << 5 << AppendLine("n5 taak 834 lengte 999 ritten 1\n") << 0 << "bestaat niet";
    QTest::addRow("the last job claims more")
        << 5 << AppendLine("n5 taak 833 lengte 999 ritten 1\n") << 2 << "tegenstrijdig";
}

// A complete journal changed as a careless or hostile hand might: the search
// still ends with the true maximum, or stops with status 2 naming every place
// that contradicts another; never a smaller maximum.
void TestSearchCommand::tamperedJournal() {
    QFETCH(int, size);
    QFETCH(JournalEdit, edit);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QVERIFY(CopyCompleteJournal(size, folder));
    const QStringList places = edit(folder);
    QVERIFY(!places.contains("schrijven mislukt"));
    QVERIFY(message.isEmpty() || !places.isEmpty());
    const QString out = dir.filePath("uit.txt");
    const Outcome o = RunSearch(
        {"search", "--size", QString::number(size), "--exact", "--parts-dir", folder, "--out", out},
        120000);
    QCOMPARE(o.status, status);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    if (status == 0) {
        const int maximum = size == 7 ? 261 : 84;
        QCOMPARE(o.out, QStringLiteral("maximum %1 %2\n").arg(maximum).arg(out));
        QCOMPARE(RunFile(out), maximum);
    } else {
        QCOMPARE(o.out, QString());
        QVERIFY(!QFile::exists(out));
    }
    // Every line not trusted and both places of a contradiction are named; a
    // harmless duplicate is not mentioned at all.
    if (message.isEmpty())
        QCOMPARE(o.err, QString());
    for (const QString& place : places)
        QVERIFY2(o.err.contains(place), qPrintable(place + " in: " + o.err));
}

void TestSearchCommand::strangeEntriesInThePartsFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("FIFO") << "fifo";
    QTest::addRow("link to /dev/zero") << "zero";
    QTest::addRow("link to a FIFO") << "link to fifo";
    QTest::addRow("folder") << "folder";
    QTest::addRow("dangling link") << "dangling";
    QTest::addRow("file without read permission") << "unreadable";
}

// The parts folder is a shared place: anything with a journal's name that is
// not a regular file is passed over with a warning, without blocking and
// without reading without end; the search ends with the maximum.
void TestSearchCommand::strangeEntriesInThePartsFolder() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QVERIFY(CopyCompleteJournal(5, folder));
    const QString strange = QDir(folder).filePath("n5-x.journaal");
    const QByteArray name = QFile::encodeName(strange);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    } else if (kind == "zero") {
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else if (kind == "link to fifo") {
        const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
        QCOMPARE(::symlink(fifo.constData(), name.constData()), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(strange));
    } else if (kind == "dangling") {
        QCOMPARE(::symlink("nergens", name.constData()), 0);
    } else if (kind == "unreadable") {
        // Root reads whatever the mode says.
        if (::geteuid() == 0)
            QSKIP("root reads a file without read permission");
        QVERIFY(WriteBytes(strange, "n5 taak 0 lengte 3 ritten 1\n"));
        QVERIFY(QFile::setPermissions(strange, QFileDevice::WriteOwner));
    }
    const QString out = dir.filePath("uit.txt");
    const Outcome o = RunTelmarisLimited(
        {"search", "--size", "5", "--exact", "--parts-dir", folder, "--out", out}, 20000);
    QCOMPARE(o.status, 0);
    QCOMPARE(o.out, QStringLiteral("maximum 84 %1\n").arg(out));
    QVERIFY2(o.err.contains("n5-x.journaal"), qPrintable(o.err));
    // The status reads the folder by the same rules.
    const Outcome status = RunTelmarisLimited(
        {"search", "--size", "5", "--exact", "--parts-dir", folder, "--status"}, 20000);
    QCOMPARE(status.status, 0);
    QVERIFY2(status.out.startsWith("taken 834 van 834\n"), qPrintable(status.out));
    QVERIFY(!status.out.contains("n5-x.journaal"));
}

// A journal too big to read in a moment: SIGTERM still ends the search at
// once, and the read keeps no more than a line in memory. A sparse file of a
// terabyte of zero bytes (one endless line) reads as fast as memory copies.
void TestSearchCommand::signalEndsTheReadOfAHugeJournal() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QVERIFY(QDir().mkdir(folder));
    {
        QFile huge(QDir(folder).filePath("n5-groot.journaal"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(1) << 40));
    }
    QProcess process;
    StartLimited(process, {"search", "--size", "5", "--exact", "--parts-dir", folder, "--out",
                           dir.filePath("uit.txt")});
    QVERIFY(process.waitForStarted());
    QVERIFY(!process.waitForFinished(1500));
    // A reader that keeps what it reads holds hundreds of megabytes by now.
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    qint64 residentKb = -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            residentKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    QVERIFY(residentKb > 0);
    // Room for the sanitizers' own memory; the plain build holds about 15 MB.
    QVERIFY2(residentKb < 300 * 1024, qPrintable(QString::number(residentKb)));
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("onvolledig -1 -\n"));
    // Nothing was searched, so nothing was written.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"n5-groot.journaal"});
}

// A complete journal needs nothing written: in a folder that cannot be
// written the search reports the maximum. Root writes whatever the modes say,
// so there the search runs as nobody.
void TestSearchCommand::completeJournalInAReadOnlyFolder() {
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup));
    const QString folder = dir.filePath("delen");
    QVERIFY(CopyCompleteJournal(5, folder));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    // So that the temporary folder can be removed again.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    });
    const QString out = dir.filePath("uit.txt");
    const QStringList search{QStringLiteral(TELMARIS_BINARY),
                             "search",
                             "--size",
                             "5",
                             "--exact",
                             "--parts-dir",
                             folder,
                             "--out",
                             out};
    QProcess process;
    if (::geteuid() == 0)
        process.start("setpriv",
                      QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + search);
    else
        process.start(search.first(), search.mid(1));
    QVERIFY(process.waitForFinished(30000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(err));
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("maximum 84 %1\n").arg(out));
    QCOMPARE(err, QString());
    QCOMPARE(RunFile(out), 84);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// One process keeps the witness of its best job; a later one that finds a
// longer run removes it, so the folder holds the witness of its best job only.
void TestSearchCommand::olderWitnessesAreRemoved() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QVERIFY(CopyCompleteJournal(5, folder));
    for (const QString& name : QDir(folder).entryList({"n5-taak-*.txt"}, QDir::Files))
        QVERIFY(QFile::remove(QDir(folder).filePath(name)));
    // Leave out the lines of the two longest lengths; `shorter` is the first
    // job of the second.
    const QString journal = JournalIn(folder);
    const QList<QByteArray> lines = LinesOf(journal);
    quint64 shorter = 0;
    int shorterLength = -1;
    for (const QByteArray& line : lines) {
        const Words w = WordsOf(line);
        if (w.length < 84 &&
            (w.length > shorterLength || (w.length == shorterLength && w.job < shorter))) {
            shorter = w.job;
            shorterLength = w.length;
        }
    }
    QByteArray kept;
    for (const QByteArray& line : lines) {
        const Words w = WordsOf(line);
        if (w.length != 84 && w.length != shorterLength)
            kept += line + "\n";
    }
    QVERIFY(WriteBytes(journal, kept));
    // The shorter job alone, as its own part, keeps its witness.
    const Outcome first = RunSearch({"search", "--size", "5", "--exact", "--shard",
                                     QStringLiteral("%1/834").arg(shorter + 1), "--parts-dir",
                                     folder, "--out", dir.filePath("eerst.txt")});
    QCOMPARE(first.status, 0);
    QCOMPARE(QDir(folder).entryList({"n5-taak-*.txt"}, QDir::Files),
             QStringList{QStringLiteral("n5-taak-%1.txt").arg(shorter)});
    // The whole search then finds 84, keeps its witness and removes the other.
    const Outcome whole = RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder,
                                     "--out", dir.filePath("heel.txt")});
    QCOMPARE(whole.status, 0);
    QCOMPARE(whole.out, "maximum 84 " + dir.filePath("heel.txt") + "\n");
    QCOMPARE(QDir(folder).entryList({"n5-taak-*.txt"}, QDir::Files),
             QStringList{"n5-taak-209.txt"});
    QCOMPARE(RunFile(QDir(folder).filePath("n5-taak-209.txt")), 84);
}

void TestSearchCommand::statusOfAProof_data() {
    QTest::addColumn<JournalEdit>("edit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // %1 the folder, %2 its journal file
    const JournalEdit none = [](const QString&) { return QStringList(); };
    const QString complete = "taken 834 van 834\n"
                             "beste lengte 84 taak 209 getuige %1/n5-taak-209.txt\n"
                             "journaal %2 834 regels\n"
                             "bewezen maximum 84\n";
    QTest::addRow("complete") << none << 0 << complete;
    QTest::addRow("identical line in a second file")
        << AddForLongest([](const Words& w) { return LineText(5, w.job, w.length, w.runs); },
                         "n5-zz.journaal")
        << 0
        << "taken 834 van 834\n"
           "beste lengte 84 taak 209 getuige %1/n5-taak-209.txt\n"
           "journaal %2 834 regels\n"
           "journaal %1/n5-zz.journaal 2 regels\n"
           "bewezen maximum 84\n";
    QTest::addRow("job one past the last")
        << AppendLine("n5 taak 834 lengte 999 ritten 1\n") << 0 << complete;
    QTest::addRow("witness gone") << JournalEdit([](const QString& folder) {
        QFile::remove(QDir(folder).filePath("n5-taak-209.txt"));
        return QStringList();
    }) << 0 << QString(complete).replace("getuige %1/n5-taak-209.txt", "getuige -");
    QTest::addRow("best line's check value fails")
        << ChangeLongest([](QByteArray line, const Words& w) {
               return w.job == 209 ? line.replace(" lengte 84 ", " lengte 83 ") : line;
           })
        << 1
        << "taken 833 van 834\n"
           "beste lengte 84 taak 639 getuige -\n"
           "journaal %2 833 regels\n";
    QTest::addRow("last line torn") << JournalEdit([](const QString& folder) {
        const QString path = JournalIn(folder);
        QByteArray text = ReadBytes(path);
        text.chop(2);
        WriteBytes(path, text);
        return QStringList();
    }) << 1
                                    << "taken 833 van 834\n"
                                       "beste lengte 84 taak 209 getuige %1/n5-taak-209.txt\n"
                                       "journaal %2 833 regels\n";
    QTest::addRow("empty folder") << JournalEdit([](const QString& folder) {
        QFile::remove(JournalIn(folder));
        QFile::remove(QDir(folder).filePath("n5-taak-209.txt"));
        return QStringList();
    }) << 1 << "taken 0 van 834\nbeste -\n";
    QTest::addRow("lines that disagree")
        << AddForLongest([](const Words& w) { return LineText(5, w.job, 83, w.runs); },
                         "n5-zz.journaal", true)
        << 2 << "";
    QTest::addRow("no folder") << JournalEdit([](const QString& folder) {
        QDir(folder).removeRecursively();
        return QStringList();
    }) << 2 << "";
}

// `--status` reads a parts folder by the rules of the search and says where
// the proof stands, without searching and without writing.
void TestSearchCommand::statusOfAProof() {
    QFETCH(JournalEdit, edit);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QVERIFY(CopyCompleteJournal(5, folder));
    const QString journal = JournalIn(folder);
    edit(folder);
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Outcome o =
        RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder, "--status"});
    QCOMPARE(o.status, status);
    QCOMPARE(o.out, QString(expected).replace("%1", folder).replace("%2", journal));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (status == 2)
        QVERIFY(!o.err.isEmpty());
}

void TestSearchCommand::verifyDrawsJobsAndWalksThemAgain_data() {
    QTest::addColumn<JournalEdit>("edit");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // a pattern; %1 the journal file
    const JournalEdit none = [](const QString&) { return QStringList(); };
    // 20 drawn and the best: 21, or 20 when the best was drawn.
    QTest::addRow("20 drawn") << none << "20" << 0 << "^geverifieerd 2[01] taken, geen verschil\n$";
    QTest::addRow("none drawn: the best alone")
        << none << "0" << 0 << "^geverifieerd 1 taken, geen verschil\n$";
    QTest::addRow("more than there are")
        << none << "5000" << 0 << "^geverifieerd 834 taken, geen verschil\n$";
    // Lines with a valid check value that say what the job does not give: the
    // best job is always walked again, another one when it is drawn.
    const auto changeJob = [](quint64 job, int lengthAdded, int runsAdded) {
        return JournalEdit([=](const QString& folder) {
            const QString path = JournalIn(folder);
            QByteArray text;
            for (const QByteArray& line : LinesOf(path)) {
                const Words w = WordsOf(line);
                text += w.job == job
                            ? LineText(5, job, w.length + lengthAdded, w.runs + quint64(runsAdded))
                            : line + "\n";
            }
            WriteBytes(path, text);
            return QStringList();
        });
    };
    QTest::addRow("best job's runs changed")
        << changeJob(209, 0, 1) << "0" << 1
        << "^verschil taak 209 in %1:\\d+: journaal lengte 84 ritten 37, opnieuw lengte 84 ritten "
           "36\n$";
    QTest::addRow("another job claims less")
        << changeJob(100, -1, 0) << "5000" << 1
        << "^verschil taak 100 in %1:\\d+: journaal lengte 27 ritten 2, opnieuw lengte 28 ritten "
           "2\n$";
    QTest::addRow("another job claims more, not drawn")
        << changeJob(100, 1, 0) << "0" << 0 << "^geverifieerd 1 taken, geen verschil\n$";
    QTest::addRow("no lines") << JournalEdit([](const QString& folder) {
        QFile::remove(JournalIn(folder));
        return QStringList();
    }) << "10" << 2 << "^$";
    QTest::addRow("lines that disagree")
        << AddForLongest([](const Words& w) { return LineText(5, w.job, 83, w.runs); },
                         "n5-zz.journaal", true)
        << "10" << 2 << "^$";
}

// `--verify K` walks K jobs drawn at random and the best job again, and
// compares each with its line: exit 0 only when all agree.
void TestSearchCommand::verifyDrawsJobsAndWalksThemAgain() {
    QFETCH(JournalEdit, edit);
    QFETCH(QString, count);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QVERIFY(CopyCompleteJournal(5, folder));
    const QString journal = JournalIn(folder);
    edit(folder);
    const Outcome o = RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder,
                                 "--verify", count, "--seed", "5", "--threads", "2"});
    QCOMPARE(o.status, status);
    const QRegularExpression pattern(
        expected.contains("%1") ? expected.arg(QRegularExpression::escape(journal)) : expected);
    QVERIFY2(pattern.match(o.out).hasMatch(), qPrintable(o.out + " / " + o.err));
    if (status == 2)
        QVERIFY(!o.err.isEmpty());
}

// `--convert` gives the lines of an older journal, written without check
// values, the check value they would have had; every other byte stays.
void TestSearchCommand::convertGivesOldLinesTheirCheckValue() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("delen");
    QVERIFY(CopyCompleteJournal(5, folder));
    const QString journal = JournalIn(folder);
    // The older form: no check values; plus lines that are not to be trusted
    // and a torn last line, which conversion must leave as they are.
    QByteArray older;
    QByteArray expected;
    int i = 0;
    for (const QByteArray& line : LinesOf(journal)) {
        older += line.left(line.indexOf(" crc ")) + "\n";
        expected += line + "\n";
        if (++i == 100) {
            older += "geen regel\nn5 taak 07 lengte 3 ritten 1\n";
            expected += "geen regel\nn5 taak 07 lengte 3 ritten 1\n";
        }
    }
    older += "n5 taak 12 lengte";
    expected += "n5 taak 12 lengte";
    QVERIFY(WriteBytes(journal, older));
    QVERIFY(QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup));
    const QString other = QDir(folder).filePath("n5-al.journaal");
    const QByteArray otherText = LineText(5, 0, 0, 1);
    QVERIFY(WriteBytes(other, otherText));
    const Outcome o =
        RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder, "--convert"});
    QCOMPARE(o.status, 0);
    QCOMPARE(o.out, "omgezet " + journal + " 834 regels\n");
    QCOMPARE(ReadBytes(journal), expected);
    QCOMPARE(ReadBytes(other), otherText);
    QCOMPARE(QFile::permissions(journal), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser |
                                              QFileDevice::ReadGroup);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             3);
    // Once more: nothing left to convert.
    const Outcome again =
        RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder, "--convert"});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QStringLiteral("niets om te zetten\n"));
    QCOMPARE(ReadBytes(journal), expected);
    // Lines that disagree are not given a check value.
    QVERIFY(WriteBytes(journal, older));
    QVERIFY(
        WriteBytes(QDir(folder).filePath("n5-zz.journaal"), "n5 taak 209 lengte 83 ritten 36\n"));
    const Outcome conflict =
        RunSearch({"search", "--size", "5", "--exact", "--parts-dir", folder, "--convert"});
    QCOMPARE(conflict.status, 2);
    QVERIFY2(conflict.err.contains("tegenstrijdig"), qPrintable(conflict.err));
    QCOMPARE(ReadBytes(journal), older);
}

void TestSearchCommand::journalModesRefuseWhatDoesNotFit_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("status without exact")
        << QStringList{"search", "--size", "5", "--status"} << "--status";
    QTest::addRow("status without folder")
        << QStringList{"search", "--size", "5", "--exact", "--status"} << "--parts-dir";
    QTest::addRow("verify without folder")
        << QStringList{"search", "--size", "5", "--exact", "--verify", "3"} << "--parts-dir";
    QTest::addRow("verify not a number")
        << QStringList{"search", "--size", "5", "--exact", "--parts-dir", "d", "--verify", "drie"}
        << "--verify";
    QTest::addRow("verify negative")
        << QStringList{"search", "--size", "5", "--exact", "--parts-dir", "d", "--verify", "-1"}
        << "--verify";
    QTest::addRow("status and verify")
        << QStringList{"search", "--size",   "5",        "--exact", "--parts-dir",
                       "d",      "--status", "--verify", "3"}
        << "samen";
    QTest::addRow("status with a shard")
        << QStringList{"search", "--size",   "5",       "--exact", "--parts-dir",
                       "d",      "--status", "--shard", "1/2"}
        << "--shard";
    QTest::addRow("convert with out")
        << QStringList{"search", "--size",    "5",     "--exact", "--parts-dir",
                       "d",      "--convert", "--out", "x.txt"}
        << "--out";
}

void TestSearchCommand::journalModesRefuseWhatDoesNotFit() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Outcome o = RunSearch(arguments);
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QCOMPARE(o.out, QString());
}

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "test_searchcommand.moc"
