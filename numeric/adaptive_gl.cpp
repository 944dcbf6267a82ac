#include "adaptive_gl.hpp"

namespace myLib {

double AdaptiveGL::integral(double a, double b, double (*func)(double))
{
    integrand = func;
    return integrate(a, b, func);
}

}  // namespace myLib
