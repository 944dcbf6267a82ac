#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "estimate/reliability.hpp"

namespace {

using Cells = std::vector<std::optional<double>>;
constexpr std::nullopt_t none = std::nullopt;

// The matrices of tests/reference/reliability_reference.py, row-major.
const Cells binary{
    1, 1, 1, 1, 1, 1,  //
    1, 1, 1, 1, 1, 0,  //
    1, 1, 1, 1, 0, 1,  //
    1, 1, 1, 0, 1, 0,  //
    1, 1, 0, 1, 0, 0,  //
    1, 0, 1, 0, 0, 0,  //
    1, 1, 0, 0, 0, 0,  //
    0, 1, 0, 0, 1, 0,  //
    1, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0,  //
};
const Cells likert{
    4, 5, 4, 5,  //
    3, 4, 3, 3,  //
    5, 5, 4, 4,  //
    2, 3, 2, 3,  //
    4, 4, 5, 4,  //
    1, 2, 2, 1,  //
    3, 3, 4, 2,  //
    5, 4, 5, 5,  //
};
const Cells with_missing{
    2, 3,    3, 2, 4,  //
    4, 4,    5, 3, 4,  //
    1, 2,    1, 2, 2,  //
    3, none, 3, 4, 3,  //
    5, 4,    4, 5, 5,  //
    3, 3,    2, 3, 2,  //
    4, 5,    5, 4, 3,  //
};

Cells shifted(Cells cells, double offset)
{
    for (std::optional<double>& x : cells) {
        if (x.has_value()) {
            *x += offset;
        }
    }
    return cells;
}

struct AlphaCase {
    std::string name;
    Cells cells;
    std::size_t items;
    std::size_t examinees;
    bool dichotomous;
    estimate::AlphaEstimate expected;  // from the reference script
};

void expect_estimate(const estimate::Reliability& r, const estimate::AlphaEstimate& expected)
{
    ASSERT_EQ(r.status, estimate::AlphaStatus::defined);
    ASSERT_TRUE(r.estimate.has_value());
    EXPECT_NEAR(r.estimate->alpha, expected.alpha, 1e-13);
    EXPECT_NEAR(r.estimate->lower, expected.lower, 1e-13);
    EXPECT_NEAR(r.estimate->upper, expected.upper, 1e-13);
}

class ReliabilityReference : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(ReliabilityReference, MatchesNumPyAndSciPy)
{
    const AlphaCase& c = GetParam();
    const estimate::Reliability r = estimate::cronbach_alpha(c.cells, c.items);
    EXPECT_EQ(r.items, c.items);
    EXPECT_EQ(r.examinees, c.examinees);
    EXPECT_EQ(r.dichotomous, c.dichotomous);
    expect_estimate(r, c.expected);
}

// Alpha and Feldt's bounds from NumPy and SciPy (1.24.2 and 1.10.1):
//   /usr/bin/python3 tests/reference/reliability_reference.py
INSTANTIATE_TEST_SUITE_P(
    Alpha, ReliabilityReference,
    ::testing::Values(
        AlphaCase{
            "Binary", binary, 6, 10, true, {0.75529411764705878, 0.40971932844830006, 0.92982119919378081}},
        AlphaCase{
            "Likert", likert, 4, 8, false, {0.93454846727423357, 0.80569859447734515, 0.98529853794824163}},
        // The examinee with a missing score is left out.
        AlphaCase{"MissingRowLeftOut",
                  with_missing,
                  5,
                  6,
                  false,
                  {0.91893252769385703, 0.73336455631694597, 0.98719020861884843}},
        // Scores far from zero lose nothing: the variances are taken about
        // the means, not as mean square minus squared mean (which here would
        // leave no correct digit).
        AlphaCase{"LikertShiftedBy1e9",
                  shifted(likert, 1e9),
                  4,
                  8,
                  false,
                  {0.93454846727423357, 0.80569859447734515, 0.98529853794824163}},
        // The examinee with a 2 has a missing score and is left out, so the
        // items still count as dichotomous.
        AlphaCase{"BinaryPlusAnIncompleteRow",
                  [] {
                      Cells cells = binary;
                      cells.insert(cells.end(), {2, 1, 1, 1, 1, none});
                      return cells;
                  }(),
                  6,
                  10,
                  true,
                  {0.75529411764705878, 0.40971932844830006, 0.92982119919378081}}),
    [](const ::testing::TestParamInfo<AlphaCase>& param) { return param.param.name; });

// A million examinees (the five-point matrix 125000 times over): the same
// alpha, and F quantiles with 999999 and 2999997 degrees of freedom.
TEST(Reliability, AMillionExaminees)
{
    Cells cells;
    cells.reserve(likert.size() * 125'000);
    for (int t = 0; t < 125'000; ++t) {
        cells.insert(cells.end(), likert.begin(), likert.end());
    }
    const estimate::Reliability r = estimate::cronbach_alpha(cells, 4);
    EXPECT_EQ(r.examinees, 1'000'000u);
    expect_estimate(r, {0.93454846727423357, 0.93433873202783169, 0.93475770196703889});
}

// Cases worked out by hand.  Identical items are perfectly consistent:
// alpha is 1 and so is the whole interval.  (Unclipped, rounding puts alpha
// at 1 + 7e-16 for these scores.)  Items x and -x/2 have variances v and v/4
// and a total of variance v/4: alpha = 2 (1 - 5) = -8, reported as it is.
TEST(Reliability, ClosedForms)
{
    const Cells identical{0.8, 0.8, 0.8, 0.9, 0.9, 0.9, 0.8, 0.8, 0.8, 0.7, 0.7, 0.7};
    estimate::Reliability r = estimate::cronbach_alpha(identical, 3);
    ASSERT_TRUE(r.estimate.has_value());
    EXPECT_EQ(r.estimate->alpha, 1.0);
    EXPECT_EQ(r.estimate->lower, 1.0);
    EXPECT_EQ(r.estimate->upper, 1.0);

    const Cells opposed{1, -0.5, 2, -1, 3, -1.5, 4, -2};
    r = estimate::cronbach_alpha(opposed, 2);
    ASSERT_TRUE(r.estimate.has_value());
    EXPECT_NEAR(r.estimate->alpha, -8.0, 1e-13);
    EXPECT_FALSE(r.dichotomous);
}

struct UndefinedCase {
    std::string name;
    Cells cells;
    std::size_t items;
    estimate::AlphaStatus status;
    std::size_t examinees;
};

class ReliabilityUndefined : public ::testing::TestWithParam<UndefinedCase> {};

TEST_P(ReliabilityUndefined, SaysWhy)
{
    const UndefinedCase& c = GetParam();
    const estimate::Reliability r = estimate::cronbach_alpha(c.cells, c.items);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.items, c.items);
    EXPECT_EQ(r.examinees, c.examinees);
    EXPECT_FALSE(r.estimate.has_value());
}

using enum estimate::AlphaStatus;

INSTANTIATE_TEST_SUITE_P(
    Alpha, ReliabilityUndefined,
    ::testing::Values(UndefinedCase{"NoItems", {}, 0, too_few_items, 0},
                      UndefinedCase{"OneItem", {1, 2, 3}, 1, too_few_items, 3},
                      UndefinedCase{"NoExaminees", {}, 3, too_few_examinees, 0},
                      UndefinedCase{"OneExaminee", {1, 2, 3}, 3, too_few_examinees, 1},
                      UndefinedCase{"OneCompleteExaminee", {1, 2, 3, 4, none, 6}, 3, too_few_examinees, 1},
                      // The items vary but every total is 3.
                      UndefinedCase{"ConstantTotal", {1, 2, 2, 1, 0, 3}, 2, constant_total, 3},
                      UndefinedCase{"AllEqual", {1, 1, 1, 1}, 2, constant_total, 2},
                      // 0.1 + 0.2 is 0.30000000000000004 in doubles: the same total on paper.
                      UndefinedCase{
                          "TotalsEqualOnPaper", {0.1, 0.2, 0.3, 0.0, 0.2, 0.1}, 2, constant_total, 3}),
    [](const ::testing::TestParamInfo<UndefinedCase>& param) { return param.param.name; });

// Alpha, KR-20 and Feldt's interval do not depend on the scores' unit: the
// likert matrix (alpha from the reference script) times 1e-160 or 1e160,
// where the squares of the scores would underflow or overflow.
TEST(Reliability, TheSameAtAnyScale)
{
    const estimate::Reliability plain = estimate::cronbach_alpha(likert, 4);
    ASSERT_TRUE(plain.estimate.has_value());
    for (const double factor : {1e-160, 1e-150, 1e150, 1e160}) {
        Cells scaled = likert;
        for (std::optional<double>& x : scaled) {
            *x *= factor;
        }
        const estimate::Reliability r = estimate::cronbach_alpha(scaled, 4);
        ASSERT_TRUE(r.estimate.has_value()) << factor;
        EXPECT_NEAR(r.estimate->alpha, plain.estimate->alpha, 1e-14) << factor;
        EXPECT_NEAR(r.estimate->lower, plain.estimate->lower, 1e-14) << factor;
        EXPECT_NEAR(r.estimate->upper, plain.estimate->upper, 1e-14) << factor;
    }
}

TEST(Reliability, MalformedInputIsRefused)
{
    EXPECT_THROW(estimate::cronbach_alpha(Cells{1, 2, 3}, 2), std::invalid_argument);
    EXPECT_THROW(estimate::cronbach_alpha(Cells{1, 2}, 0), std::invalid_argument);
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(estimate::cronbach_alpha(Cells{1, 2, bad, 4}, 2), std::invalid_argument);
    }
}

// 2, 4, 4, 4, 5, 5, 7, 9: mean 5, squared deviations summing to 32.
TEST(Reliability, SummaryMeanAndSampleDeviation)
{
    const Cells scores{none, 2, 4, 4, none, 4, 5, 5, 7, 9};
    estimate::ScoreSummary s = estimate::summarize(scores);
    EXPECT_EQ(s.count, 8u);
    EXPECT_EQ(s.mean, 5.0);
    ASSERT_TRUE(s.sd.has_value());
    EXPECT_NEAR(*s.sd, std::sqrt(32.0 / 7.0), 1e-15);

    s = estimate::summarize(shifted(Cells{2, 4, 4, 4, 5, 5, 7, 9}, 1e9));
    EXPECT_EQ(s.mean, 1e9 + 5.0);
    ASSERT_TRUE(s.sd.has_value());
    EXPECT_NEAR(*s.sd, std::sqrt(32.0 / 7.0), 1e-15);

    // Scores whose sum or squares a double cannot hold: the mean and the
    // deviation are still what they are (2/3 of 1e308, and 1e308/sqrt(3)).
    s = estimate::summarize(Cells{1e308, 1e308, 1});
    ASSERT_TRUE(s.mean && s.sd);
    EXPECT_NEAR(*s.mean / 1e308, 2.0 / 3.0, 1e-15);
    EXPECT_NEAR(*s.sd / 1e308, 1.0 / std::sqrt(3.0), 1e-15);
    s = estimate::summarize(Cells{3e-200, 1e-200, 2e-200});
    ASSERT_TRUE(s.mean && s.sd);
    EXPECT_NEAR(*s.mean / 1e-200, 2.0, 1e-14);
    EXPECT_NEAR(*s.sd / 1e-200, 1.0, 1e-14);
}

TEST(Reliability, SummaryOfTooFewScores)
{
    estimate::ScoreSummary s = estimate::summarize(Cells{none, none});
    EXPECT_EQ(s.count, 0u);
    EXPECT_FALSE(s.mean.has_value());
    EXPECT_FALSE(s.sd.has_value());

    s = estimate::summarize(Cells{none, 61.5});
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.mean, 61.5);
    EXPECT_FALSE(s.sd.has_value());

    EXPECT_THROW(estimate::summarize(Cells{1, std::numeric_limits<double>::quiet_NaN()}),
                 std::invalid_argument);
}

}  // namespace
