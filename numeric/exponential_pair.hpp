#pragma once

// numeric::exponential on two arguments at once, bit for bit: in one SSE2
// register on x86-64 (every x86-64 processor has SSE2), as two doubles
// elsewhere (WebAssembly without its SIMD extension, which older tablets
// lack).  Inline, so that a caller's loop keeps the pair in registers.

#include <cstdint>

#include "exponential.hpp"
#include "exponential_parts.hpp"

namespace numeric {

// Two doubles, lane by lane: GCC's and Clang's vector extensions.  Each
// lane's arithmetic is rounded as the same double operation alone is.
using Pair = double __attribute__((vector_size(16)));
using PairBits = std::uint64_t __attribute__((vector_size(16)));

// Where exponential_pair computes a lane as exponential does: a result that
// is normal with room to spare (2^-996 to 2^1010).
inline constexpr double pair_from = -690.0;
inline constexpr double pair_to = 700.0;

// {exponential(x[0]), exponential(x[1])}, bit for bit, for both lanes in
// [pair_from, pair_to]; a lane outside that, or not-a-number, gives no
// meaningful value (see exponentials_of).  The same operations in the same
// order as exponential.cpp's.
inline Pair exponential_pair(Pair x)
{
    using namespace exponential_parts;
    const Pair shifted = x * n_over_ln2 + round_shift;
    const Pair q = shifted - round_shift;
    const Pair r = (x - q * ln2_hi) - q * ln2_lo;
    // shifted holds q in its low bits: 1.5 * 2^52 + q, with |q| < 2^51.
    const Pair shift = Pair{} + round_shift;
    const PairBits qi = reinterpret_cast<PairBits>(shifted) - reinterpret_cast<PairBits>(shift);
    const PairBits j = qi & static_cast<std::uint64_t>(table_size - 1);
    const Pair hi = {table[j[0]][0], table[j[1]][0]};
    const Pair tail = {table[j[0]][1], table[j[1]][1]};
    const Pair r2 = r * r;
    const Pair poly = r2 * (c2 + r * (c3 + r * (c4 + r * c5)));
    const Pair u = r + (tail + (tail * r + poly));
    // 2^k * hi with k = (q - j) / 256: (q - j) << 44 is k << 52.
    const PairBits k = (qi - j) << (52 - table_bits);
    const Pair s = reinterpret_cast<Pair>(reinterpret_cast<PairBits>(hi) + k);
    return s + s * u;
}

// {exponential(x[0]), exponential(x[1])}, bit for bit, for any arguments.
inline Pair exponentials_of(Pair x)
{
    if (x[0] >= pair_from && x[0] <= pair_to && x[1] >= pair_from && x[1] <= pair_to) {
        return exponential_pair(x);
    }
    return Pair{exponential(x[0]), exponential(x[1])};
}

}  // namespace numeric
