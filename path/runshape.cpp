#include "path/runshape.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct Step {
    int32_t dx;
    int32_t dy;
};

// PathStep's moves: 1 west, 2 up (y - 1), 3 east, 4 down.
constexpr std::array<Step, 5> Moves = {{{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}}};

// Cell (x, y) of an N x N board under `symmetry`, in the frame 0..N + 1.
void TransformCell(int32_t N, int32_t symmetry, int32_t& x, int32_t& y) {
    const int32_t far = N + 1;
    if (symmetry >= 4)
        x = far - x;
    for (int32_t k = 0; k < symmetry % 4; ++k) {
        const int32_t turnedX = far - y;
        y = x;
        x = turnedX;
    }
}

int32_t TransformDirection(int32_t symmetry, int32_t o) {
    const Step step = Moves[std::size_t(o == 5 ? 1 : o)];
    // The linear part of TransformCell, applied to one move.
    int32_t x0 = 0, y0 = 0, x1 = step.dx, y1 = step.dy;
    TransformCell(0, symmetry, x0, y0);
    TransformCell(0, symmetry, x1, y1);
    for (int32_t d = 1; d <= 4; ++d)
        if (Moves[std::size_t(d)].dx == x1 - x0 && Moves[std::size_t(d)].dy == y1 - y0)
            return d;
    return o;
}

// What the car does with a cell: 0 turns right and becomes 1, 1 turns left
// and becomes 0, 2..4 turn left for ever. The mirror image of 2 would turn
// right for ever, which no cell does: '3'.
char CellKind(int32_t value, bool mirrored) {
    const char kind = value == 0 ? '0' : value == 1 ? '1' : '2';
    if (!mirrored)
        return kind;
    return kind == '0' ? '1' : kind == '1' ? '0' : '3';
}

void AppendNumber(std::string& out, int32_t value) {
    out += std::to_string(value);
    out += ',';
}

} // namespace

StartData TransformStartData(const StartData& data, int32_t symmetry) {
    StartData t = data;
    t.Board = TLLArray{};
    const bool mirrored = symmetry >= 4;
    for (int32_t x = 1; x <= data.N; ++x) {
        for (int32_t y = 1; y <= data.N; ++y) {
            int32_t tx = x, ty = y;
            TransformCell(data.N, symmetry, tx, ty);
            int32_t v = data.Board[std::size_t(x)][std::size_t(y)];
            if (mirrored && (v == 0 || v == 1))
                v = 1 - v;
            t.Board[std::size_t(tx)][std::size_t(ty)] = v;
        }
    }
    TransformCell(data.N, symmetry, t.InitX, t.InitY);
    t.InitO = TransformDirection(symmetry, data.InitO);
    return t;
}

std::string RunShapeKey(const FinishedRun& run) {
    const StartData& d = run.start;
    const int32_t N = d.N;
    const auto side = std::size_t(N);
    // The cells of 1..N the car read: every cell it left, and its last one.
    struct ReadCell {
        int32_t x;
        int32_t y;
        int32_t value;
    };
    std::vector<ReadCell> read;
    read.reserve(side * side);
    for (int32_t x = 1; x <= N; ++x) {
        for (int32_t y = 1; y <= N; ++y) {
            const bool last = x == run.lastX && y == run.lastY;
            if (run.visits[std::size_t(x)][std::size_t(y)] > 0 || last) {
                read.push_back({x, y, d.Board[std::size_t(x)][std::size_t(y)]});
            }
        }
    }
    // The start cell may lie outside the board, where it holds 0.
    const bool startInside = d.InitX >= 1 && d.InitX <= N && d.InitY >= 1 && d.InitY <= N;
    const int32_t startValue =
        startInside ? d.Board[std::size_t(d.InitX)][std::size_t(d.InitY)] : 0;

    std::string best;
    std::string image;
    for (int32_t symmetry = 0; symmetry < BoardSymmetries; ++symmetry) {
        const bool mirrored = symmetry >= 4;
        image.clear();
        AppendNumber(image, N);
        int32_t sx = d.InitX, sy = d.InitY;
        TransformCell(N, symmetry, sx, sy);
        AppendNumber(image, sx);
        AppendNumber(image, sy);
        AppendNumber(image, TransformDirection(symmetry, d.InitO));
        image += CellKind(startValue, mirrored);
        image += ':';
        const std::size_t cells = image.size();
        image.append(side * side, '.');
        for (const ReadCell& c : read) {
            int32_t tx = c.x, ty = c.y;
            TransformCell(N, symmetry, tx, ty);
            image[cells + std::size_t(tx - 1) * side + std::size_t(ty - 1)] =
                CellKind(c.value, mirrored);
        }
        if (symmetry == 0 || image < best)
            best = image;
    }
    return best;
}
