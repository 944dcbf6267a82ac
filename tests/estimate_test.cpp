#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc_z.hpp"
#include "estimate.hpp"

namespace {

using estimate::Refusal;

TEST(Estimate, WorkedExampleAgainstIndependentFigures)
{
    // r = 0.9, N = 40, k = 1: p = 0.0125, z = -2.2414027276049454 (the normal
    // quantile in 30-digit arithmetic), SE = sqrt(10), S = 10 SE / sqrt(110),
    // M = (100 T + 500) / 110.
    const auto got = estimate::estimate(0.9, 40, 1);
    ASSERT_TRUE(std::holds_alternative<estimate::Estimate>(got));
    const estimate::Estimate& e = std::get<estimate::Estimate>(got);
    const double z = -2.2414027276049454;
    const double T = 50 + 10 * z;
    EXPECT_EQ(e.p, 0.0125);
    EXPECT_NEAR(e.z, z, 1e-12);
    EXPECT_NEAR(e.SE, std::sqrt(10.0), 1e-15);
    EXPECT_NEAR(e.S, 10 * std::sqrt(10.0) / std::sqrt(110.0), 1e-14);
    EXPECT_NEAR(e.M, (100 * T + 500) / 110, 1e-11);
    EXPECT_NEAR(e.uniform_lower, T - 1.96 * std::sqrt(10.0), 1e-11);
    EXPECT_NEAR(e.normal_upper, e.M + 1.96 * e.S, 1e-13);
}

TEST(Estimate, ChecksRefuseWhatHasNoMeaning)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double r : {-1e-9, 1.0000000001, nan, -3.0, 1.5}) {
        EXPECT_EQ(estimate::check_reliability(r), Refusal::reliability) << r;
    }
    for (const double r : {0.0, -0.0, 0.5, 1.0}) {
        EXPECT_EQ(estimate::check_reliability(r), std::nullopt) << r;
    }
    EXPECT_EQ(estimate::check_examinees(0), Refusal::examinees);
    EXPECT_EQ(estimate::check_examinees(-5), Refusal::examinees);
    EXPECT_EQ(estimate::check_examinees(1), std::nullopt);

    struct RankCase {
        double k;
        std::int32_t N;
        std::optional<Refusal> refusal;
    };
    const RankCase ranks[] = {
        {1, 1, std::nullopt},
        {1, 2147483647, std::nullopt},
        {2147483647, 2147483647, std::nullopt},
        {0.5, 40, Refusal::rank},
        {40.5, 40, Refusal::rank},
        {nan, 40, Refusal::rank},
        {0.5000000000013262, 1, Refusal::rank_unresolvable},
        {1.4999999999, 1, Refusal::rank_unresolvable},
        {0.5 + 2.1e-10, 1, std::nullopt},
    };
    for (const RankCase& c : ranks) {
        EXPECT_EQ(estimate::check_rank(c.k, c.N), c.refusal) << c.k << " of " << c.N;
    }
    // The whole estimation refuses in the order the answers are asked.
    EXPECT_EQ(std::get<Refusal>(estimate::estimate(2, 0, 0)), Refusal::reliability);
    EXPECT_EQ(std::get<Refusal>(estimate::estimate(0.9, 0, 0)), Refusal::examinees);
    EXPECT_EQ(std::get<Refusal>(estimate::estimate(0.9, 40, 0)), Refusal::rank);
}

TEST(Estimate, FromQuantileIsTheWholeEstimationBitForBit)
{
    // The class program computes each distinct rank's quantile once and
    // derives the figures from it: they must be the dialogue's exactly.
    for (const double k : {1.0, 7.5, 20.0, 40.0}) {
        const auto whole = std::get<estimate::Estimate>(estimate::estimate(0.8, 40, k));
        const double p = estimate::percentile(k, 40);
        const estimate::Estimate parts = estimate::from_quantile(0.8, p, Calcz::calc_z_normal(p));
        EXPECT_EQ(whole.T, parts.T);
        EXPECT_EQ(whole.M, parts.M);
        EXPECT_EQ(whole.normal_lower, parts.normal_lower);
        EXPECT_EQ(whole.uniform_upper, parts.uniform_upper);
    }
}

}  // namespace
