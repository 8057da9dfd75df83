// Runs the path car to the edge over many random start boards of every side
// and prints the steps per second (median of several runs).
#include "base/state.h"
#include "path/pathstep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

// Plays each run's boards through PathStep on one reused state and sums steps and time into one
// rate per run. The generator is seeded once, so later runs continue its sequence with new boards,
// while the whole program repeats the same ones.
int main() {
    std::mt19937 rng(2012);
    auto s = std::make_unique<ProgramState>();
    constexpr int Boards = 2000;
    constexpr int Runs = 7;
    std::vector<double> rates;
    long long checksum = 0;
    for (int run = 0; run < Runs; ++run) {
        long long steps = 0;
        double seconds = 0;
        for (int b = 0; b < Boards; ++b) {
            // With LargeSize 25 the remainder is 0 to 21, so n is 4 to 25.
            const int n = 4 + int(rng() % (LargeSize - 3));
            SetStartValues(*s);
            s->GameNSize = n;
            for (int x = 1; x <= n; ++x)
                for (int y = 1; y <= n; ++y)
                    s->PixellArray[x][y] = int(rng() % 2);
            s->NewX = 1 + int(rng() % n);
            s->NewY = 1 + int(rng() % n);
            s->NewO = 1 + int(rng() % 4);
            s->GameStatus = G23;
            // Started only after the board is filled, so the setup stays out of the rate.
            const auto t0 = std::chrono::steady_clock::now();
            while (PathStep(*s) == StepResult::Moved) {
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // The extra one counts the last PathStep call, which ends the loop by not returning
            // Moved.
            steps += s->PC + 1;
            checksum += s->PC;
        }
        rates.push_back(double(steps) / seconds);
    }
    std::sort(rates.begin(), rates.end());
    std::printf("bench-path: %d boards of sides 4..25 per run, %d runs\n", Boards, Runs);
    // For 7 sorted rates the index is 3, the middle one.
    std::printf("median: %.1f million steps per second (checksum %lld)\n",
                rates[rates.size() / 2] / 1e6, checksum);
    return 0;
}
