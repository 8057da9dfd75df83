// The results page of `telmaris check --html` opened in a real browser
// (headless Chromium): every row and every picture must be in the document
// the browser built, and hostile file names must show as text.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "hostilenames.h"
#include "rawcommand.h"

namespace {

QString TestsFolder() {
    return QStringLiteral(TELMARIS_TESTS_DIR);
}

bool CopyEntry(const QString& fixture, const QString& target) {
    return QFile::copy(TestsFolder() + QLatin1Char('/') + fixture, target);
}

// The page that `telmaris check --html page.html folder` writes, saved as page.html in
// `dir`; empty when the run failed.
QString WritePage(const QTemporaryDir& dir, const QString& folder, int expectedStatus) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(TELMARIS_BINARY),
            {"check", "--html", dir.filePath("page.html"), folder});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != expectedStatus) {
        qWarning("telmaris check --html: status %d, %s", p.exitCode(),
                 p.readAllStandardError().constData());
        return {};
    }
    return dir.filePath("page.html");
}

// The document as Chromium built it from the page.
QString DumpDom(const QTemporaryDir& dir, const QString& page) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        qWarning("chromium is missing: tools/install-deps.sh --test installs it");
        return {};
    }
    QProcess p;
    p.start(chromium,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             "--user-data-dir=" + dir.filePath("chromium-profile"), "--dump-dom",
             "file://" + page});
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        qWarning("chromium did not finish within 180 s");
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

int Count(const QString& text, const QString& what) {
    return text.count(what);
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The names of the elements and of the attributes in an HTML document as
// Chromium writes it out: it escapes "<" in text and in attribute values, so
// every "<" starts a tag, and attribute values are in double quotes.
void ReadHtmlTags(const QString& dom, QStringList& elements, QStringList& attributes) {
    for (qsizetype at = dom.indexOf('<'); at >= 0; at = dom.indexOf('<', at + 1)) {
        qsizetype k = at + 1;
        if (k < dom.size() && (dom[k] == '/' || dom[k] == '!'))
            continue;
        const qsizetype nameStart = k;
        while (k < dom.size() && !dom[k].isSpace() && dom[k] != '>' && dom[k] != '/')
            ++k;
        elements << dom.mid(nameStart, k - nameStart).toLower();
        while (k < dom.size() && dom[k] != '>') {
            if (dom[k].isSpace() || dom[k] == '/') {
                ++k;
                continue;
            }
            const qsizetype attributeStart = k;
            while (k < dom.size() && dom[k] != '=' && !dom[k].isSpace() && dom[k] != '>')
                ++k;
            attributes << dom.mid(attributeStart, k - attributeStart).toLower();
            if (k < dom.size() && dom[k] == '=' && k + 1 < dom.size() && dom[k + 1] == '"')
                k = dom.indexOf('"', k + 2) + 1;
            if (k <= 0)
                return;
        }
    }
}

// The text as Chromium writes it out in an element.
QString DomText(const QString& text) {
    QString out = text;
    out.replace('&', QLatin1String("&amp;"));
    out.replace('<', QLatin1String("&lt;"));
    out.replace('>', QLatin1String("&gt;"));
    out.replace(QChar(0xA0), QLatin1String("&nbsp;"));
    return out;
}

} // namespace

class TestHtmlPage : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void browserShowsEveryRowAndPicture();
    void tenThousandEntriesOpen();
    void nameLikeAnEntityShowsAsWritten();
    void svgShowsHostileNamesAsText_data();
    void svgShowsHostileNamesAsText();
    void pageShowsHostileNamesAsText();
    void pageReadsEachEntryOnce();
    void pageShowsPlaceNameAndSchool();
    void mailboxPageInTheBrowser();
};

void TestHtmlPage::browserShowsEveryRowAndPicture() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("in"));
    const QString in = dir.filePath("in");
    // 25 entries of 4 x 4 (only 20 get pictures), two of other sizes, one
    // with a name that is HTML, and one refused.
    for (int k = 1; k <= 25; ++k)
        QVERIFY(CopyEntry("entries/ok-start.txt",
                          in + QStringLiteral("/vier-%1.txt").arg(k, 2, 10, QChar('0'))));
    QVERIFY(CopyEntry("pictures/zeven.txt", in + "/<script>x.txt"));
    QVERIFY(CopyEntry("pictures/dertien.txt", in + "/a&b \"c\" 'd'.txt"));
    QVERIFY(CopyEntry("entries/afmeting-3.txt", in + "/<img src=x onerror=alert(1)>.txt"));

    const QString page = WritePage(dir, in, 1);
    QVERIFY(!page.isEmpty());
    const QString dom = DumpDom(dir, page);
    QVERIFY(dom.contains("<html lang=\"nl\">"));

    // Rows: one per entry, each headed by its name after its place.
    QCOMPARE(Count(dom, "<th scope=\"row\">"), 28);
    QCOMPARE(Count(dom, "<caption>"), 4);
    QVERIFY(dom.contains("<caption>4 × 4</caption>"));
    QVERIFY(dom.contains("<caption>Geweigerd</caption>"));
    // plaats, naam, school, N, start, richting, claim, lengte, oordeel, kopie
    // van (the 25 boards of 4 x 4 are one) and bord.
    QCOMPARE(Count(dom, "<th scope=\"col\">"), 4 * 11);

    // Pictures: the end board and the start board of the first 20 of 4 x 4
    // and of the other two read entries, each a PNG with an alt text.
    const QRegularExpression image(
        QStringLiteral("<img class=\"(eind|begin)\" decoding=\"async\" "
                       "src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\" alt=\"([^\"]+)\">"));
    int pictures = 0;
    for (auto it = image.globalMatch(dom); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QImage decoded =
            QImage::fromData(QByteArray::fromBase64(m.captured(2).toLatin1()), "png");
        QCOMPARE(decoded.size(), QSize(200, 200));
        QVERIFY(
            m.captured(3).startsWith(m.captured(1) == "eind" ? "Eindbord van " : "Startbord van "));
        ++pictures;
    }
    QCOMPARE(pictures, 2 * 22);
    QCOMPARE(Count(dom, "<img"), 2 * 22);
    QVERIFY(dom.contains("Afbeeldingen staan alleen bij de eerste 20 inzendingen"));

    // The hostile names are text, in the row and in the alt texts.
    QCOMPARE(Count(dom, "<script"), 0);
    QVERIFY(dom.contains("<th scope=\"row\">" + in + "/&lt;script&gt;x.txt</th>"));
    QVERIFY(dom.contains("alt=\"Eindbord van " + in + "/&lt;script&gt;x.txt: 44 stappen"));
    QVERIFY(dom.contains(in + "/a&amp;b \"c\" 'd'.txt</th>"));
    QVERIFY(dom.contains(in + "/&lt;img src=x onerror=alert(1)&gt;.txt</th>"));
    QVERIFY(dom.contains("geweigerd: Regel 1: de afmeting moet tussen 4 en 25 liggen."));
}

// A page of 10,000 entries opens; it holds every row and only 20 pictures per
// size.
void TestHtmlPage::tenThousandEntriesOpen() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("in"));
    QFile fixture(TestsFolder() + "/entries/ok-start.txt");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray four = fixture.readAll();
    for (int k = 0; k < 10000; ++k) {
        QFile f(dir.filePath(QStringLiteral("in/%1.txt").arg(k, 5, 10, QChar('0'))));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(four), four.size());
    }
    const QString page = WritePage(dir, dir.filePath("in"), 0);
    QVERIFY(!page.isEmpty());
    const QString dom = DumpDom(dir, page);
    QCOMPARE(Count(dom, "<th scope=\"row\">"), 10000);
    QCOMPARE(Count(dom, "<img class=\"eind\""), 20);
    QVERIFY(dom.contains("</html>"));
}

// A name that already reads like HTML entities must show those characters, not
// the ones they stand for: the browser's text is "x&lt;script&gt;.txt", which
// its dump writes with every & escaped once more.
void TestHtmlPage::nameLikeAnEntityShowsAsWritten() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("in"));
    const QString in = dir.filePath("in");
    QVERIFY(CopyEntry("entries/ok-start.txt", in + "/x&lt;script&gt;.txt"));

    const QString page = WritePage(dir, in, 0);
    QVERIFY(!page.isEmpty());
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("/x&amp;lt;script&amp;gt;.txt</th>"));

    const QString dom = DumpDom(dir, page);
    QVERIFY(dom.contains("</html>"));
    QVERIFY(dom.contains("<th scope=\"row\">" + in + "/x&amp;lt;script&amp;gt;.txt</th>"));
    QVERIFY(dom.contains("alt=\"Eindbord van " + in + "/x&amp;lt;script&amp;gt;.txt: 19 stappen"));
    QCOMPARE(Count(dom, "x&lt;script&gt;"), 0);
}

void TestHtmlPage::svgShowsHostileNamesAsText_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    // The names with markup; xmllint sees every hostile name in
    // test_rendercommand.
    for (const HostileName& h : HostileNames())
        if (h.name.contains('<') || h.name.contains('&') || h.name.contains('"'))
            QTest::addRow("%s", h.tag) << h.name << h.shown;
}

// The SVG picture opened in the browser: no script, no event attribute, and
// the name as the description's text.
void TestHtmlPage::svgShowsHostileNamesAsText() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QTemporaryDir dir;
    QVERIFY(PlaceFile(QFile::encodeName(dir.path()), name,
                      ReadBytes(TestsFolder() + "/pictures/zeven.txt")));
    const RawRun r = RunRaw({"render", "--svg", "--out", "plaatje.svg", "--", name}, dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    const QString dom = DumpDom(dir, dir.filePath("plaatje.svg"));
    QVERIFY(dom.startsWith("<svg"));
    QXmlStreamReader xml(dom);
    QString desc;
    QString drawn;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        QVERIFY2(xml.name() != QLatin1String("script"), qPrintable(dom.left(2000)));
        for (const QXmlStreamAttribute& a : xml.attributes())
            QVERIFY2(!a.name().startsWith(QLatin1String("on")), qPrintable(a.name().toString()));
        if (xml.name() == QLatin1String("desc"))
            desc = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == QLatin1String("text"))
            drawn += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QCOMPARE(xml.errorString(), QString());
    QCOMPARE(desc, QString::fromUtf8(shown));
    // The name is the last text drawn, maybe in parts (one per font).
    QVERIFY2(drawn.endsWith(QString::fromUtf8(shown)), qPrintable(drawn));
}

// Every hostile name in one results page: the browser's document holds no
// script and no event attribute, and each name as the text of its row.
void TestHtmlPage::pageShowsHostileNamesAsText() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray entry = ReadBytes(TestsFolder() + "/entries/ok-start.txt");
    const QByteArray refused = ReadBytes(TestsFolder() + "/entries/kort.txt");
    QList<QByteArray> arguments = {"check", "--html", "uitslag.html", "--"};
    const QList<HostileName> names = HostileNames();
    // The same names as schools filled in, where they are one line of UTF-8
    // (a line that is no UTF-8 is read as Windows-1252).
    const auto asSchool = [](const HostileName& h) {
        return !h.name.contains('\r') && !h.name.contains('\n') &&
               QString::fromUtf8(h.name).toUtf8() == h.name && h.name.trimmed() == h.name;
    };
    for (const HostileName& h : names) {
        // Each name once read (with pictures) and once refused.
        QVERIFY(PlaceFile(folder, "ok/" + h.name,
                          asSchool(h) ? QByteArray(entry).replace("School: ", "School: " + h.name)
                                      : entry));
        QVERIFY(PlaceFile(folder, "weg/" + h.name, refused));
        arguments << "ok/" + h.name << "weg/" + h.name;
    }
    const RawRun r = RunRaw(arguments, dir.path());
    QCOMPARE(r.exitCode, 1);
    const QString dom = DumpDom(dir, dir.filePath("uitslag.html"));
    QVERIFY(dom.contains("</html>"));
    QStringList elements;
    QStringList attributes;
    ReadHtmlTags(dom, elements, attributes);
    QCOMPARE(elements.count("script"), 0);
    // Pictures for the first 20 read entries, all of one size.
    QCOMPARE(elements.count("img"), 2 * std::min<qsizetype>(names.size(), 20));
    for (const QString& a : attributes)
        QVERIFY2(!a.startsWith(QLatin1String("on")), qPrintable(a));
    for (const HostileName& h : names) {
        const QString shown = DomText(QString::fromUtf8(h.shown));
        QVERIFY2(dom.contains("<th scope=\"row\">ok/" + shown + "</th>"), h.tag);
        QVERIFY2(dom.contains("<th scope=\"row\">weg/" + shown + "</th>"), h.tag);
        if (asSchool(h))
            QVERIFY2(dom.contains("<th scope=\"row\">ok/" + shown + "</th><td>" + shown + "</td>"),
                     h.tag);
    }
}

// The row and the picture of an entry come from one read of its file, so a
// file replaced meanwhile cannot give a row of one board and a picture of
// another. strace counts the opens.
void TestHtmlPage::pageReadsEachEntryOnce() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(),
             "strace is missing: tools/install-deps.sh --test installs it");
    // A container may forbid tracing.
    if (QProcess::execute(QStringLiteral("strace"), {"-o", "/dev/null", "true"}) != 0)
        QSKIP("strace may not trace here");
    QTemporaryDir dir;
    QVERIFY(CopyEntry("entries/ok-start.txt", dir.filePath("vier.txt")));
    QVERIFY(CopyEntry("pictures/zeven.txt", dir.filePath("zeven.txt")));
    QVERIFY(CopyEntry("entries/kort.txt", dir.filePath("kort.txt")));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("strace"),
            {"-f", "-qq", "-e", "trace=open,openat", "-o", dir.filePath("opens.txt"),
             QStringLiteral(TELMARIS_BINARY), "check", "--html", "uitslag.html", "vier.txt",
             "zeven.txt", "kort.txt"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QString opens = QString::fromUtf8(ReadBytes(dir.filePath("opens.txt")));
    for (const char* name : {"vier.txt", "zeven.txt", "kort.txt"})
        QCOMPARE(opens.count(QStringLiteral("\"%1\"").arg(QLatin1String(name))), 1);
    const QString page = QString::fromUtf8(ReadBytes(dir.filePath("uitslag.html")));
    QCOMPARE(page.count("<img class=\"eind\""), 2);
}

// What a magazine prints: the place, the contestant's name where the file's
// path stood, and the school; never the age or the class of a pupil. Copies
// stand together under the first. `--zonder-namen` leaves every name out.
void TestHtmlPage::pageShowsPlaceNameAndSchool() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("in"));
    const QString in = dir.filePath("in");
    const QByteArray four = ReadBytes(TestsFolder() + "/entries/ok-start.txt");
    const QByteArray ten = ReadBytes(TestsFolder() + "/entries/groot.txt");
    const auto put = [&](const QString& name, QByteArray bytes, const QByteArray& who) {
        bytes.replace("Naam: \r\nLeeftijd: \r\nKlas: \r\nSchool: \r\n", who);
        QFile f(in + "/" + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // UTF-8, Windows-1252, labels in another case and order, one left empty.
    QVERIFY(put("a.txt", four,
                "School: Lyceum Oost\r\nnaam : Chlo\xC3\xAB Smit\r\nLeeftijd: 13\r\nKlas: 2b\r\n"));
    QVERIFY(put("b.txt", four, "NAAM:Jo\xEBl <b>de</b> Wit\r\nKlas: 1c\r\nLEEFTIJD : 12\r\n"));
    QVERIFY(put("c.txt", ten, "Naam: Sam Berg\r\nSchool: Het Baken\r\nLeeftijd: 14\r\n"));
    QVERIFY(put("d.txt", four, ""));

    const QString page = WritePage(dir, in, 0);
    QVERIFY(!page.isEmpty());
    const QString dom = DumpDom(dir, page);
    QVERIFY(dom.contains("</html>"));
    QVERIFY(dom.contains("<th scope=\"col\">plaats</th><th scope=\"col\">naam</th>"
                         "<th scope=\"col\">school</th>"));
    QVERIFY2(dom.contains("<tr><td class=\"getal\">1</td><th scope=\"row\">Chloë Smit</th>"
                          "<td>Lyceum Oost</td>"),
             qPrintable(dom.right(3000)));
    // The copies of a.txt follow it, marked, and name it by its contestant; a
    // copy takes no place from anybody.
    QVERIFY(dom.contains("<tr class=\"kopie\"><td class=\"getal\">1</td><th scope=\"row\">"
                         "Joël &lt;b&gt;de&lt;/b&gt; Wit</th><td></td>"));
    QVERIFY(dom.contains("<tr class=\"kopie\"><td class=\"getal\">1</td><th scope=\"row\">" + in +
                         "/d.txt</th><td></td>"));
    QCOMPARE(Count(dom, "<td>Chloë Smit</td>"), 2);
    QVERIFY(dom.contains("<tr><td class=\"getal\">1</td><th scope=\"row\">Sam Berg</th>"
                         "<td>Het Baken</td>"));
    QVERIFY(dom.contains("alt=\"Eindbord van Chloë Smit: 19 stappen"));
    // Pupils are minors: their age and class are not on the page.
    for (const char* hidden : {"13", "12", "14", "2b", "1c", "in/a.txt", "in/b.txt"})
        QVERIFY2(!dom.contains(QString::fromLatin1(hidden) + "<") &&
                     !dom.contains(">" + QString::fromLatin1(hidden)),
                 hidden);

    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(TELMARIS_BINARY),
            {"check", "--zonder-namen", "--html", dir.filePath("anoniem.html"), in});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString anonymous = DumpDom(dir, dir.filePath("anoniem.html"));
    QVERIFY(anonymous.contains("</html>"));
    for (const char* name : {"Chloë", "Joël", "Sam Berg", "Lyceum", "Baken", ">school<"})
        QVERIFY2(!anonymous.contains(QString::fromUtf8(name)), name);
    QVERIFY(anonymous.contains("<th scope=\"row\">" + in + "/a.txt</th>"));
    QVERIFY(anonymous.contains("<td>" + in + "/a.txt</td>"));
}

// The page of a mailbox as the jury publishes it: the browser builds every
// row, copies grouped under the entry sent first, and no sender's address or
// hostile markup anywhere in the document.
void TestHtmlPage::mailboxPageInTheBrowser() {
    QTemporaryDir dir;
    const QString page = WritePage(dir, TestsFolder() + "/mail/inzendingen.mbox", 1);
    QVERIFY(!page.isEmpty());
    const QString dom = DumpDom(dir, page);
    QVERIFY(dom.contains("</html>"));
    // Messages without an entry are counted apart from the entries.
    QVERIFY(dom.contains(
        "<p>20 inzendingen: 17 gelezen, 3 geweigerd, 3 berichten zonder inzending."));
    QVERIFY2(dom.contains("<tr><td class=\"getal\">1</td><th scope=\"row\">Chlo\u00EB Smit</th>"
                          "<td>Lyceum Oost</td>"),
             qPrintable(dom.left(3000)));
    // Sem de Boer sent Chloë's board later: a copy, named after her.
    QVERIFY(dom.contains("<tr class=\"kopie\"><td class=\"getal\">1</td><th scope=\"row\">"
                         "Sem de Boer</th>"));
    QVERIFY(dom.contains("<caption>Geweigerd of geen inzending</caption>"));
    QVERIFY(dom.contains("Lotte Visser, 2026-03-07 09:07"));
    for (const char* never : {"@example.nl", "@school.example", "<script", "alert(1)</"})
        QVERIFY2(!dom.contains(QString::fromLatin1(never)), never);
    QStringList elements, attributes;
    ReadHtmlTags(dom, elements, attributes);
    QVERIFY(!elements.contains("script"));
}

QTEST_MAIN(TestHtmlPage)
#include "test_htmlpage.moc"
