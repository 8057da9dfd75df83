// The longest runs kept in records/: every file is an entry the jury's check
// judges ok, of the length its table row states, and the table in
// records/README.md lists exactly the files there are.
#include "path/entrycheck.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>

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
};

void TestRecords::everyFileIsOkAndInTheTable() {
    const QDir dir(QStringLiteral(TELMARIS_RECORDS_DIR));
    const std::map<int, Row> rows = TableRows(dir.filePath("README.md"));
    const QStringList files = dir.entryList({"T2012auto*.txt"}, QDir::Files, QDir::Name);
    QCOMPARE(int(rows.size()), 22);
    QCOMPARE(rows.begin()->first, 4);
    QCOMPARE(rows.rbegin()->first, 25);
    QCOMPARE(files.size(), int(rows.size()));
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
        // Only the exact search proves a maximum, and it ends for N <= 7 (8 when
        // its run has ended).
        QCOMPARE(row.proven, n <= 7);
    }
}

QTEST_APPLESS_MAIN(TestRecords)
#include "test_records.moc"
