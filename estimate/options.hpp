#pragma once

// What each answer of a multiple-choice item drew: the distractor table of
// items scored against a key, over a byte per cell naming the option each
// examinee chose.  Pure: no locale, no text but the answers the caller names.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace estimate {

// One option of an item (or the omission) and who chose it.
struct OptionFigures {
    std::string answer;  // the answer as matched (folded); empty for the omission
    bool key = false;    // one of the item's correct answers
    std::size_t count = 0;
    double share = 0;                  // count / the examinees counted
    std::optional<double> mean_total;  // the mean total of those of them with a total
    std::size_t upper = 0, lower = 0;  // of the upper and lower 27 % groups by total
};

// One item's options, by code (0: the omission, c: option c), and whether
// an option other than the key drew more of the upper group than the key.
struct ItemOptions {
    std::vector<OptionFigures> options;
    bool miskeyed = false;
};

// The options of items over answers (examinee i's choice on item j at
// answers[i * items + j]: 0 for an omission, c for option c of that item,
// 1 <= c <= keyed[j].size()), keyed[j][c - 1] whether option c is a correct
// answer of item j, totals the rows' totals (nothing where a row has none).
//
// A row whose every answer is an omission is an absent examinee's and is
// not counted.  The share is over the rows counted; the mean total over
// those of the choosers with a total.  The upper and lower groups are the
// upper-lower index's (analyse_items): the rows with a total sorted by it
// ascending, stably, the lower g = ceil(0.27 n) and the upper the last g;
// none below 2 such rows.  miskeyed: some option that is not a key drew
// more of the upper group than the item's keys together did (an item whose
// key is every option is never miskeyed).  The answers are left empty for
// the caller to name.
//
// Throws std::invalid_argument when answers.size() is not rows * items
// with rows = totals.size(), when keyed is not one per item, or when a code
// exceeds its item's options.
std::vector<ItemOptions> analyse_options(std::span<const unsigned char> answers, std::size_t items,
                                         std::span<const std::vector<bool>> keyed,
                                         std::span<const std::optional<double>> totals);

}  // namespace estimate
