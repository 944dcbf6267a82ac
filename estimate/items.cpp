/*
 * Works out test and item statistics from a matrix of optional scores held row by row, one row per
 * examinee. analyse_item_cells takes whole-number counts when the cells can supply a tally, and
 * otherwise falls to analyse_items, which does the same work in compensated floating point. There,
 * describe_items looks at each item over all rows, while complete_rows picks out the rows without
 * blanks, and their indexes and scaled totals feed the correlations, the upper and lower groups,
 * the split half and the test figures. describe_items has to come first, because the later steps
 * write into its vector and upper_lower reads its dichotomous mark. flag comes after the
 * correlations, since it compares item_rest and alpha_if_dropped with their limits.
 */
#include "estimate/items.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "estimate/detail/tally_figures.hpp"
#include "estimate/detail/sums.hpp"
#include "number_text/shortest.hpp"

namespace estimate {

namespace {

// The sums of squares and cross products of two columns about their means.
struct Moments {
    double xx = 0, yy = 0, xy = 0;
};

std::optional<double> pearson(const Moments& m)
{
    // Written as a negated comparison so that a NaN sum of squares gives no correlation too, as
    // zero does.
    if (!(m.xx > 0.0) || !(m.yy > 0.0)) {
        return std::nullopt;
    }
    // Rounding can carry the ratio a little past 1 in size, so it is held to the range a
    // correlation may take.
    return std::clamp(m.xy / std::sqrt(m.xx * m.yy), -1.0, 1.0);
}

// The lowest and highest of some values, told apart as ties are told.
struct Range {
    // Starting from the opposite infinities lets the first add set both ends, and leaves an empty
    // range with low above high, which varies reports as not varying.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void add(double x)
    {
        low = std::min(low, x);
        high = std::max(high, x);
    }
    bool varies(double scale) const
    {
        // The ends are held in scaled units and multiplied back first, so that ties are judged on
        // the scores' own size.
        return low <= high && numbers::tie_form(low * scale) != numbers::tie_form(high * scale);
    }
};

// The examinees with every item scored, as cronbach_alpha counts them, with
// their totals (scaled).
struct Complete {
    // Indexes into the full matrix, in ascending order; totals[r] belongs to matrix row rows[r],
    // not to row r.
    std::vector<std::size_t> rows;
    std::vector<double> totals;
};

// Needs items above 0, as it divides by it; analyse_items returns before this call when there are
// none.
Complete complete_rows(std::span<const std::optional<double>> cells, std::size_t items, double scale)
{
    Complete complete;
    for (std::size_t i = 0; i < cells.size() / items; ++i) {
        const auto scores = cells.subspan(i * items, items);
        if (!std::all_of(scores.begin(), scores.end(),
                         [](const std::optional<double>& x) { return x.has_value(); })) {
            continue;
        }
        CompensatedSum total;
        for (const std::optional<double>& x : scores) {
            // Each score is divided before it is added, so a stored total must be multiplied by
            // scale to be in score units again.
            total.add(*x / scale);
        }
        complete.rows.push_back(i);
        complete.totals.push_back(total.value());
    }
    return complete;
}

// What each item's scores over every row say: counts, mean, spread, the
// maximum, difficulty, frequencies, dichotomous and all_same.  Row by row
// over the matrix, every item at once (a column at a time strides through
// memory and cost more than the rest of the analysis); each item's mean and
// standard deviation are summarize's, its sums taken in the same order.
std::vector<ItemFigures> describe_items(std::span<const std::optional<double>> cells, std::size_t items,
                                        std::span<const std::optional<double>> maxima)
{
    const std::size_t rows = cells.size() / items;
    struct Column {
        std::size_t answered = 0;
        // The zeros of lowest and highest mean nothing until answered is above 0; the first score
        // replaces both. largest is the greatest magnitude, from which the column's scale is
        // taken.
        double lowest = 0, highest = 0, largest = 0;
        bool dichotomous = true, few_values = true;
        std::vector<Frequency> frequencies;
        double scale = 1, mean = 0;
        CompensatedSum sum, squares;
    };
    std::vector<Column> columns(items);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < items; ++j) {
            const std::optional<double>& cell = cells[i * items + j];
            if (!cell) {
                continue;
            }
            Column& c = columns[j];
            const double x = *cell;
            c.lowest = c.answered == 0 ? x : std::min(c.lowest, x);
            c.highest = c.answered == 0 ? x : std::max(c.highest, x);
            c.largest = std::max(c.largest, std::fabs(x));
            ++c.answered;
            c.dichotomous = c.dichotomous && (x == 0.0 || x == 1.0);
            // Once an eleventh distinct value has turned up, the list must stay empty; without
            // this test the next score would start filling it again.
            if (!c.few_values) {
                continue;
            }
            const auto same = std::find_if(c.frequencies.begin(), c.frequencies.end(),
                                           [x](const Frequency& f) { return f.value == x; });
            if (same != c.frequencies.end()) {
                ++same->count;
            } else if (c.frequencies.size() < 10) {
                c.frequencies.push_back(Frequency{x, 1});
            } else {
                c.few_values = false;
                c.frequencies.clear();
            }
        }
    }
    // The scale depends on the largest score of the whole column, and the squares below on its
    // mean, hence three separate passes over the matrix. This scale is the item's own, not the one
    // for the whole matrix used for the totals.
    for (Column& c : columns) {
        c.scale = scale_for(c.largest);
    }
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < items; ++j) {
            if (const std::optional<double>& cell = cells[i * items + j]) {
                columns[j].sum.add(*cell / columns[j].scale);
            }
        }
    }
    for (Column& c : columns) {
        c.mean = c.answered == 0 ? 0.0 : c.sum.value() / static_cast<double>(c.answered);
    }
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < items; ++j) {
            if (const std::optional<double>& cell = cells[i * items + j]) {
                const double d = *cell / columns[j].scale - columns[j].mean;
                columns[j].squares.add(d * d);
            }
        }
    }
    std::vector<ItemFigures> figures(items);
    for (std::size_t j = 0; j < items; ++j) {
        Column& c = columns[j];
        ItemFigures& item = figures[j];
        item.answered = c.answered;
        item.blanks = rows - c.answered;
        item.blank_share = rows == 0 ? 0.0 : static_cast<double>(item.blanks) / static_cast<double>(rows);
        if (c.answered > 0) {
            item.mean = c.mean * c.scale;
        }
        if (c.answered > 1) {
            // The squares are in scaled units, so the root is multiplied by the scale once. Scores
            // 1, 2 and 3 with scale 1 give squares 2, divided by 2, and a deviation of 1.
            item.sd = std::sqrt(c.squares.value() / static_cast<double>(c.answered - 1)) * c.scale;
        }
        // An empty maxima means none were given at all; a single missing entry falls back to the
        // highest score met for that item.
        const std::optional<double> given = maxima.empty() ? std::nullopt : maxima[j];
        if (given) {
            item.maximum = given;
            item.maximum_source = MaximumSource::points_row;
        } else if (c.answered > 0) {
            item.maximum = c.highest;
        }
        if (item.mean && item.maximum && *item.maximum != 0.0) {
            item.difficulty = *item.mean / *item.maximum;
        }
        // dichotomous starts out true, so an item nobody answered must be excluded here.
        item.dichotomous = c.answered > 0 && c.dichotomous;
        item.all_same = c.answered > 0 && c.lowest == c.highest;
        // Equal scores can leave a rounding residue in the squares, so the deviation is set to
        // exactly 0. With a single answer sd stays unset.
        if (item.all_same && item.sd) {
            item.sd = 0.0;
        }
        // The values were gathered in the order they were first met.
        std::sort(c.frequencies.begin(), c.frequencies.end(),
                  [](const Frequency& a, const Frequency& b) { return a.value < b.value; });
        item.frequencies = std::move(c.frequencies);
    }
    return figures;
}

// Over the complete rows: each item's correlations with the total and the
// rest, and alpha of the other items, from deviations about the means.
void correlate_items(std::span<const std::optional<double>> cells, std::size_t items, double scale,
                     const Complete& complete, std::vector<ItemFigures>& figures)
{
    const std::size_t n = complete.rows.size();
    if (n < 2) {
        return;
    }
    // r counts complete rows, not matrix rows. The cell is read without a check, which holds
    // because complete_rows admits a row when all its items are scored.
    const auto cell = [&](std::size_t r, std::size_t j) {
        return *cells[complete.rows[r] * items + j] / scale;
    };
    std::vector<CompensatedSum> sums(items);
    CompensatedSum total_sum;
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t j = 0; j < items; ++j) {
            sums[j].add(cell(r, j));
        }
        total_sum.add(complete.totals[r]);
    }
    const double count = static_cast<double>(n);
    const double total_mean = total_sum.value() / count;
    std::vector<double> means(items);
    for (std::size_t j = 0; j < items; ++j) {
        means[j] = sums[j].value() / count;
    }
    struct Accumulated {
        CompensatedSum xx, xt, rr, xr;
        Range item, rest;
    };
    std::vector<Accumulated> acc(items);
    CompensatedSum tt;
    Range totals;
    for (std::size_t r = 0; r < n; ++r) {
        const double t = complete.totals[r] - total_mean;
        tt.add(t * t);
        totals.add(complete.totals[r]);
        for (std::size_t j = 0; j < items; ++j) {
            const double x = cell(r, j);
            const double d = x - means[j];
            const double rest = complete.totals[r] - x;
            // The mean of the rest is the total's mean less the item's. With total 7, item 2 and
            // means 6 and 1.5, the rest is 5, its mean 4.5 and e is 0.5.
            const double e = rest - (total_mean - means[j]);
            acc[j].xx.add(d * d);
            acc[j].xt.add(d * t);
            acc[j].rr.add(e * e);
            acc[j].xr.add(d * e);
            acc[j].item.add(x);
            acc[j].rest.add(rest);
        }
    }
    CompensatedSum item_squares;
    for (const Accumulated& a : acc) {
        item_squares.add(a.xx.value());
    }
    const double k = static_cast<double>(items);
    for (std::size_t j = 0; j < items; ++j) {
        const Accumulated& a = acc[j];
        // The ranges are asked first because rounding can leave a tiny positive sum of squares in
        // a constant column, which pearson would accept.
        if (a.item.varies(scale) && totals.varies(scale)) {
            figures[j].item_total = pearson(Moments{a.xx.value(), tt.value(), a.xt.value()});
        }
        // A constant rest has no correlation, and its sum of squares is the divisor of
        // alpha_if_dropped below, so both stay unset.
        if (!a.rest.varies(scale)) {
            continue;
        }
        if (a.item.varies(scale)) {
            figures[j].item_rest = pearson(Moments{a.xx.value(), a.rr.value(), a.xr.value()});
        }
        // Dropping an item must leave at least two; with two items k - 2 would be 0. An item that
        // is itself constant still gets this figure.
        if (items >= 3) {
            const double others = item_squares.value() - a.xx.value();
            // With k = 3, others 6 and rr 10 this is 2 / 1 * (1 - 0.6) = 0.8. It is capped at 1
            // but may fall below 0.
            figures[j].alpha_if_dropped =
                std::min(1.0, (k - 1.0) / (k - 2.0) * (1.0 - others / a.rr.value()));
        }
    }
}

// Upper minus lower proportion correct of each 0/1 item, the groups the
// first and last ceil(0.27 n) complete rows in the order of their totals.
void upper_lower(std::span<const std::optional<double>> cells, std::size_t items, double scale,
                 const Complete& complete, std::vector<ItemFigures>& figures)
{
    const std::size_t n = complete.rows.size();
    if (n < 2) {
        return;
    }
    std::vector<double> told(n);
    for (std::size_t r = 0; r < n; ++r) {
        // Totals are compared in their tie form, so that those counted as equal keep their row
        // order in the stable sort.
        told[r] = numbers::tie_form(complete.totals[r] * scale);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return told[a] < told[b]; });
    // The ceiling in whole numbers: n = 10 gives 369 / 100 = 3, and n = 100 gives 27. For n of 2
    // or more, g is at least 1 and at most half of n, so the groups never overlap.
    const std::size_t g = (27 * n + 99) / 100;
    for (std::size_t j = 0; j < items; ++j) {
        if (!figures[j].dichotomous) {
            continue;
        }
        std::size_t lower = 0, upper = 0;
        // The lower group is read from the front of the order and the upper from the back.
        for (std::size_t r = 0; r < g; ++r) {
            lower += *cells[complete.rows[order[r]] * items + j] == 1.0 ? 1U : 0U;
            upper += *cells[complete.rows[order[n - 1 - r]] * items + j] == 1.0 ? 1U : 0U;
        }
        // Both counts become doubles before the subtraction, since an unsigned difference would
        // wrap when the lower group does better. With g = 3, upper 1 and lower 2 this gives -1/3.
        figures[j].upper_lower =
            (static_cast<double>(upper) - static_cast<double>(lower)) / static_cast<double>(g);
    }
}

// Odd items' half total against the even items', stepped up.
std::optional<double> split_half(std::span<const std::optional<double>> cells, std::size_t items,
                                 double scale, const Complete& complete)
{
    const std::size_t n = complete.rows.size();
    if (items < 2 || n < 2) {
        return std::nullopt;
    }
    // Odd and even go by position counted from 1, so index 0, the first item, falls in the odd
    // half.
    std::vector<double> odd(n), even(n);
    Range odd_range, even_range;
    CompensatedSum odd_sum, even_sum;
    for (std::size_t r = 0; r < n; ++r) {
        CompensatedSum o, e;
        for (std::size_t j = 0; j < items; ++j) {
            (j % 2 == 0 ? o : e).add(*cells[complete.rows[r] * items + j] / scale);
        }
        odd[r] = o.value();
        even[r] = e.value();
        odd_range.add(odd[r]);
        even_range.add(even[r]);
        odd_sum.add(odd[r]);
        even_sum.add(even[r]);
    }
    if (!odd_range.varies(scale) || !even_range.varies(scale)) {
        return std::nullopt;
    }
    const double odd_mean = odd_sum.value() / static_cast<double>(n);
    const double even_mean = even_sum.value() / static_cast<double>(n);
    CompensatedSum oo, ee, oe;
    for (std::size_t r = 0; r < n; ++r) {
        const double o = odd[r] - odd_mean;
        const double e = even[r] - even_mean;
        oo.add(o * o);
        ee.add(e * e);
        oe.add(o * e);
    }
    const std::optional<double> r = pearson(Moments{oo.value(), ee.value(), oe.value()});
    // At r = -1 the divisor below would be 0.
    if (!r || *r <= -1.0) {
        return std::nullopt;
    }
    // A correlation of 0.6 between the halves becomes 1.2 / 1.6 = 0.75.
    return 2.0 * *r / (1.0 + *r);
}

TestFigures test_figures(const Complete& complete, double scale, double reliability)
{
    TestFigures test;
    test.examinees = complete.rows.size();
    // Without complete rows the count of 0 examinees is returned and the other figures are left as
    // constructed.
    if (complete.totals.empty()) {
        return test;
    }
    std::vector<std::optional<double>> totals(complete.totals.size());
    Range range;
    for (std::size_t r = 0; r < totals.size(); ++r) {
        totals[r] = complete.totals[r] * scale;
        range.add(complete.totals[r]);
    }
    const ScoreSummary summary = summarize(totals);
    test.mean = summary.mean;
    test.lowest = numbers::tie_form(range.low * scale);
    test.highest = numbers::tie_form(range.high * scale);
    // Totals that tie throughout get a deviation of exactly 0 instead of rounding residue, but
    // where summarize gave none it stays unset.
    if (!range.varies(scale)) {
        test.sd = summary.sd ? std::optional<double>(0.0) : std::nullopt;
    } else {
        test.sd = summary.sd;
    }
    // A reliability above 1 would put a negative number under the root, and NaN fails the test as
    // well; either leaves sem unset. With sd 5 and reliability 0.84, sem is 5 * 0.4 = 2.
    if (test.sd && reliability <= 1.0) {
        test.sem = *test.sd * std::sqrt(1.0 - reliability);
    }
    return test;
}

// The flags a teacher acts on, from the figures and the test's alpha.
void flag(ItemAnalysis& analysis, std::optional<double> alpha)
{
    for (ItemFigures& item : analysis.items) {
        // A missing figure never raises a flag: an item without item_rest is not weak, and without
        // alpha no item raises it.
        item.weak = item.item_rest && *item.item_rest < weak_item_rest;
        item.raises_alpha = item.alpha_if_dropped && alpha && *item.alpha_if_dropped > *alpha;
    }
}

}  // namespace

ItemAnalysis analyse_items(std::span<const std::optional<double>> cells, std::size_t items,
                           std::span<const std::optional<double>> maxima, double reliability,
                           std::optional<double> alpha)
{
    // Zero items is accepted when there are no cells either; testing it first keeps the remainder
    // from dividing by 0.
    if (items == 0 ? !cells.empty() : cells.size() % items != 0) {
        throw std::invalid_argument("analyse_items: the cells do not fill whole rows of items");
    }
    if (!maxima.empty() && maxima.size() != items) {
        throw std::invalid_argument("analyse_items: the maxima are not one per item");
    }
    if (std::any_of(cells.begin(), cells.end(),
                    [](const std::optional<double>& x) { return x.has_value() && !std::isfinite(*x); })) {
        throw std::invalid_argument("analyse_items: an item score is not finite");
    }
    ItemAnalysis analysis;
    if (items == 0) {
        return analysis;
    }
    analysis.items = describe_items(cells, items, maxima);
    // One scale for the whole matrix, because scores of different items are added together in the
    // totals.
    const double scale = scale_of(cells);
    const Complete complete = complete_rows(cells, items, scale);
    correlate_items(cells, items, scale, complete, analysis.items);
    upper_lower(cells, items, scale, complete, analysis.items);
    flag(analysis, alpha);
    analysis.test = test_figures(complete, scale, reliability);
    analysis.test.split_half = split_half(cells, items, scale, complete);
    return analysis;
}

ItemAnalysis analyse_item_cells(const ItemCells& cells, std::size_t items,
                                std::span<const std::optional<double>> maxima, double reliability,
                                std::optional<double> alpha)
{
    // Maxima of the wrong length skip the tally, whose analysis indexes them by item without a
    // check, and reach analyse_items, which throws.
    if (maxima.empty() || maxima.size() == items) {
        std::optional<ItemTally> room;
        if (const ItemTally* tally = cells.tally(items, room)) {
            ItemAnalysis analysis = analyse_tally(*tally, cells.codes(), maxima, reliability);
            // analyse_tally does not set weak or raises_alpha, so the flags are added here, by the
            // same rule as on the other route.
            flag(analysis, alpha);
            return analysis;
        }
    }
    return cells.coded() ? analyse_items(cells.as_values(), items, maxima, reliability, alpha)
                         : analyse_items(cells.values(), items, maxima, reliability, alpha);
}

}  // namespace estimate
