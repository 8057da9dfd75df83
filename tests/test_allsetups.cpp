/*
 * Checks that set-ups can be solved by searching one member of each family of turned or mirrored
 * images. The images of the start position are first compared as text, and then random set-ups and
 * their images must get equal analyses. Last, SolveSetUps is run on two colourings, and its counts
 * must match a plain loop that values each set-up one by one and makes no use of symmetry.
 */
#include "base/state.h"
#include "game/allsetups.h"
#include "game/gamesearch.h"
#include "game/gamesetup.h"

#include <QTest>

#include <random>
#include <vector>

// Solving every set-up by one member of each symmetry family.

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

class TestAllSetUps : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void images_data();
    void images();
    void symmetriesKeepEveryValue();
    void familiesCountAsAll();
};

// Each row is an image of the start set-up, with cars at 1,4,1 and 2,3,2. A quarter turn takes x,y
// to 5-y,x and moves the direction on by one, so 1,4,1 becomes 1,1,2. The left-right mirror takes
// x to 5-x and exchanges directions 1 and 3, giving 4,4,3, while every g becomes b.
void TestAllSetUps::images_data() {
    QTest::addColumn<int>("symmetry");
    QTest::addColumn<QString>("image");

    QTest::addRow("as it is") << 0 << "gggggggggggggggg 1,4,1 2,3,2";
    QTest::addRow("a quarter turn") << 1 << "gggggggggggggggg 1,1,2 2,2,3";
    QTest::addRow("a half turn") << 2 << "gggggggggggggggg 4,1,3 3,2,4";
    QTest::addRow("mirrored left to right") << 4 << "bbbbbbbbbbbbbbbb 4,4,3 3,3,2";
    QTest::addRow("mirrored top to bottom") << 5 << "bbbbbbbbbbbbbbbb 1,1,1 2,2,4";
}

void TestAllSetUps::images() {
    QFETCH(int, symmetry);
    QFETCH(QString, image);
    QCOMPARE(Q(GameSetupText(SymmetricSetUp(StartSnapshot(), symmetry))), image);
    QCOMPARE(SymmetryFamilySize(StartSnapshot()), 8);
}

// Turned or mirrored (with the colours swapped), a set-up keeps the value of
// each of its two moves.
void TestAllSetUps::symmetriesKeepEveryValue() {
    // The fixed seed gives the same random sequence on every run, so a failure can be repeated.
    std::mt19937 random(31);
    GameSolver solver(4);
    for (int i = 0; i < 40; ++i) {
        const TRAutoGame g = MakeRandomSetup(random);
        const GameAnalysis a = solver.Analyse(g, Player::Red, 0);
        for (int s = 1; s < 8; ++s) {
            const TRAutoGame image = SymmetricSetUp(g, s);
            const GameAnalysis b = solver.Analyse(image, Player::Red, 0);
            // QByteArray copies the characters, so the text outlives the temporary string that
            // c_str() points into.
            const QByteArray where = (GameSetupText(g) + " -> " + GameSetupText(image)).c_str();
            QVERIFY2(a.straight == b.straight, where.constData());
            QVERIFY2(a.turn == b.turn, where.constData());
        }
    }
}

// With the colourings all green and all blue (a mirror turns one into the
// other), the families give the same counts as searching every set-up.
void TestAllSetUps::familiesCountAsAll() {
    const std::vector<std::uint16_t> colourings = {0x0000, 0xFFFF};
    const AllSetUpsResult r = SolveSetUps(colourings, 2, 2);
    QVERIFY(!r.cancelled);
    QCOMPARE(r.setUps, std::uint64_t{2 * 16 * 15 * 16});
    // Every family here has eight members: a turn changes the cars' directions and a mirror
    // changes the colouring, so no image equals its original. That makes 7680 / 8 = 960 searches.
    QCOMPARE(r.searched, r.setUps / 8);

    GameSolver solver(4);
    AllSetUpsResult every;
    for (std::uint16_t colours : colourings) {
        for (int red = 0; red < 16; ++red) {
            for (int yellow = 0; yellow < 16; ++yellow) {
                if (red == yellow)
                    continue;
                // One number holds both directions: o = 6 gives AutoAO 3 and AutoBO 2.
                for (int o = 0; o < 16; ++o) {
                    TRAutoGame g;
                    for (int i = 0; i < 16; ++i)
                        g.Pixel4Array(i % 4 + 1, i / 4 + 1) = (colours >> i) & 1;
                    g.AutoAX = red % 4 + 1;
                    g.AutoAY = red / 4 + 1;
                    g.AutoAO = o % 4 + 1;
                    g.AutoBX = yellow % 4 + 1;
                    g.AutoBY = yellow / 4 + 1;
                    g.AutoBO = o / 4 + 1;
                    const GameValue v = solver.Value(g, Player::Red, 0);
                    ++every.setUps;
                    every.redWins += v.outcome == GameOutcome::RedWins ? 1 : 0;
                    every.yellowWins += v.outcome == GameOutcome::YellowWins ? 1 : 0;
                    every.undecided += v.outcome == GameOutcome::Undecided ? 1 : 0;
                    if (v.outcome != GameOutcome::Undecided && v.moves >= every.longest) {
                        // A longer game restarts the count and a tie adds to it: lengths 5, 7, 7
                        // end with longest 7 and count 2.
                        every.longestCount = v.moves > every.longest ? 0 : every.longestCount;
                        every.longest = v.moves;
                        ++every.longestCount;
                    }
                }
            }
        }
    }
    QCOMPARE(r.redWins, every.redWins);
    QCOMPARE(r.yellowWins, every.yellowWins);
    QCOMPARE(r.undecided, every.undecided);
    QCOMPARE(r.longest, every.longest);
    QCOMPARE(r.longestCount, every.longestCount);
    // Several set-ups may share the longest game, so only the length is compared, not the set-up
    // itself.
    QCOMPARE(solver.Value(r.longestSetUp, Player::Red, 0).moves, r.longest);
}

QTEST_APPLESS_MAIN(TestAllSetUps)
#include "test_allsetups.moc"
