#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

#include "numeric/lanes.hpp"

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
// interval never finishes in practice.  The pieces are refined depth
// first, the left half before the right, with up to 64 levels pending in
// the call's own frame (2.5 KiB); a piece 64 levels down has its halves
// refined by a call each, one frame deeper for each further 64 levels (an
// interval refined down to where it can no longer be halved).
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
        return integrate(a, b, [](double from, double to) {
            return refine_one_at_a_time(0.0, from, to, [](double x) { return func(x); });
        });
    }

    // The same integral of Kernel::one, bit for bit, with the nodes of both
    // halves of a piece evaluated side by side in up to `lanes` lanes
    // (numeric::Lanes; 8, 4 or 2, reduced to the widest this processor runs,
    // numeric::widest_lanes(); by default numeric::default_lanes()).  Stores
    // Kernel::one in integrand.
    //
    // Assumes: Kernel has static double one(double x), two doubles
    // lanes_from and lanes_to, and, for any numeric::Lanes<n>::Values v,
    // static void in_lanes(Values& v) that sets each v[i] to exactly
    // one(v[i]), bit for bit, where every v[i] is in [lanes_from, lanes_to].
    // A piece that reaches outside that range is evaluated one node at a
    // time.  (in_lanes is inlined into the code for the wider registers
    // where it is always_inline and passes no vector by value: else it is
    // called, correct but slower.)
    template <typename Kernel>
    double integral_in_lanes(double a, double b, int lanes = numeric::default_lanes())
    {
        integrand = &Kernel::one;
        return integrate(a, b, [lanes](double from, double to) {
#if TRUESCORE_WIDE_LANES
            const int widest = numeric::widest_lanes();
            if (lanes >= 8 && widest >= 8) {
                return refine_in<8, Kernel>(0.0, from, to);
            }
            if (lanes >= 4 && widest >= 4) {
                return refine_in<4, Kernel>(0.0, from, to);
            }
#else
            static_cast<void>(lanes);
#endif
            return refine_in<2, Kernel>(0.0, from, to);
        });
    }

    // The integrand of the current integration; set by integral().
    double (*integrand)(double) = nullptr;

private:
    // The 9-point rule on [-1, 1], in ascending node order: the roots of P9
    // by Newton's method on the three-term recurrence in 60-digit
    // arithmetic, w = 2/((1-t^2) P9'(t)^2), rounded to 17 significant digits
    // (round-trip precision).
    static constexpr double nodes[9] = {
        -0.96816023950762609, -0.83603110732663577, -0.61337143270059036, -0.32425342340380892, 0.0,
        0.32425342340380892,  0.61337143270059036,  0.83603110732663577,  0.96816023950762609,
    };
    static constexpr double weights[9] = {
        0.081274388361574412, 0.18064816069485740, 0.26061069640293544,
        0.31234707704000286,  0.33023935500125978, 0.31234707704000286,
        0.26061069640293544,  0.18064816069485740, 0.081274388361574412,
    };

    // Not-a-number for a non-finite limit, without evaluating anything;
    // else refine(a, b), the refinement of [a, b] from the estimate 0.
    template <typename Refine>
    static double integrate(double a, double b, Refine refine)
    {
        if (!std::isfinite(a) || !std::isfinite(b)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return refine(a, b);
    }

    // The 9-point estimate over [a, b], one node at a time.
    template <typename F>
    static double Gauss_Legendre(double a, double b, F f);

    // The 9-point estimates over [a, m] and [m, b], bit for bit as
    // Gauss_Legendre gives them, with the nodes side by side: each half's
    // eight outer nodes in 8 / lanes vectors, the two centres in a pair;
    // one at a time where [a, b] reaches outside Kernel's lanes.
    template <int lanes, typename Kernel>
    [[gnu::always_inline]] static inline void halves_in_lanes(double a, double m, double b, double& S1,
                                                              double& S2);

    // Refines s0, the caller's estimate over [a, b], to the accepted value:
    // the estimates of both halves from step.halves(a, m, b, S1, S2); where
    // they do not yet agree with s0, each half refined the same way (the left
    // one first) and the two added.  step.deeper(s0, a, b) refines a piece
    // past the pending levels this frame holds.
    template <typename Step>
    [[gnu::always_inline]] static inline double refine(double s0, double a, double b, const Step& step);

    template <typename F>
    static double refine_one_at_a_time(double s0, double a, double b, F f);
    template <typename Kernel>
    static double refine_in_2(double s0, double a, double b);
#if TRUESCORE_WIDE_LANES
    // Compiled for AVX-512F and AVX2: called only where the processor has them.
    template <typename Kernel>
    [[gnu::target("avx512f")]] static double refine_in_8(double s0, double a, double b);
    template <typename Kernel>
    [[gnu::target("avx2")]] static double refine_in_4(double s0, double a, double b);
#endif
    // refine_in_8, refine_in_4 or refine_in_2 by their lanes.
    template <int lanes, typename Kernel>
    static double refine_in(double s0, double a, double b)
    {
#if TRUESCORE_WIDE_LANES
        if constexpr (lanes == 8) {
            return refine_in_8<Kernel>(s0, a, b);
        } else if constexpr (lanes == 4) {
            return refine_in_4<Kernel>(s0, a, b);
        }
#endif
        return refine_in_2<Kernel>(s0, a, b);
    }

    template <typename F>
    struct OneAtATime {
        F f;
        [[gnu::always_inline]] void halves(double a, double m, double b, double& S1, double& S2) const
        {
            S1 = Gauss_Legendre(a, m, f);
            S2 = Gauss_Legendre(m, b, f);
        }
        double deeper(double s0, double a, double b) const { return refine_one_at_a_time(s0, a, b, f); }
    };

    template <int lanes, typename Kernel>
    struct InLanes {
        [[gnu::always_inline]] void halves(double a, double m, double b, double& S1, double& S2) const
        {
            halves_in_lanes<lanes, Kernel>(a, m, b, S1, S2);
        }
        double deeper(double s0, double a, double b) const { return refine_in<lanes, Kernel>(s0, a, b); }
    };
};

template <typename Step>
double AdaptiveGL::refine(double s0, double a, double b, const Step& step)
{
    // A piece whose left half is being refined: its midpoint, its right
    // end, the estimate over its right half and, once the left half is
    // done, the left half's value.
    struct Pending {
        double m;
        double b;
        double right_estimate;
        double left;
        bool left_done;
    };
    constexpr int depth = 64;
    Pending pending[depth];
    int top = 0;
    for (;;) {
        const double m = 0.5 * (a + b);
        double S1 = 0.0;
        double S2 = 0.0;
        step.halves(a, m, b, S1, S2);
        double value = S1 + S2;
        const bool agree =
            std::fabs(s0 - S1 - S2) < 1e-14 * std::fabs(value) || std::fabs(s0) + std::fabs(value) < 1e-14;
        // A non-finite estimate never agrees, and an interval whose midpoint
        // is one of its ends cannot be split: refining either would never
        // end, so both are accepted as they stand.
        const bool accepted = (agree && std::fabs(b - a) < 1.0) || !std::isfinite(value) || m == a || m == b;
        if (!accepted && top < depth) {
            pending[top] = {m, b, S2, 0.0, false};
            ++top;
            s0 = S1;
            b = m;
            continue;
        }
        if (!accepted) {
            const double left = step.deeper(S1, a, m);
            value = left + step.deeper(S2, m, b);
        }
        // value is the last piece's: it completes the left half of the
        // innermost pending piece, whose right half comes next, or its right
        // half, which completes that piece.
        for (;;) {
            if (top == 0) {
                return value;
            }
            Pending& piece = pending[top - 1];
            if (!piece.left_done) {
                piece.left_done = true;
                piece.left = value;
                s0 = piece.right_estimate;
                a = piece.m;
                b = piece.b;
                break;
            }
            value = piece.left + value;
            --top;
        }
    }
}

template <typename F>
double AdaptiveGL::refine_one_at_a_time(double s0, double a, double b, F f)
{
    return refine(s0, a, b, OneAtATime<F>{f});
}

template <typename Kernel>
double AdaptiveGL::refine_in_2(double s0, double a, double b)
{
    return refine(s0, a, b, InLanes<2, Kernel>{});
}

#if TRUESCORE_WIDE_LANES
template <typename Kernel>
double AdaptiveGL::refine_in_8(double s0, double a, double b)
{
    return refine(s0, a, b, InLanes<8, Kernel>{});
}

template <typename Kernel>
double AdaptiveGL::refine_in_4(double s0, double a, double b)
{
    return refine(s0, a, b, InLanes<4, Kernel>{});
}
#endif

template <typename F>
double AdaptiveGL::Gauss_Legendre(double a, double b, F f)
{
    const double h = b - a;
    double sum = 0.0;
    // Unrolled: beside the integrand's own cost, the loop's bookkeeping is a
    // measurable share of what one evaluation costs.
    TRUESCORE_UNROLL(9)
    for (int i = 0; i < 9; ++i) {
        const double x = 0.5 * h * nodes[i] + 0.5 * (b + a);
        sum = sum + weights[i] * f(x);
    }
    return 0.5 * h * sum;
}

template <int lanes, typename Kernel>
void AdaptiveGL::halves_in_lanes(double a, double m, double b, double& S1, double& S2)
{
    const bool inside =
        a >= Kernel::lanes_from && a <= Kernel::lanes_to && b >= Kernel::lanes_from && b <= Kernel::lanes_to;
    if (!inside) {
        S1 = Gauss_Legendre(a, m, &Kernel::one);
        S2 = Gauss_Legendre(m, b, &Kernel::one);
        return;
    }
    using Values = typename numeric::Lanes<lanes>::Values;
    constexpr int per_half = 8 / lanes;
    // The outer nodes' places in nodes: all but the centre, nodes[4].
    constexpr auto outer = [](int i) { return i < 4 ? i : i + 1; };
    // Each node as Gauss_Legendre computes it: 0.5 * h * t + 0.5 * (b + a).
    const double half1 = 0.5 * (m - a);
    const double middle1 = 0.5 * (m + a);
    const double half2 = 0.5 * (b - m);
    const double middle2 = 0.5 * (b + m);
    Values left[static_cast<std::size_t>(per_half)];
    Values right[static_cast<std::size_t>(per_half)];
    TRUESCORE_UNROLL(4)
    for (int v = 0; v < per_half; ++v) {
        Values t;
        TRUESCORE_UNROLL(8)
        for (int lane = 0; lane < lanes; ++lane) {
            t[lane] = nodes[outer(v * lanes + lane)];
        }
        left[v] = (Values{} + half1) * t + middle1;
        right[v] = (Values{} + half2) * t + middle2;
        Kernel::in_lanes(left[v]);
        Kernel::in_lanes(right[v]);
    }
    numeric::Pair centres = {half1 * nodes[4] + middle1, half2 * nodes[4] + middle2};
    Kernel::in_lanes(centres);

    // Summed in node order, as Gauss_Legendre sums.
    double sum1 = 0.0;
    double sum2 = 0.0;
    TRUESCORE_UNROLL(8)
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            sum1 = sum1 + weights[4] * centres[0];
            sum2 = sum2 + weights[4] * centres[1];
        }
        sum1 = sum1 + weights[outer(i)] * left[i / lanes][i % lanes];
        sum2 = sum2 + weights[outer(i)] * right[i / lanes][i % lanes];
    }
    S1 = half1 * sum1;
    S2 = half2 * sum2;
}

}  // namespace myLib
