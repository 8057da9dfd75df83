#pragma once

#include <cstdint>

// A well-mixed 64-bit hash (splitmix64's finaliser): seeds and tie-breaks that
// depend only on their input, never on a shared random stream, so results do
// not depend on the number of threads.
inline uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
