#pragma once

// What numeric::exponential is made of, shared by its one-at-a-time form
// (exponential.cpp) and its form in lanes (exponential_lanes.hpp): the
// table, the constants and the exact scaling.

#include <cstdint>
#include <cstring>

namespace numeric::exponential_parts {

#include "exp_table.inc"

inline constexpr int table_size = 1 << table_bits;

// 1.5 * 2^52: added to a double of magnitude below 2^51, it leaves that
// double rounded to an integer (to even on a tie) in the low bits, which
// subtracting it again gives back exactly.
inline constexpr double round_shift = 0x1.8p52;

// The Taylor coefficients of e^r - 1 beyond r, rounded to doubles.
inline constexpr double c2 = 0.5;
inline constexpr double c3 = 0x1.5555555555555p-3;  // 1/6
inline constexpr double c4 = 0x1.5555555555555p-5;  // 1/24
inline constexpr double c5 = 0x1.1111111111111p-7;  // 1/120

// d * 2^e for a normal double d and an e that keeps the product normal:
// exact, by moving d's exponent.  (Through memcpy: std::bit_cast is missing
// from Emscripten 3.1.6's library.)
inline double scaled(double d, std::int64_t e)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    bits += static_cast<std::uint64_t>(e) << 52;
    std::memcpy(&d, &bits, sizeof bits);
    return d;
}

}  // namespace numeric::exponential_parts
