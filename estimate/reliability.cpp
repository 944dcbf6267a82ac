#include "estimate/reliability.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <boost/math/distributions/fisher_f.hpp>

#include "estimate/detail/tally_figures.hpp"
#include "estimate/detail/sums.hpp"
#include "number_text/shortest.hpp"

namespace estimate {

namespace {

void require_finite(std::span<const std::optional<double>> values, const char* message)
{
    // std:: rather than std::ranges:: algorithms throughout: the WebAssembly
    // build's C++ library has no ranges algorithms.
    if (std::any_of(values.begin(), values.end(),
                    [](const std::optional<double>& x) { return x.has_value() && !std::isfinite(*x); })) {
        throw std::invalid_argument(message);
    }
}

bool is_zero_or_one(const std::optional<double>& x)
{
    return *x == 0.0 || *x == 1.0;
}

}  // namespace

ScoreSummary summarize(std::span<const std::optional<double>> scores)
{
    require_finite(scores, "summarize: a score is not finite");
    const double scale = scale_of(scores);
    ScoreSummary summary;
    CompensatedSum sum;
    for (const std::optional<double>& x : scores) {
        if (x.has_value()) {
            sum.add(*x / scale);
            ++summary.count;
        }
    }
    if (summary.count == 0) {
        return summary;
    }
    const double mean = sum.value() / static_cast<double>(summary.count);
    summary.mean = mean * scale;
    if (summary.count < 2) {
        return summary;
    }
    CompensatedSum squares;
    for (const std::optional<double>& x : scores) {
        if (x.has_value()) {
            const double d = *x / scale - mean;
            squares.add(d * d);
        }
    }
    summary.sd = std::sqrt(squares.value() / static_cast<double>(summary.count - 1)) * scale;
    return summary;
}

namespace {

// The examinees with every item scored, their totals (scaled by scale), and
// whether the totals differ as ties are told (equal on paper, equal here).
struct CompleteRows {
    std::vector<std::size_t> rows;
    std::vector<double> totals;
    bool all_told_equal = true;
    bool dichotomous = true;  // every item score of these rows 0 or 1
};

CompleteRows complete_rows(std::span<const std::optional<double>> cells, std::size_t items, double scale)
{
    CompleteRows complete;
    std::optional<double> first_told;
    for (std::size_t i = 0; i < cells.size() / items; ++i) {
        const auto scores = cells.subspan(i * items, items);
        if (!std::all_of(scores.begin(), scores.end(),
                         [](const std::optional<double>& x) { return x.has_value(); })) {
            continue;
        }
        complete.rows.push_back(i);
        complete.dichotomous =
            complete.dichotomous && std::all_of(scores.begin(), scores.end(), is_zero_or_one);
        CompensatedSum total;
        for (const std::optional<double>& x : scores) {
            total.add(*x / scale);
        }
        complete.totals.push_back(total.value());
        const double told = numbers::tie_form(total.value() * scale);
        complete.all_told_equal = complete.all_told_equal && (!first_told || told == *first_told);
        first_told = first_told.value_or(told);
    }
    return complete;
}

// Cronbach's alpha over the complete rows, at least two of them with
// totals that differ, and at least two items: from the items' and the
// totals' squared deviations from their means, in two passes.  At most 1.
double alpha_of(std::span<const std::optional<double>> cells, std::size_t items, double scale,
                const CompleteRows& complete)
{
    const std::size_t n = complete.rows.size();
    const auto row = [cells, items](std::size_t i) { return cells.subspan(i * items, items); };
    // First pass: the means of the items and of the totals.
    std::vector<CompensatedSum> item_sums(items);
    CompensatedSum total_sum;
    for (std::size_t r = 0; r < n; ++r) {
        const auto scores = row(complete.rows[r]);
        for (std::size_t j = 0; j < items; ++j) {
            item_sums[j].add(*scores[j] / scale);
        }
        total_sum.add(complete.totals[r]);
    }
    std::vector<double> item_means(items);
    for (std::size_t j = 0; j < items; ++j) {
        item_means[j] = item_sums[j].value() / static_cast<double>(n);
    }
    const double total_mean = total_sum.value() / static_cast<double>(n);

    // Second pass: squared deviations from those means.  The variances'
    // common denominator cancels in the ratio, so the sums stand for them.
    std::vector<CompensatedSum> item_squares(items);
    CompensatedSum total_squares;
    for (std::size_t r = 0; r < n; ++r) {
        const auto scores = row(complete.rows[r]);
        for (std::size_t j = 0; j < items; ++j) {
            const double d = *scores[j] / scale - item_means[j];
            item_squares[j].add(d * d);
        }
        const double t = complete.totals[r] - total_mean;
        total_squares.add(t * t);
    }
    CompensatedSum item_squares_sum;
    for (const CompensatedSum& sq : item_squares) {
        item_squares_sum.add(sq.value());
    }
    const double k = static_cast<double>(items);
    return std::min(1.0, k / (k - 1.0) * (1.0 - item_squares_sum.value() / total_squares.value()));
}

// The F quantile computed in double throughout: Boost.Math promotes
// doubles to long double by default, which is 80 bits on x86-64 and 128 in
// WebAssembly.  In double the bounds differ between the program and the
// page only by what each platform's C math library (log, exp, pow) gives:
// a few units in the last place, where they differ at all.
using InDouble = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

}  // namespace

// Feldt's interval: (1 - true alpha) / (1 - alpha) follows the F
// distribution with n-1 and (n-1)(k-1) degrees of freedom.
AlphaEstimate feldt_interval(double alpha, std::size_t n, std::size_t items)
{
    const double k = static_cast<double>(items);
    const double df1 = static_cast<double>(n - 1);
    const boost::math::fisher_f_distribution<double, InDouble> f(df1, df1 * (k - 1.0));
    return AlphaEstimate{alpha, 1.0 - (1.0 - alpha) * boost::math::quantile(f, 0.975),
                         1.0 - (1.0 - alpha) * boost::math::quantile(f, 0.025)};
}

Reliability cronbach_alpha(std::span<const std::optional<double>> cells, std::size_t items)
{
    if (items == 0 ? !cells.empty() : cells.size() % items != 0) {
        throw std::invalid_argument("cronbach_alpha: the cells do not fill whole rows of items");
    }
    require_finite(cells, "cronbach_alpha: an item score is not finite");
    Reliability result;
    result.items = items;
    if (items == 0) {
        result.status = AlphaStatus::too_few_items;
        return result;
    }
    const double scale = scale_of(cells);
    const CompleteRows complete = complete_rows(cells, items, scale);
    const std::size_t n = complete.rows.size();
    result.examinees = n;
    result.dichotomous = n > 0 && complete.dichotomous;
    if (items < 2) {
        result.status = AlphaStatus::too_few_items;
    } else if (n < 2) {
        result.status = AlphaStatus::too_few_examinees;
    } else if (complete.all_told_equal) {
        result.status = AlphaStatus::constant_total;
    } else {
        result.status = AlphaStatus::defined;
        result.estimate = feldt_interval(alpha_of(cells, items, scale, complete), n, items);
    }
    return result;
}

Reliability cronbach_alpha_of_cells(const ItemCells& cells, std::size_t items)
{
    std::optional<ItemTally> room;
    if (const ItemTally* tally = cells.tally(items, room)) {
        return alpha_of_tally(*tally);
    }
    return cells.coded() ? cronbach_alpha(cells.as_values(), items) : cronbach_alpha(cells.values(), items);
}

}  // namespace estimate
