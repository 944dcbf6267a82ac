#pragma once

// The sums the estimates are taken with: compensated, on values scaled by
// a power of two so that no sum or square overflows or underflows.

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace estimate {

// Neumaier's compensated sum: the rounding error of each addition is kept
// and added back at the end.
class CompensatedSum {
public:
    void add(double x)
    {
        const double t = sum_ + x;
        if (std::fabs(sum_) >= std::fabs(x)) {
            compensation_ += (sum_ - t) + x;
        } else {
            compensation_ += (x - t) + sum_;
        }
        sum_ = t;
    }
    double value() const { return sum_ + compensation_; }

private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
};

// A power of two near largest, a magnitude (1 when it is 0): dividing by it
// is exact, and leaves every value up to largest below 2 in magnitude.  For
// values of ordinary size the results are the same bits as without it
// (power-of-two scaling commutes with rounding, and with the square root of
// its square).
inline double scale_for(double largest)
{
    return largest > 0.0 ? std::ldexp(1.0, std::ilogb(largest)) : 1.0;
}

// scale_for the largest magnitude among values (missing ones left out).
inline double scale_of(std::span<const std::optional<double>> values)
{
    double largest = 0.0;
    for (const std::optional<double>& x : values) {
        if (x.has_value()) {
            largest = std::max(largest, std::fabs(*x));
        }
    }
    return scale_for(largest);
}

}  // namespace estimate
