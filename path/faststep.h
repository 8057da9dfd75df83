#pragma once

#include "base/state.h"

#include <array>
#include <cstdint>

// The path car's step for searches: the same rule as PathStep on a flat board
// with a one-cell ring of sentinels, so that leaving the board is one test of
// the cell ahead and turning needs no branch. Boards hold 0 (purple) and 1
// (red) only, as the window's editor makes them.
//
// Directions are kept as two offsets into the flat board: the heading and the
// heading after a right turn. A right turn maps (heading, right) to
// (right, -heading), a left turn to (-right, heading): a negation chosen by
// the colour, done in Run() as arithmetic on a sign mask. The board is bytes,
// not a 64-bit word for small sides: a bit board would put shifts and masks
// on the path from one colour to the next, which is the step's whole cost.

// A car on a FastBoard: its cell as a flat index, its heading and the heading
// a right turn would give, both as index offsets.
struct FastCar {
    int32_t Cell = 0;
    int32_t Heading = 1;
    int32_t Right = 0;
};

class FastBoard {
  public:
    static constexpr uint8_t Outside = 2; // bit set in every ring cell
    static constexpr int32_t MaxWidth = LargeSize + 2;

    // An all-purple board of side n (4..25) inside its sentinel ring.
    explicit FastBoard(int32_t n);

    int32_t Side() const { return m_side; }
    int32_t Width() const { return m_side + 2; }
    // Rows -1 and N + 2 lie beyond the ring, so that a car on a ring corner
    // looks at a sentinel and never outside the array.
    int32_t IndexOf(int32_t x, int32_t y) const { return (y + 1) * Width() + x; }
    int32_t XOf(int32_t index) const { return index % Width(); }
    int32_t YOf(int32_t index) const { return index / Width() - 1; }

    // x, y within 1..N; v is 0 or 1.
    void SetCell(int32_t x, int32_t y, int32_t v) {
        m_cells[static_cast<std::size_t>(IndexOf(x, y))] = static_cast<uint8_t>(v);
    }
    int32_t Cell(int32_t x, int32_t y) const {
        return m_cells[static_cast<std::size_t>(IndexOf(x, y))] & 1;
    }
    // Columns x and rows y of 1..N taken from a program board (0 or 1 each).
    void Load(const TLLArray& board);
    // The board over 1..N in the program's layout; everything else 0.
    TLLArray ToArray() const;

    // A car on (x, y), each within 0..N + 1, facing o (1..5; 5 acts as 1, as
    // in PathStep).
    FastCar PlaceCar(int32_t x, int32_t y, int32_t o) const;
    int32_t Orientation(const FastCar& car) const; // 1..4

    // One step: false when the car would leave the board, and then nothing
    // changes; otherwise the cell left behind flips and the car moves on.
    bool Step(FastCar& car) {
        uint8_t* cells = m_cells.data();
        const bool red = (cells[car.Cell] & 1) != 0;
        const int32_t heading = red ? -car.Right : car.Right;
        const int32_t right = red ? car.Heading : -car.Heading;
        const int32_t next = car.Cell + heading;
        if (cells[next] & Outside) {
            return false;
        }
        cells[car.Cell] ^= 1;
        car = FastCar{next, heading, right};
        return true;
    }

    // Runs the car to the edge and returns its moves (the path length the
    // program shows). The board is left as the run leaves it, except that a
    // start cell on the ring keeps its sentinel value. A start outside
    // 0..N + 1 can never reach the board: 0 moves.
    int32_t Run(int32_t x, int32_t y, int32_t o);
    // The same from a placed car; the car ends on its last cell.
    int32_t Run(FastCar& car);
    // The same run with a branch at each turn: about three times faster when
    // nearly the same path is driven over and over (a local search), slower
    // on boards never run before.
    int32_t RunWithBranches(int32_t x, int32_t y, int32_t o);
    int32_t RunWithBranches(FastCar& car);

    uint8_t* Cells() { return m_cells.data(); }
    const uint8_t* Cells() const { return m_cells.data(); }

  private:
    template <bool Branchless> int32_t RunFrom(FastCar& car);

    int32_t m_side;
    std::array<uint8_t, MaxWidth*(MaxWidth + 2)> m_cells{};
};
