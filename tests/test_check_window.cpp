// `telmaris check` must give what the window gives: every file is loaded with
// "Ophalen" into a freshly opened window, "Start" is pressed and the timer
// ticks until the car reaches the edge; the length shown must be the checker's,
// and a file the window refuses must be refused with the same message.
#include "window/mainwindow.h"
#include "fakedialogs.h"
#include "contest/entrycheck.h"
#include "base/startdata.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

namespace {

struct Outcome {
    bool refused = false;
    QString message; // the refusal as the window shows it, without the file name
    int64_t length = 0;
};

Outcome RunInFreshWindow(const QString& path) {
    auto fake = std::make_unique<FakeDialogs>();
    FakeDialogs* dialogs = fake.get();
    TF_Telm2012 w(std::move(fake));
    w.TimerTimer();
    QTest::mouseClick(w.B_Naar_Pad, Qt::LeftButton);
    dialogs->openFile = path;
    QTest::mouseClick(w.B_Load, Qt::LeftButton);
    Outcome o;
    if (!dialogs->errors.isEmpty()) {
        o.refused = true;
        o.message = dialogs->errors.first().section(QLatin1Char('\n'), 1);
        return o;
    }
    QTest::mouseClick(w.B_Start, Qt::LeftButton);
    // The timer is driven by hand; the cap only keeps a broken run from hanging.
    for (int tick = 0; tick < 1'000'000 && w.state().GameStatus == G23; ++tick) {
        w.TimerTimer();
    }
    o.length = w.state().PC;
    return o;
}

Outcome RunChecker(EntryChecker& checker, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const EntryCheck c = checker.Check(file.readAll().toStdString());
    Outcome o;
    o.refused = c.verdict == Verdict::Refused;
    o.message = o.refused ? QString::fromStdString(c.refusal) : QString();
    o.length = o.refused ? 0 : c.length;
    return o;
}

// Boards the window can meet: any size, cells 0..4 (the file allows digits up
// to 4), starts inside, on the border ring and further out, direction 1..5.
QByteArray RandomEntry(std::mt19937& random) {
    const auto pick = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const int32_t n = pick(4, LargeSize);
    const int32_t density = pick(0, 10);
    TLLArray board{};
    for (int32_t x = 1; x <= n; ++x) {
        for (int32_t y = 1; y <= n; ++y) {
            board[x][y] = pick(0, 9) < density ? pick(1, 20) / 16 + 1 : 0;
        }
    }
    const int32_t far = pick(0, 9) == 0 ? LargeSize + 1 : n + 1;
    const std::string text = StartDataFileText(
        StartDataLines(n, board, pick(0, far), pick(0, far), pick(1, 5), pick(0, 500)));
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class TestCheckWindow : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void agreesWithWindow_data();
    void agreesWithWindow();
};

void TestCheckWindow::agreesWithWindow_data() {
    QTest::addColumn<QString>("path");
    const QDir entries(QStringLiteral(TELMARIS_ENTRIES_DIR));
    for (const QString& name : entries.entryList(QDir::Files, QDir::Name)) {
        QTest::addRow("%s", qPrintable(name)) << entries.filePath(name);
    }
    static QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::mt19937 random(2012);
    for (int i = 0; i < 40; ++i) {
        const QString path = dir.filePath(QStringLiteral("random-%1.txt").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(RandomEntry(random));
        QTest::addRow("random %d", i) << path;
    }
}

void TestCheckWindow::agreesWithWindow() {
    QFETCH(QString, path);
    static EntryChecker checker; // one for all rows, as the command uses it
    const Outcome window = RunInFreshWindow(path);
    const Outcome checked = RunChecker(checker, path);
    QCOMPARE(checked.refused, window.refused);
    QCOMPARE(checked.message, window.message);
    QCOMPARE(checked.length, window.length);
}

QTEST_MAIN(TestCheckWindow)
#include "test_check_window.moc"
