/*
 * Works out who wins a two-car board game with perfect play, from one given set-up or counted over
 * all of them. RunGameCommand reads the options; with --all it hands over to RunAll, and otherwise
 * it parses the set-up, lets one GameSolver produce both the analysis and the best line, and
 * passes these to PrintJson or PrintText. The solver gives the line as bare move kinds, so
 * PrintText replays them from the set-up to tell where each car goes. Results go to standard
 * output, while errors and the progress of --all go to standard error.
 */
#include "contest/checktable.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/standardoutput.h"

#include "game/allsetups.h"
#include "game/gamerule.h"
#include "game/gamesearch.h"
#include "game/gamesetup.h"
#include "game/gametip.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// `telmaris game`: who wins Klemwagen with perfect play from a set-up.

namespace {

// Shown unchanged for -h and --help. The ranges and defaults in it are written out by hand, so
// they have to follow the option definitions and checks in RunGameCommand.
const char* const Help =
    "Gebruik: telmaris game OPSTELLING [--to-move rood|geel] [--moves-played N] [--json]\n"
    "         telmaris game --all [--threads N] [--json]\n"
    "\n"
    "Berekent wie Klemwagen wint bij perfect spel vanuit een opstelling: de waarde\n"
    "van elke zet (rechtuit en afslaan), de beste zet en het beste spel tot het einde.\n"
    "\n"
    "OPSTELLING is een argument (zet het tussen aanhalingstekens):\n"
    "  16 letters g (groen) of b (blauw) voor de velden, rij voor rij vanaf de\n"
    "  bovenste rij en elke rij van links naar rechts; een spatie; de rode auto als\n"
    "  kolom,rij,richting; een spatie; de gele auto op dezelfde manier.\n"
    "  Kolom 1 tot en met 4 van links, rij 1 tot en met 4 van boven; richting\n"
    "  1 links, 2 omhoog, 3 rechts, 4 omlaag.\n"
    "  De beginopstelling van het spel: \"gggggggggggggggg 1,4,1 2,3,2\".\n"
    "\n"
    "Opties:\n"
    "  --to-move rood|geel  wie aan zet is (standaard rood)\n"
    "  --moves-played N     hoeveel zetten er al gespeeld zijn, 0 tot en met 500\n"
    "                       (standaard 0); na 500 zetten is het spel onbeslist\n"
    "  --json               schrijf het resultaat als een JSON-object\n"
    "  --all                los elke opstelling op (elke kleuring, beide auto's op\n"
    "                       elk veld in elke richting, Rood aan zet) en tel hoe vaak\n"
    "                       Rood wint, Geel wint en het onbeslist blijft; opstellingen\n"
    "                       die door spiegelen of draaien gelijk zijn, worden een\n"
    "                       keer doorzocht\n"
    "  --threads N          aantal rekenkernen voor --all (standaard 2)\n"
    "  -h, --help           toon deze hulp\n"
    "\n"
    "Een zet telt mee tot het spel eindigt, ook de verliezende zet waartoe een\n"
    "speler gedwongen is. Na 500 zetten is het spel onbeslist: een winst die meer\n"
    "zetten vraagt, telt niet.\n"
    "\n"
    "Afsluitstatus: 0 gelukt, 2 een fout in de opdracht of de opstelling.\n";

// TerminalSafe has to run before ForTerminal: it first turns stray bytes into whole characters,
// and ForTerminal then writes one "?" for each character beyond ASCII when the locale is not
// UTF-8. The other way round, a stray continuation byte would vanish without a trace.
int UsageError(const QString& command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n\n'%s --help' geeft de opties.\n", qPrintable(command),
                 ForTerminal(TerminalSafe(message)).c_str(), qPrintable(command));
    return 2;
}

// Anything other than _Curved counts as straight on.
std::string KindWord(int32_t kind) {
    return kind == _Curved ? "afslaan" : "rechtuit";
}

std::string PlayerName(Player p) {
    return p == Player::Red ? "Rood" : "Geel";
}

// Gives two members without braces around them, so that PrintJson can use the result at the top
// level as well as inside the "straight" and "turn" objects. A win by Red in 7 moves gives
// "value": "rood", "moves": 7. An undecided game has null for its moves, so a reader cannot take a
// number there for the length of a win.
std::string JsonValue(const GameValue& v) {
    const char* who = v.outcome == GameOutcome::RedWins      ? "rood"
                      : v.outcome == GameOutcome::YellowWins ? "geel"
                                                             : "onbeslist";
    const std::string moves =
        v.outcome == GameOutcome::Undecided ? std::string("null") : std::to_string(v.moves);
    return std::string("\"value\": \"") + who + "\", \"moves\": " + moves;
}

// Builds the whole object as one line of text. The strings in it come from the fixed words of
// KindWord and JsonValue, so none needs escaping.
void PrintJson(const GameAnalysis& a, const std::vector<int32_t>& line) {
    std::string out = "{" + JsonValue(a.value) + ", \"best\": \"" + KindWord(a.best) +
                      "\", \"straight\": {" + JsonValue(a.straight) + "}, \"turn\": {" +
                      JsonValue(a.turn) + "}, \"line\": [";
    // The first item gets no comma before it, and an empty line of play gives "line": [].
    for (std::size_t i = 0; i < line.size(); ++i)
        out += (i == 0 ? "\"" : ", \"") + KindWord(line[i]) + "\"";
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
}

// Prints the value of both moves first, then the verdict, and the line of play only when one side
// wins. Both undecided cases return early, which the code after them depends on.
void PrintText(const TRAutoGame& setup, Player toMove, int32_t played, const GameAnalysis& a,
               const std::vector<int32_t>& line) {
    std::printf("Opstelling: %s, %s is aan zet\n", GameSetupText(setup).c_str(),
                PlayerName(toMove).c_str());
    std::printf("Rechtuit:   %s\n", GameValueText(a.straight).c_str());
    std::printf("Afslaan:    %s\n", GameValueText(a.turn).c_str());
    // A text from DrawRuleText takes the place of the usual verdict and ends the report, so it has
    // to be asked before the general undecided case.
    if (const std::string draw = DrawRuleText(a, played); !draw.empty()) {
        std::printf("Waarde:     %s\n", draw.c_str());
        return;
    }
    if (a.value.outcome == GameOutcome::Undecided) {
        std::printf("Waarde:     onbeslist (geen van beiden kan binnen het bereik van de "
                    "zoektocht winst afdwingen); beste zet: %s\n",
                    KindWord(a.best).c_str());
        return;
    }
    // Compares two yes-or-no answers: Red wins with Red to move is true == true, and Yellow wins
    // with Yellow to move is false == false, so the mover wins in both. This holds only because
    // undecided has been dealt with above; it would otherwise pass for a win by Yellow.
    const bool moverWins = (a.value.outcome == GameOutcome::RedWins) == (toMove == Player::Red);
    if (moverWins)
        std::printf("Waarde:     %s, met %s\n", GameValueText(a.value).c_str(),
                    KindWord(a.best).c_str());
    else
        std::printf("Waarde:     %s\n", LostPositionText(a, toMove, KindWord(a.best)).c_str());
    std::printf("Beste spel:\n");
    // The replay runs on a copy, with the mover kept beside it, because the line holds only the
    // kind of each move and not who makes it or where it ends.
    TRAutoGame at = setup;
    Player mover = toMove;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const MoveResult r = ApplyMove(at, mover, line[i]);
        std::string note;
        // A losing move is tested first, before a win or a newly counted field. The board has
        // columns and rows 1 to 4, so a target of 0 or 5 is just over the edge: from column 4 to
        // the right gives PNX 5. A losing move that stays within 1 to 4 ran into the other car.
        if (r.loses)
            note = r.PNX == 0 || r.PNY == 0 || r.PNX == 5 || r.PNY == 5
                       ? " (rijdt van het bord: verloren)"
                       : " (rijdt op de andere auto: verloren)";
        else if (r.winner != Winner::None)
            note = " (16e veld: gewonnen)";
        else if (r.countRose) {
            // The count is read from the position after the move, so it includes the field just
            // reached. CountA belongs to Red and CountB to Yellow.
            const int32_t count = mover == Player::Red ? r.next.CountA : r.next.CountB;
            note = " naar " + std::to_string(r.PNX) + "," + std::to_string(r.PNY) + " (" +
                   std::to_string(count) + (count == 1 ? " veld" : " velden") + " bezocht)";
        } else
            note = " naar " + std::to_string(r.PNX) + "," + std::to_string(r.PNY);
        // Numbers the moves from 1 at the given set-up; moves already played according to
        // --moves-played are not added.
        std::printf("  %3zu. %-4s %-8s%s\n", i + 1, PlayerName(mover).c_str(),
                    KindWord(line[i]).c_str(), note.c_str());
        // Position and mover must change together. If one lagged behind, the next ApplyMove would
        // move the wrong car or start from an old position.
        at = r.next;
        mover = mover == Player::Red ? Player::Yellow : Player::Red;
    }
}

// Solves every set-up and prints the totals, as JSON or as text. The threads argument must be at
// least 1, because the table memory is divided by it; RunGameCommand checks that before calling.
int RunAll(int threads, bool json) {
    const auto start = std::chrono::steady_clock::now();
    // Measures anew at each call, so a progress line shows the time up to that moment and the
    // final report the full time.
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double shown = 0;
    // The tables share 256 MiB: two workers have 128 MiB each.
    const std::size_t tableMiB = static_cast<std::size_t>(std::max(256 / threads, 1));
    const AllSetUpsResult r = SolveAllSetUps(threads, tableMiB, [&](double done) {
        // Lets a report through only when at least 0.05 has been added since the last one shown.
        // After a line at 0.06, a call at 0.10 is dropped and one at 0.12 is printed as 12%.
        if (done - shown < 0.05)
            return;
        shown = done;
        // Standard error, so that the output of --json stays a single object that another program
        // can read.
        std::fprintf(stderr, "%3.0f%% na %.0f s\n", done * 100.0, seconds());
    });
    // Kept in a named string because both forms of output below pass its characters to printf.
    const std::string longest = GameSetupText(r.longestSetUp);
    if (json) {
        // The casts make each count exactly the type that %llu reads; printf does not convert its
        // arguments itself.
        std::printf("{\"setups\": %llu, \"searched\": %llu, \"rood\": %llu, \"geel\": %llu, "
                    "\"onbeslist\": %llu, \"longest\": %d, \"longest_count\": %llu, "
                    "\"longest_setup\": \"%s\", \"seconds\": %.1f}\n",
                    static_cast<unsigned long long>(r.setUps),
                    static_cast<unsigned long long>(r.searched),
                    static_cast<unsigned long long>(r.redWins),
                    static_cast<unsigned long long>(r.yellowWins),
                    static_cast<unsigned long long>(r.undecided), r.longest,
                    static_cast<unsigned long long>(r.longestCount), longest.c_str(), seconds());
        return 0;
    }
    std::printf("Opstellingen:         %llu (%llu doorzocht, de rest is gespiegeld of gedraaid)\n",
                static_cast<unsigned long long>(r.setUps),
                static_cast<unsigned long long>(r.searched));
    std::printf("Rood wint:            %llu\n", static_cast<unsigned long long>(r.redWins));
    std::printf("Geel wint:            %llu\n", static_cast<unsigned long long>(r.yellowWins));
    std::printf("Onbeslist:            %llu\n", static_cast<unsigned long long>(r.undecided));
    std::printf("Langste winst:        %d zetten, in %llu opstellingen, zoals \"%s\"\n", r.longest,
                static_cast<unsigned long long>(r.longestCount), longest.c_str());
    std::printf("Tijd:                 %.0f s met %d %s\n", seconds(), threads,
                threads == 1 ? "rekenkern" : "rekenkernen");
    return 0;
}

} // namespace

// Checks the options in a fixed order: parse errors, help, --all, and then what a single set-up
// needs. Nothing is solved until all the values involved have been accepted.
int RunGameCommand(const QStringList& arguments) {
    const QString command = arguments.at(0);
    QCommandLineParser parser;
    // Makes a long name work with one dash as well, so -json means --json. An unknown "-gb" is
    // therefore reported as the single name "gb", and TypedOptionName is needed to show it with
    // the dash the user typed.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("toon deze hulp"));
    // The last argument is the default, so value() gives "rood" when the option is absent and the
    // check further down needs no separate case for that. The options --threads and --moves-played
    // work the same way.
    const QCommandLineOption toMoveOption(QStringLiteral("to-move"),
                                          QStringLiteral("wie aan zet is"),
                                          QStringLiteral("rood|geel"), QStringLiteral("rood"));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("schrijf het resultaat als JSON"));
    parser.addOption(helpOption);
    parser.addOption(toMoveOption);
    parser.addOption(jsonOption);
    const QCommandLineOption allOption(QStringLiteral("all"),
                                       QStringLiteral("los elke opstelling op"));
    const QCommandLineOption threadsOption(QStringLiteral("threads"),
                                           QStringLiteral("aantal rekenkernen"),
                                           QStringLiteral("N"), QStringLiteral("2"));
    parser.addOption(allOption);
    parser.addOption(threadsOption);
    const QCommandLineOption playedOption(QStringLiteral("moves-played"),
                                          QStringLiteral("zetten al gespeeld"), QStringLiteral("N"),
                                          QStringLiteral("0"));
    parser.addOption(playedOption);
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            // Only the first unknown option is named, even if there are more.
            const QString name =
                TypedOptionName(arguments, parser.unknownOptionNames().constFirst());
            return UsageError(command, "onbekende optie '" + ArgumentBytes(name) + "'.");
        }
        return UsageError(command,
                          "de opties --to-move, --moves-played en --threads vragen een waarde.");
    }
    if (parser.isSet(helpOption)) {
        WriteStandardOutput(Help);
        return 0;
    }
    // This branch always returns, so the code after it can count on a single set-up being asked
    // for. A set-up given along with --all is refused instead of silently ignored.
    if (parser.isSet(allOption)) {
        if (!parser.positionalArguments().isEmpty())
            return UsageError(command, "--all lost alle opstellingen op; geef er dan geen.");
        bool number = false;
        // toInt returns 0 and sets number to false for text that is no whole number, such as
        // "two". Both the flag and the range are tested, and the message quotes the value as it
        // was typed.
        const int threads = parser.value(threadsOption).toInt(&number);
        // The same range as `search --threads`.
        if (!number || threads < 1 || threads > 256)
            return UsageError(command,
                              "--threads moet een getal van 1 tot en met 256 zijn, niet '" +
                                  ArgumentBytes(parser.value(threadsOption)) + "'.");
        return RunAll(threads, parser.isSet(jsonOption));
    }
    // Lower case is used only for comparing, so "ROOD" is accepted, while the error message shows
    // the user's own spelling.
    const QString toMoveText = parser.value(toMoveOption).toLower();
    if (toMoveText != QLatin1String("rood") && toMoveText != QLatin1String("geel"))
        return UsageError(command, "--to-move moet rood of geel zijn, niet '" +
                                       ArgumentBytes(parser.value(toMoveOption)) + "'.");
    // Only the two accepted words can get here, so whatever is not "rood" is "geel".
    const Player toMove = toMoveText == QLatin1String("rood") ? Player::Red : Player::Yellow;
    // The flag is needed here more than for --threads: 0 is a valid number of moves, so a failed
    // conversion, which also returns 0, would otherwise pass as "no moves played yet".
    bool number = false;
    const int played = parser.value(playedOption).toInt(&number);
    // Both ends are allowed, so a game that has already reached Speelduur can be asked about too.
    if (!number || played < 0 || played > Speelduur)
        return UsageError(command,
                          "--moves-played moet een getal van 0 tot en met 500 zijn, niet '" +
                              ArgumentBytes(parser.value(playedOption)) + "'.");
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return UsageError(command, "geef een opstelling, bijvoorbeeld "
                                   "\"gggggggggggggggg 1,4,1 2,3,2\".");
    // A set-up typed without quotes arrives in parts; it means the same.
    const std::string setupText = ArgumentBytes(positional.join(QLatin1Char(' ')));
    const GameSetupResult setup = ParseGameSetup(setupText);
    // A set-up that cannot be read ends as a usage error with the parser's own message;
    // setup.setup is used only after this test.
    if (!setup.ok)
        return UsageError(command, ForTerminal(setup.message));

    // One solver serves both calls below. They must get the same set-up, mover and number of moves
    // played, or the printed line would not belong to the printed value.
    GameSolver solver(64);
    const GameAnalysis a = solver.Analyse(setup.setup, toMove, played);
    const std::vector<int32_t> line = solver.BestLine(setup.setup, toMove, played);
    if (parser.isSet(jsonOption))
        PrintJson(a, line);
    else
        PrintText(setup.setup, toMove, played, a, line);
    // Success means that the question was answered: a lost or undecided position gives 0 as well.
    return 0;
}
