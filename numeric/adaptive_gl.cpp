/*
 * Integrates a function known only at run time, one node at a time, refining from estimate zero.
 */
#include "numeric/adaptive_gl.hpp"

namespace myLib {

double AdaptiveGL::integral(double a, double b, double (*func)(double))
{
    integrand = func;
    return integrate(a, b,
                     [func](double from, double to) { return refine_one_at_a_time(0.0, from, to, func); });
}

}  // namespace myLib
