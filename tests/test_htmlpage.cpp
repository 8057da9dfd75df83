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

} // namespace

class TestHtmlPage : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void browserShowsEveryRowAndPicture();
    void tenThousandEntriesOpen();
    void nameLikeAnEntityShowsAsWritten();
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

    // Rows: one per entry, each headed by its name.
    QCOMPARE(Count(dom, "<tr><th scope=\"row\">"), 28);
    QCOMPARE(Count(dom, "<caption>"), 4);
    QVERIFY(dom.contains("<caption>4 × 4</caption>"));
    QVERIFY(dom.contains("<caption>Geweigerd</caption>"));
    QCOMPARE(Count(dom, "<th scope=\"col\">"), 4 * 8);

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
    QCOMPARE(Count(dom, "<tr><th scope=\"row\">"), 10000);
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

QTEST_MAIN(TestHtmlPage)
#include "test_htmlpage.moc"
