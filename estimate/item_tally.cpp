#include "estimate/detail/item_tally.hpp"

#include "estimate/detail/tally_figures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "estimate/item_cells.hpp"

namespace estimate {

namespace {

constexpr std::size_t codes_per_item = 256;
constexpr std::uint64_t largest_code = 254;

// The sum and the sum of squares of item j's scores over the rows of
// counts (c at j * 256 + c), blanks left out.
struct CodeSums {
    std::uint64_t count = 0, sum = 0, squares = 0;
};

template <typename Count>
CodeSums code_sums(Count count)
{
    CodeSums sums;
    for (std::uint64_t c = 0; c <= largest_code; ++c) {
        const std::uint64_t n = count(c);
        sums.count += n;
        sums.sum += n * c;
        sums.squares += n * c * c;
    }
    return sums;
}

CodeSums complete_sums(const ItemTally& tally, std::size_t j)
{
    return code_sums([&](std::uint64_t c) {
        return tally.complete_codes[j * codes_per_item + static_cast<std::size_t>(c)];
    });
}

CodeSums all_sums(const ItemTally& tally, std::size_t j)
{
    return code_sums([&](std::uint64_t c) { return tally.count(j, static_cast<std::size_t>(c)); });
}

}  // namespace

ItemTally::ItemTally(std::size_t row_items)
    : items(row_items),
      partial_codes(row_items * codes_per_item),
      complete_codes(row_items * codes_per_item),
      item_times_total(row_items),
      totals(row_items * largest_code + 1)
{
}

void ItemTally::add_row(const std::uint8_t* row)
{
    ++rows;
    bool blank = false;
    std::uint64_t half[2] = {0, 0};
    for (std::size_t j = 0; j < items; ++j) {
        blank = blank || row[j] == 255;
        half[j % 2] += row[j];
    }
    // The counts through locals: stores through them could alias the
    // members.
    if (blank) {
        std::uint64_t* const partial = partial_codes.data();
        for (std::size_t j = 0; j < items; ++j) {
            ++partial[j * codes_per_item + row[j]];
        }
        row_totals.push_back(incomplete);
        return;
    }
    const std::uint64_t t = half[0] + half[1];
    row_totals.push_back(static_cast<std::uint32_t>(t));
    if (ones.size() <= t * items) {
        ones.resize(static_cast<std::size_t>(t + 1) * items);
    }
    std::uint64_t* const whole = complete_codes.data();
    std::uint64_t* const times_total = item_times_total.data();
    std::uint64_t* const ones_here = ones.data() + t * items;
    for (std::size_t j = 0; j < items; ++j) {
        ++whole[j * codes_per_item + row[j]];
        times_total[j] += row[j] * t;
        ones_here[j] += row[j] == 1 ? 1U : 0U;
    }
    ++totals[static_cast<std::size_t>(t)];
    ++complete;
    total += t;
    total_squares += t * t;
    odd += half[0];
    odd_squares += half[0] * half[0];
    even += half[1];
    even_squares += half[1] * half[1];
    odd_times_even += half[0] * half[1];
}

void ItemTally::merge(const ItemTally& other)
{
    const auto add = [](std::vector<std::uint64_t>& to, const std::vector<std::uint64_t>& from) {
        std::transform(to.begin(), to.end(), from.begin(), to.begin(), std::plus<>());
    };
    add(partial_codes, other.partial_codes);
    add(complete_codes, other.complete_codes);
    add(item_times_total, other.item_times_total);
    add(totals, other.totals);
    if (ones.size() < other.ones.size()) {
        ones.resize(other.ones.size());
    }
    std::transform(other.ones.begin(), other.ones.end(), ones.begin(), ones.begin(), std::plus<>());
    row_totals.insert(row_totals.end(), other.row_totals.begin(), other.row_totals.end());
    rows += other.rows;
    complete += other.complete;
    total += other.total;
    total_squares += other.total_squares;
    odd += other.odd;
    odd_squares += other.odd_squares;
    even += other.even;
    even_squares += other.even_squares;
    odd_times_even += other.odd_times_even;
}

bool ItemTally::fits() const
{
    // Each sum is at most rows * (items * 254)^2.
    const long double bound = static_cast<long double>(rows) * static_cast<long double>(items) *
                              static_cast<long double>(items) *
                              static_cast<long double>(largest_code * largest_code);
    return bound < static_cast<long double>(std::numeric_limits<std::int64_t>::max()) &&
           items * largest_code < incomplete;
}

ItemTally tally_items(std::span<const std::uint8_t> codes, std::size_t items)
{
    ItemTally tally(items);
    for (std::size_t i = 0; i + items <= codes.size(); i += items) {
        tally.add_row(codes.data() + i);
    }
    return tally;
}

namespace {

// The figures are ratios of exact counts, taken in long double (64 bits of
// mantissa on x86, more elsewhere) so that the double they round to is
// nearly always the correctly rounded one.
using Wide = long double;

Wide wide(WideCount c)
{
    return static_cast<Wide>(c);
}

std::optional<Wide> pearson(WideCount xy, WideCount xx, WideCount yy)
{
    if (xx <= 0 || yy <= 0) {
        return std::nullopt;
    }
    return std::clamp(wide(xy) / std::sqrt(wide(xx) * wide(yy)), Wide{-1}, Wide{1});
}

// a / b rounded once to the nearest double (ties to even), for b > 0: the
// same bits on every platform, whatever its long double.  Long division,
// a quotient bit at a time, to 54 significant bits and whether anything is
// left; assumes |a| and b below 2^126 and a / b within the doubles' normal
// range (or 0).
double exact_quotient(WideCount a, WideCount b)
{
    __extension__ using Unsigned = unsigned __int128;
    const bool negative = a < 0;
    const Unsigned divisor = static_cast<Unsigned>(b);
    Unsigned whole = static_cast<Unsigned>(negative ? -a : a) / divisor;
    Unsigned rest = static_cast<Unsigned>(negative ? -a : a) % divisor;
    if (whole == 0 && rest == 0) {
        return 0.0;
    }
    constexpr int kept = 54;  // 53 bits and the one below them
    int exponent = 0;         // the value is bits * 2^exponent, and rest over
    std::uint64_t bits = 0;
    bool sticky = false;
    int length = 0;
    for (Unsigned w = whole; w != 0; w >>= 1) {
        ++length;
    }
    if (length > kept) {
        const int drop = length - kept;
        sticky = (whole & ((Unsigned{1} << drop) - 1)) != 0;
        bits = static_cast<std::uint64_t>(whole >> drop);
        exponent = drop;
    } else {
        bits = static_cast<std::uint64_t>(whole);
        while (length < kept) {
            rest <<= 1;
            const bool one = rest >= divisor;
            if (one) {
                rest -= divisor;
            }
            bits = (bits << 1) | (one ? 1U : 0U);
            --exponent;
            if (bits != 0) {
                ++length;
            }
        }
    }
    sticky = sticky || rest != 0;
    std::uint64_t mantissa = bits >> 1;
    if ((bits & 1U) != 0 && (sticky || (mantissa & 1U) != 0)) {
        ++mantissa;
    }
    const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent + 1);
    return negative ? -magnitude : magnitude;
}

std::optional<double> rounded(std::optional<Wide> x)
{
    return x ? std::optional<double>(static_cast<double>(*x)) : std::nullopt;
}

// The standard deviation (n - 1) of values whose centred sum (see centred)
// over n of them is c; n >= 2.
double deviation(WideCount c, std::uint64_t n)
{
    const WideCount pairs = static_cast<WideCount>(n) * static_cast<WideCount>(n - 1);
    return static_cast<double>(std::sqrt(wide(c) / wide(pairs)));
}

WideCount centred_item(const ItemTally& tally, std::size_t j)
{
    const CodeSums x = complete_sums(tally, j);
    return centred(tally.complete, x.squares, x.sum, x.sum);
}

WideCount centred_total(const ItemTally& tally)
{
    return centred(tally.complete, tally.total_squares, tally.total, tally.total);
}

// Counts, mean, spread, maximum, difficulty, frequencies, dichotomous and
// all_same of item j over every row.
ItemFigures describe(const ItemTally& tally, std::size_t j, std::optional<double> given)
{
    ItemFigures item;
    const CodeSums s = all_sums(tally, j);
    item.answered = static_cast<std::size_t>(s.count);
    item.blanks = tally.rows - static_cast<std::size_t>(s.count);
    item.blank_share =
        tally.rows == 0 ? 0.0 : static_cast<double>(item.blanks) / static_cast<double>(tally.rows);
    std::optional<std::uint64_t> lowest, highest;
    std::size_t values = 0;
    for (std::uint64_t c = 0; c <= largest_code; ++c) {
        if (const std::uint64_t n = tally.count(j, static_cast<std::size_t>(c)); n > 0) {
            lowest = lowest.value_or(c);
            highest = c;
            ++values;
            item.frequencies.push_back(Frequency{static_cast<double>(c), static_cast<std::size_t>(n)});
        }
    }
    if (values > 10) {
        item.frequencies.clear();
    }
    if (s.count > 0) {
        item.mean = static_cast<double>(s.sum) / static_cast<double>(s.count);
        item.dichotomous = *highest <= 1;
        item.all_same = *lowest == *highest;
    }
    if (s.count > 1) {
        item.sd = item.all_same ? 0.0 : deviation(centred(s.count, s.squares, s.sum, s.sum), s.count);
    }
    if (given) {
        item.maximum = given;
        item.maximum_source = MaximumSource::points_row;
    } else if (highest) {
        item.maximum = static_cast<double>(*highest);
    }
    if (item.mean && item.maximum && *item.maximum != 0.0) {
        item.difficulty = *item.mean / *item.maximum;
    }
    return item;
}

// Each item's correlations with the total and the rest, and alpha of the
// other items, over the complete rows (at least 2).
void correlate(const ItemTally& tally, std::vector<ItemFigures>& figures)
{
    const std::uint64_t n = tally.complete;
    const WideCount tt = centred_total(tally);
    std::vector<WideCount> xx(tally.items);
    WideCount all_xx = 0;
    for (std::size_t j = 0; j < tally.items; ++j) {
        xx[j] = centred_item(tally, j);
        all_xx += xx[j];
    }
    const Wide k = static_cast<Wide>(tally.items);
    for (std::size_t j = 0; j < tally.items; ++j) {
        const CodeSums x = complete_sums(tally, j);
        const std::uint64_t xt = tally.item_times_total[j];
        if (xx[j] > 0 && tt > 0) {
            figures[j].item_total = rounded(pearson(centred(n, xt, x.sum, tally.total), xx[j], tt));
        }
        // The rest, total less the item: its sum, sum of squares, and sum of
        // products with the item.
        const std::uint64_t rest = tally.total - x.sum;
        const std::uint64_t rest_squares = tally.total_squares + x.squares - 2 * xt;
        const std::uint64_t item_rest = xt - x.squares;
        const WideCount rr = centred(n, rest_squares, rest, rest);
        if (rr <= 0) {
            continue;
        }
        if (xx[j] > 0) {
            figures[j].item_rest = rounded(pearson(centred(n, item_rest, x.sum, rest), xx[j], rr));
        }
        if (tally.items >= 3) {
            // (k - 1) / (k - 2) * (1 - others / rr), others the other items'.
            const Wide dropped = (k - 1) * wide(rr - (all_xx - xx[j])) / ((k - 2) * wide(rr));
            figures[j].alpha_if_dropped = std::min(1.0, static_cast<double>(dropped));
        }
    }
}

// Upper minus lower proportion correct of each 0/1 item: the complete rows
// in the order of their totals, stably, the lower group the first
// g = ceil(0.27 n) and the upper the last g.
void upper_lower(const ItemTally& tally, std::span<const std::uint8_t> codes,
                 std::vector<ItemFigures>& figures)
{
    const std::uint64_t n = tally.complete;
    const std::uint64_t g = (27 * n + 99) / 100;
    // The totals at the cuts, and how many rows there go to the group.
    std::size_t low_cut = 0;
    std::uint64_t below = 0;
    while (below + tally.totals[low_cut] < g) {
        below += tally.totals[low_cut++];
    }
    std::size_t high_cut = tally.totals.size() - 1;
    std::uint64_t above = 0;
    while (above + tally.totals[high_cut] < g) {
        above += tally.totals[high_cut--];
    }
    // Below the lower cut and above the upper one, the rows count by their
    // totals; at the cuts, the first rows (lower) or the last (upper) in
    // file order.
    const std::size_t k = tally.items;
    const std::size_t highest = tally.ones.size() / k;  // 1 + the highest total met
    std::vector<std::uint64_t> lower(k), upper(k);
    for (std::size_t t = 0; t < std::min(low_cut, highest); ++t) {
        for (std::size_t j = 0; j < k; ++j) {
            lower[j] += tally.ones[t * k + j];
        }
    }
    for (std::size_t t = high_cut + 1; t < highest; ++t) {
        for (std::size_t j = 0; j < k; ++j) {
            upper[j] += tally.ones[t * k + j];
        }
    }
    const auto take = [&](std::size_t i, std::vector<std::uint64_t>& group) {
        const std::uint8_t* row = codes.data() + i * k;
        for (std::size_t j = 0; j < k; ++j) {
            group[j] += row[j] == 1 ? 1U : 0U;
        }
    };
    const std::vector<std::uint32_t>& totals = tally.row_totals;
    for (std::size_t i = 0, taken = 0; taken < g - below; ++i) {
        if (totals[i] == low_cut) {
            take(i, lower);
            ++taken;
        }
    }
    for (std::size_t i = totals.size(), taken = 0; taken < g - above; --i) {
        if (totals[i - 1] == high_cut) {
            take(i - 1, upper);
            ++taken;
        }
    }
    for (std::size_t j = 0; j < k; ++j) {
        if (figures[j].dichotomous) {
            figures[j].upper_lower =
                (static_cast<double>(upper[j]) - static_cast<double>(lower[j])) / static_cast<double>(g);
        }
    }
}

std::optional<double> split_half(const ItemTally& tally)
{
    const std::uint64_t n = tally.complete;
    if (tally.items < 2 || n < 2) {
        return std::nullopt;
    }
    const WideCount oo = centred(n, tally.odd_squares, tally.odd, tally.odd);
    const WideCount ee = centred(n, tally.even_squares, tally.even, tally.even);
    const std::optional<Wide> r = pearson(centred(n, tally.odd_times_even, tally.odd, tally.even), oo, ee);
    if (!r || *r <= -1) {
        return std::nullopt;
    }
    return static_cast<double>(2 * *r / (1 + *r));
}

TestFigures test_figures(const ItemTally& tally, double reliability)
{
    TestFigures test;
    const std::uint64_t n = tally.complete;
    test.examinees = static_cast<std::size_t>(n);
    if (n == 0) {
        return test;
    }
    test.mean = static_cast<double>(tally.total) / static_cast<double>(n);
    const auto first =
        std::find_if(tally.totals.begin(), tally.totals.end(), [](std::uint64_t c) { return c > 0; });
    const auto last =
        std::find_if(tally.totals.rbegin(), tally.totals.rend(), [](std::uint64_t c) { return c > 0; });
    test.lowest = static_cast<double>(first - tally.totals.begin());
    test.highest = static_cast<double>(tally.totals.rend() - last - 1);
    if (n >= 2) {
        const WideCount tt = centred_total(tally);
        test.sd = tt > 0 ? deviation(tt, n) : 0.0;
    }
    if (test.sd && reliability <= 1.0) {
        test.sem = *test.sd * std::sqrt(1.0 - reliability);
    }
    return test;
}

}  // namespace

Reliability alpha_of_tally(const ItemTally& tally)
{
    Reliability result;
    result.items = tally.items;
    const std::uint64_t n = tally.complete;
    result.examinees = static_cast<std::size_t>(n);
    bool dichotomous = n > 0;
    for (std::size_t j = 0; j < tally.items && dichotomous; ++j) {
        for (std::size_t c = 2; c <= largest_code; ++c) {
            dichotomous = dichotomous && tally.complete_codes[j * codes_per_item + c] == 0;
        }
    }
    result.dichotomous = dichotomous;
    const WideCount tt = centred_total(tally);
    if (tally.items < 2) {
        result.status = AlphaStatus::too_few_items;
    } else if (n < 2) {
        result.status = AlphaStatus::too_few_examinees;
    } else if (tt <= 0) {
        result.status = AlphaStatus::constant_total;
    } else {
        WideCount items_xx = 0;
        for (std::size_t j = 0; j < tally.items; ++j) {
            items_xx += centred_item(tally, j);
        }
        // k / (k - 1) * (1 - items_xx / tt), one ratio of whole numbers
        // rounded once: the reliability the examinees' figures take, the
        // same bits on every platform.
        const auto k = static_cast<WideCount>(tally.items);
        const double alpha = std::min(1.0, exact_quotient(k * (tt - items_xx), (k - 1) * tt));
        result.status = AlphaStatus::defined;
        result.estimate = feldt_interval(alpha, static_cast<std::size_t>(n), tally.items);
    }
    return result;
}

ItemAnalysis analyse_tally(const ItemTally& tally, std::span<const std::uint8_t> codes,
                           std::span<const std::optional<double>> maxima, double reliability)
{
    ItemAnalysis analysis;
    for (std::size_t j = 0; j < tally.items; ++j) {
        analysis.items.push_back(describe(tally, j, maxima.empty() ? std::nullopt : maxima[j]));
    }
    if (tally.complete >= 2) {
        correlate(tally, analysis.items);
        upper_lower(tally, codes, analysis.items);
    }
    analysis.test = test_figures(tally, reliability);
    analysis.test.split_half = split_half(tally);
    return analysis;
}

}  // namespace estimate
