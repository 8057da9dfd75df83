/*
 * Runs the built program with the game subcommand and compares its exit status, standard output
 * and standard error with exact Dutch or JSON text. Most tests go through RunTelmarisText; the
 * locale test starts its own process because it has to change the environment. The tables hold
 * complete command lines, so the parsing of options and set-up is tested together with the
 * solving. Results give status 0 and an empty standard error, mistakes give status 2 and an empty
 * standard output. Each run is a new process, so nothing carries over between rows.
 */
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include "telmarisprocess.h"

// `telmaris game` as a user runs it: the built program in a process of its own.

namespace {

using Run = CommandText;

// Sixteen cell colours, then Red's car and Yellow's car, each as column, row and direction. Red on
// 1,4 facing 1 leaves the board if it drives straight on, so its only way to stay in the game is
// to turn.
const QString Start = QStringLiteral("gggggggggggggggg 1,4,1 2,3,2");

} // namespace

class TestGameCommand : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void startSetUpAsText();
    void valueLine_data();
    void valueLine();
    void json_data();
    void json();
    void malformed_data();
    void malformed();
    void help();
    void echoesInputAsTyped_data();
    void echoesInputAsTyped();
};

void TestGameCommand::startSetUpAsText() {
    const Run r = RunTelmarisText({QStringLiteral("game"), Start});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // The first four lines are the set-up, the two possible moves and the value; the best play
    // starts at index 5.
    QCOMPARE(lines.mid(0, 6), (QStringList{
                                  "Opstelling: gggggggggggggggg 1,4,1 2,3,2, Rood is aan zet",
                                  "Rechtuit:   Geel wint in 1 zet",
                                  "Afslaan:    Rood wint in 18 zetten",
                                  "Waarde:     Rood wint in 18 zetten, met afslaan",
                                  "Beste spel:",
                                  "    1. Rood afslaan  naar 1,3 (1 veld bezocht)",
                              }));
    // Eighteen moves, the last one Yellow's forced move off the board.
    QCOMPARE(lines.at(22), QStringLiteral("   18. Geel rechtuit (rijdt van het bord: verloren)"));
    // Move n stands at index n + 4, so move 18 is at 22. That makes 23 lines, and the newline at
    // the end adds an empty string when the text is split.
    QCOMPARE(lines.size(), 24);
}

void TestGameCommand::valueLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    QTest::addRow("the mover wins")
        << QStringList{"game", Start} << "Waarde:     Rood wint in 18 zetten, met afslaan";
    // A position the mover loses is told from the mover's side, as the window's
    // tip tells it: the best move is the mover's, not the winner's.
    QTest::addRow("Red loses at once, all blue")
        << QStringList{"game", "bbbbbbbbbbbbbbbb 1,4,1 2,3,2"}
        << "Waarde:     Rood verliest met elke zet";
    // On green at 1,1 facing 1, straight on leads to column 0 and the right turn to row 0, so both
    // moves lose.
    QTest::addRow("Yellow loses at once")
        << QStringList{"game", "--to-move", "geel", "gggggggggggggggg 4,4,2 1,1,1"}
        << "Waarde:     Geel verliest met elke zet";
    // The count includes the loser's last move. Red moves first here, so an odd number such as 7
    // ends on Red's move.
    QTest::addRow("Red loses, one move holds out longer")
        << QStringList{"game", "gggggggggggggggg 1,1,4 3,3,2"}
        << "Waarde:     Geel wint in 7 zetten, wat Rood ook doet; rechtuit houdt het langst "
           "stand";
    // The draw rule, as the window's tip tells it: 500 moves end the game.
    QTest::addRow("the history full")
        << QStringList{"game", "--moves-played", "500", Start}
        << "Waarde:     het spel eindigt onbeslist, wat er ook gespeeld wordt: de 500 "
           "zetten zijn gespeeld";
    // With 499 moves played, the next one is the 500th. Neither of Yellow's moves from 2,3 loses,
    // so the draw comes whichever is chosen.
    QTest::addRow("the 500th move")
        << QStringList{"game", "--moves-played", "499", "--to-move", "geel", Start}
        << "Waarde:     het spel eindigt onbeslist, wat er ook gespeeld wordt: dit is "
           "de 500e zet";
    // Yellow on 4,2 facing 3 drives off the board if it goes straight on, while the right turn
    // leads to 4,3. The losing move counts before the draw does. This row also gives the option
    // its value with an equals sign.
    QTest::addRow("the 500th move, one move loses")
        << QStringList{"game", "--moves-played=499", "--to-move", "geel",
                       "gggggggggggggggg 1,1,4 4,2,3"}
        << "Waarde:     met Afslaan eindigt het spel onbeslist (dit is de 500e zet); "
           "Rechtuit verliest";
    // 482 + 18 = 500: a win that falls exactly on the last move still counts as a win.
    QTest::addRow("a win before the draw") << QStringList{"game", "--moves-played", "482", Start}
                                           << "Waarde:     Rood wint in 18 zetten, met afslaan";
}

// The line with the value of the position, the fourth of the text output.
void TestGameCommand::valueLine() {
    // Standard error is compared before the status, so that a failing run shows its message first.
    // value(3) gives an empty string when there are fewer than four lines, where at(3) would stop
    // the test program.
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    const Run r = RunTelmarisText(arguments);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.split(QLatin1Char('\n')).value(3), line);
}

// The outer value and moves are those of the best move, and line lists the whole best play from
// that move on. It therefore has as many entries as moves says, 18 in the first row.
void TestGameCommand::json_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("json");

    QTest::addRow("start")
        << QStringList{"game", Start, "--json"}
        << "{\"value\": \"rood\", \"moves\": 18, \"best\": \"afslaan\", \"straight\": {\"value\": "
           "\"geel\", \"moves\": 1}, \"turn\": {\"value\": \"rood\", \"moves\": 18}, \"line\": "
           "[\"afslaan\", \"rechtuit\", \"rechtuit\", \"afslaan\", \"rechtuit\", \"rechtuit\", "
           "\"afslaan\", \"afslaan\", \"rechtuit\", \"rechtuit\", \"afslaan\", \"afslaan\", "
           "\"rechtuit\", \"rechtuit\", \"afslaan\", \"rechtuit\", \"rechtuit\", \"rechtuit\"]}\n";
    // Red's straight move leaves the board, but the left turn on blue leads from 1,1 down to 1,2.
    // Yellow on 4,4 facing 4 then loses both ways: straight on to row 5, or left on blue to column
    // 5. That makes 2 moves. The set-up may also come as three separate arguments.
    QTest::addRow("a trap, typed without quotes")
        << QStringList{"game", "--json", "bgbgbbbbgggggbgb", "1,1,1", "4,4,4"}
        << "{\"value\": \"rood\", \"moves\": 2, \"best\": \"afslaan\", \"straight\": {\"value\": "
           "\"geel\", \"moves\": 1}, \"turn\": {\"value\": \"rood\", \"moves\": 2}, \"line\": "
           "[\"afslaan\", \"rechtuit\"]}\n";
    // Red on 1,1 facing 1 loses with either move, so both of Yellow's moves win in 2. With the two
    // equal, the expected best move is straight on.
    QTest::addRow("Red cornered, Yellow to move")
        << QStringList{"game", "--to-move", "geel", "--json", "gggggggggggggggg 1,1,1 2,2,3"}
        << "{\"value\": \"geel\", \"moves\": 2, \"best\": \"rechtuit\", \"straight\": {\"value\": "
           "\"geel\", \"moves\": 2}, \"turn\": {\"value\": \"geel\", \"moves\": 2}, \"line\": "
           "[\"rechtuit\", \"rechtuit\"]}\n";
}

void TestGameCommand::json() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, json);
    const Run r = RunTelmarisText(arguments);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, json);
}

// The messages are fragments, chosen to hold the detail that tells one mistake from another, such
// as the position or the rejected value.
void TestGameCommand::malformed_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::addRow("wrong length") << QStringList{"game", "gggg 1,4,1 2,3,2"}
                                  << "maar het zijn er 4.";
    QTest::addRow("another letter")
        << QStringList{"game", "gggggggggggggggx 1,4,1 2,3,2"} << "Teken 16 van de kleuren is 'x'";
    QTest::addRow("car off the board") << QStringList{"game", "gggggggggggggggg 1,4,1 2,5,2"}
                                       << "De gele auto staat buiten het bord: rij 5";
    QTest::addRow("both cars on one cell")
        << QStringList{"game", "gggggggggggggggg 2,3,1 2,3,2"}
        << "De rode en de gele auto staan allebei op kolom 2, rij 3";
    QTest::addRow("direction 0") << QStringList{"game", "gggggggggggggggg 1,4,0 2,3,2"}
                                 << "De richting van de rode auto is 0";
    // The bare -- is not counted as a part: the quoted set-up gives three and the extra word makes
    // four.
    QTest::addRow("junk") << QStringList{"game", "gggggggggggggggg 1,4,1 2,3,2", "--", "meer"}
                          << "maar er zijn 4 delen.";
    QTest::addRow("no set-up") << QStringList{"game"} << "geef een opstelling";
    QTest::addRow("who moves") << QStringList{"game", "--to-move", "blauw", Start}
                               << "--to-move moet rood of geel zijn, niet 'blauw'.";
    QTest::addRow("--all with a set-up") << QStringList{"game", "--all", Start}
                                         << "--all lost alle opstellingen op; geef er dan geen.";
    QTest::addRow("no threads") << QStringList{"game", "--all", "--threads", "0"}
                                << "--threads moet een getal van 1 tot en met 256 zijn, niet '0'.";
    QTest::addRow("moves played beyond the draw")
        << QStringList{"game", "--moves-played", "501", Start}
        << "--moves-played moet een getal van 0 tot en met 500 zijn, niet '501'.";
    // Here -1 has to be read as the value of the option before it, not as an unknown option.
    QTest::addRow("moves played not a number")
        << QStringList{"game", "--moves-played", "-1", Start}
        << "--moves-played moet een getal van 0 tot en met 500 zijn, niet '-1'.";
    QTest::addRow("unknown option")
        << QStringList{"game", "--snel", Start} << "onbekende optie '--snel'.";
    QTest::addRow("unknown option with one dash")
        << QStringList{"game", "-gb", Start} << "onbekende optie '-gb'.";
    // The message names the option without its value.
    QTest::addRow("unknown option with a value")
        << QStringList{"game", Start, "--kleur=rood"} << "onbekende optie '--kleur'.";
}

// A malformed command line or set-up: a Dutch message on stderr, nothing on
// stdout and status 2.
void TestGameCommand::malformed() {
    // The empty standard output matters to scripts: a rejected command leaves no partial result to
    // be read as an answer.
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run r = RunTelmarisText(arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QLatin1String("telmaris game: ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// Help that is asked for is a normal result, so it goes to standard output with status 0.
void TestGameCommand::help() {
    const Run r = RunTelmarisText({QStringLiteral("game"), QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(QLatin1String("Gebruik: telmaris game OPSTELLING")));
    QVERIFY(r.out.contains(QLatin1String("--to-move rood|geel")));
}

void TestGameCommand::echoesInputAsTyped_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addRow("an é in UTF-8") << "C.UTF-8"
                                   << "gggggggggggggggé 1,4,1 2,3,2"
                                   << "Teken 16 van de kleuren is 'é';";
    QTest::addRow("an é in ASCII") << "C"
                                   << "gggggggggggggggé 1,4,1 2,3,2"
                                   << "Teken 16 van de kleuren is '?';";
    QTest::addRow("a car in UTF-8") << "C.UTF-8"
                                    << "gggggggggggggggg 1,4,1 2,3,één"
                                    << "niet als '2,3,één'.";
    QTest::addRow("a car in ASCII") << "C"
                                    << "gggggggggggggggg 1,4,1 2,3,één"
                                    << "niet als '2,3,??n'.";
}

// The set-up's own characters come back as the user typed them where the
// terminal can show them.
void TestGameCommand::echoesInputAsTyped() {
    QFETCH(QString, locale);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QProcess p;
    // The rest of the environment is kept. LC_ALL is the variable to set because it overrides LANG
    // and the other LC_ variables, whatever the machine running the test has in them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(TELMARIS_BINARY), {QStringLiteral("game"), setup});
    // Fails both when the program cannot be started and when it takes longer than a minute.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    // Decoding as UTF-8 fits both locales, since plain ASCII is also valid UTF-8.
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

// No application object is made; the processes are waited for with blocking calls, which need no
// event loop.
QTEST_APPLESS_MAIN(TestGameCommand)
#include "test_gamecommand.moc"
