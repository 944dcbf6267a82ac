/*
 * Repeats one fixed quantile and sums it; zero or fewer repetitions give 0.
 */
#include "web/bindings.hpp"

#include "numeric/calc_z.hpp"

namespace web {

double quantile_loop(int repetitions)
{
    double sum = 0;
    for (int i = 0; i < repetitions; ++i) {
        sum += Calcz::calc_z_normal(0.5 / 2147483647.0);
    }
    return sum;
}

}  // namespace web
