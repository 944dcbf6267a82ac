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
        return 0.5 + gl.integral<knormal>(0.0, z) / std::sqrt(6.283185307179586);
    }
    return 0.5 - gl.integral<knormal>(z, 0.0) / std::sqrt(6.283185307179586);
}

}  // namespace calcnormal
