#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "estimate/answers.hpp"
#include "estimate/estimate.hpp"

namespace {

using estimate::Refusal;

// The figures of the exact quantile of p = (k - 0.5) / N, in 50-digit
// arithmetic: the output of tests/reference/quantile_reference.py ("exact
// figures"), to 17 digits.  There T = 50 + 10 z, SE = 10 sqrt(1 - r), the
// uniform interval is T -+ 1.96 SE, and the normal prior N(50, 10^2) gives
// M = (T + 50 (1 - r)) / (2 - r) and S = 10 sqrt((1 - r) / (2 - r)).  The
// quantile's own error bounds the tolerance: below 2e-11 in T for |z| < 3,
// below 3e-6 from p_resolvable on (numeric/calc_z.hpp).
struct FiguresCase {
    double r;
    std::int32_t N;
    double k;
    double z;
    double T, uniform_lower, uniform_upper;
    double M, normal_lower, normal_upper;
    double tolerance;
};

TEST(Estimate, FiguresAgainstFiftyDigitArithmetic)
{
    const FiguresCase cases[] = {
        // The worked example, its mirror rank and two ranks between.
        {0.9, 40, 1, -2.2414027276049454, 27.585972723950546, 21.387908510020524, 33.784036937880569,
         29.623611567227769, 23.713989213503603, 35.533233920951936, 1e-10},
        {0.9, 40, 40, 2.2414027276049467, 72.414027276049467, 66.215963062119445, 78.61209148997949,
         70.376388432772244, 64.466766079048077, 76.28601078649641, 1e-10},
        {0.8, 40, 7.5, -0.93458929107348018, 40.654107089265198, 31.888720617466024, 49.419493561064373,
         42.211755907720998, 34.210089414629284, 50.213422400812713, 1e-10},
        {0.8, 40, 20, -0.031337982021426614, 49.686620179785734, 40.921233707986559, 58.452006651584909,
         49.738850149821445, 41.73718365672973, 57.740516642913159, 1e-10},
        // The middle rank: z = 0 exactly.
        {0.5, 200, 100.5, 0.0, 50.0, 36.140707088743669, 63.859292911256331, 50.0, 38.683934723883335,
         61.316065276116665, 1e-12},
        // r = 0 and r = 1, the ends of the reliability.
        {0, 40, 1, -2.2414027276049454, 27.585972723950546, 7.9859727239505465, 47.185972723950546,
         38.792986361975273, 24.933693450718942, 52.652279273231605, 1e-10},
        {1, 40, 1, -2.2414027276049454, 27.585972723950546, 27.585972723950546, 27.585972723950546,
         27.585972723950546, 27.585972723950546, 27.585972723950546, 1e-10},
        // Newton's fallback, and the smallest p of a whole rank.
        {0.7, 100000000, 1, -5.7307288682362896, -7.3072886823628965, -18.042650809464153, 3.4280734447383602,
         5.917470244336235, -3.498065199402889, 15.333005688075359, 3e-6},
        {0.9, 2147483647, 1, -6.2302601379160944, -12.302601379160944, -18.500665593090966,
         -6.1045371652309207, -6.6387285265099498, -12.548350880234116, -0.7291061727857834, 3e-6},
    };
    for (const FiguresCase& c : cases) {
        const auto got = estimate::estimate(c.r, c.N, c.k);
        ASSERT_TRUE(std::holds_alternative<estimate::Estimate>(got)) << c.k << " of " << c.N;
        const estimate::Estimate& e = std::get<estimate::Estimate>(got);
        SCOPED_TRACE(testing::Message() << "r = " << c.r << ", k = " << c.k << " of " << c.N);
        EXPECT_NEAR(e.z, c.z, c.tolerance / 10);
        EXPECT_NEAR(e.T, c.T, c.tolerance);
        EXPECT_NEAR(e.uniform_lower, c.uniform_lower, c.tolerance);
        EXPECT_NEAR(e.uniform_upper, c.uniform_upper, c.tolerance);
        EXPECT_NEAR(e.M, c.M, c.tolerance);
        EXPECT_NEAR(e.normal_lower, c.normal_lower, c.tolerance);
        EXPECT_NEAR(e.normal_upper, c.normal_upper, c.tolerance);
    }
    // The worked example's percentile, SE and S: p = 0.5 / 40,
    // SE = sqrt(10), S = 10 SE / sqrt(110).
    const auto worked = std::get<estimate::Estimate>(estimate::estimate(0.9, 40, 1));
    EXPECT_EQ(worked.p, 0.0125);
    EXPECT_NEAR(worked.SE, 3.1622776601683793, 1e-15);
    EXPECT_NEAR(worked.S, 3.0151134457776362, 1e-14);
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

// The answers as typed: the value, or the first check refused, which the
// dialogue words for the user (a text that is no number refused as one,
// before any range is looked at).
TEST(Answers, ReadThenCheckedInTheUsersFormat)
{
    const numbers::NumberFormat dot;
    const numbers::NumberFormat german{",", ".", "\3\3"};
    struct DecimalCase {
        const numbers::NumberFormat* fmt;
        const char* text;
        estimate::Reading<double> reading;
    };
    const DecimalCase rs[] = {
        {&dot, "0.9", 0.9},
        {&dot, "-0", -0.0},
        {&german, "0,9", 0.9},
        {&dot, "", Refusal::not_a_number},
        {&dot, "0.9o", Refusal::not_a_number},
        {&german, "0.9", Refusal::not_a_number},  // not a German number
        {&dot, "1.5", Refusal::reliability},
        {&dot, "-1e-9", Refusal::reliability},
        {&dot, "1e999", Refusal::not_a_number},  // beyond a double
    };
    for (const DecimalCase& c : rs) {
        EXPECT_EQ(estimate::read_r(c.text, *c.fmt), c.reading) << "'" << c.text << "'";
    }

    struct WholeCase {
        const char* text;
        estimate::Reading<std::int32_t> reading;
    };
    const WholeCase ns[] = {
        {"40", 40},
        {"２１４７４８３６４７", 2147483647},
        {"0", Refusal::examinees},
        {"-3", Refusal::examinees},
        {"2147483648", Refusal::not_a_number},
        {"4e1", Refusal::not_a_number},
        {"40.0", Refusal::not_a_number},
    };
    for (const WholeCase& c : ns) {
        EXPECT_EQ(estimate::read_n(c.text), c.reading) << "'" << c.text << "'";
    }

    // k among N = 40: p = (k - 0.5) / 40 must be 2e-10 (Calcz::p_resolvable)
    // from 0 and 1.
    const DecimalCase ks[] = {
        {&dot, "1", 1.0},
        {&dot, "40", 40.0},
        {&german, "20,5", 20.5},
        {&dot, "0.50000001", 0.50000001},
        {&dot, "x", Refusal::not_a_number},
        {&dot, "0.5", Refusal::rank},
        {&dot, "40.5", Refusal::rank},
        {&dot, "-1", Refusal::rank},
        {&dot, "0.500000001", Refusal::rank_unresolvable},
        {&dot, "40.499999999", Refusal::rank_unresolvable},
    };
    for (const DecimalCase& c : ks) {
        EXPECT_EQ(estimate::read_k(c.text, 40, *c.fmt), c.reading) << "'" << c.text << "'";
    }
}

// --reliability and the page's field: a script's "0.9" in any locale, or
// the user's own form; nothing outside [0, 1].
TEST(Answers, ReliabilityInEitherForm)
{
    const numbers::NumberFormat german{",", ".", "\3\3"};
    EXPECT_EQ(estimate::read_r_either("0.9", german), 0.9);
    EXPECT_EQ(estimate::read_r_either("0,9", german), 0.9);
    EXPECT_EQ(estimate::read_r_either("1", german), 1.0);
    EXPECT_EQ(estimate::read_r_either("1,5", german), std::nullopt);
    EXPECT_EQ(estimate::read_r_either("1.5", german), std::nullopt);
    EXPECT_EQ(estimate::read_r_either("0,9", numbers::NumberFormat{}), std::nullopt);
    EXPECT_EQ(estimate::read_r_either("x", german), std::nullopt);
}

}  // namespace
