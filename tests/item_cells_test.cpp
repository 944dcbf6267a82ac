// The item cells as read (estimate::ItemCells): a byte a cell while the
// scores are whole numbers from 0 to 254, and alpha and the item analysis
// from their sums counted exactly, row by row and part by part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "estimate/item_cells.hpp"
#include "estimate/items.hpp"
#include "estimate/reliability.hpp"

namespace {

using Cells = std::vector<std::optional<double>>;
constexpr std::nullopt_t none = std::nullopt;

// Rows of cells read as scoring reads them: a row appended, then counted.
estimate::ItemCells read_rows(const Cells& cells, std::size_t items, std::size_t from_row, std::size_t to_row)
{
    estimate::ItemCells read;
    for (std::size_t i = from_row; i < to_row; ++i) {
        for (std::size_t j = 0; j < items; ++j) {
            read.push_back(cells[i * items + j]);
        }
        read.count_last_row(items);
    }
    return read;
}

estimate::ItemCells read_all(const Cells& cells, std::size_t items)
{
    return read_rows(cells, items, 0, cells.size() / items);
}

TEST(ItemCells, BytesWhileEveryScoreIsWholeFrom0To254)
{
    struct Case {
        const char* name;
        Cells cells;
        bool coded;
    };
    const Case cases[] = {
        {"0/1 and blanks", {0, 1, none, 1}, true},
        {"the ends of a byte", {0, 254, 7}, true},
        {"255 is the blank's code", {1, 255}, false},
        {"a half point", {1, 0.5}, false},
        {"below 0", {1, -1}, false},
        {"negative zero", {-0.0, 1}, true},
        {"large", {1, 1e6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        estimate::ItemCells read;
        for (const std::optional<double>& cell : c.cells) {
            read.push_back(cell);
        }
        EXPECT_EQ(read.coded(), c.coded);
        EXPECT_EQ(read.size(), c.cells.size());
        EXPECT_EQ(read.as_values(), c.cells);
    }
    // Blanks made 0 and rows made blank from a place on, in either form;
    // cells as doubles appended after bytes keep their order.
    for (const double last : {2.0, 2.5}) {
        SCOPED_TRACE(last);
        estimate::ItemCells read;
        for (const std::optional<double>& cell : Cells{1, none, none, 3, none, last}) {
            read.push_back(cell);
        }
        read.zero_blanks_from(2);
        EXPECT_EQ(read.as_values(), (Cells{1, none, 0, 3, 0, last}));
        read.blank_from(4);
        EXPECT_EQ(read.as_values(), (Cells{1, none, 0, 3, none, none}));
        estimate::ItemCells more;
        more.push_back(0.25);
        read.append(more);
        EXPECT_FALSE(read.coded());
        EXPECT_EQ(read.as_values(), (Cells{1, none, 0, 3, none, none, 0.25}));
        EXPECT_EQ(more.size(), 0U);
    }
}

// 37 examinees, 10 items of 0/1: the class of bench/same_bytes.sh's
// items_cp932.csv (random.seed(7)), its rows with every item blank left out.
Cells cp932_class()
{
    const char* rows[] = {
        "1110010100", "1111000000", "1111111000", "1110010000", "1011010000", "1111111000", "1111100100",
        "1111111101", "1111011011", "1111001000", "1111111100", "1111111110", "1111110110", "1110000100",
        "1101100101", "0001000000", "1111111110", "1111100100", "1110000000", "1111111101", "1111111100",
        "1000000000", "1111011111", "1111100000", "1111101100", "0101000000", "0000000000", "1100100000",
        "1111111110", "1100110000", "1111111110", "1100110010", "1111111111", "1111100000", "1101110000",
        "1100010000", "1111111000",
    };
    Cells cells;
    for (const char* row : rows) {
        for (const char* c = row; *c != '\0'; ++c) {
            cells.emplace_back(*c - '0');
        }
    }
    return cells;
}

TEST(ItemCells, ExactSumsGiveTheCorrectlyRoundedFigures)
{
    // Each figure worked out from the same sums in 60-digit decimal
    // arithmetic (Python's decimal) and rounded to the nearest double.  The
    // compensated sums of the doubles' form miss 11 of these by an ulp
    // (item 2's sd, item-total and item-rest among them).
    const estimate::ItemCells cells = read_all(cp932_class(), 10);
    ASSERT_TRUE(cells.coded());
    const estimate::Reliability r = estimate::cronbach_alpha_of_cells(cells, 10);
    ASSERT_TRUE(r.estimate.has_value());
    EXPECT_EQ(r.estimate->alpha, 0.8087517558269648);
    EXPECT_EQ(r.examinees, 37U);
    EXPECT_TRUE(r.dichotomous);
    const estimate::ItemAnalysis a = estimate::analyse_item_cells(cells, 10, {}, 0.8, r.estimate->alpha);
    const double sd[] = {0.2767247306920301, 0.3148000938676783, 0.45022516889074815, 0.45022516889074815,
                         0.4916723926983716, 0.497742652128334,  0.5022472023339226,  0.5052279240652235,
                         0.43495883620084,   0.3736838766118223};
    const double item_total[] = {
        0.5442025054905484, 0.5711739526435032, 0.6488158404186436, 0.6022018868351682, 0.5970057522790785,
        0.6062486154156334, 0.782635770113282,  0.6786610802685026, 0.5776962563944695, 0.4576431242114437};
    const double item_rest[] = {
        0.46418460002037865, 0.4825727501125196, 0.5325138041887229, 0.47601714564937403, 0.45619988852732424,
        0.4654452955697217,  0.6896965687279065, 0.5532630682589135, 0.45180630167003544, 0.335331670763665};
    const double dropped[] = {0.7974683544303798, 0.7945535496462551, 0.7864859490986215, 0.7929992199687987,
                              0.7960717110466649, 0.7950835987261147, 0.7655479849231661, 0.7839029768467475,
                              0.7955912464806757, 0.806471012749579};
    ASSERT_EQ(a.items.size(), 10U);
    for (std::size_t j = 0; j < 10; ++j) {
        SCOPED_TRACE("item " + std::to_string(j + 1));
        EXPECT_EQ(a.items[j].sd, sd[j]);
        EXPECT_EQ(a.items[j].item_total, item_total[j]);
        EXPECT_EQ(a.items[j].item_rest, item_rest[j]);
        EXPECT_EQ(a.items[j].alpha_if_dropped, dropped[j]);
    }
    EXPECT_EQ(a.test.sd, 2.6471697164155357);
    EXPECT_EQ(a.test.split_half, 0.8842644075536119);
}

// Rows of scores 0 to 4 in no order, every 11th cell blank in some rows,
// and many totals tied, so that the groups' cuts fall among ties.
Cells ratings(std::size_t rows, std::size_t items)
{
    Cells cells;
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < items; ++j) {
            const std::size_t v = (i * 7 + j * 3 + i * j) % 17;
            cells.emplace_back(i % 5 == 3 && v == 11 ? none : std::optional<double>((v * 5) / 17 % 5));
        }
    }
    return cells;
}

// ratings made 0/1: 1 for 2 and above.
Cells right_or_wrong(std::size_t rows, std::size_t items)
{
    Cells cells = ratings(rows, items);
    for (std::optional<double>& cell : cells) {
        cell = cell ? std::optional<double>(*cell >= 2 ? 1 : 0) : none;
    }
    return cells;
}

// The same bits in every count, mean and proportion; the figures each form
// rounds its own way within tolerance (of 1, or of the figure where larger:
// an alpha if dropped near 0 comes of a difference that the doubles' form
// takes less exactly).
void expect_same(const estimate::ItemAnalysis& a, const estimate::ItemAnalysis& b, double tolerance)
{
    const auto near = [tolerance](const std::optional<double>& x, const std::optional<double>& y,
                                  const char* name) {
        ASSERT_EQ(x.has_value(), y.has_value()) << name;
        if (x) {
            EXPECT_NEAR(*x, *y, tolerance * std::max(1.0, std::fabs(*y))) << name;
        }
    };
    ASSERT_EQ(a.items.size(), b.items.size());
    for (std::size_t j = 0; j < a.items.size(); ++j) {
        SCOPED_TRACE("item " + std::to_string(j + 1));
        const estimate::ItemFigures& x = a.items[j];
        const estimate::ItemFigures& y = b.items[j];
        EXPECT_EQ(x.answered, y.answered);
        EXPECT_EQ(x.blanks, y.blanks);
        EXPECT_EQ(x.blank_share, y.blank_share);
        EXPECT_EQ(x.mean, y.mean);
        EXPECT_EQ(x.maximum, y.maximum);
        EXPECT_EQ(x.maximum_source, y.maximum_source);
        EXPECT_EQ(x.difficulty, y.difficulty);
        EXPECT_EQ(x.dichotomous, y.dichotomous);
        EXPECT_EQ(x.upper_lower, y.upper_lower);
        ASSERT_EQ(x.frequencies.size(), y.frequencies.size());
        for (std::size_t f = 0; f < x.frequencies.size(); ++f) {
            EXPECT_EQ(x.frequencies[f].value, y.frequencies[f].value);
            EXPECT_EQ(x.frequencies[f].count, y.frequencies[f].count);
        }
        EXPECT_EQ(x.weak, y.weak);
        EXPECT_EQ(x.all_same, y.all_same);
        EXPECT_EQ(x.raises_alpha, y.raises_alpha);
        near(x.sd, y.sd, "sd");
        near(x.item_total, y.item_total, "item_total");
        near(x.item_rest, y.item_rest, "item_rest");
        near(x.alpha_if_dropped, y.alpha_if_dropped, "alpha_if_dropped");
    }
    EXPECT_EQ(a.test.examinees, b.test.examinees);
    EXPECT_EQ(a.test.mean, b.test.mean);
    EXPECT_EQ(a.test.lowest, b.test.lowest);
    EXPECT_EQ(a.test.highest, b.test.highest);
    near(a.test.sd, b.test.sd, "test sd");
    near(a.test.sem, b.test.sem, "sem");
    near(a.test.split_half, b.test.split_half, "split_half");
}

TEST(ItemCells, BytesGiveTheFiguresOfDoubles)
{
    // analyse_items, checked against R's psych in items_test.cpp, on the
    // same matrices as doubles: counts, means, groups and flags the same
    // bits, the rest within a few ulps.  The psych fixtures' own shapes too:
    // 0/1 items tied at the lower cut, ratings with a blank and points.
    const Cells binary{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1,
                       1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0,
                       0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Cells rated{2, 3, 3, 2, 4, 4, 4, 5, 3, 4, 1, 2, 1, 2, 2, 3, none, 3,
                      4, 3, 5, 4, 4, 5, 5, 3, 3, 2, 3, 2, 4, 5, 5, 4, 3};
    struct Case {
        const char* name;
        Cells cells;
        std::size_t items;
        Cells maxima;
    };
    const Case cases[] = {
        {"0/1 items", binary, 6, {}},
        {"ratings with a blank and points", rated, 5, {5, 5, none, 5, 10}},
        {"ratings", ratings(400, 7), 7, {}},
        {"0/1 items tied at both cuts", right_or_wrong(400, 7), 7, {}},
        {"two items", ratings(50, 2), 2, {}},
        {"one examinee", Cells{1, 0, 1}, 3, {}},
        {"every row with a blank", Cells{1, none, none, 1}, 2, {}},
        {"every item the same", Cells{1, 1, 1, 1, 1, 1}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const estimate::Reliability doubles = estimate::cronbach_alpha(c.cells, c.items);
        const estimate::ItemCells cells = read_all(c.cells, c.items);
        ASSERT_TRUE(cells.coded());
        const estimate::Reliability bytes = estimate::cronbach_alpha_of_cells(cells, c.items);
        EXPECT_EQ(bytes.status, doubles.status);
        EXPECT_EQ(bytes.examinees, doubles.examinees);
        EXPECT_EQ(bytes.dichotomous, doubles.dichotomous);
        ASSERT_EQ(bytes.estimate.has_value(), doubles.estimate.has_value());
        std::optional<double> alpha;
        if (doubles.estimate) {
            alpha = doubles.estimate->alpha;
            EXPECT_NEAR(bytes.estimate->alpha, *alpha, 1e-15);
            EXPECT_NEAR(bytes.estimate->lower, doubles.estimate->lower, 1e-14);
            EXPECT_NEAR(bytes.estimate->upper, doubles.estimate->upper, 1e-14);
        }
        expect_same(estimate::analyse_item_cells(cells, c.items, c.maxima, 0.8, alpha),
                    estimate::analyse_items(c.cells, c.items, c.maxima, 0.8, alpha), 1e-14);
    }
}

TEST(ItemCells, PartsAppendedGiveTheFiguresOfOnePass)
{
    // Exact sums: parts counted apart and merged give the same bits as one
    // pass.  A part with a half point turns the whole into doubles, whose
    // figures are analyse_items' of the whole.
    const std::size_t items = 7;
    Cells cells = right_or_wrong(300, items);
    const estimate::ItemCells once = read_all(cells, items);
    for (const bool half_point : {false, true}) {
        SCOPED_TRACE(half_point ? "with a half point" : "whole scores");
        if (half_point) {
            cells[200 * items + 2] = 2.5;
        }
        estimate::ItemCells parts = read_rows(cells, items, 0, 120);
        for (const auto& [from, to] :
             {std::pair<std::size_t, std::size_t>(120, 121), std::pair<std::size_t, std::size_t>(121, 250),
              std::pair<std::size_t, std::size_t>(250, 300)}) {
            estimate::ItemCells more = read_rows(cells, items, from, to);
            parts.append(more);
        }
        EXPECT_EQ(parts.coded(), !half_point);
        EXPECT_EQ(parts.as_values(), cells);
        const estimate::Reliability r = estimate::cronbach_alpha_of_cells(parts, items);
        ASSERT_TRUE(r.estimate.has_value());
        const estimate::ItemAnalysis a =
            estimate::analyse_item_cells(parts, items, {}, 0.8, r.estimate->alpha);
        if (half_point) {
            EXPECT_EQ(r.estimate->alpha, estimate::cronbach_alpha(cells, items).estimate->alpha);
            expect_same(a, estimate::analyse_items(cells, items, {}, 0.8, r.estimate->alpha), 0);
        } else {
            EXPECT_EQ(r.estimate->alpha, estimate::cronbach_alpha_of_cells(once, items).estimate->alpha);
            expect_same(a, estimate::analyse_item_cells(once, items, {}, 0.8, r.estimate->alpha), 0);
        }
    }
}

}  // namespace
