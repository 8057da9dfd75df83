// Proves the value of the game's start and of 1 000 random set-ups (each cell
// green or blue at random, both cars on random distinct cells facing random
// directions, Red to move, move 0) and prints the times (processor time of
// the thread, so that other programs on the machine do not count), the distribution of
// the values and the memory of the solver's table.
#include "bench/benchutil.h"

#include "base/state.h"
#include "game/gamesearch.h"
#include "game/gamesetup.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
}

struct Tally {
    int red = 0;
    int yellow = 0;
    int undecided = 0;
    int longest = 0;
    std::string longestSetUp;
    std::vector<double> ms;
    std::vector<double> nodes;
};

void Print(const char* title, const Tally& t) {
    int over = 0;
    for (double m : t.ms)
        over += m > 10.0 ? 1 : 0;
    std::printf("%s\n", title);
    std::printf("  Rood wint %d, Geel wint %d, onbeslist %d; langste afgedwongen winst %d zetten "
                "(%s)\n",
                t.red, t.yellow, t.undecided, t.longest, t.longestSetUp.c_str());
    std::printf("  tijd per opstelling: mediaan %.3f ms, 90%% %.3f ms, 99%% %.3f ms, hoogste "
                "%.3f ms; boven 10 ms: %d\n",
                Median(t.ms), Quantile(t.ms, 0.9), Quantile(t.ms, 0.99), Quantile(t.ms, 1.0), over);
    double sum = 0;
    for (double m : t.ms)
        sum += m;
    std::printf("  gemiddeld %.3f ms per opstelling\n", t.ms.empty() ? 0.0 : sum / t.ms.size());
    std::printf("  posities doorzocht: mediaan %.0f, hoogste %.0f\n", Median(t.nodes),
                Quantile(t.nodes, 1.0));
}

void Count(Tally& t, const TRAutoGame& g, const GameAnalysis& a, double ms, double nodes) {
    t.ms.push_back(ms);
    t.nodes.push_back(nodes);
    switch (a.value.outcome) {
    case GameOutcome::RedWins:
        ++t.red;
        break;
    case GameOutcome::YellowWins:
        ++t.yellow;
        break;
    case GameOutcome::Undecided:
        ++t.undecided;
        return;
    }
    if (a.value.moves > t.longest) {
        t.longest = a.value.moves;
        t.longestSetUp = GameSetupText(g);
    }
}

} // namespace

int main() {
    constexpr int SetUps = 1000;
    GameSolver solver(std::getenv("TABLE_MIB") ? std::atoi(std::getenv("TABLE_MIB")) : 64);
    std::printf("Tabel: %.0f MiB (%zu bytes), vast bij het begin\n",
                static_cast<double>(solver.TableBytes()) / (1024.0 * 1024.0), solver.TableBytes());

    // The start, from an empty table.
    {
        const double t0 = ThreadSeconds();
        const GameAnalysis a = solver.Analyse(StartSnapshot(), Player::Red, 0);
        const double ms = (ThreadSeconds() - t0) * 1000.0;
        std::printf("Beginopstelling %s: %s (rechtuit: %s, afslaan: %s) in %.3f ms, %llu "
                    "posities\n",
                    GameSetupText(StartSnapshot()).c_str(), GameValueText(a.value).c_str(),
                    GameValueText(a.straight).c_str(), GameValueText(a.turn).c_str(), ms,
                    static_cast<unsigned long long>(solver.NodesSearched()));
    }

    std::mt19937 random(2012);
    std::vector<TRAutoGame> setUps;
    for (int i = 0; i < SetUps; ++i)
        setUps.push_back(MakeRandomSetup(random));

    // Each set-up on its own: the table is emptied before each (not timed), so
    // nothing found for an earlier set-up helps.
    Tally cold;
    for (const TRAutoGame& g : setUps) {
        solver.ClearTable();
        const double t0 = ThreadSeconds();
        const GameAnalysis a = solver.Analyse(g, Player::Red, 0);
        Count(cold, g, a, (ThreadSeconds() - t0) * 1000.0,
              static_cast<double>(solver.NodesSearched()));
    }
    Print("1000 willekeurige opstellingen, elk met een lege tabel (waarde van beide zetten):",
          cold);

    // One table for all, as the window and `telmaris game --all` use it.
    Tally warm;
    solver.ClearTable();
    for (const TRAutoGame& g : setUps) {
        const double t0 = ThreadSeconds();
        const GameAnalysis a = solver.Analyse(g, Player::Red, 0);
        Count(warm, g, a, (ThreadSeconds() - t0) * 1000.0,
              static_cast<double>(solver.NodesSearched()));
    }
    Print("Dezelfde opstellingen met een gedeelde tabel:", warm);
    std::printf("Geheugen van het proces: %.0f MiB\n", ResidentMiB());
    return 0;
}
