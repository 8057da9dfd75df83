/*
 * Checks the game solver against a second, much simpler reckoning of the same game and against
 * answers written out by hand. Small builders give fixed positions and random ones from play;
 * Minimax walks the game tree from them through ApplyMove, and MinimaxText words its outcome as
 * the solver does, so the two can be compared as text. Other tests play the best line out and look
 * at move choice, cancelling, a tiny node budget and impossible positions. A solver remembers
 * facts between questions, so whether a test shares one or makes a fresh one is part of what it
 * checks.
 */
#include "base/state.h"
#include "game/gamerule.h"
#include "game/gamesearch.h"
#include "game/gamesetup.h"
#include "tests/gamefixtures.h"

#include <QTest>

#include <atomic>
#include <random>
#include <set>
#include <string>

// Qt's meta-type system has to know both types, because the test tables hold them as columns and
// QFETCH reads them back by type.
Q_DECLARE_METATYPE(TRAutoGame)
Q_DECLARE_METATYPE(Player)

namespace {

Player Other(Player p) {
    return p == Player::Red ? Player::Yellow : Player::Red;
}

// A plain minimax over ApplyMove, `depth` moves deep: +k when the mover wins
// in k moves, -k when it loses in k, 0 when neither is forced within depth.
int Minimax(const TRAutoGame& g, Player mover, int depth, int kind);

// Takes the better of the mover's two moves. The two overloads call each other: this one chooses,
// the other plays the move and passes depth - 1 on, which ends the recursion. The work doubles
// with each level, so 18 moves deep can mean 2^18 lines of play.
int Minimax(const TRAutoGame& g, Player mover, int depth) {
    if (depth <= 0)
        return 0;
    const int a = Minimax(g, mover, depth, _Straight);
    const int b = Minimax(g, mover, depth, _Curved);
    // Fastest win, else no decision, else slowest loss.
    auto rank = [](int v) { return v > 0 ? 2000 - v : v == 0 ? 1000 : -v; };
    // A win in 2 ranks 1998 and a win in 8 ranks 1992; undecided is 1000; a loss in 5 ranks 5 and
    // a loss in 1 ranks 1. The three bands stay apart as long as depth is below 1000. On a tie
    // both values are the same, so it does not matter which is returned.
    return rank(a) >= rank(b) ? a : b;
}

int Minimax(const TRAutoGame& g, Player mover, int depth, int kind) {
    if (depth <= 0)
        return 0;
    const MoveResult r = ApplyMove(g, mover, kind);
    if (r.loses)
        return -1;
    if (r.winner != Winner::None)
        return 1;
    const int reply = Minimax(r.next, Other(mover), depth - 1);
    // The reply is valued from the opponent's side, so the sign flips and this move is added to
    // the count. A reply of -1, where the opponent loses at once, becomes 2; a reply of 7 becomes
    // -8; 0 stays 0.
    return reply > 0 ? -(reply + 1) : reply < 0 ? -reply + 1 : 0;
}

// The minimax value as the solver words it.
std::string MinimaxText(const TRAutoGame& g, Player mover, int depth, int kind) {
    const int v = Minimax(g, mover, depth, kind);
    if (v == 0)
        return "onbeslist";
    // The value is seen from the mover, the text names a colour. With Yellow to move and v = -3
    // both sides of the comparison are false, so Red wins, in 3 moves.
    const bool redWins = (v > 0) == (mover == Player::Red);
    return GameValueText(
        {redWins ? GameOutcome::RedWins : GameOutcome::YellowWins, v > 0 ? v : -v});
}

// Red at (1, 1) facing left on green: straight on and the right turn both
// leave the board.
TRAutoGame CornerTrap() {
    return Cars(1, 1, 1, 3, 3, 3);
}

// Red has entered every cell but (2, 1), which lies straight ahead.
TRAutoGame OneCellShort() {
    TRAutoGame g = Cars(1, 1, 3, 4, 4, 1);
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            g.BezoekAArray(x, y) = (x == 2 && y == 1) ? 0 : 1;
    // Must agree with the 15 marks set above: a position whose count differs from its marks is not
    // searchable, as a row of positionsOutsideTheGame shows.
    g.CountA = 15;
    return g;
}

// Yellow at (1, 1) facing down: its turn leaves the board, and straight on it
// drives onto (1, 2), where Red arrives by driving straight on.
TRAutoGame YellowTrapped() {
    return Cars(2, 2, 1, 1, 1, 4);
}

// Random positions from play: a random set-up and a number of random moves
// that do not lose.
TRAutoGame RandomPosition(std::mt19937& random, Player& toMove) {
    // A run in which the game ends is dropped whole and a new set-up is drawn, so the position
    // returned is still in play. Between 0 and 11 moves are made; toMove starts at Red again on
    // each try and is Yellow after an odd number of moves.
    for (;;) {
        TRAutoGame g = MakeRandomSetup(random);
        toMove = Player::Red;
        const int moves = static_cast<int>(random() % 12);
        bool alive = true;
        for (int i = 0; i < moves && alive; ++i) {
            const int first = random() % 2 == 0 ? _Straight : _Curved;
            MoveResult r = ApplyMove(g, toMove, first);
            // The other move is tried from the same position, since g is only replaced further
            // down. The run is given up when this one loses too, or when a move wins.
            if (r.loses)
                r = ApplyMove(g, toMove, first == _Straight ? _Curved : _Straight);
            alive = !r.loses && r.winner == Winner::None;
            g = r.next;
            toMove = Other(toMove);
        }
        if (alive)
            return g;
    }
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without that ending, which is then called once per row. The values of a row must
// follow the columns in order and type.
class TestGameSearch : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void againstMinimax_data();
    void againstMinimax();
    void randomPositionsAgainstMinimax_data();
    void randomPositionsAgainstMinimax();
    void bestMove_data();
    void bestMove();
    void startSetUp();
    void bestLineEndsTheGame_data();
    void bestLineEndsTheGame();
    void answersDoNotDependOnEarlierQuestions();
    void computerPlayers_data();
    void computerPlayers();
    void beginnerChoosesAtRandomAmongEqualMoves();
    void cancelledSearch();
    void budgetSpentLeavesUndecided();
    void positionsOutsideTheGame_data();
    void positionsOutsideTheGame();
    void valueTexts_data();
    void valueTexts();
};

void TestGameSearch::againstMinimax_data() {
    QTest::addColumn<TRAutoGame>("g");
    QTest::addColumn<Player>("toMove");
    QTest::addColumn<int>("gc");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("straight");
    QTest::addColumn<QString>("turn");

    QTest::addRow("forced loss in 1")
        << CornerTrap() << Player::Red << 0 << 4 << "Geel wint in 1 zet"
        << "Geel wint in 1 zet";
    QTest::addRow("win by the 16th cell")
        << OneCellShort() << Player::Red << 0 << 4 << "Rood wint in 1 zet"
        << "onbeslist";
    // Red drives on to (1, 2), after which both of Yellow's moves lose. Yellow's reply is thus
    // worth -1, which makes 2 for Red. The turn does win as well, but only in 8 moves, so it is
    // still undecided at this depth.
    QTest::addRow("opponent trapped")
        << YellowTrapped() << Player::Red << 0 << 2 << "Rood wint in 2 zetten"
        << "onbeslist";
    QTest::addRow("opponent trapped, deeper")
        << YellowTrapped() << Player::Red << 0 << 9 << "Rood wint in 2 zetten"
        << "Rood wint in 8 zetten";
    QTest::addRow("trap at move 498 still counts")
        << YellowTrapped() << Player::Red << 498 << 2 << "Rood wint in 2 zetten"
        << "onbeslist";
    // The trap needs two moves and 499 + 2 = 501 lies past the last move, while in the row above
    // 498 + 2 = 500 is just in time.
    QTest::addRow("trap at move 499 is no win")
        << YellowTrapped() << Player::Red << 499 << 1 << "onbeslist"
        << "onbeslist";
    // Leaving the board takes a single move, the 500th, so unlike the trap it still counts here.
    QTest::addRow("losing move at move 499 still loses")
        << StartSnapshot() << Player::Red << 499 << 1 << "Geel wint in 1 zet"
        << "onbeslist";
    QTest::addRow("nothing is lost at move 500")
        << CornerTrap() << Player::Red << 500 << 0 << "onbeslist"
        << "onbeslist";
    QTest::addRow("start, 8 moves deep")
        << StartSnapshot() << Player::Red << 0 << 8 << "Geel wint in 1 zet"
        << "onbeslist";
    QTest::addRow("start, 18 moves deep")
        << StartSnapshot() << Player::Red << 0 << 18 << "Geel wint in 1 zet"
        << "Rood wint in 18 zetten";
    QTest::addRow("start, Yellow to move")
        << StartSnapshot() << Player::Yellow << 0 << 12 << "onbeslist"
        << "onbeslist";
}

// The solver looking `depth` moves ahead (or up to the draw, whichever is
// nearer) against the plain minimax over the same number of moves.
void TestGameSearch::againstMinimax() {
    QFETCH(TRAutoGame, g);
    QFETCH(Player, toMove);
    QFETCH(int, gc);
    QFETCH(int, depth);
    QFETCH(QString, straight);
    QFETCH(QString, turn);

    // Minimax knows nothing of the draw, so the moves left before it have to limit its depth. The
    // solver is given gc and the uncut depth below and must find that limit itself.
    const int reach = std::min(depth, Speelduur - gc);
    // The minimax is held to the written text first: a failure here points at the row or at
    // Minimax, a failure further down at the solver.
    QCOMPARE(QString::fromStdString(MinimaxText(g, toMove, reach, _Straight)), straight);
    QCOMPARE(QString::fromStdString(MinimaxText(g, toMove, reach, _Curved)), turn);

    GameSolver solver(1);
    const GameAnalysis a = solver.AnalyseWithin(g, toMove, gc, depth);
    QCOMPARE(QString::fromStdString(GameValueText(a.straight)), straight);
    QCOMPARE(QString::fromStdString(GameValueText(a.turn)), turn);
    QVERIFY(!a.cancelled);
}

void TestGameSearch::randomPositionsAgainstMinimax_data() {
    QTest::addColumn<TRAutoGame>("g");
    QTest::addColumn<Player>("toMove");
    QTest::addColumn<int>("depth");

    // The fixed seed repeats the same random numbers on each run. Depths go from 1 to 10 and start
    // over, which gives each depth 12 of the 120 rows.
    std::mt19937 random(2012);
    for (int i = 0; i < 120; ++i) {
        Player toMove = Player::Red;
        const TRAutoGame g = RandomPosition(random, toMove);
        QTest::addRow("position %d", i) << g << toMove << (1 + i % 10);
    }
}

// One solver for all rows with a small table, so that facts found for one
// question and evicted entries meet the next question.
void TestGameSearch::randomPositionsAgainstMinimax() {
    QFETCH(TRAutoGame, g);
    QFETCH(Player, toMove);
    QFETCH(int, depth);

    // Static because Qt Test calls this function anew for each row, and a plain local would start
    // with an empty table each time. A row run on its own therefore does not meet the facts left
    // by earlier rows, and may pass where the full run fails.
    static GameSolver solver(1);
    const GameAnalysis a = solver.AnalyseWithin(g, toMove, 0, depth);
    QCOMPARE(QString::fromStdString(GameValueText(a.straight)),
             QString::fromStdString(MinimaxText(g, toMove, depth, _Straight)));
    QCOMPARE(QString::fromStdString(GameValueText(a.turn)),
             QString::fromStdString(MinimaxText(g, toMove, depth, _Curved)));
    QCOMPARE(QString::fromStdString(GameValueText(a.value)),
             QString::fromStdString(GameValueText(a.best == _Straight ? a.straight : a.turn)));
    const int v = Minimax(g, toMove, depth);
    QCOMPARE(QString::fromStdString(GameValueText(a.value)),
             QString::fromStdString(MinimaxText(g, toMove, depth, a.best)));
    // Checks that the chosen move is really the better one. Without this line a solver that picked
    // the worse move and reported that move's value correctly would pass. Comparing values and not
    // moves leaves either move open when they are equal.
    QCOMPARE(Minimax(g, toMove, depth, a.best), v);
}

void TestGameSearch::bestMove_data() {
    QTest::addColumn<TRAutoGame>("g");
    QTest::addColumn<int>("best");
    QTest::addColumn<QString>("value");

    QTest::addRow("the 16th cell") << OneCellShort() << _Straight << "Rood wint in 1 zet";
    QTest::addRow("the fastest of two wins")
        << YellowTrapped() << _Straight << "Rood wint in 2 zetten";
    QTest::addRow("the move that does not lose")
        << StartSnapshot() << _Curved << "Rood wint in 18 zetten";
    // Both moves lose in 1, and the analysis is expected to name straight on for such a tie. The
    // computer player's choice is not tested for this row.
    QTest::addRow("forced to lose") << CornerTrap() << _Straight << "Geel wint in 1 zet";
}

void TestGameSearch::bestMove() {
    QFETCH(TRAutoGame, g);
    QFETCH(int, best);
    QFETCH(QString, value);

    GameSolver solver(1);
    const GameAnalysis a = solver.Analyse(g, Player::Red, 0);
    QCOMPARE(a.best, best);
    QCOMPARE(QString::fromStdString(GameValueText(a.value)), value);
    // Two moves of equal value leave the computer player free to take either.
    if (a.straight != a.turn)
        QCOMPARE(solver.ChooseMove(g, Player::Red, 0, Strength::Perfect, 7), best);
}

// The game's start: Red wins in 18 moves by turning first. Its first move
// straight on leaves the board.
void TestGameSearch::startSetUp() {
    GameSolver solver(4);
    const GameAnalysis a = solver.Analyse(StartSnapshot(), Player::Red, 0);
    QCOMPARE(a.value, (GameValue{GameOutcome::RedWins, 18}));
    QCOMPARE(a.straight, (GameValue{GameOutcome::YellowWins, 1}));
    QCOMPARE(a.turn, (GameValue{GameOutcome::RedWins, 18}));
    QCOMPARE(a.best, _Curved);
    // Eighteen moves are needed, so from move 483 on the start is no win.
    QCOMPARE(solver.Analyse(StartSnapshot(), Player::Red, 482).value, a.value);
    // 482 + 18 = 500 is still in time, 483 + 18 = 501 is not. The same solver has just found the
    // win with more moves left and must not repeat it here.
    QCOMPARE(solver.Analyse(StartSnapshot(), Player::Red, 483).value, GameValue{});
}

void TestGameSearch::bestLineEndsTheGame_data() {
    QTest::addColumn<TRAutoGame>("g");
    QTest::addColumn<Player>("toMove");

    QTest::addRow("start") << StartSnapshot() << Player::Red;
    QTest::addRow("forced loss") << CornerTrap() << Player::Red;
    QTest::addRow("trap") << YellowTrapped() << Player::Red;
    // The test requires a decided value for each row, so the positions from this seed all have to
    // be decided. Another seed or more rows may bring in one that is not, which fails the test
    // without the solver being wrong.
    std::mt19937 random(77);
    for (int i = 0; i < 10; ++i) {
        Player toMove = Player::Red;
        const TRAutoGame g = RandomPosition(random, toMove);
        QTest::addRow("random %d", i) << g << toMove;
    }
}

// Played out through ApplyMove, the best line ends the game with the winner
// and after the number of moves that the analysis names.
void TestGameSearch::bestLineEndsTheGame() {
    QFETCH(TRAutoGame, g);
    QFETCH(Player, toMove);

    GameSolver solver(4);
    const GameValue v = solver.Analyse(g, toMove, 0).value;
    QVERIFY(v.outcome != GameOutcome::Undecided);
    const std::vector<int32_t> line = solver.BestLine(g, toMove, 0);
    QCOMPARE(static_cast<int>(line.size()), v.moves);
    TRAutoGame at = g;
    Player mover = toMove;
    Winner winner = Winner::None;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const MoveResult r = ApplyMove(at, mover, line[i]);
        const bool last = i + 1 == line.size();
        // The game has to end on the last move of the line and on no earlier one. This fails both
        // for a line that runs on after the end and for one that stops short of it.
        QCOMPARE(r.loses || r.winner != Winner::None, last);
        if (r.loses)
            winner = mover == Player::Red ? Winner::Yellow : Winner::Red;
        else
            winner = r.winner;
        at = r.next;
        mover = Other(mover);
    }
    QCOMPARE(winner, v.outcome == GameOutcome::RedWins ? Winner::Red : Winner::Yellow);
}

// The table keeps only facts about positions: a solver that has answered
// many questions gives the same answers as a fresh one.
void TestGameSearch::answersDoNotDependOnEarlierQuestions() {
    std::mt19937 random(5);
    GameSolver shared(1);
    for (int i = 0; i < 40; ++i) {
        Player toMove = Player::Red;
        const TRAutoGame g = RandomPosition(random, toMove);
        // Varying the moves already played, from 0 to 499, changes how many are left. A win stored
        // by the shared solver for a long game may be out of reach in a later question.
        const int gc = static_cast<int>(random() % 500);
        GameSolver fresh(1);
        const GameAnalysis a = shared.Analyse(g, toMove, gc);
        const GameAnalysis b = fresh.Analyse(g, toMove, gc);
        QCOMPARE(a.straight, b.straight);
        QCOMPARE(a.turn, b.turn);
        QCOMPARE(a.best, b.best);
    }
}

void TestGameSearch::computerPlayers_data() {
    QTest::addColumn<TRAutoGame>("g");
    // Kept as an int and cast back in the test, since Strength is not declared as a meta-type
    // above.
    QTest::addColumn<int>("strength");
    QTest::addColumn<int>("move");

    QTest::addRow("beginner avoids leaving the board")
        << StartSnapshot() << static_cast<int>(Strength::Beginner) << _Curved;
    QTest::addRow("beginner takes the 16th cell")
        << OneCellShort() << static_cast<int>(Strength::Beginner) << _Straight;
    QTest::addRow("beginner traps in 2")
        << YellowTrapped() << static_cast<int>(Strength::Beginner) << _Straight;
    QTest::addRow("advanced traps in 2")
        << YellowTrapped() << static_cast<int>(Strength::Advanced) << _Straight;
    QTest::addRow("perfect plays the win in 18")
        << StartSnapshot() << static_cast<int>(Strength::Perfect) << _Curved;
}

void TestGameSearch::computerPlayers() {
    QFETCH(TRAutoGame, g);
    QFETCH(int, strength);
    QFETCH(int, move);

    GameSolver solver(1);
    // Each row has one right move at its strength, so the seed must make no difference.
    for (std::uint64_t seed = 0; seed < 8; ++seed)
        QCOMPARE(solver.ChooseMove(g, Player::Red, 0, static_cast<Strength>(strength), seed), move);
}

// Two moves that look the same two moves ahead: different seeds give both.
void TestGameSearch::beginnerChoosesAtRandomAmongEqualMoves() {
    const TRAutoGame g = Cars(2, 2, 2, 4, 4, 1);
    GameSolver solver(1);
    // Makes sure of what the test rests on: within two moves neither choice wins or loses, so
    // nothing but chance separates them.
    const GameAnalysis a = solver.AnalyseWithin(g, Player::Red, 0, 2);
    QCOMPARE(a.straight, GameValue{});
    QCOMPARE(a.turn, GameValue{});
    std::set<int32_t> chosen;
    for (std::uint64_t seed = 0; seed < 32; ++seed)
        chosen.insert(solver.ChooseMove(g, Player::Red, 0, Strength::Beginner, seed));
    QCOMPARE(chosen.size(), std::size_t{2});
    // The same seed gives the same move.
    QCOMPARE(solver.ChooseMove(g, Player::Red, 0, Strength::Beginner, 3),
             solver.ChooseMove(g, Player::Red, 0, Strength::Beginner, 3));
}

void TestGameSearch::cancelledSearch() {
    // Already set before the search starts, so the outcome does not depend on timing.
    const std::atomic<bool> cancel{true};
    GameSolver solver(1);
    const GameAnalysis a = solver.Analyse(StartSnapshot(), Player::Red, 0, &cancel);
    QVERIFY(a.cancelled);
    QCOMPARE(a.turn, GameValue{});
    // Nothing half-searched was kept: the next question gets the full answer.
    QCOMPARE(solver.Analyse(StartSnapshot(), Player::Red, 0).value,
             (GameValue{GameOutcome::RedWins, 18}));
}

void TestGameSearch::budgetSpentLeavesUndecided() {
    GameSolver solver(1);
    // Ten nodes are enough to see that straight on loses at once, but not to find the win in 18.
    // The turn stays undecided, which still beats a loss, so it is the best move. Running out of
    // budget is not reported as cancelling.
    solver.SetNodeBudget(10);
    const GameAnalysis a = solver.Analyse(StartSnapshot(), Player::Red, 0);
    QVERIFY(!a.cancelled);
    QCOMPARE(a.straight, (GameValue{GameOutcome::YellowWins, 1}));
    QCOMPARE(a.turn, GameValue{});
    QCOMPARE(a.best, _Curved);
    // The same solver is used again, so an undecided value caused by the small budget must not
    // have been kept as a fact.
    solver.SetNodeBudget(50'000'000);
    QCOMPARE(solver.Analyse(StartSnapshot(), Player::Red, 0).turn,
             (GameValue{GameOutcome::RedWins, 18}));
}

void TestGameSearch::positionsOutsideTheGame_data() {
    QTest::addColumn<TRAutoGame>("g");
    QTest::addColumn<bool>("searchable");

    QTest::addRow("start") << StartSnapshot() << true;
    QTest::addRow("both cars on one cell") << Cars(2, 2, 1, 2, 2, 3) << false;
    QTest::addRow("car off the board") << Cars(0, 2, 1, 2, 2, 3) << false;
    QTest::addRow("direction 5") << Cars(1, 2, 5, 2, 2, 3) << false;
    TRAutoGame wrongCount = StartSnapshot();
    wrongCount.CountA = 3;
    QTest::addRow("count not that of the marks") << wrongCount << false;
    TRAutoGame colour2 = StartSnapshot();
    colour2.Pixel4Array(3, 3) = 2;
    QTest::addRow("cell value 2") << colour2 << false;
    // The mark and the count are raised together, so they agree and the position is refused for
    // being finished, not for a wrong count.
    TRAutoGame won = OneCellShort();
    won.BezoekAArray(2, 1) = 1;
    won.CountA = 16;
    QTest::addRow("game already won") << won << false;
}

void TestGameSearch::positionsOutsideTheGame() {
    QFETCH(TRAutoGame, g);
    QFETCH(bool, searchable);

    QCOMPARE(IsSearchablePosition(g), searchable);
    // Such a position is still answered: undecided, with an empty line, and not with a search from
    // cells that do not exist.
    if (!searchable) {
        GameSolver solver(1);
        const GameAnalysis a = solver.Analyse(g, Player::Red, 0);
        QCOMPARE(a.value, GameValue{});
        QVERIFY(solver.BestLine(g, Player::Red, 0).empty());
    }
}

void TestGameSearch::valueTexts_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("text");

    QTest::addRow("one move") << static_cast<int>(GameOutcome::YellowWins) << 1
                              << "Geel wint in 1 zet";
    // One move takes "zet", more take "zetten"; an undecided value shows no number at all.
    QTest::addRow("more moves") << static_cast<int>(GameOutcome::RedWins) << 18
                                << "Rood wint in 18 zetten";
    QTest::addRow("undecided") << static_cast<int>(GameOutcome::Undecided) << 0 << "onbeslist";
}

void TestGameSearch::valueTexts() {
    QFETCH(int, outcome);
    QFETCH(int, moves);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(GameValueText({static_cast<GameOutcome>(outcome), moves})),
             text);
}

// No application object is needed for these tests. The .moc file is included below because the
// class with Q_OBJECT stands in this source file and not in a header.
QTEST_APPLESS_MAIN(TestGameSearch)
#include "test_gamesearch.moc"
