#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "estimate/item_cells.hpp"

namespace estimate {

// Mean and standard deviation of the present scores.
struct ScoreSummary {
    std::size_t count = 0;       // present scores
    std::optional<double> mean;  // when count >= 1
    std::optional<double> sd;    // with the n-1 denominator, when count >= 2
};

// Summarises the present scores, ignoring the missing ones.  Both passes
// (mean, then squared deviations from it) use compensated sums, so the
// result keeps its accuracy for a million scores and for scores far from
// zero (1e9 + small differences); they are taken on the scores scaled by a
// power of two, so that any finite scores give a finite mean (and a finite
// standard deviation unless it exceeds the largest double), whatever their
// magnitude.  Throws std::invalid_argument when a present score is not
// finite.
ScoreSummary summarize(std::span<const std::optional<double>> scores);

// Why Cronbach's alpha could not be computed, or that it could.
enum class AlphaStatus {
    defined,
    too_few_items,      // fewer than 2 items
    too_few_examinees,  // fewer than 2 examinees with every item scored
    constant_total,     // every such examinee has the same total (as summed): no variance
};

// Cronbach's alpha and its 95% interval by Feldt's F distribution method.
struct AlphaEstimate {
    double alpha;
    double lower;  // 1 - (1 - alpha) F(0.975; n-1, (n-1)(k-1))
    double upper;  // 1 - (1 - alpha) F(0.025; n-1, (n-1)(k-1))
};

struct Reliability {
    AlphaStatus status = AlphaStatus::too_few_items;
    std::size_t items = 0;      // k
    std::size_t examinees = 0;  // n: the examinees with every item scored
    // Every item score of those examinees is 0 or 1 (and there is at least
    // one such examinee): alpha is then KR-20.
    bool dichotomous = false;
    std::optional<AlphaEstimate> estimate;  // exactly when status is defined
};

// Cronbach's alpha of an item score matrix: one row per examinee and one
// column per item, row-major, so that examinee i's score on item j is
// cells[i * items + j].  Only the examinees with every item scored count;
// the others are left out whole.  With n of them and k items,
//
//   alpha = k/(k-1) * (1 - sum of the item variances / variance of the totals),
//
// all variances with the same denominator, which makes it KR-20 for 0/1
// items.  Alpha is reported as it is, negative included; the sums are
// compensated and taken about the means (two passes), on the cells scaled
// by a power of two, so that alpha is the same for the data multiplied by
// 1e-150 or 1e150 as for the data themselves; rounding that would put alpha
// above its bound of 1 is clipped.  Totals are compared as numbers::tie_form
// tells them (to 15 significant digits), so totals equal on paper (0.1 +
// 0.2 and 0.3) leave no variance.  The status says why there is
// no estimate when there is none.
//
// Throws std::invalid_argument when items is 0 but cells is not empty, when
// cells.size() is not a multiple of items, or when a present cell is not
// finite.  Boost.Math's errors (std::domain_error, std::overflow_error) from
// the F quantiles are passed on; for n >= 2 and k >= 2 there are none.
Reliability cronbach_alpha(std::span<const std::optional<double>> cells, std::size_t items);

// The same for cells as read.  Where they are bytes, from their sums counted
// in whole numbers (exact): alpha then has one rounding of its ratio, and
// may differ from the form above in its last bit.
Reliability cronbach_alpha_of_cells(const ItemCells& cells, std::size_t items);

}  // namespace estimate
