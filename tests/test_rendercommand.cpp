// `telmaris render` as a user runs it: the built program on fixture entries,
// its pictures, its exit statuses, and targets it must not harm.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs build/telmaris in `folder`, through `sh -c` when `shellPrefix` is set
// (such as "ulimit -f 0;"); a run that does not end within 30 s fails. As
// root every folder is writable, so `withoutPrivileges` then runs it as the
// user nobody.
Run RunTelmaris(const QStringList& arguments, const QString& folder,
                const QString& shellPrefix = {}, bool withoutPrivileges = false) {
    QProcess p;
    p.setWorkingDirectory(folder);
    if (withoutPrivileges && geteuid() == 0) {
        p.start(QStringLiteral("setpriv"),
                QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                            QStringLiteral(TELMARIS_BINARY)} +
                    arguments);
    } else if (shellPrefix.isEmpty()) {
        p.start(QStringLiteral(TELMARIS_BINARY), arguments);
    } else {
        p.start(QStringLiteral("sh"),
                QStringList{QStringLiteral("-c"),
                            shellPrefix + QStringLiteral(" exec \"$0\" \"$@\""),
                            QStringLiteral(TELMARIS_BINARY)} +
                    arguments);
    }
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        qWarning("telmaris did not finish within 30 s");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString TestsFolder() {
    return QStringLiteral(TELMARIS_TESTS_DIR);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestRenderCommand : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void writesPngAndSvg_data();
    void writesPngAndSvg();
    void namesPicturesAfterEntries();
    void refusesAsCheckDoes_data();
    void refusesAsCheckDoes();
    void rejectsWrongUse_data();
    void rejectsWrongUse();
    void keepsTargetsItMustNotReplace();
    void reportsFailedWrites_data();
    void reportsFailedWrites();
    void helpIsDutch();
};

void TestRenderCommand::writesPngAndSvg_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QSize>("size");
    QTest::addRow("png") << QStringList{} << QStringLiteral("zeven.png") << QSize(1260, 740);
    QTest::addRow("png at scale 3")
        << QStringList{"--scale", "3"} << QStringLiteral("zeven.png") << QSize(3780, 2220);
    QTest::addRow("svg") << QStringList{"--svg"} << QStringLiteral("zeven.svg") << QSize(1260, 740);
    QTest::addRow("svg at scale 2")
        << QStringList{"--svg", "--scale=2"} << QStringLiteral("zeven.svg") << QSize(2520, 1480);
}

void TestRenderCommand::writesPngAndSvg() {
    QFETCH(QStringList, options);
    QFETCH(QString, target);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString out = dir.filePath(target);
    const Run r = RunTelmaris(QStringList{"render"} + options +
                                  QStringList{"--out", out, "pictures/zeven.txt"},
                              TestsFolder());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.exitCode, 0);
    if (target.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(out);
        QVERIFY(svg.isValid());
        // The generator gives the size in millimetres at 96 pixels per inch,
        // as browsers count them.
        QCOMPARE(svg.viewBox(), QRect(0, 0, 1260, 740));
        const QRegularExpressionMatch width =
            QRegularExpression(QStringLiteral("width=\"([0-9.]+)mm\""))
                .match(QString::fromUtf8(ReadAll(out)));
        QVERIFY(width.hasMatch());
        QCOMPARE(qRound(width.captured(1).toDouble() * 96 / 25.4), size.width());
        QVERIFY(ReadAll(out).contains("7 × 7, start (4,3) richting 1, lengte 44"));
    } else {
        const QImage png(out, "png");
        QCOMPARE(png.size(), size);
    }
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{target});
}

// One picture per entry, named after it, in the current folder or --out-dir;
// a folder gives its entries.
void TestRenderCommand::namesPicturesAfterEntries() {
    QTemporaryDir dir;
    const Run here = RunTelmaris({"render", TestsFolder() + "/pictures"}, dir.path());
    QCOMPARE(here.err, QByteArray());
    QCOMPARE(here.exitCode, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"dertien.png", "vijfentwintig.png", "zeven-rand.png", "zeven.png"}));

    QVERIFY(QDir(dir.path()).mkdir("svg"));
    const Run there = RunTelmaris({"render", "--svg", "--out-dir", dir.filePath("svg"),
                                   "pictures/dertien.txt", "entries/groot.txt"},
                                  TestsFolder());
    QCOMPARE(there.err, QByteArray());
    QCOMPARE(there.exitCode, 0);
    QCOMPARE(QDir(dir.filePath("svg")).entryList(QDir::Files, QDir::Name),
             (QStringList{"dertien.svg", "groot.svg"}));
}

void TestRenderCommand::refusesAsCheckDoes_data() {
    QTest::addColumn<QString>("file");
    QTest::addRow("size 3") << QStringLiteral("entries/afmeting-3.txt");
    QTest::addRow("short") << QStringLiteral("entries/kort.txt");
    QTest::addRow("direction 7") << QStringLiteral("entries/richting-7.txt");
    QTest::addRow("folder entry") << QStringLiteral("entries");
}

// A refused file gets check's verdict as the message and check's status, and
// no picture; the good files beside it still get theirs.
void TestRenderCommand::refusesAsCheckDoes() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    const Run check = RunTelmaris({"check", "--csv", file}, TestsFolder());
    const Run render = RunTelmaris({"render", "--out-dir", dir.path(), file}, TestsFolder());
    QCOMPARE(render.exitCode, check.exitCode);
    QCOMPARE(render.exitCode, 1);
    const QList<QByteArray> messages = render.err.trimmed().split('\n');
    QVERIFY(!messages.isEmpty());
    for (const QByteArray& message : messages) {
        // "telmaris render: NAME: geweigerd: REASON", with check's row ending
        // in that same verdict.
        QVERIFY2(message.startsWith("telmaris render: entries/"), message.constData());
        const QByteArray name = message.mid(17, message.indexOf(": geweigerd: ") - 17);
        const QByteArray verdict = message.mid(17 + name.size() + 2);
        QVERIFY2(check.out.contains(name + ",,,,,,\"" + verdict + "\"\r\n"),
                 (name + " / " + verdict).constData());
        QVERIFY(!QFile::exists(
            dir.filePath(QFileInfo(QString::fromUtf8(name)).completeBaseName() + ".png")));
    }
    const int pictures = QDir(dir.path()).entryList(QDir::Files).size();
    QCOMPARE(pictures, file == QLatin1String("entries") ? 7 : 0);
}

void TestRenderCommand::rejectsWrongUse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("no file") << QStringList{} << "geef een of meer bestanden of mappen op.";
    QTest::addRow("unknown option")
        << QStringList{"--jpeg", "pictures/zeven.txt"} << "onbekende optie '--jpeg'.";
    QTest::addRow("both formats") << QStringList{"--png", "--svg", "pictures/zeven.txt"}
                                  << "kies --png of --svg, niet allebei.";
    QTest::addRow("scale 0") << QStringList{"--scale", "0", "pictures/zeven.txt"}
                             << "--scale moet een geheel getal van 1 tot en met 8 zijn.";
    QTest::addRow("scale 1.5") << QStringList{"--scale", "1.5", "pictures/zeven.txt"}
                               << "--scale moet een geheel getal van 1 tot en met 8 zijn.";
    QTest::addRow("out for two") << QStringList{"--out", "x.png", "pictures"}
                                 << "--out geldt voor één bestand; gebruik --out-dir voor meer.";
    QTest::addRow("out-dir missing")
        << QStringList{"--out-dir", "nergens", "pictures/zeven.txt"} << "'nergens' is geen map.";
    QTest::addRow("same name twice")
        << QStringList{"--out-dir", "/tmp", "pictures/zeven.txt", "./pictures/zeven.txt"}
        << "twee bestanden zouden allebei '/tmp/zeven.png' worden; gebruik aparte mappen.";
}

void TestRenderCommand::rejectsWrongUse() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run r = RunTelmaris(QStringList{"render"} + arguments, TestsFolder());
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QString::fromUtf8(r.err),
             "telmaris render: " + message + "\nZie 'telmaris render --help'.\n");
}

// A folder, a FIFO or a device in the picture's place is never replaced.
void TestRenderCommand::keepsTargetsItMustNotReplace() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.png");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkdir("map.png"));
    const QList<QPair<QString, QString>> targets = {
        {fifo, QStringLiteral("een pijp (FIFO)")},
        {dir.filePath("map.png"), QStringLiteral("een map")},
        {QStringLiteral("/dev/null"), QStringLiteral("een apparaat")}};
    for (const auto& [target, kind] : targets) {
        const Run r = RunTelmaris({"render", "--out", target, "pictures/zeven.txt"}, TestsFolder());
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(QString::fromUtf8(r.err), "telmaris render: " + target +
                                               ": het kan niet worden geschreven: dit is geen "
                                               "gewoon bestand maar " +
                                               kind + "; dat wordt niet vervangen.\n");
    }
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QVERIFY(QFileInfo(dir.filePath("map.png")).isDir());
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
        2);
}

void TestRenderCommand::reportsFailedWrites_data() {
    QTest::addColumn<QString>("shellPrefix");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("message");
    QTest::addRow("no room for a byte (ulimit -f 0)")
        << QStringLiteral("ulimit -f 0;") << false
        << QStringLiteral("het kan niet worden geschreven: het bestand wordt groter dan is "
                          "toegestaan (ulimit -f).");
    QTest::addRow("folder not writable")
        << QString() << true
        << QStringLiteral("het kan niet worden geschreven: geen toestemming (mag je in die map "
                          "schrijven?).");
}

// A write that fails is a message and status 2, and the picture that was
// there before is left whole.
void TestRenderCommand::reportsFailedWrites() {
    QFETCH(QString, shellPrefix);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString target = dir.filePath("zeven.png");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("het oude plaatje");
    }
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    const Run r = RunTelmaris({"render", "--out", target, "pictures/zeven.txt"}, TestsFolder(),
                              shellPrefix, readOnlyFolder);
    if (readOnlyFolder)
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QString::fromUtf8(r.err), "telmaris render: " + target + ": " + message + "\n");
    QCOMPARE(ReadAll(target), QByteArray("het oude plaatje"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"zeven.png"});
}

void TestRenderCommand::helpIsDutch() {
    const Run r = RunTelmaris({"render", "--help"}, TestsFolder());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("Gebruik: telmaris render [OPTIES] BESTAND|MAP...\n"));
    QVERIFY(r.out.contains("--out-dir MAP"));
    QCOMPARE(r.err, QByteArray());
    const Run full = RunTelmaris({"render", "--help"}, TestsFolder(), "exec >/dev/full;");
    QCOMPARE(full.exitCode, 2);
}

QTEST_MAIN(TestRenderCommand)
#include "test_rendercommand.moc"
