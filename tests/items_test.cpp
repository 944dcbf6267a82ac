#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "estimate/items.hpp"

namespace {

using Cells = std::vector<std::optional<double>>;
using Figures = std::vector<double>;
constexpr std::nullopt_t none = std::nullopt;

// The matrices of tests/reliability_test.cpp.  Their expected figures are
// R's (psych 2.2.9): colMeans and sd with na.rm = TRUE; psych::alpha on
// na.omit(x) for item.stats$raw.r, item.stats$r.drop and
// alpha.drop$raw_alpha; order(rowSums) for the groups; cor() of the odd and
// even half totals for the split half.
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
constexpr double binary_alpha = 0.75529411764705878;
const Cells with_missing{
    2, 3,    3, 2, 4,  //
    4, 4,    5, 3, 4,  //
    1, 2,    1, 2, 2,  //
    3, none, 3, 4, 3,  //
    5, 4,    4, 5, 5,  //
    3, 3,    2, 3, 2,  //
    4, 5,    5, 4, 3,  //
};
constexpr double with_missing_alpha = 0.91893252769385703;

void expect_each(const estimate::ItemAnalysis& a, std::optional<double> estimate::ItemFigures::*figure,
                 const Figures& expected, const char* name)
{
    ASSERT_EQ(a.items.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j) {
        const std::optional<double>& got = a.items[j].*figure;
        ASSERT_TRUE(got.has_value()) << name << " of item " << j + 1;
        EXPECT_NEAR(*got, expected[j], 1e-13) << name << " of item " << j + 1;
    }
}

TEST(ItemAnalysis, ZeroOneItemsAgreeWithPsych)
{
    const auto a = estimate::analyse_items(binary, 6, {}, binary_alpha, binary_alpha);
    expect_each(a, &estimate::ItemFigures::difficulty, {0.8, 0.7, 0.5, 0.4, 0.4, 0.2}, "difficulty");
    expect_each(a, &estimate::ItemFigures::sd,
                {0.4216370213557839, 0.48304589153964794, 0.52704627669472992, 0.5163977794943222,
                 0.5163977794943222, 0.4216370213557839},
                "sd");
    expect_each(a, &estimate::ItemFigures::item_total,
                {0.54232614454664041, 0.7100716024967263, 0.75925660236529657, 0.7749130248475834,
                 0.55350930346255955, 0.67790768068330054},
                "item_total");
    expect_each(
        a, &estimate::ItemFigures::item_rest,
        {0.36115755925730769, 0.54820934997942228, 0.6, 0.62737643442847801, 0.32663728995924396, 0.53125},
        "item_rest");
    expect_each(a, &estimate::ItemFigures::alpha_if_dropped,
                {0.75181159420289856, 0.70539419087136923, 0.68888888888888888, 0.68080357142857151,
                 0.76704545454545459, 0.712890625},
                "alpha_if_dropped");
    // g = ceil(2.7) = 3.  The lower group is rows 10, 9 and 6: rows 6, 7 and
    // 8 tie on a total of 2 at the cut, and file order takes row 6; row 8
    // (item 2 right) would have made item 2's difference 2/3 instead of 1.
    expect_each(a, &estimate::ItemFigures::upper_lower, {1.0 / 3, 1, 2.0 / 3, 1, 2.0 / 3, 2.0 / 3},
                "upper_lower");
    for (std::size_t j = 0; j < 6; ++j) {
        const estimate::ItemFigures& item = a.items[j];
        EXPECT_TRUE(item.dichotomous);
        EXPECT_EQ(item.maximum, 1.0);
        EXPECT_EQ(item.maximum_source, estimate::MaximumSource::highest_observed);
        EXPECT_EQ(item.answered, 10U);
        EXPECT_EQ(item.blanks, 0U);
        ASSERT_EQ(item.frequencies.size(), 2U);
        EXPECT_EQ(item.frequencies[0].value, 0.0);
        EXPECT_EQ(item.frequencies[0].count + item.frequencies[1].count, 10U);
        EXPECT_EQ(item.frequencies[1].count, static_cast<std::size_t>(std::lround(10 * *item.difficulty)));
        EXPECT_FALSE(item.weak);  // the lowest item-rest is item 5's, 0.327
        EXPECT_FALSE(item.all_same);
        // Dropping item 5 (0.767) raises alpha from 0.755; no other does.
        EXPECT_EQ(item.raises_alpha, j == 4) << "item " << j + 1;
    }
    const estimate::TestFigures& t = a.test;
    EXPECT_EQ(t.examinees, 10U);
    EXPECT_NEAR(t.mean.value(), 3, 1e-14);
    EXPECT_NEAR(t.sd.value(), 1.9436506316151001, 1e-13);
    EXPECT_EQ(t.lowest, 0.0);
    EXPECT_EQ(t.highest, 6.0);
    EXPECT_NEAR(t.sem.value(), 0.96148034012373051, 1e-13);
    EXPECT_NEAR(t.split_half.value(), 0.69596550986440686, 1e-13);
}

TEST(ItemAnalysis, RatingItemsWithBlanksAndPoints)
{
    // Points for every item but the third; the fourth examinee's blank
    // leaves them out of the correlations but not of the other items' means.
    const Cells maxima{5, 5, none, 5, 10};
    const auto a = estimate::analyse_items(with_missing, 5, maxima, 0.8, with_missing_alpha);
    expect_each(a, &estimate::ItemFigures::mean, {22.0 / 7, 3.5, 23.0 / 7, 23.0 / 7, 23.0 / 7}, "mean");
    expect_each(
        a, &estimate::ItemFigures::sd,
        {1.3451854182690985, 1.0488088481701516, 1.4960264830861913, 1.1126972805283737, 1.1126972805283737},
        "sd");
    expect_each(a, &estimate::ItemFigures::difficulty, {22.0 / 35, 0.7, 23.0 / 35, 23.0 / 35, 23.0 / 70},
                "difficulty");
    expect_each(a, &estimate::ItemFigures::item_total,
                {0.95647796868417267, 0.91149092698160672, 0.9153771943057053, 0.84748019488141024,
                 0.74631751818954728},
                "item_total");
    expect_each(a, &estimate::ItemFigures::item_rest,
                {0.92313519629582375, 0.87098834071138542, 0.84323264443398915, 0.7717886308316243,
                 0.62707961227055675},
                "item_rest");
    expect_each(a, &estimate::ItemFigures::alpha_if_dropped,
                {0.87179487179487181, 0.89272030651340994, 0.89527229204069414, 0.90558766859344897,
                 0.93057471264367808},
                "alpha_if_dropped");
    EXPECT_EQ(a.items[1].answered, 6U);
    EXPECT_EQ(a.items[1].blanks, 1U);
    EXPECT_DOUBLE_EQ(a.items[1].blank_share, 1.0 / 7);
    EXPECT_EQ(a.items[0].blanks, 0U);
    EXPECT_EQ(a.items[2].maximum, 5.0);  // the highest observed
    EXPECT_EQ(a.items[2].maximum_source, estimate::MaximumSource::highest_observed);
    EXPECT_EQ(a.items[4].maximum, 10.0);
    EXPECT_EQ(a.items[4].maximum_source, estimate::MaximumSource::points_row);
    // Item 2 answered 3, 4, 2, 4, 3, 5: four distinct values and their counts.
    ASSERT_EQ(a.items[1].frequencies.size(), 4U);
    const std::vector<std::pair<double, std::size_t>> expected{{2, 1}, {3, 2}, {4, 2}, {5, 1}};
    for (std::size_t v = 0; v < expected.size(); ++v) {
        EXPECT_EQ(a.items[1].frequencies[v].value, expected[v].first);
        EXPECT_EQ(a.items[1].frequencies[v].count, expected[v].second);
    }
    for (const estimate::ItemFigures& item : a.items) {
        EXPECT_FALSE(item.dichotomous);
        EXPECT_FALSE(item.upper_lower.has_value());
    }
    EXPECT_TRUE(a.items[4].raises_alpha);  // 0.931 > 0.919
    EXPECT_FALSE(a.items[3].raises_alpha);
    EXPECT_EQ(a.test.examinees, 6U);
    EXPECT_NEAR(a.test.mean.value(), 16.5, 1e-13);
    EXPECT_NEAR(a.test.sd.value(), 5.7532599454570104, 1e-13);
    EXPECT_EQ(a.test.lowest, 8.0);
    EXPECT_EQ(a.test.highest, 23.0);
    // The SEM takes the reliability given, not alpha.
    EXPECT_NEAR(a.test.sem.value(), 5.7532599454570104 * std::sqrt(0.2), 1e-13);
    EXPECT_NEAR(a.test.split_half.value(), 0.92912478663178588, 1e-13);
}

TEST(ItemAnalysis, UndefinedFiguresAreNothing)
{
    // Two items, the second all the same: no alpha if dropped (k < 3), no
    // correlations for the constant item nor for the other's rest, and no
    // split half (a half without variance).
    const Cells cells{0, 1, 1, 1, 1, 1, 0, 1};
    const auto a = estimate::analyse_items(cells, 2, {}, 0.5, std::nullopt);
    EXPECT_TRUE(a.items[1].all_same);
    EXPECT_EQ(a.items[1].sd, 0.0);
    EXPECT_FALSE(a.items[1].item_total.has_value());
    EXPECT_FALSE(a.items[1].item_rest.has_value());
    EXPECT_FALSE(a.items[1].weak);
    EXPECT_NEAR(a.items[0].item_total.value(), 1.0, 1e-15);
    EXPECT_FALSE(a.items[0].item_rest.has_value());
    EXPECT_FALSE(a.items[0].alpha_if_dropped.has_value());
    EXPECT_FALSE(a.items[0].raises_alpha);
    EXPECT_FALSE(a.test.split_half.has_value());
    // The constant item is right for everyone, in both groups.
    EXPECT_EQ(a.items[1].upper_lower, 0.0);

    // A points row of 0 gives no difficulty; every row with a blank leaves
    // no complete row, and so no test figures.
    const Cells blanks{1, none, none, 2, 3, none};
    const Cells zero{0, none};
    const auto b = estimate::analyse_items(blanks, 2, zero, 0.5, std::nullopt);
    EXPECT_EQ(b.items[0].maximum, 0.0);
    EXPECT_FALSE(b.items[0].difficulty.has_value());
    EXPECT_EQ(b.items[1].maximum, 2.0);
    EXPECT_EQ(b.items[0].answered, 2U);
    EXPECT_NEAR(b.items[0].blank_share, 1.0 / 3, 1e-16);
    EXPECT_EQ(b.test.examinees, 0U);
    EXPECT_FALSE(b.test.mean || b.test.sd || b.test.lowest || b.test.highest || b.test.sem);
    EXPECT_FALSE(b.items[0].item_total || b.items[0].upper_lower);
    EXPECT_FALSE(b.items[1].sd.has_value());  // one answer

    // More than 10 distinct values: no frequencies.
    Cells many;
    for (int i = 0; i < 11; ++i) {
        many.push_back(i);
        many.push_back(10 - i);
        many.push_back(i % 3);
    }
    const auto c = estimate::analyse_items(many, 3, {}, 0.5, std::nullopt);
    EXPECT_TRUE(c.items[0].frequencies.empty());
    EXPECT_EQ(c.items[2].frequencies.size(), 3U);
}

TEST(ItemAnalysis, TotalsEqualOnPaperLeaveNoVariance)
{
    // 0.1 + 0.2 and 0.3 tie: the totals are constant, so no item correlates
    // with them, and the test's spread is 0.
    const Cells cells{0.1, 0.2, 0.2, 0.1, 0.3, 0.0};
    const auto a = estimate::analyse_items(cells, 2, {}, 0.5, std::nullopt);
    EXPECT_FALSE(a.items[0].item_total.has_value());
    EXPECT_EQ(a.test.sd, 0.0);
    EXPECT_EQ(a.test.lowest, 0.3);
    EXPECT_EQ(a.test.highest, 0.3);
}

TEST(ItemAnalysis, FarFromOneScalesAlong)
{
    // The correlations and alpha of the rating set do not change with its
    // scale; the means scale with it.
    for (const double factor : {1e-150, 1e150}) {
        Cells scaled = with_missing;
        for (std::optional<double>& x : scaled) {
            if (x) {
                *x *= factor;
            }
        }
        const auto a = estimate::analyse_items(scaled, 5, {}, 0.8, std::nullopt);
        EXPECT_NEAR(a.items[0].item_rest.value(), 0.92313519629582375, 1e-13) << factor;
        EXPECT_NEAR(a.items[4].alpha_if_dropped.value(), 0.93057471264367808, 1e-13) << factor;
        EXPECT_NEAR(a.test.split_half.value(), 0.92912478663178588, 1e-13) << factor;
        EXPECT_NEAR(a.test.mean.value() / factor, 16.5, 1e-12) << factor;
    }
}

TEST(ItemAnalysis, RefusesMalformedInput)
{
    const Cells three{1, 2, 3};
    const Cells one_maximum{1};
    EXPECT_THROW(estimate::analyse_items(three, 2, {}, 0.5, std::nullopt), std::invalid_argument);
    EXPECT_THROW(estimate::analyse_items(three, 0, {}, 0.5, std::nullopt), std::invalid_argument);
    EXPECT_THROW(estimate::analyse_items(three, 3, one_maximum, 0.5, std::nullopt), std::invalid_argument);
    const Cells infinite{1, std::numeric_limits<double>::infinity()};
    EXPECT_THROW(estimate::analyse_items(infinite, 2, {}, 0.5, std::nullopt), std::invalid_argument);
    EXPECT_TRUE(estimate::analyse_items({}, 0, {}, 0.5, std::nullopt).items.empty());
}

}  // namespace
