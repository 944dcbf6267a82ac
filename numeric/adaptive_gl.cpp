#include "adaptive_gl.hpp"

#include <cmath>

namespace myLib {

double AdaptiveGL::integral(double a, double b, double (*func)(double))
{
    integrand = func;
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::nan("");
    }
    double s = 0.0;
    calcIntegral(s, a, b);
    return s;
}

void AdaptiveGL::calcIntegral(double& s0, double a, double b)
{
    const double m = 0.5 * (a + b);
    double S1 = Gauss_Legendre(a, m);
    double S2 = Gauss_Legendre(m, b);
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
    calcIntegral(S1, a, m);
    calcIntegral(S2, m, b);
    s0 = S1 + S2;
}

double AdaptiveGL::Gauss_Legendre(double a, double b) const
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
    for (int i = 0; i < 9; ++i) {
        const double x = 0.5 * h * t[i] + 0.5 * (b + a);
        sum = sum + w[i] * integrand(x);
    }
    return 0.5 * h * sum;
}

}  // namespace myLib
