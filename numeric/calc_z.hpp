#pragma once

#include <stdexcept>

namespace Calcz {

// The standard normal density exp(-z*z/2)/sqrt(2*pi): the derivative of
// calc_p_normal.  Relative error below (z*z/2 + 3) * 1.1e-16, as exp
// magnifies the rounding of z*z: 2e-15 at |z| = 6.  Beyond |z| = 37.6 the
// result is subnormal and loses bits; beyond about 38.6, and for infinite z,
// it is 0.  Not-a-number gives not-a-number.
double dcalc_p_normal(double z);

// Phi(z), the standard normal distribution function: calcnormal::Cum_Normal,
// with the accuracy and limits stated there.
double calc_p_normal(double z);

// The p nearest 0 (and, as 1 - p_resolvable, nearest 1) whose quantile
// calc_z_normal resolves well enough for a T score 50 + 10z shown to 0.1.
//
// Phi's absolute error, up to 4e-16, moves the quantile by that much divided
// by the density: about 4e-16/(p*|z|) near p = 0, likewise with 1 - p near
// 1, so the error in T grows in inverse proportion to p.  At p = 2e-10 that
// bounds it by 3e-6.  Measured against the quantile in 50-digit arithmetic
// (tests/reference/quantile_reference.py; 6001 p from 1e-12 to 1e-9 and
// 4002 from 2e-10 to 0.5, each also as 1 - p), the largest |T - T_exact| is:
//
//   p in [1e-12, 2e-12)   2.3e-4      p in [2e-10, 2.5e-10]  1.6e-6
//        [1e-11, 2e-11)   2.3e-5           [2.5e-10, 0.5]    5.6e-7
//        [1e-10, 2e-10)   2.8e-6
//
// At p = 1e-12 a T whose exact value lies 2e-4 from a rounding boundary of
// the printed digit is shown wrong; from p_resolvable on only one within
// 3e-6 can be, 3e-5 of the printed step and of the order of what rounding
// (k - 0.5)/N to a double near 1 costs anyway (4e-7 in T at 1 - 2e-10).
// The smallest p of an integer rank, 0.5/2147483647 = 2.33e-10 for the
// largest N, stays inside.
inline constexpr double p_resolvable = 2e-10;

// The normal quantile: the z with Phi(z) = p.  Newton's method from z = 0;
// Bisection when Newton has not settled after 20 updates.
//
// Guarantees: an error in z below Phi's absolute error (4e-16) divided by
// the density at z, plus 1e-12 |z| from where the iteration stops: below
// 2e-12 for |z| < 1, and below 3e-7 (measured at most 1.6e-7) for
// p_resolvable <= p <= 1 - p_resolvable.  Nearer to 0 or 1 the first term,
// about 4e-16/(p*|z|) (with 1 - p near 1), grows: 2.3e-5 in z measured at
// p = 1e-12.  Below p = 1e-15 (above 1 - 1e-15) Phi is rounding
// noise, and the result is a z between -8.8 and -7.9 (7.9 and 8.2) however
// near 0 (1) p is: calc_z_normal(1e-300) gives -8.23 where the quantile is
// -37.05.  0.5 gives 0 exactly.  Not-a-number gives not-a-number.
//
// Assumes: 0 < p < 1.
// Throws std::domain_error for p <= 0 or p >= 1, which have no quantile.
double calc_z_normal(double p);

// Solves f(x) = c by Newton's method from the starting point x, with df the
// derivative of f.  Stops when a step is below acc*(|x| + |x0|) or when
// |x| + |x0| < 1e-14; an update that yields not-a-number also stops it, with
// x not-a-number.  After 20 updates without settling it brackets the last
// iterate by unit steps (down while f(lo) >= c, up while f(hi) <= c) and
// finishes with Bisection, treating f as increasing.  So it ends for any acc,
// acc <= 0 included: at most 20 updates, 2048 unit steps and the bisection.
//
// Assumes: f is increasing near the root and df is nonzero along the path.
// The result is then as accurate as acc and f allow.
// Throws std::domain_error if the unit steps find no bracket within 1024
// steps on either side (f never crosses c there), leaving x at the last
// Newton iterate.
void Newton(double& x, double c, double (*f)(double), double (*df)(double), double acc);

// The error Bisection raises when its bounds do not bracket the root.
class BracketError : public std::domain_error {
public:
    BracketError();
};

// Solves f(x) = c by bisection of [L_b, U_b].  s is the direction of f:
// +1 when it increases, -1 when it decreases.  Stops when the bracket is
// narrower than acc*|U_b|, when |U_b| + |L_b| < 1e-14, or when its bounds are
// neighbouring doubles (so it ends for any acc, acc <= 1e-16 and 0 included,
// after at most about 2100 halvings), and writes its midpoint to Root.
//
// Guarantees: Root lies in the final bracket, so within acc*|U_b| of a
// crossing of c by f, or within one ulp when acc is too small to stop
// earlier.
// Assumes: f is continuous and monotone in the direction s on the bracket.
// Throws BracketError, with Root unchanged, when f(L_b) - c and f(U_b) - c
// have the same sign.
void Bisection(double (*f)(double), double s, double c, double L_b, double U_b, double& Root, double acc);

}  // namespace Calcz
