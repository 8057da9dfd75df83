/*
 * Counts the outcomes of set-ups by solving one representative of each symmetry family and
 * weighting it by the size of that family. `SolveSetUps` starts workers that draw colourings from
 * a shared atomic counter; each worker solves with its own `GameSolver`, gathers a private result
 * and merges it under the lock when it stops. A set-up is the representative when its packed key
 * is the smallest among its eight images. `SymmetricSetUp` and `SymmetryFamilySize` apply the same
 * symmetry tables to a single game position.
 */
#include "game/allsetups.h"

#include "game/gamesearch.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A set-up as one number, colours in the high bits so that all set-ups of
// one colouring lie together: colours (16 bits, bit y*4+x for column x + 1,
// row y + 1, 1 blue), Red's cell and direction - 1, Yellow's cell and
// direction - 1.
using SetUpKey = std::uint32_t;

// 15 rather than 16 for the second car, since the two never share a cell. The product is 3840.
constexpr std::uint64_t SetUpsPerColouring = 16 * 15 * 4 * 4;

// The arguments must be zero-based and in range, cells 0..15 and directions 0..3, or they spill
// into the neighbouring field. Colours 1, Red on cell 5 facing 2 and Yellow on cell 6 facing 3
// give 4096 + 1280 + 128 + 24 + 3 = 5531. Because the colours weigh most, `Work` can reject a
// colouring before it looks at the cars.
SetUpKey KeyOf(std::uint32_t colours, int red, int redDir, int yellow, int yellowDir) {
    return colours << 12 | static_cast<SetUpKey>(red) << 8 | static_cast<SetUpKey>(redDir) << 6 |
           static_cast<SetUpKey>(yellow) << 2 | static_cast<SetUpKey>(yellowDir);
}

// Direction d (0 left, 1 up, 2 right, 3 down) as a step on the board.
constexpr std::array<int, 4> DX = {-1, 0, 1, 0};
constexpr std::array<int, 4> DY = {0, -1, 0, 1};

// The eight symmetries of the board, each as a map of cells and directions
// and whether it mirrors.
struct Symmetry {
    // Indexed by the old cell (row * 4 + column, from 0) and holding the new one; `dir` works the
    // same way for directions.
    std::array<int, 16> cell{};
    std::array<int, 4> dir{};
    bool mirrors = false;
};

// (x, y) -> (a*x + b*y + c, d*x + e*y + f) on columns and rows 0..3.
Symmetry MakeSymmetry(int a, int b, int d, int e) {
    // The offsets c and f are not parameters: mapping around the centre of the board supplies
    // them.
    Symmetry s;
    auto map = [&](int x, int y, int& u, int& v) {
        u = a * x + b * y;
        v = d * x + e * y;
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            int u = 0;
            int v = 0;
            // Centre the board on the origin (doubled), map, and move back.
            map(2 * x - 3, 2 * y - 3, u, v);
            // The doubled coordinates are -3, -1, 1 or 3, so adding 3 gives an even number and the
            // halving is exact. For the quarter turn (0, -1, 1, 0), cell 0 starts as (-3, -3),
            // maps to (3, -3) and lands on cell 3, the top right corner.
            s.cell[y * 4 + x] = ((v + 3) / 2) * 4 + (u + 3) / 2;
        }
    }
    for (int k = 0; k < 4; ++k) {
        int u = 0;
        int v = 0;
        // Directions are steps, not places, so they are mapped without centring. The same quarter
        // turn takes left (-1, 0) to (0, -1), which is up.
        map(DX[k], DY[k], u, v);
        for (int j = 0; j < 4; ++j)
            if (DX[j] == u && DY[j] == v)
                s.dir[k] = j;
    }
    // The determinant is 1 for a rotation and -1 for a reflection.
    s.mirrors = a * e - b * d < 0;
    return s;
}

const std::array<Symmetry, 8>& Symmetries() {
    // The order is part of the interface, since `SymmetricSetUp` takes an index into it.
    // Initialisation of a local static is thread-safe, so workers may arrive here together.
    static const std::array<Symmetry, 8> all = {
        MakeSymmetry(1, 0, 0, 1),  MakeSymmetry(0, -1, 1, 0),  MakeSymmetry(-1, 0, 0, -1),
        MakeSymmetry(0, 1, -1, 0), MakeSymmetry(-1, 0, 0, 1),  MakeSymmetry(1, 0, 0, -1),
        MakeSymmetry(0, 1, 1, 0),  MakeSymmetry(0, -1, -1, 0),
    };
    return all;
}

// Moves each colour bit to its new cell, then flips all 16 when the symmetry mirrors. 0x0001
// becomes 0x0008 under the quarter turn, but 0xFFF7 under the left-right mirror.
std::uint32_t MapColours(const Symmetry& s, std::uint32_t colours) {
    std::uint32_t out = 0;
    for (int i = 0; i < 16; ++i)
        out |= ((colours >> i) & 1U) << s.cell[i];
    return s.mirrors ? out ^ 0xFFFFU : out;
}

// Goes from zero-based numbers to the one-based fields of the game: cell 6 is column 3, row 2.
TRAutoGame SetUpOf(std::uint32_t colours, int red, int redDir, int yellow, int yellowDir) {
    TRAutoGame g;
    for (int i = 0; i < 16; ++i)
        g.Pixel4Array(i % 4 + 1, i / 4 + 1) = static_cast<int32_t>((colours >> i) & 1U);
    g.AutoAX = red % 4 + 1;
    g.AutoAY = red / 4 + 1;
    g.AutoAO = redDir + 1;
    g.AutoBX = yellow % 4 + 1;
    g.AutoBY = yellow / 4 + 1;
    g.AutoBO = yellowDir + 1;
    return g;
}

// The lock guards `total` and also keeps the progress calls apart. `colourings` points at the
// caller's list, which must stay alive and unchanged until the workers have been joined.
struct Shared {
    std::mutex lock;
    AllSetUpsResult total;
    const std::vector<std::uint16_t>* colourings = nullptr;
    std::atomic<std::size_t> nextColouring{0};
    std::atomic<std::uint32_t> doneColourings{0};
    std::atomic<std::uint64_t> coveredSetUps{0};
};

void Work(Shared& shared, std::size_t tableMiB, const std::function<void(double)>& progress,
          const std::atomic<bool>* cancel) {
    const std::array<Symmetry, 8>& sym = Symmetries();
    // Memory use grows with the number of workers, since the table is not shared.
    GameSolver solver(tableMiB);
    AllSetUpsResult mine;
    std::uint64_t reported = 0;
    for (;;) {
        // fetch_add hands out an index once, so no two workers take the same colouring.
        const std::size_t index = shared.nextColouring.fetch_add(1);
        if (index >= shared.colourings->size())
            break;
        const std::uint32_t colours = (*shared.colourings)[index];
        if (cancel != nullptr && cancel->load()) {
            mine.cancelled = true;
            break;
        }
        // Only a colouring that no symmetry makes smaller holds the first
        // member of a family; the symmetries that keep it decide about cars.
        std::array<std::uint32_t, 8> image{};
        bool first = true;
        for (std::size_t t = 0; t < sym.size() && first; ++t) {
            image[t] = MapColours(sym[t], colours);
            // Stops at the first smaller image; the rest of `image` then stays zero, which is
            // harmless because it is read only when `first` holds. 0x0008 is skipped, for example,
            // because a rotation turns it into 0x0001.
            first = image[t] >= colours;
        }
        if (first) {
            for (int red = 0; red < 16; ++red) {
                for (int yellow = 0; yellow < 16; ++yellow) {
                    if (yellow == red)
                        continue;
                    for (int rd = 0; rd < 4; ++rd) {
                        for (int yd = 0; yd < 4; ++yd) {
                            const SetUpKey key = KeyOf(colours, red, rd, yellow, yd);
                            std::array<SetUpKey, 8> images{};
                            bool smallest = true;
                            for (std::size_t t = 0; t < sym.size() && smallest; ++t) {
                                images[t] = KeyOf(image[t], sym[t].cell[red], sym[t].dir[rd],
                                                  sym[t].cell[yellow], sym[t].dir[yd]);
                                // A larger colour image makes the whole key larger, so the cars
                                // decide only under symmetries that leave the colouring unchanged.
                                smallest = images[t] >= key;
                            }
                            if (!smallest)
                                continue;
                            std::sort(images.begin(), images.end());
                            // Sorting puts equal keys side by side, so unique leaves the number of
                            // distinct members.
                            const auto family = static_cast<std::uint64_t>(
                                std::unique(images.begin(), images.end()) - images.begin());
                            const TRAutoGame g = SetUpOf(colours, red, rd, yellow, yd);
                            const GameValue v = solver.Value(g, Player::Red, 0, cancel);
                            ++mine.searched;
                            mine.setUps += family;
                            if (v.outcome == GameOutcome::RedWins)
                                mine.redWins += family;
                            else if (v.outcome == GameOutcome::YellowWins)
                                mine.yellowWins += family;
                            else
                                mine.undecided += family;
                            if (v.outcome != GameOutcome::Undecided) {
                                // A longer win resets the count, and the test after it adds the
                                // family. With longest 12 and count 16, a win in 14 moves with a
                                // family of 8 gives longest 14 and count 8.
                                if (v.moves > mine.longest) {
                                    mine.longest = v.moves;
                                    mine.longestSetUp = g;
                                    mine.longestCount = 0;
                                }
                                if (v.moves == mine.longest)
                                    mine.longestCount += family;
                            }
                        }
                    }
                }
            }
        }
        // fetch_add returns the old total, so the difference is added again to get the new one. A
        // skipped colouring adds zero here but still counts as done below.
        const std::uint64_t covered =
            shared.coveredSetUps.fetch_add(mine.setUps - reported) + mine.setUps - reported;
        reported = mine.setUps;
        const std::uint32_t done = shared.doneColourings.fetch_add(1) + 1;
        if (progress && done % 256 == 0) {
            // The callback runs with the lock held, so a slow one holds up other workers that want
            // to report or merge.
            const std::lock_guard<std::mutex> hold(shared.lock);
            progress(static_cast<double>(covered) /
                     static_cast<double>(shared.colourings->size() * SetUpsPerColouring));
        }
    }
    const std::lock_guard<std::mutex> hold(shared.lock);
    AllSetUpsResult& t = shared.total;
    t.setUps += mine.setUps;
    t.searched += mine.searched;
    t.redWins += mine.redWins;
    t.yellowWins += mine.yellowWins;
    t.undecided += mine.undecided;
    t.cancelled = t.cancelled || mine.cancelled;
    // Follows the same reset-then-add rule as the search. On a tie the set-up merged first stays,
    // so which example is returned can depend on thread timing.
    if (mine.longest > t.longest) {
        t.longest = mine.longest;
        t.longestSetUp = mine.longestSetUp;
        t.longestCount = 0;
    }
    if (mine.longest == t.longest)
        t.longestCount += mine.longestCount;
}

} // namespace

AllSetUpsResult SolveAllSetUps(int threads, std::size_t tableMiB,
                               const std::function<void(double)>& progress,
                               const std::atomic<bool>* cancel) {
    // Holding every 16-bit value, the list contains the images of each of its colourings, as
    // `SolveSetUps` requires.
    std::vector<std::uint16_t> all(0x10000);
    for (std::size_t c = 0; c < all.size(); ++c)
        all[c] = static_cast<std::uint16_t>(c);
    return SolveSetUps(all, threads, tableMiB, progress, cancel);
}

AllSetUpsResult SolveSetUps(const std::vector<std::uint16_t>& colourings, int threads,
                            std::size_t tableMiB, const std::function<void(double)>& progress,
                            const std::atomic<bool>* cancel) {
    Shared shared;
    shared.colourings = &colourings;
    // Zero or a negative number still leaves the calling thread, which is itself one of the
    // workers: with 4, the loop starts 3.
    const int n = std::max(threads, 1);
    std::vector<std::thread> workers;
    for (int i = 1; i < n; ++i)
        workers.emplace_back(Work, std::ref(shared), tableMiB, std::cref(progress), cancel);
    Work(shared, tableMiB, progress, cancel);
    for (std::thread& w : workers)
        w.join();
    // A cancelled search may have left a set-up undecided that is not.
    if (cancel != nullptr && cancel->load())
        shared.total.cancelled = true;
    // Read without the lock, which is fine once the workers have been joined.
    return shared.total;
}

TRAutoGame SymmetricSetUp(const TRAutoGame& g, int symmetry) {
    // The mask wraps the index, so 8 means 0 again.
    const Symmetry& s = Symmetries()[static_cast<std::size_t>(symmetry & 7)];
    std::uint32_t colours = 0;
    for (int i = 0; i < 16; ++i)
        colours |= static_cast<std::uint32_t>(g.Pixel4Array(i % 4 + 1, i / 4 + 1) != 0) << i;
    // Coordinates and directions must be 1..4, because they become indexes into the symmetry
    // tables without a check. Column 3, row 2 gives cell 6.
    const int red = (g.AutoAY - 1) * 4 + (g.AutoAX - 1);
    const int yellow = (g.AutoBY - 1) * 4 + (g.AutoBX - 1);
    return SetUpOf(MapColours(s, colours), s.cell[red], s.dir[g.AutoAO - 1], s.cell[yellow],
                   s.dir[g.AutoBO - 1]);
}

int SymmetryFamilySize(const TRAutoGame& g) {
    std::uint32_t colours = 0;
    for (int i = 0; i < 16; ++i)
        colours |= static_cast<std::uint32_t>(g.Pixel4Array(i % 4 + 1, i / 4 + 1) != 0) << i;
    const int red = (g.AutoAY - 1) * 4 + (g.AutoAX - 1);
    const int yellow = (g.AutoBY - 1) * 4 + (g.AutoBX - 1);
    // Builds the same eight keys as `Work` and counts the distinct ones, but without asking
    // whether this set-up is the smallest.
    std::array<SetUpKey, 8> images{};
    const std::array<Symmetry, 8>& sym = Symmetries();
    for (std::size_t t = 0; t < sym.size(); ++t)
        images[t] = KeyOf(MapColours(sym[t], colours), sym[t].cell[red], sym[t].dir[g.AutoAO - 1],
                          sym[t].cell[yellow], sym[t].dir[g.AutoBO - 1]);
    std::sort(images.begin(), images.end());
    return static_cast<int>(std::unique(images.begin(), images.end()) - images.begin());
}
