#pragma once

// Counting the places in a text where something holds, quickly: a year
// group's 20 MB at a millisecond or two.

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace encoding {

// How many i in [0, n) have one(i), which gives 0 or 1.  Counted in blocks
// of 255 x 16 places, each of 16 lanes counting in a byte, so that where
// one(i) compares the bytes at and near i the compiler makes the loop
// vector compares and adds (std::count widens every count to 64 bits).
template <typename One>
std::size_t count_where(std::size_t n, One one)
{
#if defined(__wasm__) && !defined(__wasm_simd128__)
    // No vectors to count in (the page's WebAssembly): the plain loop, in
    // less code.
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += static_cast<std::size_t>(one(i));
    }
    return total;
#else
    constexpr std::size_t lanes = 16;
    constexpr std::size_t block = 255 * lanes;
    std::size_t total = 0;
    std::size_t i = 0;
    for (; i + block <= n; i += block) {
        std::array<std::uint8_t, lanes> counts{};
        for (std::size_t j = i; j < i + block; j += lanes) {
            for (std::size_t l = 0; l < lanes; ++l) {
                counts[l] = static_cast<std::uint8_t>(counts[l] + one(j + l));
            }
        }
        total = std::accumulate(counts.begin(), counts.end(), total);
    }
    for (; i < n; ++i) {
        total += static_cast<std::size_t>(one(i));
    }
    return total;
#endif
}

}  // namespace encoding
