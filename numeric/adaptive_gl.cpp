#include "adaptive_gl.hpp"

namespace myLib {

double AdaptiveGL::integral(double a, double b, double (*func)(double))
{
    integrand = func;
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return refine_one_at_a_time(0.0, a, b, func);
}

}  // namespace myLib
