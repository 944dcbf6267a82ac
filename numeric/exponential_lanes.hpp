#pragma once

// numeric::exponential on 2, 4 or 8 arguments at once (numeric::Lanes), bit
// for bit: lane by lane the same operations in the same order as
// exponential.cpp's.  Always inlined and passed by reference, so that a
// caller compiled for wider registers (AdaptiveGL's four and eight lanes)
// keeps the lanes in its own registers; no vector crosses a call.

#include <cstdint>

#include "numeric/exponential_parts.hpp"
#include "numeric/lanes.hpp"

namespace numeric {

// Where exponential_lanes computes a lane as exponential does: a result that
// is normal with room to spare (2^-996 to 2^1010).
inline constexpr double exponential_lanes_from = -690.0;
inline constexpr double exponential_lanes_to = 700.0;

// x[i] = exponential(x[i]) for each lane, bit for bit, where every lane is
// in [exponential_lanes_from, exponential_lanes_to]; a lane outside that, or
// not-a-number, gives no meaningful value: the caller keeps its arguments
// inside.
template <typename Values>
[[gnu::always_inline]] inline void exponential_lanes(Values& x)
{
    using namespace exponential_parts;
    constexpr int lanes = sizeof(Values) / sizeof(double);
    using Bits = typename Lanes<lanes>::Bits;
    const Values shifted = x * n_over_ln2 + round_shift;
    const Values q = shifted - round_shift;
    const Values r = (x - q * ln2_hi) - q * ln2_lo;
    // shifted holds q in its low bits: 1.5 * 2^52 + q, with |q| < 2^51.
    const Values shift = Values{} + round_shift;
    const Bits qi = reinterpret_cast<Bits>(shifted) - reinterpret_cast<Bits>(shift);
    const Bits j = qi & static_cast<std::uint64_t>(table_size - 1);
    Values hi;
    Values tail;
    TRUESCORE_UNROLL(8)
    for (int lane = 0; lane < lanes; ++lane) {
        hi[lane] = table[j[lane]][0];
        tail[lane] = table[j[lane]][1];
    }
    const Values r2 = r * r;
    const Values poly = r2 * (c2 + r * (c3 + r * (c4 + r * c5)));
    const Values u = r + (tail + (tail * r + poly));
    // 2^k * hi with k = (q - j) / 256: (q - j) << 44 is k << 52.
    const Bits k = (qi - j) << (52 - table_bits);
    const Values s = reinterpret_cast<Values>(reinterpret_cast<Bits>(hi) + k);
    x = s + s * u;
}

}  // namespace numeric
