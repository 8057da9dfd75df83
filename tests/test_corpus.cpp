#include "fuzz/startdata_checks.h"
#include "base/startdata.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstddef>
#include <string>
#include <string_view>

// Replays the fuzzer's seed corpus (and every input it was found to fail on)
// through the same checks as the fuzzer, so that `make test` keeps them.

namespace {

std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

QString Check(const QByteArray& input) {
    return QString::fromStdString(startdata_checks::CheckStartDataRead(View(input)));
}

QByteArray ReadCorpusFile(const QString& name) {
    QFile file(QDir(QStringLiteral(TELMARIS_CORPUS_DIR)).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace

class TestCorpus : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void replays_data();
    void replays();
    void paddedToTheLimit_data();
    void paddedToTheLimit();

  private:
    QStringList m_files;
};

void TestCorpus::initTestCase() {
    const QDir dir(QStringLiteral(TELMARIS_CORPUS_DIR));
    m_files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!m_files.isEmpty(), qPrintable("no corpus files in " + dir.path()));
}

void TestCorpus::replays_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : m_files) {
        QTest::addRow("%s", qPrintable(name)) << name;
    }
}

// The file name says what a seed must give: ok-* is accepted, refused-* is
// refused. Other files (inputs the fuzzer found) only have to pass the checks.
void TestCorpus::replays() {
    QFETCH(QString, name);
    QFile file(QDir(QStringLiteral(TELMARIS_CORPUS_DIR)).filePath(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray input = file.readAll();

    QCOMPARE(Check(input), QString());
    const StartDataReadResult r = ReadStartData(View(input));
    if (name.startsWith(QLatin1String("ok-"))) {
        QVERIFY2(r.ok, r.message.c_str());
    } else if (name.startsWith(QLatin1String("refused-"))) {
        QVERIFY2(!r.ok, "the file was accepted");
    }
}

// Inputs near the size limit, which the fuzzer never makes: a valid file
// padded with trailer lines is still read at the limit and refused one byte
// past it.
void TestCorpus::paddedToTheLimit_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("ok");

    QByteArray atLimit = ReadCorpusFile(QStringLiteral("ok-n25.txt"));
    QVERIFY(!atLimit.isEmpty());
    atLimit.append(static_cast<qsizetype>(MaxStartDataBytes) - atLimit.size(), '\n');
    QTest::addRow("at the limit") << atLimit << true;
    QTest::addRow("one byte past the limit") << atLimit + 'x' << false;
}

void TestCorpus::paddedToTheLimit() {
    QFETCH(QByteArray, input);
    QFETCH(bool, ok);
    QCOMPARE(Check(input), QString());
    QCOMPARE(ReadStartData(View(input)).ok, ok);
}

QTEST_APPLESS_MAIN(TestCorpus)
#include "test_corpus.moc"
