/*
 * Evaluates the normal kernel and integrates it in lanes for Phi.
 */
#include "numeric/cum_normal.hpp"

#include <cmath>

#include "numeric/exponential.hpp"

namespace calcnormal {

double knormal(double z)
{
    // Keep this product's order the same as in KnormalKernel::in_lanes, or their bits may differ.
    return numeric::exponential(-0.5 * z * z);
}

double Cum_Normal(double z)
{
    return cum_normal_by(z, [](myLib::AdaptiveGL& gl, double a, double b) {
        return gl.integral_in_lanes<KnormalKernel>(a, b);
    });
}

}  // namespace calcnormal
