#pragma once

#include <cmath>

#include "numeric/adaptive_gl.hpp"
#include "numeric/exponential_lanes.hpp"

namespace calcnormal {

// exp(-z*z/2) (numeric::exponential, the same bits on every platform): the
// standard normal density without its 1/sqrt(2*pi) factor.
// Relative error below (z*z/2 + 1) * 1.1e-16, as exp magnifies the rounding
// of z*z; subnormal beyond |z| = 37.6, 0 beyond about 38.6 and for infinite
// z; not-a-number for not-a-number.
double knormal(double z);

// knormal for AdaptiveGL::integral_in_lanes: one at a time, and in lanes,
// bit for bit.
struct KnormalKernel {
    static double one(double z) { return knormal(z); }
    // The z whose -z*z/2 exponential_lanes takes.
    static constexpr double lanes_from = -37.0;
    static constexpr double lanes_to = 37.0;
    static_assert(-0.5 * lanes_from * lanes_from >= numeric::exponential_lanes_from);
    static_assert(-0.5 * lanes_to * lanes_to >= numeric::exponential_lanes_from);
    template <typename Values>
    [[gnu::always_inline]] static void in_lanes(Values& z)
    {
        z = -0.5 * z * z;
        numeric::exponential_lanes(z);
    }
};

// At and below z_rounds_to_zero, Phi(z) rounds to 0: Phi(-38.5) = 1.41e-324 is
// below 2^-1075, half the smallest subnormal, so 0 is the nearest double.
inline constexpr double z_rounds_to_zero = -38.5;

// At and above z_rounds_to_one, Phi(z) rounds to 1: 1 - Phi(8.3) = 5.21e-17 is
// below 2^-54, half the spacing of the doubles just below 1, so 1 is the
// nearest double.
inline constexpr double z_rounds_to_one = 8.3;

// The standard normal distribution function Phi(z).
//
// Guarantees: an absolute error below 4e-16 for every z (measured against
// erfc on a grid of 2e6 points over [-9, 9]: at most 3.3e-16), and a result
// in [0, 1].  Phi(0) is 0.5 exactly.  In the lower tail that is a relative
// error of up to 4e-16/Phi(z): 4e-6 at z = -6.4 (Phi = 1e-10), and no
// correct digit left below z = -8 (Phi = 6e-16), where the result is
// rounding noise within 4e-16 of Phi(z).  z <= z_rounds_to_zero gives 0 and
// z >= z_rounds_to_one gives 1, the correctly rounded values, without
// integration; so do -infinity and +infinity.  Not-a-number gives
// not-a-number.
//
// Computed as 0.5 plus or minus the integral of knormal between 0 and z
// (myLib::AdaptiveGL), divided by sqrt(2*pi); rounding can take that a few
// ulps past 0 or 1, which is clamped.
double Cum_Normal(double z);

// Phi(z) with the integral over [a, b] taken as integral(gl, a, b) gives it:
// the edges and the sign handled as Cum_Normal says.
template <typename Integral>
double cum_normal_by(double z, Integral integral)
{
    if (z <= z_rounds_to_zero) {
        return 0.0;
    }
    if (z >= z_rounds_to_one) {
        return 1.0;
    }
    if (z == 0.0) {
        return 0.5;
    }
    myLib::AdaptiveGL gl;
    if (z > 0.0) {
        const double phi = 0.5 + integral(gl, 0.0, z) / std::sqrt(6.283185307179586);
        return phi > 1.0 ? 1.0 : phi;
    }
    // Not-a-number comes here and stays not-a-number.
    const double phi = 0.5 - integral(gl, z, 0.0) / std::sqrt(6.283185307179586);
    return phi < 0.0 ? 0.0 : phi;
}

// Cum_Normal with kernel in place of knormal, evaluated one node at a time,
// so that a test can count the integrand evaluations.  Cum_Normal, which
// evaluates knormal in lanes (KnormalKernel), gives the same bits as
// cum_normal_with<knormal>.
//
// Assumes: kernel(x) returns knormal(x).
template <double (*kernel)(double)>
double cum_normal_with(double z)
{
    return cum_normal_by(z,
                         [](myLib::AdaptiveGL& gl, double a, double b) { return gl.integral<kernel>(a, b); });
}

}  // namespace calcnormal
