#include "numeric/exponential.hpp"

#include "numeric/exponential_parts.hpp"

#include <cstdint>
#include <cstring>

namespace numeric {
namespace {

using namespace exponential_parts;

// Beyond these e^x is +infinity (ln of the largest double is 709.78) or
// rounds to 0 (e^x below 2^-1075 from -745.13 down); between them and
// those bounds the arithmetic below overflows or rounds to 0 itself.
constexpr double overflow_from = 710.0;
constexpr double zero_below = -746.0;

}  // namespace

double exponential(double x)
{
    if (!(x < overflow_from)) {
        // +infinity for a large x, and not-a-number passed on.
        return x > 0.0 ? x * 0x1p1023 : x + x;
    }
    if (x < zero_below) {
        return 0.0;
    }
    // x = (q / 128) ln 2 + r, q the integer nearest x * 128 / ln 2.  q * ln2_hi
    // is exact and x - q * ln2_hi too (the two are close, and of few bits);
    // r is then rounded once.
    const double q = (x * n_over_ln2 + round_shift) - round_shift;
    const double r = (x - q * ln2_hi) - q * ln2_lo;
    const auto qi = static_cast<std::int64_t>(q);
    const auto j = static_cast<std::size_t>(qi & (table_size - 1));
    const std::int64_t k = (qi - static_cast<std::int64_t>(j)) / table_size;
    const double hi = table[j][0];
    const double tail = table[j][1];

    // e^x = 2^k * hi * (1 + u), u = tail + (e^r - 1) + tail * (e^r - 1), the
    // last term's r^2 part far below the result's last bit.
    const double r2 = r * r;
    const double poly = r2 * (c2 + r * (c3 + r * (c4 + r * c5)));
    const double u = r + (tail + (tail * r + poly));

    if (k >= -1000) {
        if (k <= 1023) {
            const double s = scaled(hi, k);
            return s + s * u;
        }
        // Near the largest double: a step down, then doubled exactly (or
        // to +infinity).
        const double s = scaled(hi, k - 1);
        return (s + s * u) * 2.0;
    }
    // Near and below the smallest normal double, s * u would lose bits to
    // the subnormals: the result is made as y = e^x * 2^1022 first.  A y of
    // at least 1 gives a normal result, which the scaling leaves exact.
    const double s = scaled(hi, k + 1022);
    const double y = s + s * u;
    if (y >= 1.0) {
        return y * 0x1p-1022;
    }
    // A subnormal result, rounded once: 1 + y has the subnormals' spacing
    // (2^-52, as they have 2^-1074), and 1 + s is split exactly into
    // hi1 + lo1 first.
    const double hi1 = 1.0 + s;
    const double lo1 = (1.0 - hi1) + s;
    const double sum = hi1 + (lo1 + s * u);
    return (sum - 1.0) * 0x1p-1022;
}

}  // namespace numeric
