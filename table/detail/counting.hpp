#pragma once

// Counting the places in a text where something holds, quickly: a year
// group's 20 MB at a millisecond or two.  For table/'s readers alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

// Whether the processor has vector lanes to count in: 0 where it has none
// (the web page's WebAssembly without its SIMD extension, see
// cmake/TruescoreWeb.cmake), which counts one place at a time, in less code.
#ifndef TRUESCORE_VECTOR_LANES
#define TRUESCORE_VECTOR_LANES 1
#endif

namespace table::detail {

// How many i in [0, n) have one(i), which gives 0 or 1.  Counted in blocks
// of 255 x 16 places, each of 16 lanes counting in a byte, so that where
// one(i) compares the bytes at and near i the compiler makes the loop
// vector compares and adds (std::count widens every count to 64 bits).
// Without vector lanes, the plain loop.  The count is the same either way.
template <typename One>
std::size_t count_where(std::size_t n, One one)
{
    std::size_t total = 0;
    std::size_t i = 0;
    if constexpr (TRUESCORE_VECTOR_LANES != 0) {
        constexpr std::size_t lanes = 16;
        constexpr std::size_t block = 255 * lanes;
        for (; i + block <= n; i += block) {
            std::array<std::uint8_t, lanes> counts{};
            for (std::size_t j = i; j < i + block; j += lanes) {
                for (std::size_t l = 0; l < lanes; ++l) {
                    counts[l] = static_cast<std::uint8_t>(counts[l] + one(j + l));
                }
            }
            total = std::accumulate(counts.begin(), counts.end(), total);
        }
    }
    for (; i < n; ++i) {
        total += static_cast<std::size_t>(one(i));
    }
    return total;
}

}  // namespace table::detail
