/*
 * Checks the reading of a one-line game set-up, sixteen colours and two cars, and the writing of
 * it back to text. Accepted lines are compared as a drawn board plus the rewritten cars, refused
 * lines by their full Dutch message, so changing a message means changing its row here. The last
 * test feeds the files of the fuzzing corpus through the fuzzer's own checks and then through
 * ParseGameSetup, where the start of the file name tells what to expect.
 */
#include "base/state.h"
#include "fuzz/gamesetup_checks.h"
#include "game/gamesetup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <string>
#include <string_view>

// The one-line game set-up of `telmaris game`, and the replay of its fuzzing
// corpus through the fuzzer's checks.

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The board as text, top row first, with the cars as R and Y.
QString BoardText(const TRAutoGame& g) {
    QString text;
    for (int y = 1; y <= 4; ++y) {
        for (int x = 1; x <= 4; ++x) {
            if (g.AutoAX == x && g.AutoAY == y)
                text += QLatin1Char('R');
            else if (g.AutoBX == x && g.AutoBY == y)
                text += QLatin1Char('Y');
            else
                text += g.Pixel4Array(x, y) == 0 ? QLatin1Char('g') : QLatin1Char('b');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

class TestGameSetup : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void startSetUpIsTheGameStart();
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void corpus_data();
    void corpus();
};

// Goes both ways: the text gives the start position, and the start position gives exactly the same
// text.
void TestGameSetup::startSetUpIsTheGameStart() {
    const GameSetupResult r = ParseGameSetup("gggggggggggggggg 1,4,1 2,3,2");
    QVERIFY2(r.ok, r.message.c_str());
    QVERIFY(r.setup == StartSnapshot());
    QCOMPARE(Q(GameSetupText(StartSnapshot())), QStringLiteral("gggggggggggggggg 1,4,1 2,3,2"));
}

void TestGameSetup::accepted_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("cars");

    // The letters fill the board from the top left, four to a row: letters 15 and 16 are b and end
    // up at columns 3 and 4 of row 4. The b at (1, 1) stays visible because Red stands next to it,
    // at (2, 1).
    QTest::addRow("colours row by row") << "bgggggggggggggbb 2,1,3 4,3,4"
                                        << "bRgg\ngggg\ngggY\nggbb\n"
                                        << "2,1,3 4,3,4";
    QTest::addRow("capitals, tabs and a line end") << "\tGBGBgbgbGGGGbbbb  1,1,2\t4,4,1\n"
                                                   << "Rbgb\ngbgb\ngggg\nbbbY\n"
                                                   << "1,1,2 4,4,1";
    QTest::addRow("numbers with a plus sign") << "gggggggggggggggg +3,+2,+4 1,1,1"
                                              << "Yggg\nggRg\ngggg\ngggg\n"
                                              << "3,2,4 1,1,1";
}

void TestGameSetup::accepted() {
    QFETCH(QString, input);
    QFETCH(QString, board);
    QFETCH(QString, cars);
    const GameSetupResult r = ParseGameSetup(input.toStdString());
    QVERIFY2(r.ok, r.message.c_str());
    QCOMPARE(BoardText(r.setup), board);
    // Drops the colours, up to the first space, and keeps the cars as rewritten. Tabs, double
    // spaces and plus signs from the input are gone by then: "+3,+2,+4" comes back as "3,2,4".
    QCOMPARE(Q(GameSetupText(r.setup)).section(QLatin1Char(' '), 1), cars);
    // A set-up describes a game that has yet to begin, so no cell counts as entered, not even the
    // one under the red car.
    QCOMPARE(r.setup.CountA, 0);
    QVERIFY(r.setup.BezoekAArray == T44Array{});
}

void TestGameSetup::refused_data() {
    // Bytes and not a QString, because some rows hold control bytes or bytes that are not valid
    // UTF-8, which a conversion would change.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    QTest::addRow("empty") << QByteArray()
                           << "De opstelling is leeg; geef bijvoorbeeld \"gggggggggggggggg 1,4,1 "
                              "2,3,2\".";
    QTest::addRow("15 letters") << QByteArray("ggggggggggggggg 1,4,1 2,3,2")
                                << "De kleuren van de opstelling moeten 16 letters g (groen) of b "
                                   "(blauw) zijn, maar het zijn er 15.";
    // Only the first part, "bggg", is taken as the colours. They are checked before the number of
    // parts, so the message speaks of 4 letters and not of 6 parts.
    QTest::addRow("colours split by spaces")
        << QByteArray("bggg gggg gggg gggb 1,4,1 2,3,2")
        << "De kleuren van de opstelling moeten 16 letters g (groen) of b (blauw) zijn, maar het "
           "zijn er 4.";
    QTest::addRow("another letter") << QByteArray("gggggggrgggggggg 1,4,1 2,3,2")
                                    << "Teken 8 van de kleuren is 'r'; alleen g (groen) en b "
                                       "(blauw) mogen.";
    // The escape ends at the first g, which is no hexadecimal digit. A b in that place would be
    // read as part of the escape.
    QTest::addRow("a control byte") << QByteArray("ggg\x01gggggggggggg 1,4,1 2,3,2")
                                    << "Teken 4 van de kleuren is de code 1; alleen g (groen) en "
                                       "b (blauw) mogen.";
    QTest::addRow("no cars") << QByteArray("gggggggggggggggg")
                             << "De opstelling moet uit drie delen bestaan, gescheiden door een "
                                "spatie: de kleuren, de rode auto en de gele auto (zoals "
                                "\"gggggggggggggggg 1,4,1 2,3,2\"), maar er is 1 deel.";
    QTest::addRow("junk after the cars")
        << QByteArray("gggggggggggggggg 1,4,1 2,3,2 x")
        << "De opstelling moet uit drie delen bestaan, gescheiden door een spatie: de kleuren, de "
           "rode auto en de gele auto (zoals \"gggggggggggggggg 1,4,1 2,3,2\"), maar er zijn 4 "
           "delen.";
    QTest::addRow("car not three numbers")
        << QByteArray("gggggggggggggggg 1,4 2,3,2")
        << "De rode auto moet geschreven worden als kolom,rij,richting (drie getallen met komma's "
           "ertussen, zoals 1,4,1), niet als '1,4'.";
    QTest::addRow("car in words")
        << QByteArray("gggggggggggggggg 1,4,1 twee,drie,twee")
        << "De gele auto moet geschreven worden als kolom,rij,richting (drie getallen met komma's "
           "ertussen, zoals 1,4,1), niet als 'twee,drie,twee'.";
    QTest::addRow("column 5") << QByteArray("gggggggggggggggg 5,4,1 2,3,2")
                              << "De rode auto staat buiten het bord: kolom 5 (het bord heeft de "
                                 "kolommen 1 tot en met 4).";
    QTest::addRow("row 0") << QByteArray("gggggggggggggggg 1,4,1 2,0,2")
                           << "De gele auto staat buiten het bord: rij 0 (het bord heeft de rijen "
                              "1 tot en met 4).";
    // A number of 21 digits is cut to its first 20 and three dots. The 20 digits of 2^64 + 1 below
    // are shown in full.
    QTest::addRow("a huge row") << QByteArray("gggggggggggggggg 1,123456789012345678901,1 2,3,2")
                                << "De rode auto staat buiten het bord: rij "
                                   "12345678901234567890... (het bord heeft de rijen 1 tot en "
                                   "met 4).";
    // Would become column 1, a valid one, if the number were cut to 32 bits; the row after it does
    // the same for 64 bits.
    QTest::addRow("column 2^32 + 1") << QByteArray("gggggggggggggggg 4294967297,4,1 2,3,2")
                                     << "De rode auto staat buiten het bord: kolom 4294967297 "
                                        "(het bord heeft de kolommen 1 tot en met 4).";
    QTest::addRow("row 2^64 + 1")
        << QByteArray("gggggggggggggggg 1,4,1 2,18446744073709551617,2")
        << "De gele auto staat buiten het bord: rij 18446744073709551617 (het bord heeft de "
           "rijen 1 tot en met 4).";
    // The message must stay short however long the number is.
    QTest::addRow("direction of 100 000 digits")
        << "gggggggggggggggg 1,4," + QByteArray(100000, '7') + " 2,3,2"
        << "De richting van de rode auto is 77777777777777777777...; die moet 1 (links), 2 "
           "(omhoog), 3 (rechts) of 4 (omlaag) zijn.";
    // The message repeats the number as it was typed, with its sign and zero, and not as 5.
    QTest::addRow("direction +05") << QByteArray("gggggggggggggggg 1,4,+05 2,3,2")
                                   << "De richting van de rode auto is +05; die moet 1 (links), "
                                      "2 (omhoog), 3 (rechts) of 4 (omlaag) zijn.";
    // Characters are counted, not bytes. The é takes two bytes in UTF-8, so this is 16 bytes but
    // 15 characters, and the count is what gets refused. In the next row the count is right, and
    // the é itself is named as character 16.
    QTest::addRow("14 letters and an é") << QByteArray("ggggggggggggggé 1,4,1 2,3,2")
                                         << "De kleuren van de opstelling moeten 16 letters g "
                                            "(groen) of b (blauw) zijn, maar het zijn er 15.";
    QTest::addRow("15 letters and an é") << QByteArray("gggggggggggggggé 1,4,1 2,3,2")
                                         << "Teken 16 van de kleuren is 'é'; alleen g (groen) en "
                                            "b (blauw) mogen.";
    // The bad byte counts as one character, which keeps the total at 16 and lets the check get as
    // far as the letters.
    QTest::addRow("a byte that is no UTF-8")
        << QByteArray("ggggggg\xFFgggggggg 1,4,1 2,3,2")
        << "Teken 8 van de kleuren is de code 255; alleen g (groen) en b (blauw) mogen.";
    QTest::addRow("a car in other letters")
        << QByteArray("gggggggggggggggg 1,4,1 twee,drie,één")
        << "De gele auto moet geschreven worden als kolom,rij,richting (drie getallen met komma's "
           "ertussen, zoals 1,4,1), niet als 'twee,drie,één'.";
    // \xC3 starts a two-byte character in UTF-8, but a space follows it. Both this byte and the
    // escape character appear as ? in the message, while the valid é of the row above is kept.
    QTest::addRow("a car with a control character and bad bytes")
        << QByteArray("gggggggggggggggg 1,\x1B[,\xC3 2,3,2")
        << "De rode auto moet geschreven worden als kolom,rij,richting (drie getallen met komma's "
           "ertussen, zoals 1,4,1), niet als '1,?[,?'.";
    QTest::addRow("direction 5") << QByteArray("gggggggggggggggg 1,4,5 2,3,2")
                                 << "De richting van de rode auto is 5; die moet 1 (links), 2 "
                                    "(omhoog), 3 (rechts) of 4 (omlaag) zijn.";
    QTest::addRow("direction -1") << QByteArray("gggggggggggggggg 1,4,1 2,3,-1")
                                  << "De richting van de gele auto is -1; die moet 1 (links), 2 "
                                     "(omhoog), 3 (rechts) of 4 (omlaag) zijn.";
    // The directions differ, but only the cell matters.
    QTest::addRow("both cars on one cell")
        << QByteArray("gggggggggggggggg 2,3,1 2,3,2")
        << "De rode en de gele auto staan allebei op kolom 2, rij 3; ze moeten op verschillende "
           "velden staan.";
}

void TestGameSetup::refused() {
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    const GameSetupResult r =
        ParseGameSetup(std::string_view(input.constData(), static_cast<std::size_t>(input.size())));
    QVERIFY(!r.ok);
    QCOMPARE(Q(r.message), message);
}

void TestGameSetup::corpus_data() {
    QTest::addColumn<QString>("name");
    // The macro has to be a string literal, since QStringLiteral takes nothing else.
    const QDir dir(QStringLiteral(TELMARIS_GAME_CORPUS_DIR));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // A folder that does not exist also gives an empty list, so a wrong path fails here and does
    // not pass as a corpus without files.
    QVERIFY2(!files.isEmpty(), qPrintable("no corpus files in " + dir.path()));
    for (const QString& name : files)
        QTest::addRow("%s", qPrintable(name)) << name;
}

// The file name says what a seed must give: ok-* is accepted, refused-* is
// refused. Other files (inputs the fuzzer found) only have to pass the checks.
void TestGameSetup::corpus() {
    QFETCH(QString, name);
    QFile file(QDir(QStringLiteral(TELMARIS_GAME_CORPUS_DIR)).filePath(name));
    // Opened without the Text flag, so line ends reach the parser as they are in the file.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    // The view points into bytes and does not own the data, so bytes must stay alive and unchanged
    // until the last use of input.
    const std::string_view input(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The checks answer with an empty text when nothing is wrong. QString compares empty and null
    // as equal, so QString() fits here.
    QCOMPARE(Q(gamesetup_checks::CheckGameSetupParse(input)), QString());
    const GameSetupResult r = ParseGameSetup(input);
    if (name.startsWith(QLatin1String("ok-")))
        QVERIFY2(r.ok, r.message.c_str());
    else if (name.startsWith(QLatin1String("refused-")))
        QVERIFY2(!r.ok, "the set-up was accepted");
}

QTEST_APPLESS_MAIN(TestGameSetup)
#include "test_gamesetup.moc"
