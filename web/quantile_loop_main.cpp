// The costliest rank's quantile repeated natively, for comparison with the
// same loop in the web page: prints the nanoseconds per call (an integer).
//
//   truescore_quantile_loop [REPETITIONS]   (default 2000)

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "web/bindings.hpp"

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (repetitions < 1) {
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const double sum = web::quantile_loop(repetitions);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // The sum keeps the loop; it is never near zero.
    if (sum == 0) {
        return 1;
    }
    std::cout << std::to_string(ns / repetitions) << '\n';
    return 0;
}
