// `telmaris render` as a user runs it: the built program on fixture entries,
// its pictures, its exit statuses, and targets it must not harm.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "hostilenames.h"
#include "bytefiles.h"
#include "rawcommand.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Run = CommandRun;

// Runs build/telmaris in `folder`, through `sh -c` when `shellPrefix` is set
// (such as "ulimit -f 0;"); a run that does not end within 30 s fails. As
// root every folder is writable, so `withoutPrivileges` then runs it as the
// user nobody.
Run RunTelmaris(const QStringList& arguments, const QString& folder,
                const QString& shellPrefix = {}, bool withoutPrivileges = false) {
    // The program cannot hang the test run for longer than these 30 seconds. The privilege choice
    // goes into the setup, so it also reaches the run through sh.
    const RunSetup setup{
        .folder = folder, .timeoutMs = 30000, .withoutPrivileges = withoutPrivileges};
    // A run that drops root privileges skips the shell, and any shellPrefix is then ignored; the
    // tests here never ask for both at once. The RunSetup argument selects another overload, so
    // this is no recursion.
    if (shellPrefix.isEmpty() || (withoutPrivileges && geteuid() == 0))
        return RunTelmaris(arguments, setup);
    // After the -c script, sh takes the next word as $0 and the rest as "$@", so the binary and
    // its arguments arrive unsplit, whatever spaces they hold. The exec replaces the shell, which
    // makes the exit status that of telmaris itself. The prefix must end in a semicolon, because
    // only a space follows it.
    return RunProgram(QStringLiteral("sh"),
                      QStringList{QStringLiteral("-c"),
                                  shellPrefix + QStringLiteral(" exec \"$0\" \"$@\""),
                                  QStringLiteral(TELMARIS_BINARY)} +
                          arguments,
                      setup);
}

// The folder is fixed at build time. Runs that use it as their working folder can name fixtures by
// relative paths such as pictures/zeven.txt, and those are the names that messages then repeat.
QString TestsFolder() {
    return QStringLiteral(TELMARIS_TESTS_DIR);
}

// A file that cannot be opened gives a marker text instead of an empty array, so a failed
// comparison shows the cause and a missing file never equals an empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The name is relative to the tests folder. The path is put together as bytes because ReadBytes
// works on file names as bytes.
QByteArray Fixture(const char* name) {
    return ReadBytes(QFile::encodeName(TestsFolder()) + "/" + name);
}

// What an SVG file holds as text: its title, its description and the text
// it draws, as an XML reader (not a search through the bytes) sees them.
struct SvgText {
    // Empty when the element is absent, which a comparison cannot tell from an element without
    // text.
    QString title;
    QString desc;
    // One item per text element, in document order, with the text of nested elements included.
    QStringList drawn;
    // Stays empty as long as the XML is well-formed.
    QString error;
};

// Walks the start tags once and collects the three kinds of text. The names are compared without a
// namespace prefix, and if title or desc occurs more than once the last one wins. On malformed XML
// the reader reports its end, so the loop stops and what was read so far is returned together with
// the error.
SvgText ReadSvgText(const QByteArray& svg) {
    SvgText t;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        // Only start tags matter. readElementText reads on to the matching end tag, so elements
        // nested in a text are taken with it and never seen here by themselves.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("title"))
            t.title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (name == QLatin1String("desc"))
            t.desc = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (name == QLatin1String("text"))
            t.drawn << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (xml.hasError())
        t.error = xml.errorString();
    return t;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot named without it. Renaming one of a pair therefore means renaming both. There are
// no fields: a test that needs files makes its own temporary folder, so the order of the slots
// does not matter.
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
    void showsHostileNamesAsText_data();
    void showsHostileNamesAsText();
    void readsAndWritesTheNamesGiven();
    void refusesAnOutputThatIsAnInput_data();
    void refusesAnOutputThatIsAnInput();
    void escapesNamesInMessages_data();
    void escapesNamesInMessages();
    void leavesNoTemporaryFileWhenStopped_data();
    void leavesNoTemporaryFileWhenStopped();
};

// The size is the picture's 1260 × 740 times the scale: scale 3 gives 3780 × 2220 and scale 2
// gives 2520 × 1480. The rows also cover both ways of writing an option's value, as a separate
// word and after an equals sign.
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
    // The input is relative to the tests folder, but the output is an absolute path in the
    // temporary folder, so nothing is written among the fixtures.
    const Run r = RunTelmaris(QStringList{"render"} + options +
                                  QStringList{"--out", out, "pictures/zeven.txt"},
                              TestsFolder());
    // A failed QCOMPARE ends the test, so comparing the error output first makes a failure show
    // the program's own message rather than a bare exit status.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.exitCode, 0);
    if (target.endsWith(QLatin1String(".svg"))) {
        // The view box stays the same at each scale; only the width and height that the file
        // states grow with it.
        QSvgRenderer svg(out);
        QVERIFY(svg.isValid());
        // The generator gives the size in millimetres at 96 pixels per inch,
        // as browsers count them.
        QCOMPARE(svg.viewBox(), QRect(0, 0, 1260, 740));
        // At scale 1 the width is 1260 / 96 × 25.4 = 333.375 mm, and 333.375 × 96 / 25.4 gives
        // 1260 again. At scale 2 it is 666.75 mm, which gives 2520. The rounding takes up the
        // decimals lost when the number was written as text.
        const QRegularExpressionMatch width =
            QRegularExpression(QStringLiteral("width=\"([0-9.]+)mm\""))
                .match(QString::fromUtf8(ReadAll(out)));
        QVERIFY(width.hasMatch());
        QCOMPARE(qRound(width.captured(1).toDouble() * 96 / 25.4), size.width());
        QVERIFY(ReadAll(out).contains("7 × 7, start (4,3) richting 1, lengte 44"));
    } else {
        // The format is given so that the file is read as a PNG. A file that cannot be read gives
        // a null image of size 0 × 0, which fails the comparison.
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
    // The pictures go to the current folder by default, so the run takes place in the temporary
    // folder and the input has to be an absolute path.
    const Run here = RunTelmaris({"render", TestsFolder() + "/pictures"}, dir.path());
    QCOMPARE(here.err, QByteArray());
    QCOMPARE(here.exitCode, 0);
    // The extra parentheses keep the macro from taking the commas between the braces as separators
    // of its arguments. In name order "zeven-rand" comes before "zeven.", because a hyphen sorts
    // before a full stop.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"dertien.png", "vijfentwintig.png", "zeven-rand.png", "zeven.png"}));

    QVERIFY(QDir(dir.path()).mkdir("svg"));
    // The two entries come from different folders, but their pictures end up side by side in the
    // one output folder, without the folder part of their names.
    const Run there = RunTelmaris({"render", "--svg", "--out-dir", dir.filePath("svg"),
                                   "pictures/dertien.txt", "entries/groot.txt"},
                                  TestsFolder());
    QCOMPARE(there.err, QByteArray());
    QCOMPARE(there.exitCode, 0);
    QCOMPARE(QDir(dir.filePath("svg")).entryList(QDir::Files, QDir::Name),
             (QStringList{"dertien.svg", "groot.svg"}));
}

// The first three rows name one refused file each. The last names the whole folder, where refused
// and accepted entries are mixed.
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
    // Both commands get the same argument in the same working folder, so that they name the files
    // alike and their output can be compared as text.
    const Run check = RunTelmaris({"check", "--csv", file}, TestsFolder());
    const Run render = RunTelmaris({"render", "--out-dir", dir.path(), file}, TestsFolder());
    QCOMPARE(render.exitCode, check.exitCode);
    // Comparing with check alone would miss a change that both commands share, so the status
    // itself is fixed here as well.
    QCOMPARE(render.exitCode, 1);
    // One message per line. An empty error output splits into a single empty message, which the
    // first test in the loop turns down.
    const QList<QByteArray> messages = render.err.trimmed().split('\n');
    QVERIFY(!messages.isEmpty());
    for (const QByteArray& message : messages) {
        // "telmaris render: NAME: geweigerd: REASON", with check's row giving
        // that same verdict (the columns after it hold no place).
        QVERIFY2(message.startsWith("telmaris render: entries/"), message.constData());
        // "telmaris render: " is 17 characters long. For "telmaris render: entries/kort.txt:
        // geweigerd: ..." the separator is found at 33, so the name has 33 - 17 = 16 characters.
        // The verdict begins at 17 + 16 + 2 = 35, past the colon and space, and so includes the
        // word "geweigerd".
        const QByteArray name = message.mid(17, message.indexOf(": geweigerd: ") - 17);
        const QByteArray verdict = message.mid(17 + name.size() + 2);
        QVERIFY2(check.out.contains(name + ",,,,,,\"" + verdict + "\",,,,,,,"),
                 (name + " / " + verdict).constData());
        // The folder and the last suffix are dropped, so entries/kort.txt would have become
        // kort.png.
        QVERIFY(!QFile::exists(
            dir.filePath(QFileInfo(QString::fromUtf8(name)).completeBaseName() + ".png")));
    }
    // Seven is the number of accepted entries in the entries folder. Adding an accepted fixture
    // there, or removing one, means changing this number.
    const int pictures = QDir(dir.path()).entryList(QDir::Files).size();
    QCOMPARE(pictures, file == QLatin1String("entries") ? 7 : 0);
}

// The messages are given without the program's prefix and without the closing hint, which the test
// itself adds.
void TestRenderCommand::rejectsWrongUse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("no file") << QStringList{} << "geef een of meer bestanden of mappen op.";
    QTest::addRow("unknown option")
        << QStringList{"--jpeg", "pictures/zeven.txt"} << "onbekende optie '--jpeg'.";
    QTest::addRow("both formats") << QStringList{"--png", "--svg", "pictures/zeven.txt"}
                                  << "kies --png of --svg, niet allebei.";
    // The scale is a whole number from 1 to 8: 0 lies just below the range, and 1.5 lies within it
    // but is not whole.
    QTest::addRow("scale 0") << QStringList{"--scale", "0", "pictures/zeven.txt"}
                             << "--scale moet een geheel getal van 1 tot en met 8 zijn.";
    QTest::addRow("scale 1.5") << QStringList{"--scale", "1.5", "pictures/zeven.txt"}
                               << "--scale moet een geheel getal van 1 tot en met 8 zijn.";
    // The argument is a single one, but it is a folder with more than one entry, so a single
    // output name cannot serve.
    QTest::addRow("out for two") << QStringList{"--out", "x.png", "pictures"}
                                 << "--out geldt voor één bestand; gebruik --out-dir voor meer.";
    QTest::addRow("out-dir missing")
        << QStringList{"--out-dir", "nergens", "pictures/zeven.txt"} << "'nergens' is geen map.";
    // The same entry is given under two spellings. What counts is that both lead to the one output
    // name /tmp/zeven.png.
    QTest::addRow("same name twice")
        << QStringList{"--out-dir", "/tmp", "pictures/zeven.txt", "./pictures/zeven.txt"}
        << "twee bestanden zouden allebei '/tmp/zeven.png' worden; gebruik aparte mappen.";
}

void TestRenderCommand::rejectsWrongUse() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Wrong use gives status 2, unlike the 1 for a refused entry. The whole error output is
    // compared, so a second message would fail the test too.
    const Run r = RunTelmaris(QStringList{"render"} + arguments, TestsFolder());
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QString::fromUtf8(r.err),
             "telmaris render: " + message + "\nZie 'telmaris render --help'.\n");
}

// A folder, a FIFO or a device in the picture's place is never replaced.
void TestRenderCommand::keepsTargetsItMustNotReplace() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.png");
    // Opening a FIFO for writing waits until there is a reader, and there is none here. A program
    // that opened it without looking first would hang until the time limit.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkdir("map.png"));
    const QList<QPair<QString, QString>> targets = {
        {fifo, QStringLiteral("een pijp (FIFO)")},
        {dir.filePath("map.png"), QStringLiteral("een map")},
        {QStringLiteral("/dev/null"), QStringLiteral("een apparaat")}};
    for (const auto& [target, kind] : targets) {
        // The message names the kind of thing that is in the way. It is not followed by the hint
        // about --help, unlike the messages about wrong use.
        const Run r = RunTelmaris({"render", "--out", target, "pictures/zeven.txt"}, TestsFolder());
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(QString::fromUtf8(r.err), "telmaris render: " + target +
                                               ": het kan niet worden geschreven: dit is geen "
                                               "gewoon bestand maar " +
                                               kind + "; dat wordt niet vervangen.\n");
    }
    // The messages alone do not show that the targets survived, so the FIFO and the folder are
    // looked up again and must still be what they were.
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QVERIFY(QFileInfo(dir.filePath("map.png")).isDir());
    // Without QDir::System the FIFO would not be listed and the count would be 1. The two names
    // are fifo.png and map.png.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
        2);
}

void TestRenderCommand::reportsFailedWrites_data() {
    QTest::addColumn<QString>("shellPrefix");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("message");
    // With a limit of 0 the first byte written to a file fails. The system also sends SIGXFSZ,
    // which by default ends a process, so status 2 is reached only if the program does not die of
    // that signal.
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
        // The inner block closes the file, so the old contents are on their way to the system
        // before the program starts.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("het oude plaatje");
    }
    // Nobody may write in the folder, but others may still enter and read it. The program needs
    // that when the tests run as root, since it then runs as the user nobody.
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    const Run r = RunTelmaris({"render", "--out", target, "pictures/zeven.txt"}, TestsFolder(),
                              shellPrefix, readOnlyFolder);
    // This has to come before the comparisons: a failing one returns at once, and QTemporaryDir
    // cannot empty a folder that is not writable.
    if (readOnlyFolder)
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QString::fromUtf8(r.err), "telmaris render: " + target + ": " + message + "\n");
    // The old text must still be there in full, so a failed write may not have emptied or partly
    // overwritten the target.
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
    // The shell sends its own standard output to /dev/full and the program inherits that. Writes
    // there fail as if the disk were full, and a help text that could not be written must give
    // status 2.
    const Run full = RunTelmaris({"render", "--help"}, TestsFolder(), "exec >/dev/full;");
    QCOMPARE(full.exitCode, 2);
}

void TestRenderCommand::showsHostileNamesAsText_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    // Each row has the name as bytes and the form in which it should be shown. The tag is passed
    // through "%s" so that a percent sign in it is not taken as a format.
    for (const HostileName& h : HostileNames())
        QTest::addRow("%s", h.tag) << h.name << h.shown;
}

// Whatever the name, the SVG is well-formed XML (xmllint) whose description
// and drawn text are the name as text; the PNG is made as well.
void TestRenderCommand::showsHostileNamesAsText() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(PlaceFile(folder, name, Fixture("pictures/zeven.txt")));
    // The "--" ends the options, so a name that starts with a hyphen is still taken as a file. The
    // output has a plain name, which leaves the entry's name as the only unusual one.
    const RawRun png = RunRaw({"render", "--out", "plaatje.png", "--", name}, dir.path());
    QCOMPARE(png.err, QByteArray());
    QCOMPARE(png.exitCode, 0);
    QCOMPARE(QImage(dir.filePath("plaatje.png"), "png").size(), QSize(1260, 740));

    const RawRun svg = RunRaw({"render", "--svg", "--out", "plaatje.svg", "--", name}, dir.path());
    QCOMPARE(svg.err, QByteArray());
    QCOMPARE(svg.exitCode, 0);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(),
             "xmllint is missing: tools/install-deps.sh --test installs it");
    // xmllint judges the file independently of Qt's own reader. With --noout it prints nothing
    // unless there is something to report.
    const RawRun lint = RunRaw({"--noout", "plaatje.svg"}, dir.path(), {}, "xmllint");
    QCOMPARE(lint.err, QByteArray());
    QCOMPARE(lint.exitCode, 0);
    const SvgText text = ReadSvgText(ReadBytes(folder + "/plaatje.svg"));
    QCOMPARE(text.error, QString());
    // The title comes from the entry's contents, so it is the same for each row; the name belongs
    // in the description and the drawn text.
    QCOMPARE(text.title, QStringLiteral("7 × 7, start (4,3) richting 1, lengte 44"));
    QCOMPARE(text.desc, QString::fromUtf8(shown));
    // The name may be drawn in parts, one per font that has its characters.
    QVERIFY2(text.drawn.join(QString()).endsWith(QString::fromUtf8(shown)),
             qPrintable(text.drawn.join('|')));
    QVERIFY(QSvgRenderer(dir.filePath("plaatje.svg")).isValid());
}

// Names that are no UTF-8 are read and written byte for byte: the entry
// named, the picture under the name given, or named after its entry.
void TestRenderCommand::readsAndWritesTheNamesGiven() {
    QTemporaryDir dir;
    // In a C++ string a \x escape takes in every hexadecimal digit that follows. The full stop
    // after \xFF ends it here; a name going on with a letter from a to f or a digit would need to
    // be split into two literals.
    const QByteArray folder = QFile::encodeName(dir.path());
    // A lossy reading would take the 7 x 7 entry for the 4 x 4 one.
    QVERIFY(PlaceFile(folder, "in/e\xFF.txt", Fixture("entries/ok-start.txt")));
    // These three bytes are the UTF-8 form of U+FFFD, the character a lossy decoding puts in place
    // of a bad byte. Such a decoding of the name with \xFF would thus find this file, and no error
    // would show the mistake.
    QVERIFY(PlaceFile(folder, "in/e\xEF\xBF\xBD.txt", Fixture("pictures/zeven.txt")));
    QVERIFY(PlaceFile(folder, "in/e\xFE.txt", Fixture("pictures/dertien.txt")));

    const RawRun one =
        RunRaw({"render", "--svg", "--out", "p\xFF.svg", "in/e\xFF.txt"}, dir.path());
    QCOMPARE(one.err, QByteArray());
    QCOMPARE(one.exitCode, 0);
    const SvgText text = ReadSvgText(ReadBytes(folder + "/p\xFF.svg"));
    // The file on disk has the raw byte in its name, but the SVG is text, so there the byte
    // appears as a backslash, an x and two digits.
    QCOMPARE(text.desc, QStringLiteral("in/e\\xFF.txt"));
    // The number of columns and rows in the title tells which of the entries was really read.
    QVERIFY2(text.title.startsWith(QStringLiteral("4 × 4")), qPrintable(text.title));
    QCOMPARE(NamesIn(folder), (QList<QByteArray>{"in", "p\xFF.svg"}));

    // Two names that a lossy decoding would make one, and a folder that is
    // no UTF-8 either.
    QCOMPARE(mkdir(folder + "/uit\xFF", 0755), 0);
    // Decoded lossily, both outputs would be called e, U+FFFD, .png and the run would be refused
    // as giving one name twice.
    const RawRun batch =
        RunRaw({"render", "--out-dir", "uit\xFF", "in/e\xFF.txt", "in/e\xFE.txt"}, dir.path());
    QCOMPARE(batch.err, QByteArray());
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(NamesIn(folder + "/uit\xFF"), (QList<QByteArray>{"e\xFE.png", "e\xFF.png"}));

    // Named after the entries a folder holds.
    QCOMPARE(mkdir(folder + "/hier", 0755), 0);
    // Only the folder is given here, so the program has to find the three names itself and carry
    // their bytes over to the pictures.
    const RawRun all = RunRaw({"render", "../in"}, dir.path() + "/hier");
    QCOMPARE(all.err, QByteArray());
    QCOMPARE(all.exitCode, 0);
    QCOMPARE(NamesIn(folder + "/hier"),
             (QList<QByteArray>{"e\xEF\xBF\xBD.png", "e\xFE.png", "e\xFF.png"}));
    // This name is valid UTF-8, so a QString can hold it. The size is that of the 7 × 7 entry,
    // which is the one stored under this name.
    QCOMPARE(QImage(dir.filePath("hier/e\uFFFD.png"), "png").size(), QSize(1260, 740));
}

// The expected wording differs by case. An output spelled just like an input "is ook een
// invoerbestand"; an output that reaches an input by another path is called the same file, and the
// message then names both.
void TestRenderCommand::refusesAnOutputThatIsAnInput_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::addRow("same name") << QList<QByteArray>{"e.txt", "--out", "e.txt"}
                               << QByteArray("'e.txt' is ook een invoerbestand; kies een andere "
                                             "naam voor de uitvoer.");
    QTest::addRow("another path")
        << QList<QByteArray>{"e.txt", "--out", "map/../e.txt"}
        << QByteArray("'map/../e.txt' is hetzelfde bestand als de invoer 'e.txt'; kies een "
                      "andere naam voor de uitvoer.");
    QTest::addRow("symbolic link")
        << QList<QByteArray>{"--svg", "--out=link.svg", "e.txt"}
        << QByteArray("'link.svg' is hetzelfde bestand als de invoer 'e.txt'; kies een andere "
                      "naam voor de uitvoer.");
    // A hard link is a second name for the same file, with no path to resolve from one to the
    // other. Only the identity of the file itself shows that they are one.
    QTest::addRow("hard link") << QList<QByteArray>{"e.txt", "--out", "hard.png"}
                               << QByteArray("'hard.png' is hetzelfde bestand als de invoer "
                                             "'e.txt'; kies een andere naam voor de uitvoer.");
    // The folder holds f.txt and f.png, and both count as input. The picture for f.txt would be
    // map/f.png and so land on the other one.
    QTest::addRow("named after an entry in the folder given")
        << QList<QByteArray>{"--out-dir", "map", "map"}
        << QByteArray("'map/f.png' is ook een invoerbestand; kies een andere naam voor de "
                      "uitvoer.");
    QTest::addRow("named after an entry, in the current folder")
        << QList<QByteArray>{".", "../e.txt"}
        << QByteArray("'./f.png' is ook een invoerbestand; kies een andere naam voor de "
                      "uitvoer.");
}

// No picture replaces an entry, whatever path leads there; nothing is read
// or written then.
void TestRenderCommand::refusesAnOutputThatIsAnInput() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray entry = Fixture("pictures/zeven.txt");
    QVERIFY(PlaceFile(folder, "e.txt", entry));
    QVERIFY(PlaceFile(folder, "map/f.txt", entry));
    QVERIFY(PlaceFile(folder, "map/f.png", "het vorige plaatje"));
    // The target of a symbolic link is read from the folder the link is in, so the bare name leads
    // to the e.txt beside it.
    QCOMPARE(symlink("e.txt", folder + "/link.svg"), 0);
    QCOMPARE(link(folder + "/e.txt", folder + "/hard.png"), 0);
    const QList<QByteArray> before = NamesIn(folder);
    // The row that gives "." has to run inside map, so that the current folder is both the input
    // and the place for the pictures.
    const bool inFolder = arguments.first() == ".";

    const RawRun r = RunRaw(QList<QByteArray>{"render"} + arguments,
                            inFolder ? dir.path() + "/map" : dir.path());
    QCOMPARE(r.err, "telmaris render: " + message + "\nZie 'telmaris render --help'.\n");
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(ReadBytes(folder + "/e.txt"), entry);
    QCOMPARE(ReadBytes(folder + "/map/f.png"), QByteArray("het vorige plaatje"));
    // NamesIn also lists hidden names, as the search for the temporary file in
    // leavesNoTemporaryFileWhenStopped shows, so a leftover of that kind would be noticed here.
    QCOMPARE(NamesIn(folder), before);
    QCOMPARE(NamesIn(folder + "/map"), (QList<QByteArray>{"f.png", "f.txt"}));
}

// The names hold an escape, a bell, a carriage return or a byte that is no UTF-8, and the messages
// must show these as \x and two digits. The doubled backslashes in the expected texts stand for
// that visible form.
void TestRenderCommand::escapesNamesInMessages_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("err");
    QTest::addRow("refused entry")
        << QList<QByteArray>{"--out-dir", "/tmp", "kort\x1B[2J.txt"}
        << QByteArray("telmaris render: kort\\x1B[2J.txt: geweigerd: Regel 4: deze regel "
                      "ontbreekt; hier hoort kolom 3 van het bord te staan.\n");
    QTest::addRow("no folder") << QList<QByteArray>{"--out-dir", "uit\x1B[2J\xFF", "e.txt"}
                               << QByteArray("telmaris render: 'uit\\x1B[2J\\xFF' is geen map.\n"
                                             "Zie 'telmaris render --help'.\n");
    QTest::addRow("not written")
        << QList<QByteArray>{"--out", "nergens/p\x1B]0;x\x07.png", "e.txt"}
        << QByteArray("telmaris render: nergens/p\\x1B]0;x\\x07.png: het kan niet worden "
                      "geschreven: de map bestaat niet.\n");
    // The entry e.txt gives ./e.png and is in nobody's way. The two others, from a and b, both
    // give an e with a carriage return, and they are the pair that clashes.
    QTest::addRow("same name twice")
        << QList<QByteArray>{"--out-dir", ".", "e.txt", "a/e\r.txt", "b/e\r.txt"}
        << QByteArray("telmaris render: twee bestanden zouden allebei './e\\x0D.png' worden; "
                      "gebruik aparte mappen.\nZie 'telmaris render --help'.\n");
    // The message does not repeat the value given, so there is nothing to escape.
    QTest::addRow("scale") << QList<QByteArray>{"--scale", "\x1B[2J", "e.txt"}
                           << QByteArray("telmaris render: --scale moet een geheel getal van 1 "
                                         "tot en met 8 zijn.\n");
}

void TestRenderCommand::escapesNamesInMessages() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // Each row gets the same four files, although it uses only some of them.
    QVERIFY(PlaceFile(folder, "e.txt", Fixture("pictures/zeven.txt")));
    QVERIFY(PlaceFile(folder, "kort\x1B[2J.txt", Fixture("entries/kort.txt")));
    QVERIFY(PlaceFile(folder, "a/e\r.txt", Fixture("pictures/zeven.txt")));
    QVERIFY(PlaceFile(folder, "b/e\r.txt", Fixture("pictures/zeven.txt")));
    const RawRun r = RunRaw(QList<QByteArray>{"render"} + arguments, dir.path());
    // Only the beginning is compared, because the row for the scale leaves out the hint that
    // follows. The loop below does look at the whole output.
    QVERIFY2(r.err.startsWith(err), r.err.constData());
    // The cast matters where char is signed: a byte of a UTF-8 character, such as 0xC3, would
    // otherwise be negative and count as a control character.
    for (const char c : r.err)
        QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20, r.err.constData());
}

void TestRenderCommand::leavesNoTemporaryFileWhenStopped_data() {
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGTERM") << SIGTERM;
    QTest::addRow("SIGINT") << SIGINT;
    QTest::addRow("SIGHUP") << SIGHUP;
}

// A signal while the picture is being written: the program ends by that
// signal, and neither the picture nor its hidden temporary file is left.
// strace holds the program just before it flushes the file to disk, so that
// the signal comes while the temporary file exists.
void TestRenderCommand::leavesNoTemporaryFileWhenStopped() {
    QFETCH(int, signal);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(),
             "strace is missing: tools/install-deps.sh --test installs it");
    // A container may forbid tracing.
    if (QProcess::execute(QStringLiteral("strace"), {"-o", "/dev/null", "true"}) != 0)
        QSKIP("strace may not trace here");
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // strace follows threads and children with -f and throws its own report away. The delay is in
    // microseconds, so each fsync is held back for 2 seconds, and that is the time in which the
    // signal has to arrive.
    p.start(QStringLiteral("strace"),
            {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
             "inject=fsync:delay_enter=2000000", QStringLiteral(TELMARIS_BINARY), "render", "--out",
             "plaatje.png", TestsFolder() + "/pictures/zeven.txt"});
    QVERIFY(p.waitForStarted());
    // The temporary file's name holds the process number.
    QByteArray temporary;
    // Looks every 10 ms, at most 3000 times, so it gives up after about 30 seconds. The step has
    // to stay well below the 2 seconds of delay.
    for (int k = 0; k < 3000 && temporary.isEmpty(); ++k) {
        for (const QByteArray& name : NamesIn(folder))
            if (name.startsWith(".telmaris-"))
                temporary = name;
        if (temporary.isEmpty())
            QThread::msleep(10);
    }
    QVERIFY2(!temporary.isEmpty(), "no temporary file appeared");
    // ".telmaris-" is 10 characters long and the number runs to the next hyphen. In
    // ".telmaris-4321-x" that hyphen is at 14, so 14 - 10 = 4 characters are taken. The number is
    // needed because the process started here is strace, not telmaris.
    const pid_t pid = temporary.mid(10, temporary.indexOf('-', 10) - 10).toInt();
    // toInt gives 0 for text that is no number, and kill with 0 would send the signal to the whole
    // process group, the test included.
    QVERIFY(pid > 0);
    QCOMPARE(kill(pid, signal), 0);
    // strace ends when the program it follows has ended, so after this the folder no longer
    // changes.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(NamesIn(folder), QList<QByteArray>());
}

// Makes the main function that runs the slots. The class is declared in a .cpp file, so the code
// that moc makes for it has to be included below, or the program does not link.
QTEST_MAIN(TestRenderCommand)
#include "test_rendercommand.moc"
