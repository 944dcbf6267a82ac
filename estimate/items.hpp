#pragma once

// What each item of a test did, and the test in its own points: the item
// analysis of an item score matrix (row-major, as cronbach_alpha takes it).
// Pure: no locale, no text.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "estimate/options.hpp"
#include "estimate/reliability.hpp"

namespace estimate {

// Where an item's maximum came from: a points row, the highest score seen,
// or a key (an item scored 1 or 0 against it, set by the caller).
enum class MaximumSource { points_row, highest_observed, key };

// One response value of an item and how many gave it.
struct Frequency {
    double value = 0;
    std::size_t count = 0;
};

// The item-rest r below which an item discriminates weakly.
inline constexpr double weak_item_rest = 0.2;

// What one item did.  Correlations and alpha if dropped are over the
// examinees with every item scored (those alpha counts); the mean, standard
// deviation, difficulty and frequencies over the examinees who answered
// the item; blanks over every examinee row given.
struct ItemFigures {
    std::size_t answered = 0;        // examinees with this item scored
    std::size_t blanks = 0;          // rows where this item is blank (missing)
    double blank_share = 0;          // blanks / rows
    std::optional<double> mean, sd;  // sd with n - 1; when answered >= 1 (sd: >= 2)
    std::optional<double> maximum;   // the points row's, else the highest observed
    MaximumSource maximum_source = MaximumSource::highest_observed;
    std::optional<double> difficulty;        // mean / maximum (the proportion correct for 0/1 items)
    std::optional<double> item_total;        // Pearson r of the item with the total
    std::optional<double> item_rest;         // Pearson r of the item with the total less the item
    std::optional<double> alpha_if_dropped;  // alpha of the other items
    bool dichotomous = false;                // every score 0 or 1
    // 0/1 items: proportion correct in the upper 27 % by total minus that in
    // the lower 27 % (see analyse_items for the cut).
    std::optional<double> upper_lower;
    // Each distinct value, ascending, where there are at most 10.
    std::vector<Frequency> frequencies;
    // The flags a teacher acts on.
    bool weak = false;          // item_rest below weak_item_rest (negative included)
    bool all_same = false;      // every examinee who answered gave the same score (all right or all wrong)
    bool raises_alpha = false;  // alpha_if_dropped above the test's alpha
    // Items scored against a key (analyse_options, filled by the caller):
    // the correct answers, every option in order with the omission last,
    // and whether a distractor drew more of the upper group than the key.
    std::vector<std::string> key;
    std::vector<OptionFigures> options;
    bool miskeyed = false;
};

// The test in its own points: the totals of the examinees with every item
// scored.
struct TestFigures {
    std::size_t examinees = 0;
    std::optional<double> mean, sd, lowest, highest;  // sd with n - 1
    // The standard error of measurement in raw points, sd * sqrt(1 - r)
    // with r the reliability the figures use.
    std::optional<double> sem;
    // Odd against even items (1st, 3rd, ... against 2nd, 4th, ...),
    // Pearson r of the half totals stepped up by Spearman-Brown: 2r / (1 + r).
    std::optional<double> split_half;
};

struct ItemAnalysis {
    std::vector<ItemFigures> items;  // in the order of the columns
    TestFigures test;
};

// The item analysis of cells (examinee i's score on item j at
// cells[i * items + j], nothing for a blank left missing), maxima the
// items' points where a points row gave them (empty, or one per item,
// nothing where that item's is unknown), reliability the r the class is
// scored with (for the SEM), alpha the test's alpha (for raises_alpha).
//
// The rows with every item scored ("complete", as cronbach_alpha counts
// them) give the correlations, alpha if dropped, the upper-lower
// differences and the test's figures; each is nothing where it is
// undefined: fewer than 2 complete rows, a column without variance (values
// compared as numbers::tie_form tells them), alpha if dropped below 3
// items.  The upper and lower groups: the complete rows sorted by total
// ascending, stably (ties stay in file order), the lower group the first
// g = ceil(0.27 n) and the upper the last g; so examinees tied at a cut are
// split by file order, the earlier ones going to the lower group.  The
// test's lowest and highest totals are given as tie_form tells them; its
// SEM is nothing where reliability exceeds 1.  Sums are compensated and
// taken about the means on the cells scaled by a power of two, as
// cronbach_alpha's are.
//
// Throws std::invalid_argument when items is 0 but cells is not empty,
// when cells.size() is not a multiple of items, when maxima is neither
// empty nor one per item, or when a present cell is not finite.
ItemAnalysis analyse_items(std::span<const std::optional<double>> cells, std::size_t items,
                           std::span<const std::optional<double>> maxima, double reliability,
                           std::optional<double> alpha);

// The same for cells as read.  Where they are bytes, from their sums counted
// in whole numbers (exact, each figure one rounding of a ratio of them, so
// that a figure may differ from the form above in its last bits) and one
// more pass over the rows for the upper and lower groups.
ItemAnalysis analyse_item_cells(const ItemCells& cells, std::size_t items,
                                std::span<const std::optional<double>> maxima, double reliability,
                                std::optional<double> alpha);

}  // namespace estimate
