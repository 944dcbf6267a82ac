/*
 * Tallies, for each item, who chose each option or left it blank, and compares strong with weak
 * examinees. The inputs are checked first, because the answer codes then serve directly as indices
 * into the per-item tables. One pass over the rows gathers counts and sums of totals. A separate
 * ordering of the rows by total then supplies the upper and lower groups. The last loop turns
 * these tallies into shares, means and the miskeyed flag, so it must come after both.
 */
#include "estimate/options.hpp"

#include <algorithm>
#include <stdexcept>

#include "estimate/detail/sums.hpp"

namespace estimate {

namespace {

// Whether row i holds an answer to any item.
bool answered_any(std::span<const unsigned char> answers, std::size_t items, std::size_t i)
{
    const auto row = answers.subspan(i * items, items);
    return std::any_of(row.begin(), row.end(), [](unsigned char c) { return c != 0; });
}

// The rows with a total in the order of their totals, ties in file order:
// a merge sort, bottom up (its own few lines cost the page less than
// another instance of std::stable_sort).
std::vector<std::size_t> by_total(std::span<const std::optional<double>> totals)
{
    // Only rows with a total enter the order, so the merge below may dereference totals without
    // asking again.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        if (totals[i]) {
            order.push_back(i);
        }
    }
    const std::size_t n = order.size();
    std::vector<std::size_t> merged(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t low = 0; low < n; low += 2 * width) {
            const std::size_t middle = std::min(low + width, n);
            const std::size_t high = std::min(low + 2 * width, n);
            std::size_t a = low, b = middle;
            for (std::size_t out = low; out < high; ++out) {
                // Testing b == high first keeps order[b] from being read past the right run, which
                // is empty when middle is already n. On equal totals the left row goes first,
                // which keeps ties in file order.
                const bool left = b == high || (a < middle && !(*totals[order[b]] < *totals[order[a]]));
                merged[out] = order[left ? a++ : b++];
            }
        }
        order.swap(merged);
    }
    return order;
}

// With items 0 the size test admits only empty answers, so the loop's k % items never divides by
// zero.
void check(std::span<const unsigned char> answers, std::size_t items,
           std::span<const std::vector<bool>> keyed, std::size_t rows)
{
    if (keyed.size() != items) {
        throw std::invalid_argument("analyse_options: the keys are not one per item");
    }
    if (answers.size() != rows * items) {
        throw std::invalid_argument("analyse_options: the answers are not one per item of each row");
    }
    for (std::size_t k = 0; k < answers.size(); ++k) {
        if (answers[k] > keyed[k % items].size()) {
            throw std::invalid_argument("analyse_options: an answer's code is beyond its item's options");
        }
    }
}

}  // namespace

std::vector<ItemOptions> analyse_options(std::span<const unsigned char> answers, std::size_t items,
                                         std::span<const std::vector<bool>> keyed,
                                         std::span<const std::optional<double>> totals)
{
    const std::size_t rows = totals.size();
    check(answers, items, keyed, rows);
    std::vector<ItemOptions> result(items);
    std::vector<std::vector<CompensatedSum>> sums(items);
    std::vector<std::vector<std::size_t>> with_total(items);
    for (std::size_t j = 0; j < items; ++j) {
        // Slot 0 is the omission, so option c sits at index c while its key flag sits at c - 1.
        result[j].options.resize(keyed[j].size() + 1);
        for (std::size_t c = 1; c <= keyed[j].size(); ++c) {
            result[j].options[c].key = keyed[j][c - 1];
        }
        sums[j].resize(keyed[j].size() + 1);
        with_total[j].resize(keyed[j].size() + 1);
    }
    std::size_t counted = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        if (!answered_any(answers, items, i)) {
            continue;
        }
        ++counted;
        for (std::size_t j = 0; j < items; ++j) {
            const unsigned char c = answers[i * items + j];
            ++result[j].options[c].count;
            // A row without a total still adds to the count, but not to the mean's sum or divisor.
            if (totals[i]) {
                sums[j][c].add(*totals[i]);
                ++with_total[j][c];
            }
        }
    }
    const std::vector<std::size_t> order = by_total(totals);
    const std::size_t n = order.size();
    // The ceiling of 0.27 n in whole numbers: n = 10 gives 369 / 100 = 3, n = 100 gives 27. The
    // groups never overlap; at n = 4 each takes 2.
    const std::size_t g = n < 2 ? 0 : (27 * n + 99) / 100;
    for (std::size_t r = 0; r < g; ++r) {
        for (std::size_t j = 0; j < items; ++j) {
            ++result[j].options[answers[order[r] * items + j]].lower;
            ++result[j].options[answers[order[n - 1 - r] * items + j]].upper;
        }
    }
    for (std::size_t j = 0; j < items; ++j) {
        std::size_t key_upper = 0, other_upper = 0;
        for (std::size_t c = 0; c < result[j].options.size(); ++c) {
            OptionFigures& o = result[j].options[c];
            o.share = counted == 0 ? 0.0 : static_cast<double>(o.count) / static_cast<double>(counted);
            if (with_total[j][c] > 0) {
                o.mean_total = sums[j][c].value() / static_cast<double>(with_total[j][c]);
            }
            // The omission gets its share and mean but takes no part in the miskeyed comparison.
            if (c == 0) {
                continue;
            }
            // Keys are summed, while other options compete singly: keys with 3 and 2 outweigh a
            // distractor with 4, and a tie at 5 does not flag the item.
            if (o.key) {
                key_upper += o.upper;
            } else {
                other_upper = std::max(other_upper, o.upper);
            }
        }
        result[j].miskeyed = other_upper > key_upper;
    }
    return result;
}

}  // namespace estimate
