// The longest runs kept in records/: every file is an entry the jury's check
// judges ok, of the length its table row states, and the table in
// records/README.md lists exactly the files there are.
#include "contest/entrycheck.h"
#include "path/exactjournal.h"
#include "path/exactsearch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <random>
#include <vector>

namespace {

struct Row {
    int length = -1;
    bool proven = false;
};

// The table rows "| N | length | proven | ... |" of records/README.md, by N.
std::map<int, Row> TableRows(const QString& readme) {
    std::map<int, Row> rows;
    QFile file(readme);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    static const QRegularExpression row(R"(^\|\s*(\d+)\s*\|\s*(\d+)\s*\|\s*(ja|nee)\b)");
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            rows[m.captured(1).toInt()] = Row{m.captured(2).toInt(), m.captured(3) == "ja"};
    }
    return rows;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void everyFileIsOkAndInTheTable();
    void journalOfEightReproduces();
    void fingerprintOfEightIsThePublishedOne();
};

void TestRecords::everyFileIsOkAndInTheTable() {
    const QDir dir(QStringLiteral(TELMARIS_RECORDS_DIR));
    const std::map<int, Row> rows = TableRows(dir.filePath("README.md"));
    const QStringList files = dir.entryList({"T2012auto*.txt"}, QDir::Files, QDir::Name);
    QCOMPARE(int(rows.size()), 22);
    QCOMPARE(rows.begin()->first, 4);
    QCOMPARE(rows.rbegin()->first, 25);
    QCOMPARE(files.size(), int(rows.size()));
    // Only the exact search proves a maximum: it ends in seconds for N <= 7,
    // and for N = 8 once the kept journal holds every job.
    const bool eightDone = ReadExactJournals(dir.filePath("exact-8").toStdString(), 8).size() ==
                           ExactSearchJobCount(8);
    EntryChecker checker;
    for (const auto& [n, row] : rows) {
        const QString name = QStringLiteral("T2012auto%1.txt").arg(n);
        QVERIFY2(files.contains(name), qPrintable(name));
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const EntryCheck check = checker.Check(std::string_view(bytes.data(), bytes.size()));
        QVERIFY2(check.verdict == Verdict::Ok,
                 qPrintable(name + ": " + QString::fromStdString(check.refusal)));
        QCOMPARE(check.N, n);
        QCOMPARE(check.length, int64_t(row.length));
        QCOMPARE(row.proven, n <= 7 || (n == 8 && eightDone));
    }
}

// The journal lines kept for N = 8 name real jobs, its best line is the
// table's row, and jobs run again alone give their lines back: the longest
// run and the number of runs. The best job and a few others drawn with a
// fixed seed (small ones, to keep the test short) are run again.
void TestRecords::journalOfEightReproduces() {
    const QDir dir(QStringLiteral(TELMARIS_RECORDS_DIR));
    const std::map<int, Row> rows = TableRows(dir.filePath("README.md"));
    const std::map<uint64_t, ExactJournalLine> lines =
        ReadExactJournals(dir.filePath("exact-8").toStdString(), 8);
    const uint64_t jobCount = ExactSearchJobCount(8);
    QVERIFY(lines.size() > 1000);
    const ExactJournalLine* best = nullptr;
    std::vector<const ExactJournalLine*> small;
    for (const auto& [job, line] : lines) {
        QVERIFY(job < jobCount);
        // Every kept line carries its check value.
        QVERIFY(line.Checked);
        if (best == nullptr || line.Length > best->Length)
            best = &line;
        if (line.Runs < 2'000'000)
            small.push_back(&line);
    }
    QCOMPARE(best->Length, rows.at(8).length);
    std::vector<const ExactJournalLine*> again{best};
    std::mt19937 rng(8);
    for (int i = 0; i < 4 && !small.empty(); ++i)
        again.push_back(small[rng() % small.size()]);
    for (const ExactJournalLine* line : again) {
        ExactSearchOptions options;
        options.N = 8;
        options.Shard = int32_t(line->Job + 1);
        options.ShardCount = int32_t(jobCount);
        const ExactSearchResult result = RunExactSearch(options);
        QVERIFY(result.Complete);
        QCOMPARE(result.Jobs, uint64_t(1));
        QCOMPARE(result.Best.Length, line->Length);
        QCOMPARE(result.Runs, line->Runs);
    }
}

// The fingerprint the READMEs publish beside the proof is the one of the kept
// lines (SHA-256 over them in job order, each in its written form), and the
// one `--status` prints, so a reader who compares it compares the proof.
void TestRecords::fingerprintOfEightIsThePublishedOne() {
    const QDir dir(QStringLiteral(TELMARIS_RECORDS_DIR));
    static const QRegularExpression published("vingerafdruk ([0-9a-f]{64})");
    QStringList found;
    for (const QString& readme : {dir.filePath("README.md"), dir.filePath("../README.md")}) {
        QFile file(readme);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch m = published.match(QString::fromUtf8(file.readAll()));
        QVERIFY2(m.hasMatch(), qPrintable(readme));
        found << m.captured(1);
    }
    QCOMPARE(found.at(0), found.at(1));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const std::map<uint64_t, ExactJournalLine> lines =
        ReadExactJournals(dir.filePath("exact-8").toStdString(), 8);
    QCOMPARE(lines.size(), std::size_t(ExactSearchJobCount(8)));
    for (const auto& [job, line] : lines)
        hash.addData(QByteArray::fromStdString(ExactJournalLineText(8, line)));
    QCOMPARE(QString::fromLatin1(hash.result().toHex()), found.at(0));
    QProcess status;
    status.start(
        QStringLiteral(TELMARIS_BINARY),
        {"search", "--size", "8", "--exact", "--parts-dir", dir.filePath("exact-8"), "--status"});
    QVERIFY(status.waitForFinished(60000));
    QCOMPARE(status.exitCode(), 0);
    QVERIFY2(QString::fromUtf8(status.readAllStandardOutput())
                 .contains("\nvingerafdruk " + found.at(0) + "\nbewezen maximum 487\n"),
             qPrintable(found.at(0)));
}

QTEST_APPLESS_MAIN(TestRecords)
#include "test_records.moc"
