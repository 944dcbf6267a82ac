// The distractor table (estimate::analyse_options) on a class small enough
// to work out by hand: who chose what, their mean total, the upper and
// lower groups with a tie at the cut, and the miskeyed rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

#include "estimate/options.hpp"

namespace {

using estimate::analyse_options;

// 9 rows x 2 items; codes 1-3 stand for A-C, 0 an omission.  r3 omits
// everything (an absent examinee, not counted); r6 has no total (a blank
// left missing): counted in the shares, in neither a mean nor a group.
// The 7 totals sorted stably: r7 1, r4 2, r5 2, r2 4, r8 4, r0 5, r1 5, so
// g = ceil(0.27 * 7) = 2: the lower group r7 and r4 (r4 before r5, tied, by
// file order), the upper r0 and r1.
const std::vector<unsigned char> answers{1, 1, 1, 2, 2, 3, 0, 0, 3, 1, 2, 3, 0, 2, 2, 3, 2, 3};
const std::vector<std::optional<double>> totals{5, 5, 4, std::nullopt, 2, 2, std::nullopt, 1, 4};

struct Expected {
    std::size_t count;
    std::optional<double> mean_total;
    std::size_t upper, lower;
};

void expect_options(const estimate::ItemOptions& item, const std::vector<Expected>& expected)
{
    ASSERT_EQ(item.options.size(), expected.size());
    for (std::size_t c = 0; c < expected.size(); ++c) {
        SCOPED_TRACE(c);
        const estimate::OptionFigures& o = item.options[c];
        EXPECT_EQ(o.count, expected[c].count);
        EXPECT_DOUBLE_EQ(o.share, static_cast<double>(expected[c].count) / 8.0);
        EXPECT_EQ(o.mean_total, expected[c].mean_total);
        EXPECT_EQ(o.upper, expected[c].upper);
        EXPECT_EQ(o.lower, expected[c].lower);
    }
}

TEST(Options, CountsMeansAndGroupsWorkedByHand)
{
    const std::vector<std::vector<bool>> keyed{{true, false, false}, {true, true, false}};
    const std::vector<estimate::ItemOptions> items = analyse_options(answers, 2, keyed, totals);
    ASSERT_EQ(items.size(), 2U);
    // Item 1: the omission (r6), A (r0 r1), B (r2 r5 r7 r8), C (r4).
    expect_options(items[0], {{1, std::nullopt, 0, 0}, {2, 5.0, 2, 0}, {4, 2.75, 0, 1}, {1, 2.0, 0, 1}});
    // Item 2, A and B both right: A (r0 r4), B (r1 r6), C (r2 r5 r7 r8).
    expect_options(items[1], {{0, std::nullopt, 0, 0}, {2, 3.5, 1, 1}, {2, 5.0, 1, 0}, {4, 2.75, 0, 1}});
    EXPECT_TRUE(items[0].options[1].key && !items[0].options[2].key);
    EXPECT_FALSE(items[0].miskeyed);
}

TEST(Options, MiskeyedWhereADistractorDrawsMoreOfTheUpperGroupThanTheKeys)
{
    // Item 2's upper group: one chose A, one B, none C.
    struct Case {
        std::vector<bool> key;
        bool miskeyed;
    };
    const Case cases[] = {
        {{true, true, false}, false},   // the keys together: 2 against C's 0
        {{true, false, false}, false},  // B ties A's 1: not more
        {{false, false, true}, true},   // A and B each draw 1 against the key's 0
        {{true, true, true}, false},    // every option a key
    };
    for (const Case& c : cases) {
        const std::vector<std::vector<bool>> keyed{{true, false, false}, c.key};
        EXPECT_EQ(analyse_options(answers, 2, keyed, totals)[1].miskeyed, c.miskeyed);
    }
}

TEST(Options, GroupsAreTheStableOrdersEnds)
{
    // Up to 103 rows, totals with many ties; each row's own option, so that each
    // option's upper and lower counts say whether its row is in a group.
    for (const std::size_t rows : {2U, 3U, 5U, 64U, 103U}) {
        SCOPED_TRACE(rows);
        std::vector<std::optional<double>> sums(rows);
        std::vector<unsigned char> codes(rows);
        std::vector<std::vector<bool>> keyed(1, std::vector<bool>(rows, false));
        for (std::size_t i = 0; i < rows; ++i) {
            sums[i] = static_cast<double>((i * 37) % 7);
            codes[i] = static_cast<unsigned char>(i + 1);
        }
        std::vector<std::size_t> order(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return *sums[a] < *sums[b]; });
        const std::size_t g = (27 * rows + 99) / 100;
        const estimate::ItemOptions item = analyse_options(codes, 1, keyed, sums)[0];
        for (std::size_t r = 0; r < rows; ++r) {
            const estimate::OptionFigures& o = item.options[order[r] + 1];
            EXPECT_EQ(o.lower, r < g ? 1U : 0U) << r;
            EXPECT_EQ(o.upper, r >= rows - g ? 1U : 0U) << r;
        }
    }
}

TEST(Options, NoGroupsBelowTwoTotalsAndRefusedShapes)
{
    const std::vector<unsigned char> one{1, 2};
    const std::vector<std::vector<bool>> keyed{{true, false}};
    const std::vector<estimate::ItemOptions> items =
        analyse_options(one, 1, keyed, std::vector<std::optional<double>>{1.0, std::nullopt});
    EXPECT_EQ(items[0].options[1].upper + items[0].options[1].lower, 0U);
    EXPECT_EQ(items[0].options[1].mean_total, 1.0);
    EXPECT_THROW(analyse_options(one, 1, {}, std::vector<std::optional<double>>(2)), std::invalid_argument);
    EXPECT_THROW(analyse_options(one, 1, keyed, std::vector<std::optional<double>>(3)),
                 std::invalid_argument);
    const std::vector<std::vector<bool>> too_few{{true}};
    EXPECT_THROW(analyse_options(one, 1, too_few, std::vector<std::optional<double>>(2)),
                 std::invalid_argument);
}

}  // namespace
