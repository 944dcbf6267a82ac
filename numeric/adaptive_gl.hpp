#pragma once

#include <cmath>
#include <limits>

#include "exponential_pair.hpp"

namespace myLib {

// Adaptive 9-point Gauss-Legendre quadrature of a scalar function.
//
// An interval is halved until the 9-point estimates of its two halves agree
// with the estimate of the whole to about 14 significant digits (relative
// 1e-14, or an absolute 1e-14 for integrals near zero) and it is narrower
// than 1.0.  Each refinement step costs 18 integrand evaluations.
//
// Accuracy: for an integrand that is smooth on the scale of the pieces (the
// normal kernel exp(-x*x/2) on any interval), the error is of the order of
// the agreement tolerance times the integral plus the rounding of the sum
// over the pieces: Phi computed from the normal kernel stays within 4e-16
// (calcnormal::Cum_Normal).  A piece whose estimates are below 1e-14 in
// magnitude is accepted without the relative check, so a tiny integral is
// only as accurate, relatively, as the 9-point rule on each piece.  An
// integrand with a kink or a spike narrower than a piece can be missed.
// Cost: grows in proportion to |b - a|, as every accepted piece is narrower
// than 1.0: the normal kernel over [0, 1], [0, 3] and [0, 6] takes 54, 126
// and 270 evaluations, over [-1e7, 0] about 6e8 (seconds), and a much wider
// interval never finishes in practice.  Recursion depth grows as
// log2 |b - a|.
//
// Assumes: the integrand is finite on [a, b], and |b - a| is moderate.
// Guarantees: no memory is allocated; b < a gives minus the integral over
// [b, a]; a == b gives 0 after 18 evaluations.  A non-finite limit returns
// not-a-number without evaluating the integrand; a non-finite estimate, or an
// interval that can no longer be halved, is accepted as it stands instead of
// being refined forever.
class AdaptiveGL {
public:
    virtual ~AdaptiveGL() = default;

    // The integral of func over [a, b].  Stores func in integrand.
    double integral(double a, double b, double (*func)(double));

    // The same integral, bit for bit, with func fixed at compile time so that
    // the compiler can inline it into the 9-point rule: for integrands on a
    // hot path.  Stores func in integrand.
    template <double (*func)(double)>
    double integral(double a, double b)
    {
        integrand = func;
        return integrate(a, b, [](double x) { return func(x); });
    }

    // The same integral, bit for bit, with the integrand given a second way
    // too: pair(x) = {func(x[0]), func(x[1])}, so that the rule evaluates
    // its nodes two at a time (in one vector register where the machine
    // has them).  Stores func in integrand.
    //
    // Assumes: pair gives exactly func's values, bit for bit.
    template <double (*func)(double), numeric::Pair (*pair)(numeric::Pair)>
    double integral(double a, double b)
    {
        integrand = func;
        return integrate(a, b, Pairs<func, pair>{});
    }

    // The integrand of the current integration; set by integral().
    double (*integrand)(double) = nullptr;

private:
    // An integrand evaluated one node or two nodes at a time.
    template <double (*func)(double), numeric::Pair (*pair)(numeric::Pair)>
    struct Pairs {
        double operator()(double x) const { return func(x); }
        static numeric::Pair two(numeric::Pair x) { return pair(x); }
    };

    template <typename F>
    static double integrate(double a, double b, F f);
    // Refines s0, the caller's estimate over [a, b], to the accepted value.
    template <typename F>
    static void calcIntegral(double& s0, double a, double b, F f);
    // The 9-point estimate over [a, b].
    template <typename F>
    static double Gauss_Legendre(double a, double b, F f);
};

template <typename F>
double AdaptiveGL::integrate(double a, double b, F f)
{
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double s = 0.0;
    calcIntegral(s, a, b, f);
    return s;
}

template <typename F>
void AdaptiveGL::calcIntegral(double& s0, double a, double b, F f)
{
    const double m = 0.5 * (a + b);
    double S1 = Gauss_Legendre(a, m, f);
    double S2 = Gauss_Legendre(m, b, f);
    const double sum = S1 + S2;

    const bool agree =
        std::fabs(s0 - S1 - S2) < 1e-14 * std::fabs(sum) || std::fabs(s0) + std::fabs(sum) < 1e-14;
    if (agree && std::fabs(b - a) < 1.0) {
        s0 = sum;
        return;
    }
    // A non-finite estimate never agrees, and an interval whose midpoint is
    // one of its ends cannot be split: refining either would never end.
    if (!std::isfinite(sum) || m == a || m == b) {
        s0 = sum;
        return;
    }
    calcIntegral(S1, a, m, f);
    calcIntegral(S2, m, b, f);
    s0 = S1 + S2;
}

template <typename F>
double AdaptiveGL::Gauss_Legendre(double a, double b, F f)
{
    // Nodes and weights of the 9-point Gauss-Legendre rule on [-1, 1], in
    // ascending node order.  Derived as the roots of P9 by Newton's method on
    // the three-term recurrence in 60-digit arithmetic, w = 2/((1-t^2) P9'(t)^2),
    // and rounded to 17 significant digits (round-trip precision).
    static constexpr double t[9] = {
        -0.96816023950762609, -0.83603110732663577, -0.61337143270059036, -0.32425342340380892, 0.0,
        0.32425342340380892,  0.61337143270059036,  0.83603110732663577,  0.96816023950762609,
    };
    static constexpr double w[9] = {
        0.081274388361574412, 0.18064816069485740, 0.26061069640293544,
        0.31234707704000286,  0.33023935500125978, 0.31234707704000286,
        0.26061069640293544,  0.18064816069485740, 0.081274388361574412,
    };

    const double h = b - a;
    double sum = 0.0;
    if constexpr (requires { F::two(numeric::Pair{}); }) {
        // The nodes two at a time, each lane computed as the loop below
        // computes it, and summed in the same order: the same bits.
        const double half = 0.5 * h;
        const double middle = 0.5 * (b + a);
        const numeric::Pair halves = {half, half};
        const numeric::Pair middles = {middle, middle};
        for (int i = 0; i < 8; i += 2) {
            const numeric::Pair fx = F::two(halves * numeric::Pair{t[i], t[i + 1]} + middles);
            sum = sum + w[i] * fx[0];
            sum = sum + w[i + 1] * fx[1];
        }
        sum = sum + w[8] * f(half * t[8] + middle);
        return 0.5 * h * sum;
    }
    // Unrolled: beside the integrand's own cost, the loop's bookkeeping is a
    // measurable share of what one evaluation costs.
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i) {
        const double x = 0.5 * h * t[i] + 0.5 * (b + a);
        sum = sum + w[i] * f(x);
    }
    return 0.5 * h * sum;
}

}  // namespace myLib
