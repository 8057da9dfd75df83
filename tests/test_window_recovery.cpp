// No design lost: the recovery file of an unsaved path design (its format,
// its lock, what is left behind and what is offered back), the real window
// writing and offering it, the real program killed with SIGKILL and its
// design brought back, and start-data files opened from the command line.
// Every test works in a temporary folder; none touches the user's own.
#include "window/mainwindow.h"
#include "pathwindow.h"
#include "window/paintbox.h"
#include "window/recovery.h"
#include "base/startdata.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

// A design with something in every part: an irregular board, the car off
// the middle, facing down.
StartData SomeDesign(int n, int seed) {
    StartData d;
    d.N = n;
    for (int x = 1; x <= n; ++x)
        for (int y = 1; y <= n; ++y)
            d.Board[x][y] = ((x * 7 + y * 3 + seed) % 5) < 2 ? 1 : 0;
    d.InitX = 1 + seed % n;
    d.InitY = n - 1;
    d.InitO = 4;
    return d;
}

QByteArray FileText(const StartData& d, int pc = 0) {
    return QByteArray::fromStdString(
        StartDataFileText(StartDataLines(d.N, d.Board, d.InitX, d.InitY, d.InitO, pc)));
}

QString DesignText(const StartData& d) {
    return QStringLiteral("N %1 start %2,%3,%4\n").arg(d.N).arg(d.InitX).arg(d.InitY).arg(d.InitO) +
           BoardText(d.Board, d.N);
}

// The design the window holds, as the start-data file keeps it.
StartData WindowDesign(const Window& w) {
    return DesignStartData(w.s());
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Makes a file look `seconds` older than now.
bool Age(const QString& path, int seconds) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                         QFileDevice::FileModificationTime);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The recovery files in a folder (and below it), sorted.
QStringList DesignFiles(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("ontwerp-*.txt")}, QDir::Files | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A design left behind by a copy that is gone: its file, with no lock held.
QString LeaveBehind(const QString& folder, const StartData& d) {
    DesignRecovery gone(folder);
    if (!gone.write(d))
        return {};
    return gone.filePath();
}

// The window as the program starts it, its questions answered by `fake`.
Window StartedWindow(const QString& folder, bool offerLeft, QList<bool> answers = {}) {
    auto fake = std::make_unique<FakeDialogs>();
    fake->answers = std::move(answers);
    Window win;
    win.fake = fake.get();
    win.w = std::make_unique<TF_Telm2012>(std::move(fake));
    win->TimerTimer();
    win->show();
    win->startRecovery(folder, offerLeft);
    return win;
}

const QString Program = QStringLiteral(TELMARIS_PROGRAM);

// The environment of a real copy of the program: its data and settings in
// `home`, no display.
QProcessEnvironment ProgramEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return env;
}

// Waits until some recovery file below `folder` holds exactly `bytes`.
QString WaitForDesignFile(const QString& folder, const QByteArray& bytes) {
    QString found;
    const bool ok = QTest::qWaitFor(
        [&] {
            for (const QString& file : DesignFiles(folder))
                if (ReadAll(file) == bytes)
                    found = file;
            return !found.isEmpty();
        },
        15000);
    return ok ? found : QString();
}

} // namespace

class TestWindowRecovery : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void writtenInStartDataFormat();
    void copiesKeepApart();
    void leftBehindOfferedOnce();
    void notADesign_data();
    void notADesign();
    void lockOfAnotherProcessNumber_data();
    void lockOfAnotherProcessNumber();
    void unwritableFolder_data();
    void unwritableFolder();
    void writeFailsLater();
    void windowWritesAfterChange();
    void runIsNoPartOfDesign();
    void closing_data();
    void closing();
    void restoreAtStart_data();
    void restoreAtStart();
    void windowWithoutFolderWarnsOnce();
    void killedProgramRestored();
    void runningCopiesNotOffered();
    void openFromCommandLine_data();
    void openFromCommandLine();
    void commandLineUsage_data();
    void commandLineUsage();
};

void TestWindowRecovery::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
}

// Each write replaces the whole file with the design in the start-data
// format, with the claimed length 0, and leaves nothing else behind.
void TestWindowRecovery::writtenInStartDataFormat() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("herstel"));
    DesignRecovery recovery(folder);
    QVERIFY(!QFileInfo::exists(folder));
    for (const StartData& d : {SomeDesign(25, 1), SomeDesign(4, 2)}) {
        QVERIFY2(recovery.write(d), qPrintable(recovery.errorString()));
        const QByteArray bytes = ReadAll(recovery.filePath());
        QCOMPARE(bytes, FileText(d));
        const StartDataReadResult r = ReadStartData(bytes.toStdString());
        QVERIFY(r.ok);
        QCOMPARE(DesignText(r.data), DesignText(d));
        QCOMPARE(Entries(folder).size(), 2); // the file and its lock
    }
    recovery.remove();
    QVERIFY(!QFileInfo::exists(recovery.filePath()));
}

// Two copies in one folder each write their own file, and neither offers the
// other's while both run.
void TestWindowRecovery::copiesKeepApart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DesignRecovery first(dir.path());
    DesignRecovery second(dir.path());
    QVERIFY(first.write(SomeDesign(8, 1)));
    QVERIFY(second.write(SomeDesign(9, 2)));
    QVERIFY(first.filePath() != second.filePath());
    QCOMPARE(ReadAll(first.filePath()), FileText(SomeDesign(8, 1)));
    QCOMPARE(ReadAll(second.filePath()), FileText(SomeDesign(9, 2)));
    QCOMPARE(second.findLeftBehind().size(), std::size_t(0));
    QCOMPARE(first.findLeftBehind().size(), std::size_t(0));
    DesignRecovery third(dir.path());
    QCOMPARE(third.findLeftBehind().size(), std::size_t(0));
    QCOMPARE(DesignFiles(dir.path()).size(), 2);
}

// A design left behind is offered by one copy at a time, newest first, and
// not again once it is discarded.
void TestWindowRecovery::leftBehindOfferedOnce() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString older = LeaveBehind(dir.path(), SomeDesign(6, 1));
    QVERIFY(!older.isEmpty());
    QVERIFY(Age(older, 3600));
    const QString newer = LeaveBehind(dir.path(), SomeDesign(7, 2));
    QVERIFY(!newer.isEmpty());

    DesignRecovery finder(dir.path());
    const std::vector<LeftDesign> found = finder.findLeftBehind();
    QCOMPARE(found.size(), std::size_t(2));
    QCOMPARE(DesignText(found[0].design), DesignText(SomeDesign(7, 2)));
    QCOMPARE(DesignText(found[1].design), DesignText(SomeDesign(6, 1)));
    QVERIFY(found[0].written > found[1].written);
    // Held meanwhile: another copy starting now is not offered them.
    DesignRecovery other(dir.path());
    QCOMPARE(other.findLeftBehind().size(), std::size_t(0));

    finder.discard(found[0]);
    QVERIFY(!QFileInfo::exists(newer));
    finder.releaseLeftBehind();
    const std::vector<LeftDesign> again = other.findLeftBehind();
    QCOMPARE(again.size(), std::size_t(1));
    QCOMPARE(DesignText(again[0].design), DesignText(SomeDesign(6, 1)));
    other.discard(again[0]);
    QCOMPARE(Entries(dir.path()), QStringList());
}

void TestWindowRecovery::notADesign_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("removed"); // the entry is gone afterwards
    QTest::addRow("garbage") << QByteArray("garbage") << true;
    QTest::addRow("empty") << QByteArray("empty") << true;
    QTest::addRow("torn inside the board") << QByteArray("torn") << true;
    QTest::addRow("a side of 30") << QByteArray("side30") << true;
    QTest::addRow("2 MB") << QByteArray("huge") << true;
    QTest::addRow("a folder") << QByteArray("folder") << false;
    QTest::addRow("a FIFO") << QByteArray("fifo") << false;
    QTest::addRow("a link to /dev/zero") << QByteArray("zero") << true;
    QTest::addRow("a link to a design elsewhere") << QByteArray("link") << true;
    QTest::addRow("a lock and no design") << QByteArray("lock") << true;
}

// What is no design is never offered, never read in a way that blocks, and
// the files among it are removed so that they are not looked at again.
void TestWindowRecovery::notADesign() {
    QFETCH(QByteArray, kind);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("herstel"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = QStringLiteral("ontwerp-1-2-3");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".txt");
    const QByteArray valid = FileText(SomeDesign(8, 3));
    const QString elsewhere = dir.filePath(QStringLiteral("T2012auto8.txt"));
    QVERIFY(WriteAll(elsewhere, valid));
    if (kind == "garbage") {
        QVERIFY(WriteAll(path, "\x01\x02 geen ontwerp\r\n\xff"));
    } else if (kind == "empty") {
        QVERIFY(WriteAll(path, {}));
    } else if (kind == "torn") {
        QVERIFY(WriteAll(path, valid.left(valid.size() / 4)));
    } else if (kind == "side30") {
        QVERIFY(WriteAll(path, "30" + valid.mid(1)));
    } else if (kind == "huge") {
        QVERIFY(WriteAll(path, valid + QByteArray(2 * 1024 * 1024, '0')));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == "link") {
        QVERIFY(QFile::link(elsewhere, path));
    } else {
        QVERIFY(WriteAll(folder + QLatin1Char('/') + name + QStringLiteral(".lock"),
                         "999999\ntelmaris-prijsvraag\nhost\n"));
    }
    DesignRecovery finder(folder);
    QCOMPARE(finder.findLeftBehind().size(), std::size_t(0));
    finder.releaseLeftBehind();
    QCOMPARE(finder.findLeftBehind().size(), std::size_t(0));
    const QStringList left = Entries(folder);
    QCOMPARE(left.isEmpty(), removed);
    if (!removed)
        QCOMPARE(left, QStringList{name + QStringLiteral(".txt")});
    // A link goes, never what it leads to.
    QCOMPARE(ReadAll(elsewhere), valid);
}

void TestWindowRecovery::lockOfAnotherProcessNumber_data() {
    QTest::addColumn<QByteArray>("lock");
    QTest::addRow("this process's number") << QByteArray("self");
    QTest::addRow("a number nobody has") << QByteArray("999999\ntelmaris-prijsvraag\nhost\n");
    QTest::addRow("garbage") << QByteArray("\xff\xfe kapot");
    QTest::addRow("empty") << QByteArray();
}

// A lock that no running process holds is taken over whatever it says: the
// process number in it may since have been given to another process (to
// this one, after a restart in a container) or be unreadable.
void TestWindowRecovery::lockOfAnotherProcessNumber() {
    QFETCH(QByteArray, lock);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("ontwerp-77-1-1"));
    QVERIFY(WriteAll(name + QStringLiteral(".txt"), FileText(SomeDesign(5, 1))));
    if (lock == "self")
        lock = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
               QCoreApplication::applicationName().toUtf8() + "\n\n";
    QVERIFY(WriteAll(name + QStringLiteral(".lock"), lock));
    DesignRecovery finder(dir.path());
    const std::vector<LeftDesign> found = finder.findLeftBehind();
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(DesignText(found[0].design), DesignText(SomeDesign(5, 1)));
}

void TestWindowRecovery::unwritableFolder_data() {
    QTest::addColumn<QString>("where");
    QTest::addRow("below a file") << QStringLiteral("file/herstel");
    QTest::addRow("no folder at all") << QString();
    QTest::addRow("read-only") << QStringLiteral("read-only/herstel");
}

// Where nothing can be written the recovery says so and nothing breaks.
void TestWindowRecovery::unwritableFolder() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("file")), "x"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("read-only"))));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("read-only")),
                                  QFile::ReadOwner | QFile::ExeOwner));
    if (where.startsWith(QLatin1String("read-only")) &&
        QFileInfo(dir.filePath(QStringLiteral("read-only"))).isWritable())
        QSKIP("This user may write into a read-only folder");
    DesignRecovery recovery(where.isEmpty() ? QString() : dir.filePath(where));
    QVERIFY(!recovery.write(SomeDesign(4, 1)));
    QVERIFY(!recovery.errorString().isEmpty());
    QVERIFY(!recovery.write(SomeDesign(4, 1)));
    QCOMPARE(recovery.findLeftBehind().size(), std::size_t(0));
    recovery.remove();
    QFile::setPermissions(dir.filePath(QStringLiteral("read-only")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A write that fails after others succeeded says so and keeps nothing
// half-written.
void TestWindowRecovery::writeFailsLater() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DesignRecovery recovery(dir.path());
    QVERIFY(recovery.write(SomeDesign(5, 1)));
    QVERIFY(QFile::remove(recovery.filePath()));
    QVERIFY(QDir().mkpath(recovery.filePath()));
    QVERIFY(!recovery.write(SomeDesign(6, 2)));
    QVERIFY2(recovery.errorString().contains(QStringLiteral("kan niet worden geschreven")),
             qPrintable(recovery.errorString()));
    QVERIFY(QFileInfo(recovery.filePath()).isDir());
    QCOMPARE(DesignFiles(dir.path()), QStringList());
}

// A moment after each design step the window's recovery file holds the
// design; a design back to what was saved has none, and a save removes it at
// once.
void TestWindowRecovery::windowWritesAfterChange() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = StartedWindow(dir.path(), true);
    QVERIFY(w.fake->questions.isEmpty());
    Click(w->B_Naar_Pad);
    QCOMPARE(DesignFiles(dir.path()), QStringList());

    PressCell(w, 2, 2, 20, 20);
    // Not at once, and not before the pause.
    QCOMPARE(DesignFiles(dir.path()), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(DesignFiles(dir.path()).size(), 1, 3000);
    const QString file = DesignFiles(dir.path()).first();
    QCOMPARE(ReadAll(file), FileText(WindowDesign(w)));

    // Each kind of step: the car placed and turned, a pattern, the size.
    Click(w->S_Auto_Yellow_P);
    PressCell(w, 3, 1, 75, 10); // near the top edge: driving away from it, down
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(file), FileText(WindowDesign(w)), 3000);
    QCOMPARE(w.s().InitO, 4);
    Click(w->S_make_Chess);
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(file), FileText(WindowDesign(w)), 3000);
    w->SpinEdit->setValue(7);
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(file), FileText(WindowDesign(w)), 3000);
    QCOMPARE(WindowDesign(w).N, 7);

    // Undone back to the saved design: no file; redone: the file again.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w.w.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w->designHistory().isSaved());
    QTRY_COMPARE_WITH_TIMEOUT(DesignFiles(dir.path()), QStringList(), 3000);
    QTest::keyClick(w.w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(DesignFiles(dir.path()), QStringList{file}, 3000);
    QCOMPARE(ReadAll(file), FileText(WindowDesign(w)));

    w.fake->saveFile = dir.filePath(QStringLiteral("T2012auto4.txt"));
    Click(w->B_Save);
    QVERIFY(w->designHistory().isSaved());
    QCOMPARE(DesignFiles(dir.path()), QStringList());
}

// A run in progress is no part of the design: the file keeps the start.
void TestWindowRecovery::runIsNoPartOfDesign() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w = StartedWindow(dir.path(), false);
    Click(w->B_Naar_Pad);
    PressCell(w, 1, 1, 20, 20);
    QTRY_COMPARE_WITH_TIMEOUT(DesignFiles(dir.path()).size(), 1, 3000);
    const QString file = DesignFiles(dir.path()).first();
    const QByteArray start = FileText(WindowDesign(w));
    for (int i = 0; i < 3; ++i)
        Click(w->B_Step);
    PressCell(w, 4, 4, 20, 20); // recolours the run's board only
    QCOMPARE(w.s().PC, 3);
    QTest::qWait(2 * TF_Telm2012::RecoveryDelay);
    QCOMPARE(ReadAll(file), start);
}

void TestWindowRecovery::closing_data() {
    QTest::addColumn<int>("answer"); // to the close question; -1: never closed
    QTest::addColumn<bool>("kept");
    QTest::addRow("Bewaren") << int(SaveChoice::Save) << false;
    QTest::addRow("Niet bewaren") << int(SaveChoice::Discard) << false;
    QTest::addRow("Annuleren") << int(SaveChoice::Cancel) << true;
    QTest::addRow("ended without closing (a crash)") << -1 << true;
}

// A clean exit removes the file; a window that ends without closing, as in
// a crash, leaves it for the next start.
void TestWindowRecovery::closing() {
    QFETCH(int, answer);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        Window w = StartedWindow(dir.path(), false);
        Click(w->B_Naar_Pad);
        PressCell(w, 2, 3, 20, 20);
        QTRY_COMPARE_WITH_TIMEOUT(DesignFiles(dir.path()).size(), 1, 3000);
        if (answer >= 0) {
            w.fake->saveChoice = SaveChoice(answer);
            w.fake->saveFile = dir.filePath(QStringLiteral("T2012auto4.txt"));
            w->close();
            QCOMPARE(w.fake->saveQuestions.size(), 1);
            QTest::qWait(2 * TF_Telm2012::RecoveryDelay);
        }
    }
    QCOMPARE(DesignFiles(dir.path()).size(), kept ? 1 : 0);
    if (kept) {
        DesignRecovery next(dir.path());
        QCOMPARE(next.findLeftBehind().size(), std::size_t(1));
    }
}

void TestWindowRecovery::restoreAtStart_data() {
    QTest::addColumn<QList<bool>>("answers"); // to the questions, newest design first
    QTest::addColumn<int>("restored");        // which design: 0 newest, 1 older, -1 none
    QTest::addColumn<int>("leftAfter");       // designs still left for a later start
    QTest::addRow("the newest restored") << QList<bool>{true} << 0 << 1;
    QTest::addRow("newest thrown away, older restored") << QList<bool>{false, true} << 1 << 0;
    QTest::addRow("both thrown away") << QList<bool>{false, false} << -1 << 0;
}

// At start-up the designs left behind are offered newest first; the one
// brought back is shown on the path screen exactly, unsaved and with nothing
// to undo, and kept by this window's own file; those thrown away are gone.
void TestWindowRecovery::restoreAtStart() {
    QFETCH(QList<bool>, answers);
    QFETCH(int, restored);
    QFETCH(int, leftAfter);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const StartData designs[] = {SomeDesign(12, 5), SomeDesign(8, 1)};
    const QString older = LeaveBehind(dir.path(), designs[1]);
    QVERIFY(Age(older, 60));
    QVERIFY(!LeaveBehind(dir.path(), designs[0]).isEmpty());

    Window w = StartedWindow(dir.path(), true, answers);
    QCOMPARE(w.fake->questions.size(), answers.size());
    QVERIFY2(w.fake->questions[0].contains(QStringLiteral("12 × 12")),
             qPrintable(w.fake->questions[0]));
    QVERIFY(w.fake->questions[0].contains(QStringLiteral("Wilt u het terughalen?")));
    if (restored < 0) {
        QCOMPARE(w.s().GameStatus, G00);
        QVERIFY(w->designHistory().isSaved());
        QCOMPARE(DesignFiles(dir.path()), QStringList());
    } else {
        QCOMPARE(w.s().GameStatus, G21);
        QCOMPARE(DesignText(WindowDesign(w)), DesignText(designs[restored]));
        QCOMPARE(w->SpinEdit->value(), designs[restored].N);
        QCOMPARE(w.s().NewX, designs[restored].InitX);
        QVERIFY(!w->designHistory().isSaved());
        QVERIFY(!w->designHistory().stack().canUndo());
        // This window's own file holds it; of the old files only those not
        // yet asked about are left.
        QCOMPARE(DesignFiles(dir.path()).size(), 1 + leftAfter);
    }
    DesignRecovery later(dir.path());
    const std::vector<LeftDesign> left = later.findLeftBehind();
    QCOMPARE(int(left.size()), leftAfter);
    if (leftAfter == 1)
        QCOMPARE(DesignText(left[0].design), DesignText(designs[1]));
}

// Without a folder to write in the window warns once and goes on.
void TestWindowRecovery::windowWithoutFolderWarnsOnce() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("file")), "x"));
    Window w = StartedWindow(dir.filePath(QStringLiteral("file/herstel")), true);
    QVERIFY(w.fake->questions.isEmpty());
    Click(w->B_Naar_Pad);
    for (int i = 0; i < 3; ++i) {
        PressCell(w, 1 + i, 1, 20, 20);
        QTest::qWait(TF_Telm2012::RecoveryDelay + 200);
    }
    QCOMPARE(w.fake->errors.size(), 1);
    QVERIFY2(w.fake->errors[0].contains(QStringLiteral("Bewaren")), qPrintable(w.fake->errors[0]));
    QCOMPARE(BoardText(w.s().InitPixellArray, 4), QStringLiteral("1110/0000/0000/0000"));
}

// The real program, killed with SIGKILL a moment after a design step, leaves
// its design in the start-data format; the next start brings it back exactly.
void TestWindowRecovery::killedProgramRestored() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const StartData design = SomeDesign(11, 4);
    const QString entry = home.filePath(QStringLiteral("T2012auto11.txt"));
    QVERIFY(WriteAll(entry, FileText(design, 850)));

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(home.path()));
    program.start(Program, {QStringLiteral("--nieuw"), entry});
    QVERIFY(program.waitForStarted());
    const QString file = WaitForDesignFile(home.path(), FileText(design));
    QVERIFY2(!file.isEmpty(), qPrintable(program.readAllStandardError()));
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(ReadAll(entry), FileText(design, 850)); // the file opened is untouched

    Window w = StartedWindow(QFileInfo(file).path(), true, {true});
    QCOMPARE(w.fake->questions.size(), 1);
    QCOMPARE(DesignText(WindowDesign(w)), DesignText(design));
    QVERIFY(!w->designHistory().isSaved());
}

// Copies that still run keep their designs to themselves; once killed, the
// next start offers both, newest first.
void TestWindowRecovery::runningCopiesNotOffered() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const StartData designs[] = {SomeDesign(9, 1), SomeDesign(10, 2)};
    QProcess copies[2];
    QString files[2];
    for (int i = 0; i < 2; ++i) {
        const QString entry = home.filePath(QStringLiteral("ontwerp%1.txt").arg(i));
        QVERIFY(WriteAll(entry, FileText(designs[i])));
        copies[i].setProcessEnvironment(ProgramEnvironment(home.path()));
        copies[i].start(Program, {QStringLiteral("-n"), entry});
        QVERIFY(copies[i].waitForStarted());
        files[i] = WaitForDesignFile(home.path(), FileText(designs[i]));
        QVERIFY(!files[i].isEmpty());
    }
    QVERIFY(files[0] != files[1]);
    const QString folder = QFileInfo(files[0]).path();
    {
        Window w = StartedWindow(folder, true);
        QCOMPARE(w.fake->questions, QStringList());
    }
    QVERIFY(Age(files[0], 60));
    for (QProcess& copy : copies) {
        ::kill(pid_t(copy.processId()), SIGKILL);
        QVERIFY(copy.waitForFinished());
    }
    Window w = StartedWindow(folder, true, {false, true});
    QCOMPARE(w.fake->questions.size(), 2);
    QVERIFY(w.fake->questions[0].contains(QStringLiteral("10 × 10")));
    QVERIFY(w.fake->questions[1].contains(QStringLiteral("9 × 9")));
    QCOMPARE(DesignText(WindowDesign(w)), DesignText(designs[0]));
}

void TestWindowRecovery::openFromCommandLine_data() {
    QTest::addColumn<QByteArray>("name"); // in the temporary folder, unless absolute
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("asNew");
    QTest::addColumn<QString>("error"); // a part of the message; empty: opened
    QTest::addRow("an entry") << QByteArray("T2012auto7.txt") << QByteArray("entry") << false
                              << QString();
    QTest::addRow("an entry as a new design")
        << QByteArray("T2012auto7.txt") << QByteArray("entry") << true << QString();
    QTest::addRow("a name that is no UTF-8")
        << QByteArray("a\xff.txt") << QByteArray("entry") << false << QString();
    QTest::addRow("a FIFO") << QByteArray("pijp.txt") << QByteArray("fifo") << false
                            << QStringLiteral("pijp (FIFO)");
    QTest::addRow("a folder") << QByteArray("map") << QByteArray("folder") << false
                              << QStringLiteral("een map");
    QTest::addRow("missing") << QByteArray("weg.txt") << QByteArray("missing") << false
                             << QStringLiteral("bestaat niet");
    QTest::addRow("no start data") << QByteArray("kapot.txt") << QByteArray("garbage") << false
                                   << QStringLiteral("geen geldige startgegevens");
    // As root /proc/kmsg opens, and reading it without blocking fails.
    QTest::addRow("the kernel's log") << QByteArray("/proc/kmsg") << QByteArray("kernel") << false
                                      << QStringLiteral("bij het systeem zelf");
}

namespace {

// What the window shows of the path screen, as text: screen, panels, status
// lines, the set-up buttons, the design and the board's pixels.
QString PathScreenText(const Window& w) {
    QString panels;
    for (QWidget* p : {static_cast<QWidget*>(w->P_Main), static_cast<QWidget*>(w->P_Path),
                       static_cast<QWidget*>(w->P_Game), static_cast<QWidget*>(w->L_Tekst),
                       static_cast<QWidget*>(w->L_Tekst1), static_cast<QWidget*>(w->S_make_Pink),
                       static_cast<QWidget*>(w->S_Auto_Yellow_P)})
        panels += p->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
    const QByteArray picture = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(w->PaintBox->image().constBits()),
                   w->PaintBox->image().sizeInBytes()),
        QCryptographicHash::Sha256);
    return QStringList{QStringLiteral("status %1 shown %2").arg(w.s().GameStatus).arg(panels),
                       w->L_Tekst->text(), w->L_Tekst1->text(), DesignText(WindowDesign(w)),
                       QString::fromLatin1(picture.toHex())}
        .join(QLatin1Char('\n'));
}

} // namespace

// A start-data file named on the command line opens exactly as "Naar Pad"
// followed by "Ophalen" opens it, from the main menu, and neither ever
// blocks; as a new design it stays unsaved. A file that cannot be opened gets
// the same message both ways.
void TestWindowRecovery::openFromCommandLine() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, kind);
    QFETCH(bool, asNew);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path =
        name.startsWith('/') ? name : QFile::encodeName(dir.path()) + '/' + name;
    if (kind == "kernel" && !QFileInfo::exists(QFile::decodeName(path)))
        QSKIP("no /proc/kmsg here");
    const StartData design = SomeDesign(7, 6);
    if (kind == "entry" || kind == "garbage") {
        const QByteArray bytes = kind == "entry" ? FileText(design, 33) : QByteArray("x\r\n");
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    } else if (kind == "folder") {
        QCOMPARE(mkdir(path.constData(), 0700), 0);
    }
    // The way a player goes: "Naar Pad", then "Ophalen" of the same file; a
    // name that is no UTF-8 is only given on the command line here, so there
    // the same file under a plain name stands in for it.
    Window byHand = StartedWindow(dir.filePath(QStringLiteral("herstel-1")), false);
    Click(byHand->B_Naar_Pad);
    byHand.fake->openFile = QFile::decodeName(path);
    if (QFile::encodeName(byHand.fake->openFile) != path) {
        byHand.fake->openFile = dir.filePath(QStringLiteral("gewoon.txt"));
        QVERIFY(WriteAll(byHand.fake->openFile, FileText(design, 33)));
    }
    Click(byHand->B_Load);

    // The way main() goes: the window on its main menu, then the file.
    Window w = StartedWindow(dir.filePath(QStringLiteral("herstel-2")), false);
    QCOMPARE(w.s().GameStatus, G00);
    QCOMPARE(w->openStartDataFile(path, asNew), error.isEmpty());
    QCOMPARE(PathScreenText(w), PathScreenText(byHand));
    QCOMPARE(w->P_Path->isVisible(), true);
    QCOMPARE(w->P_Main->isVisible(), false);
    QCOMPARE(w.fake->errors, byHand.fake->errors);
    if (!error.isEmpty()) {
        QCOMPARE(w.fake->errors.size(), 1);
        QVERIFY2(w.fake->errors[0].contains(error), qPrintable(w.fake->errors[0]));
        QVERIFY(w->designHistory().isSaved());
        return;
    }
    QCOMPARE(w.fake->errors, QStringList());
    QCOMPARE(DesignText(WindowDesign(w)), DesignText(design));
    QCOMPARE(w->designHistory().isSaved(), !asNew);
    QCOMPARE(w.fake->remembered.size(), asNew ? 0 : 1);
    // A press on the lower half of the board colours a cell of the design.
    const int32_t before = w.s().InitPixellArray[2][6];
    QTest::mousePress(w->PaintBox, Qt::LeftButton, {}, QPoint(100, 450));
    QCOMPARE(w.s().GameStatus, G21);
    QCOMPARE(w.s().InitPixellArray[2][6], 1 - before);
}

void TestWindowRecovery::commandLineUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a part of what it writes
    QTest::addRow("--help") << QStringList{QStringLiteral("--help")} << 0
                            << QStringLiteral("--nieuw");
    QTest::addRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QStringLiteral("1.3");
    QTest::addRow("an unknown option")
        << QStringList{QStringLiteral("--bla")} << 2 << QStringLiteral("bla");
    QTest::addRow("two files") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 2
                               << QStringLiteral("één bestand");
    QTest::addRow("--nieuw without a file")
        << QStringList{QStringLiteral("--nieuw")} << 2 << QStringLiteral("--nieuw");
}

// The program's command line: help and version without a window, a wrong
// call refused with exit status 2 before any window opens.
void TestWindowRecovery::commandLineUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    QProcessEnvironment env = ProgramEnvironment(home.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    if (exitCode != 0)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(Program, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString said = QString::fromUtf8(exitCode == 0 ? program.readAllStandardOutput()
                                                         : program.readAllStandardError());
    QVERIFY2(said.contains(output), qPrintable(said));
}

QTEST_MAIN(TestWindowRecovery)
#include "test_window_recovery.moc"
