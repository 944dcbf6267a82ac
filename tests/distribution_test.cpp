/*
 * Checks how a list of scores is sorted into classes of equal width, with counts, shares and
 * running totals. Most tests pass scores, an optional maximum and an optional width to distribute,
 * then compare each class with figures worked out beforehand. The recount test goes one step
 * further and counts a second list in the classes that distribute made for the first. An entry of
 * nullopt stands for no score and is left out of counts and shares. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "estimate/distribution.hpp"

namespace {

using Scores = std::vector<std::optional<double>>;

// A class expected: its bounds and count (the shares follow from the counts).
struct Expected {
    // A score equal to lower belongs to the class and one equal to upper belongs to the next, so
    // 90 counts in 90-100 and not in 80-90. Only a closed last class also takes its upper bound.
    double lower, upper;
    std::size_t count;
};

struct Case {
    std::string what;
    Scores scores;
    // nullopt leaves the choice to distribute: without a width it picks one, and without a maximum
    // it has only the scores to go by.
    std::optional<double> maximum, width;
    double width_used;
    // True where the highest bound belongs to the last class, as with 100 in 90-100. On the
    // 10-point test the full mark starts its own class, 10 to 11, so nothing needs closing.
    bool top_closed;
    std::vector<Expected> classes;
};

// Worked by hand: which class each score falls in, as a teacher counts it.
TEST(Distribution, ClassesAndCounts)
{
    const std::vector<Case> cases{
        {"a 100-point test: 100 in 90-100, 0 in 0-9, the empty classes kept",
         {0, 100, 95, 90, 89, 50, std::nullopt},
         100,
         std::nullopt,
         10,
         true,
         {{0, 10, 1},
          {10, 20, 0},
          {20, 30, 0},
          {30, 40, 0},
          {40, 50, 0},
          {50, 60, 1},
          {60, 70, 0},
          {70, 80, 0},
          {80, 90, 1},
          {90, 100, 3}}},
        {"a 10-point test: one class a point, 10 its own",
         {0, 3, 3, 10},
         10,
         std::nullopt,
         1,
         false,
         {{0, 1, 1},
          {1, 2, 0},
          {2, 3, 0},
          {3, 4, 2},
          {4, 5, 0},
          {5, 6, 0},
          {6, 7, 0},
          {7, 8, 0},
          {8, 9, 0},
          {9, 10, 0},
          {10, 11, 1}}},
        {"decimal scores, width 2.5 given, the top closed without a maximum",
         {72.5, 75, 74.9, 70},
         std::nullopt,
         2.5,
         2.5,
         true,
         {{70, 72.5, 1}, {72.5, 75, 3}}},
        {"0.1-steps: 0.7 is the bound 7/10, not 7 x 0.1 = 0.70000000000000007",
         {0.6, 0.7, 0.8},
         1,
         0.1,
         0.1,
         true,
         {{0.6, 0.7, 1}, {0.7, 0.8, 1}, {0.8, 0.9, 1}, {0.9, 1, 0}}},
        {"a single score", {42}, std::nullopt, std::nullopt, 1, false, {{42, 43, 1}}},
        {"every score equal, on a 100-point test",
         {50, 50, 50},
         100,
         std::nullopt,
         10,
         true,
         {{50, 60, 3}, {60, 70, 0}, {70, 80, 0}, {80, 90, 0}, {90, 100, 0}}},
        {"every score the full mark", {100, 100}, 100, std::nullopt, 10, true, {{90, 100, 2}}},
        {"every score equal, no maximum: one class, not closed",
         {60, 60},
         std::nullopt,
         5,
         5,
         false,
         {{60, 65, 2}}},
        {"negative scores start at a multiple at or below the lowest",
         {-3, 4},
         std::nullopt,
         5,
         5,
         false,
         {{-5, 0, 1}, {0, 5, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<estimate::Distribution> d = estimate::distribute(c.scores, c.maximum, c.width);
        // The result is an optional, so it has to be tested before it is dereferenced. A failed
        // ASSERT leaves the whole test, and later cases then do not run.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->width, c.width_used);
        EXPECT_EQ(d->top_closed, c.top_closed);
        ASSERT_EQ(d->classes.size(), c.classes.size());
        // Shares are fractions of the scores present, not of the list's length. The first case has
        // seven entries but six scores, so its top class of 3 has a share of 3/6 = 0.5.
        std::size_t present = 0;
        for (const std::optional<double>& s : c.scores) {
            present += s ? 1U : 0U;
        }
        std::size_t cumulative = 0;
        for (std::size_t i = 0; i < c.classes.size(); ++i) {
            SCOPED_TRACE(i);
            const estimate::ScoreClass& got = d->classes[i];
            cumulative += c.classes[i].count;
            // The comparison allows no tolerance because a bound a hair too high moves a score: if
            // 0.7 came out as 0.70000000000000007, the score 0.7 would drop into the class below.
            EXPECT_EQ(got.lower, c.classes[i].lower);  // exactly: no drift
            EXPECT_EQ(got.upper, c.classes[i].upper);
            EXPECT_EQ(got.count, c.classes[i].count);
            EXPECT_EQ(got.cumulative, cumulative);
            EXPECT_DOUBLE_EQ(got.share,
                             static_cast<double>(c.classes[i].count) / static_cast<double>(present));
            EXPECT_DOUBLE_EQ(got.cumulative_share,
                             static_cast<double>(cumulative) / static_cast<double>(present));
        }
        // Exact on purpose. A count divided by itself is 1, whereas adding up rounded shares can
        // miss it: ten times 0.1 summed in doubles gives 0.9999999999999999.
        EXPECT_EQ(d->classes.back().cumulative_share, 1.0);
    }
}

// A class of 40 on a 50-point test, counted independently: Python's
// collections.Counter of min(s // 5, 9) over these scores gives
// {0: 1, 2: 1, 3: 2, 4: 3, 5: 5, 6: 7, 7: 9, 8: 6, 9: 6}.
TEST(Distribution, MatchesAnIndependentCount)
{
    const Scores scores{3,  12, 17, 19, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 32, 33, 34, 34, 35,
                        35, 36, 36, 37, 38, 38, 39, 39, 40, 41, 42, 43, 44, 44, 45, 46, 48, 49, 50, 50};
    // One entry for each class, so the key 1 that the Counter lacks is written as 0. Both scores
    // of 50 join 45, 46, 48 and 49 in the last class, which makes 6.
    const std::vector<std::size_t> counter{1, 0, 1, 2, 3, 5, 7, 9, 6, 6};
    const std::optional<estimate::Distribution> d = estimate::distribute(scores, 50.0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 5);
    EXPECT_TRUE(d->whole);
    ASSERT_EQ(d->classes.size(), counter.size());
    for (std::size_t i = 0; i < counter.size(); ++i) {
        EXPECT_EQ(d->classes[i].lower, 5.0 * static_cast<double>(i));
        EXPECT_EQ(d->classes[i].count, counter[i]) << i;
    }
    EXPECT_EQ(d->classes.back().cumulative, 40U);
}

// A part of the scores counted in the whole's classes, by hand: the bounds,
// the width and the flags the whole's, the empty classes kept, a score on a
// bound in the class it starts, the top in the closed last class.
TEST(Distribution, RecountsAPartInTheWholesClasses)
{
    struct Part {
        std::string what;
        Scores whole;
        std::optional<double> maximum, width;
        Scores part;
        // One count for each class of the whole, zeros included, so the size also checks that
        // recount drops no class.
        std::vector<std::size_t> counts;
    };
    const std::vector<Part> parts{
        {"a 100-point test, the part's 100 in 90-100",
         {0, 100, 95, 90, 89, 50},
         100,
         std::nullopt,
         {100, 90, std::nullopt, 50},
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 2}},
        {"one class a point, 10 its own",
         {0, 3, 3, 10},
         10,
         std::nullopt,
         {10, 3},
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"0.1-steps: 0.7 in 0.7-0.8", {0.6, 0.7, 0.8}, 1, 0.1, {0.7}, {0, 1, 0, 0}},
        {"no score present", {40, 60}, std::nullopt, 10, {std::nullopt}, {0, 0}},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.what);
        const std::optional<estimate::Distribution> whole = estimate::distribute(p.whole, p.maximum, p.width);
        ASSERT_TRUE(whole);
        // Recounting the same scores must reproduce the classes, which ties recount to the rule
        // distribute uses for placing a score.
        EXPECT_EQ(estimate::recount(*whole, p.whole).classes, whole->classes);
        const estimate::Distribution part = estimate::recount(*whole, p.part);
        EXPECT_EQ(part.width, whole->width);
        EXPECT_EQ(part.points, whole->points);
        EXPECT_EQ(part.top_closed, whole->top_closed);
        ASSERT_EQ(part.classes.size(), p.counts.size());
        std::size_t present = 0, cumulative = 0;
        // Summing the expected counts gives the number of scores present in the part: 1 + 2 = 3 in
        // the first case, where the nullopt is not counted.
        for (const std::size_t count : p.counts) {
            present += count;
        }
        for (std::size_t i = 0; i < p.counts.size(); ++i) {
            SCOPED_TRACE(i);
            cumulative += p.counts[i];
            EXPECT_EQ(part.classes[i].lower, whole->classes[i].lower);
            EXPECT_EQ(part.classes[i].upper, whole->classes[i].upper);
            EXPECT_EQ(part.classes[i].count, p.counts[i]);
            EXPECT_EQ(part.classes[i].cumulative, cumulative);
            // With no score present the share is expected to be 0, since 0/0 would give NaN, which
            // compares equal to nothing.
            EXPECT_DOUBLE_EQ(
                part.classes[i].share,
                present == 0 ? 0.0 : static_cast<double>(p.counts[i]) / static_cast<double>(present));
        }
    }
    const std::optional<estimate::Distribution> whole =
        estimate::distribute(Scores{40, 60}, std::nullopt, 10.0);
    ASSERT_TRUE(whole);
    // The classes are 40-50 and 50-60 with the top closed, so 60 would still fit, while 39 lies
    // below the first bound and 60.5 above the last.
    for (const double outside : {39.0, 60.5}) {
        EXPECT_THROW(estimate::recount(*whole, Scores{outside}), std::invalid_argument) << outside;
    }
    const std::optional<estimate::Distribution> empty = estimate::distribute(Scores{std::nullopt}, 100.0);
    ASSERT_TRUE(empty);
    // A distribution made from no scores has no classes, so there is nowhere to put a 50.
    EXPECT_THROW(estimate::recount(*empty, Scores{50}), std::invalid_argument);
}

TEST(Distribution, DefaultWidth)
{
    struct Width {
        double lowest, highest;
        std::optional<double> maximum;
        double width;
    };
    // In these rows the scale, or the range where no maximum is given, divides into 10 to 20
    // classes: 30 points at width 2 make 15, and 20 points at width 1 make 20.
    for (const Width& w : std::vector<Width>{{0, 100, 100, 10},
                                             {62, 98, 100, 10},  // the test's scale, not the range
                                             {0, 50, 50, 5},
                                             {3, 20, 20, 1},
                                             {0, 30, 30, 2},
                                             {0, 200, 200, 20},
                                             {0, 1000, 1000, 100},
                                             {40, 100, std::nullopt, 5},  // 60 points: 12 classes
                                             {40, 60, std::nullopt, 1}}) {
        EXPECT_EQ(estimate::default_width(w.lowest, w.highest, w.maximum), w.width)
            << w.lowest << " to " << w.highest;
    }
}

TEST(Distribution, RefusesAndEdges)
{
    // Two kinds of refusal are kept apart: nullopt where valid numbers cannot be divided into
    // usable classes, and an exception where an argument is itself invalid.
    const Scores some{0, 100};
    EXPECT_FALSE(estimate::distribute(some, 100.0, 0.01));  // 10,000 classes
    ASSERT_TRUE(estimate::distribute(some, 100.0, 0.1));    // 1,000 exactly
    // The limit itself is allowed. A double cannot hold 0.1 exactly, yet the count must not spill
    // over to 1,001.
    EXPECT_EQ(estimate::distribute(some, 100.0, 0.1)->classes.size(), estimate::max_classes);
    EXPECT_FALSE(estimate::distribute(Scores{1e300}, std::nullopt));          // bounds beyond 2^52 widths
    EXPECT_FALSE(estimate::distribute(Scores{-1e308, 1e308}, std::nullopt));  // a span beyond a double

    const std::optional<estimate::Distribution> none = estimate::distribute(Scores{std::nullopt}, 100.0);
    // Having no scores is not a refusal: the optional holds a value and its class list is empty,
    // so callers must check for that before using back().
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->classes.empty());

    // NaN needs its own entry because every ordered comparison with it is false, so a plain test
    // for width <= 0 would let it through.
    for (const double width :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(estimate::distribute(some, 100.0, width), std::invalid_argument) << width;
    }
    // An infinite score throws, unlike the finite 1e300 above, which gives nullopt.
    EXPECT_THROW(estimate::distribute(Scores{std::numeric_limits<double>::infinity()}, std::nullopt),
                 std::invalid_argument);
}

}  // namespace
