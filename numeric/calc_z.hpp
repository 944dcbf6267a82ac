#pragma once

#include <stdexcept>

namespace Calcz {

// The standard normal density exp(-z*z/2)/sqrt(2*pi): the derivative of
// calc_p_normal.
double dcalc_p_normal(double z);

// Phi(z), the standard normal distribution function (calcnormal::Cum_Normal).
double calc_p_normal(double z);

// The normal quantile: the z with Phi(z) = p, to a relative accuracy of about
// 1e-12 in z (less far in the tails, where Phi itself is only accurate to
// about 1e-16 absolute).  Newton's method from z = 0; Bisection when Newton
// has not settled after 20 updates.
//
// Assumes: 0 < p < 1.  Not-a-number gives not-a-number.
// Throws std::domain_error for p <= 0 or p >= 1, which have no quantile.
double calc_z_normal(double p);

// Solves f(x) = c by Newton's method from the starting point x, with df the
// derivative of f.  Stops when a step is below acc*(|x| + |x0|) or when
// |x| + |x0| < 1e-14; an update that yields not-a-number also stops it, with
// x not-a-number.  After 20 updates without settling it brackets the last
// iterate by unit steps (down while f(lo) >= c, up while f(hi) <= c) and
// finishes with Bisection, treating f as increasing.
//
// Assumes: f is increasing near the root and df is nonzero along the path.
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
// narrower than acc*|U_b| or |U_b| + |L_b| < 1e-14, and writes its midpoint
// to Root.
//
// Assumes: f is continuous and monotone in the direction s on the bracket.
// Throws BracketError, with Root unchanged, when f(L_b) - c and f(U_b) - c
// have the same sign.
void Bisection(double (*f)(double), double s, double c, double L_b, double U_b, double& Root, double acc);

}  // namespace Calcz
