#include "cum_normal.hpp"

#include <cmath>

#include "exponential.hpp"

namespace calcnormal {

double knormal(double z)
{
    return numeric::exponential(-0.5 * z * z);
}

double Cum_Normal(double z)
{
    return cum_normal_with<knormal, knormal_pair>(z);
}

}  // namespace calcnormal
