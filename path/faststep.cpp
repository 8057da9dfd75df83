#include "path/faststep.h"

FastBoard::FastBoard(int32_t n) : m_side(n) {
    m_cells.fill(Outside);
    for (int32_t y = 1; y <= n; ++y) {
        for (int32_t x = 1; x <= n; ++x) {
            SetCell(x, y, 0);
        }
    }
}

void FastBoard::Load(const TLLArray& board) {
    for (int32_t x = 1; x <= m_side; ++x) {
        for (int32_t y = 1; y <= m_side; ++y) {
            SetCell(x, y, board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] & 1);
        }
    }
}

TLLArray FastBoard::ToArray() const {
    TLLArray board{};
    for (int32_t x = 1; x <= m_side; ++x) {
        for (int32_t y = 1; y <= m_side; ++y) {
            board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = Cell(x, y);
        }
    }
    return board;
}

FastCar FastBoard::PlaceCar(int32_t x, int32_t y, int32_t o) const {
    const int32_t w = Width();
    switch (o) {
    case 2:
        return FastCar{IndexOf(x, y), -w, 1};
    case 3:
        return FastCar{IndexOf(x, y), 1, w};
    case 4:
        return FastCar{IndexOf(x, y), w, -1};
    default: // 1, and 5, which turns exactly as 1 does
        return FastCar{IndexOf(x, y), -1, -w};
    }
}

int32_t FastBoard::Orientation(const FastCar& car) const {
    if (car.Heading == -1) {
        return 1;
    }
    if (car.Heading == 1) {
        return 3;
    }
    return car.Heading < 0 ? 2 : 4;
}

namespace {

// The run loop, in two forms. Both read the colour of the next cell in the
// same load as the test for the edge. Branchless turns by arithmetic on a sign
// mask (negation as xor and subtract), so no branch depends on a colour: on a
// board never run before such a branch is mispredicted every other move. The
// other form turns with a branch, which the processor predicts well when the
// same path is driven again and again, as a local search does.
template <bool Branchless> int32_t RunLoop(uint8_t* cells, FastCar& car) {
    int32_t cell = car.Cell;
    int32_t heading = car.Heading;
    int32_t right = car.Right;
    uint8_t value = cells[cell];
    int32_t moves = 0;
    for (;;) {
        int32_t newHeading;
        int32_t newRight;
        if constexpr (Branchless) {
            const int32_t mask = -static_cast<int32_t>(value & 1); // 0 purple, -1 red
            newHeading = (right ^ mask) - mask;
            newRight = (-heading ^ mask) - mask;
        } else if (value & 1) {
            newHeading = -right;
            newRight = heading;
        } else {
            newHeading = right;
            newRight = -heading;
        }
        const int32_t next = cell + newHeading;
        const uint8_t nextValue = cells[next];
        if (nextValue & FastBoard::Outside) {
            break;
        }
        cells[cell] = value ^ 1;
        cell = next;
        heading = newHeading;
        right = newRight;
        value = nextValue;
        ++moves;
    }
    car = FastCar{cell, heading, right};
    return moves;
}

} // namespace

template <bool Branchless> int32_t FastBoard::RunFrom(FastCar& car) {
    const uint8_t startValue = m_cells[static_cast<std::size_t>(car.Cell)];
    const int32_t start = car.Cell;
    const int32_t moves = RunLoop<Branchless>(m_cells.data(), car);
    // A ring start flips like any cell it leaves; the ring must stay a ring.
    if (startValue & Outside) {
        m_cells[static_cast<std::size_t>(start)] = startValue;
    }
    return moves;
}

int32_t FastBoard::Run(FastCar& car) {
    return RunFrom<true>(car);
}

int32_t FastBoard::RunWithBranches(FastCar& car) {
    return RunFrom<false>(car);
}

int32_t FastBoard::Run(int32_t x, int32_t y, int32_t o) {
    if (x < 0 || y < 0 || x > m_side + 1 || y > m_side + 1) {
        return 0;
    }
    FastCar car = PlaceCar(x, y, o);
    return Run(car);
}

int32_t FastBoard::RunWithBranches(int32_t x, int32_t y, int32_t o) {
    if (x < 0 || y < 0 || x > m_side + 1 || y > m_side + 1) {
        return 0;
    }
    FastCar car = PlaceCar(x, y, o);
    return RunWithBranches(car);
}
