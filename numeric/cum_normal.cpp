#include "cum_normal.hpp"

#include <cmath>

#include "adaptive_gl.hpp"

namespace calcnormal {

double knormal(double z)
{
    return std::exp(-0.5 * z * z);
}

double Cum_Normal(double z)
{
    if (z == 0.0) {
        return 0.5;
    }
    myLib::AdaptiveGL gl;
    if (z > 0.0) {
        return 0.5 + gl.integral(0.0, z, knormal) / std::sqrt(6.283185307179586);
    }
    return 0.5 - gl.integral(z, 0.0, knormal) / std::sqrt(6.283185307179586);
}

}  // namespace calcnormal
