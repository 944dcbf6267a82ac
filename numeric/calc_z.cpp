#include "numeric/calc_z.hpp"

#include <cmath>

#include "numeric/exponential.hpp"

#include "numeric/cum_normal.hpp"

namespace Calcz {

double dcalc_p_normal(double z)
{
    return numeric::exponential(-0.5 * z * z) / std::sqrt(6.283185307179586);
}

double calc_p_normal(double z)
{
    return calcnormal::Cum_Normal(z);
}

double calc_z_normal(double p)
{
    if (p <= 0.0 || p >= 1.0) {
        throw std::domain_error("calc_z_normal: p must lie strictly between 0 and 1");
    }
    double x = 0.0;
    Newton(x, p, calc_p_normal, dcalc_p_normal, 1e-12);
    return x;
}

void Newton(double& x, double c, double (*f)(double), double (*df)(double), double acc)
{
    for (int count = 1; count <= 20; ++count) {
        const double x0 = x;
        x = x0 + (c - f(x0)) / df(x0);
        // Written as a negated >= so that a not-a-number step also stops.
        if (!(std::fabs(x - x0) >= acc * (std::fabs(x) + std::fabs(x0)))) {
            return;
        }
        if (std::fabs(x) + std::fabs(x0) < 1e-14) {
            return;
        }
    }

    // Newton has not settled: bracket the last iterate by unit steps.  The
    // step limit keeps a function that never crosses c from looping forever.
    constexpr int max_steps = 1024;
    double lo = x;
    int down = 0;
    do {
        lo = lo - 1.0;
    } while (f(lo) >= c && ++down < max_steps);
    double hi = x;
    int up = 0;
    do {
        hi = hi + 1.0;
    } while (f(hi) <= c && ++up < max_steps);
    if (down == max_steps || up == max_steps) {
        throw std::domain_error("Newton: f does not cross c within 1024 unit steps of x");
    }
    Bisection(f, 1.0, c, lo, hi, x, acc);
}

BracketError::BracketError() : std::domain_error("上限と下限の組み合わせが不適切です。") {}

void Bisection(double (*f)(double), double s, double c, double L_b, double U_b, double& Root, double acc)
{
    if ((f(L_b) - c) * (f(U_b) - c) > 0) {
        throw BracketError();
    }
    for (;;) {
        const double m = 0.5 * (L_b + U_b);
        // Bounds that are neighbouring doubles have one of them as midpoint:
        // halving no longer narrows the bracket, whatever acc asks for.
        if (m == L_b || m == U_b) {
            break;
        }
        if (s * (f(m) - c) > 0) {
            U_b = m;
        } else {
            L_b = m;
        }
        if (!(std::fabs(U_b - L_b) >= acc * std::fabs(U_b))) {
            break;
        }
        if (std::fabs(U_b) + std::fabs(L_b) < 1e-14) {
            break;
        }
    }
    Root = 0.5 * (L_b + U_b);
}

}  // namespace Calcz
