#include "estimate/estimate.hpp"

#include <cmath>

#include "numeric/calc_z.hpp"

namespace estimate {

double sqr(double v)
{
    return v * v;
}

std::optional<Refusal> check_reliability(double r)
{
    if (!(r >= 0 && r <= 1)) {
        return Refusal::reliability;
    }
    return std::nullopt;
}

std::optional<Refusal> check_examinees(std::int32_t N)
{
    if (N < 1) {
        return Refusal::examinees;
    }
    return std::nullopt;
}

double percentile(double k, std::int32_t N)
{
    return (k - 0.5) / static_cast<double>(N);
}

double rank_quantile(double k, std::int32_t N)
{
    return Calcz::calc_z_normal(percentile(k, N));
}

std::optional<Refusal> check_rank(double k, std::int32_t N)
{
    // 0.5 < k < N + 0.5 keeps the percentile position inside (0, 1).
    if (!(k > 0.5 && k < static_cast<double>(N) + 0.5)) {
        return Refusal::rank;
    }
    // Nearer to 0 or 1 the quantile, and so the printed T score, is not
    // resolved; ranks 1 to N are always inside.
    const double p = percentile(k, N);
    if (p < Calcz::p_resolvable || p > 1.0 - Calcz::p_resolvable) {
        return Refusal::rank_unresolvable;
    }
    return std::nullopt;
}

Spread spread_of(double r)
{
    Spread s{};
    s.SE = std::sqrt(100 * (1 - r));
    // The posterior of a true score with a normal prior (mean 50, standard
    // deviation 10) observed with normal error of standard deviation SE.
    s.S = std::sqrt(sqr(s.SE * 10) / (sqr(s.SE) + sqr(10)));
    s.prior = sqr(s.SE) * 50;
    s.weights = sqr(10) + sqr(s.SE);
    return s;
}

Estimate from_quantile(const Spread& spread, double p, double z)
{
    Estimate e{};
    e.p = p;
    e.z = z;
    e.T = 50 + 10 * z;
    e.SE = spread.SE;
    e.S = spread.S;
    e.M = (sqr(10) * e.T + spread.prior) / spread.weights;
    e.uniform_lower = e.T - 1.96 * e.SE;
    e.uniform_upper = e.T + 1.96 * e.SE;
    e.normal_lower = e.M - 1.96 * e.S;
    e.normal_upper = e.M + 1.96 * e.S;
    return e;
}

Estimate from_quantile(double r, double p, double z)
{
    return from_quantile(spread_of(r), p, z);
}

std::variant<Estimate, Refusal> estimate(double r, std::int32_t N, double k)
{
    // In the order the answers are asked.
    if (const std::optional<Refusal> refusal = check_reliability(r)) {
        return *refusal;
    }
    if (const std::optional<Refusal> refusal = check_examinees(N)) {
        return *refusal;
    }
    if (const std::optional<Refusal> refusal = check_rank(k, N)) {
        return *refusal;
    }
    const double p = percentile(k, N);
    return from_quantile(r, p, Calcz::calc_z_normal(p));
}

}  // namespace estimate
