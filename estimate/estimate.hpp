#pragma once

// One examinee's true-score estimate from the test's reliability r, the
// number of examinees N and the examinee's rank k (1 = lowest): the rank's
// normalized T score (mean 50, standard deviation 10) and a 95% interval
// under a uniform and under a normal distribution of true scores.  Pure
// functions: the dialogue, the class program and the web page ask the same
// ones, so they accept and refuse alike and print the same figures.

#include <cstdint>
#include <optional>
#include <variant>

namespace estimate {

// v * v.
double sqr(double v);

// Why an answer is refused: the check it failed.
enum class Refusal {
    not_a_number,       // its text is no number in the user's format (for N, no 32-bit integer)
    reliability,        // r is not a number in [0, 1]
    examinees,          // N is below 1
    rank,               // k is not a number strictly between 0.5 and N + 0.5
    rank_unresolvable,  // k lies so near 0.5 or N + 0.5 that the T score is not resolved
};

// r in [0, 1]: outside it the error of measurement is not a number (r > 1)
// or wider than the scale itself (r < 0).  Refuses not-a-number.
std::optional<Refusal> check_reliability(double r);

// N of at least 1.
std::optional<Refusal> check_examinees(std::int32_t N);

// 0.5 < k < N + 0.5, and p = (k - 0.5) / N at least Calcz::p_resolvable from
// 0 and 1.  Every whole rank 1 to N passes for every N up to 2147483647.
// Assumes N passed check_examinees.
std::optional<Refusal> check_rank(double k, std::int32_t N);

// The figures for one examinee.
struct Estimate {
    double p;                             // percentile position (k - 0.5) / N
    double z;                             // standard normal deviate with Phi(z) = p
    double T;                             // normalized T score, 50 + 10 z
    double SE;                            // standard error of measurement, 10 sqrt(1 - r)
    double M;                             // mean of the true score under the normal prior
    double S;                             // its standard deviation
    double uniform_lower, uniform_upper;  // T -+ 1.96 SE
    double normal_lower, normal_upper;    // M -+ 1.96 S
};

// The percentile position of rank k among N.
double percentile(double k, std::int32_t N);

// The quantile z of percentile(k, N), Phi(z) = p, as estimate computes it
// (Calcz::calc_z_normal).  Assumes k passed check_rank.
double rank_quantile(double k, std::int32_t N);

// The figures from r and the quantile z of p, as the program prints them.
// The prior of the normal case has mean 50 and standard deviation 10.
// Assumes r passed check_reliability.
Estimate from_quantile(double r, double p, double z);

// What the figures of every examinee share, from r alone: SE and S, and the
// prior's part of M and the sum of the weights that divides it, computed as
// from_quantile computes them.
struct Spread {
    double SE;
    double S;
    double prior;    // sqr(SE) * 50
    double weights;  // sqr(10) + sqr(SE)
};
Spread spread_of(double r);

// from_quantile(r, p, z), the same bits, with spread_of(r) computed once for
// a class.
Estimate from_quantile(const Spread& spread, double p, double z);

// The whole estimation: the checks, the quantile (Calcz::calc_z_normal) and
// the figures, or the first refusal.
std::variant<Estimate, Refusal> estimate(double r, std::int32_t N, double k);

}  // namespace estimate
