#pragma once

// The sums of a byte-coded item score matrix (ItemCells::codes), counted in
// whole numbers: exact, so that the figures taken from them have a single
// rounding each, whatever the order the cells were met in.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "estimate/items.hpp"

namespace estimate {

// Wide enough for n * (a sum of products) of any tally that tally_items
// gives.
__extension__ using WideCount = __int128;

struct ItemTally {
    std::size_t rows = 0;
    std::size_t items = 0;
    // Per item j, how many rows gave code c: at j * 256 + c (255: blank).
    std::vector<std::uint64_t> codes;
    // The same over the complete rows (every item scored) alone.
    std::vector<std::uint64_t> complete_codes;
    // Per item, the sum over the complete rows of the item's score times the
    // row's total.
    std::vector<std::uint64_t> item_times_total;
    // Over the complete rows: their count, the totals' sum and sum of
    // squares; the odd items' half totals (1st, 3rd, ...) and the even
    // items' likewise, and the sum of their products.
    std::uint64_t complete = 0, total = 0, total_squares = 0;
    std::uint64_t odd = 0, odd_squares = 0, even = 0, even_squares = 0, odd_times_even = 0;
    // How many complete rows have each total.
    std::vector<std::uint64_t> totals;
};

// The tally of codes (rows of items cells, row-major), or nothing where its
// sums could exceed 64 bits (rows * items^2 * 254^2 of 2^63 or more).
// Assumes items > 0 and codes.size() a multiple of items.
std::optional<ItemTally> tally_items(std::span<const std::uint8_t> codes, std::size_t items);

// n times the sum of products of two columns about their means, from their
// sums: n * sum(xy) - sum(x) * sum(y), exact.
inline WideCount centred(std::uint64_t n, std::uint64_t xy, std::uint64_t x, std::uint64_t y)
{
    return static_cast<WideCount>(n) * static_cast<WideCount>(xy) -
           static_cast<WideCount>(x) * static_cast<WideCount>(y);
}

// The sum of code and of its square over item j's codes in counts
// (tally.codes or tally.complete_codes), blanks left out.
struct CodeSums {
    std::uint64_t count = 0, sum = 0, squares = 0;
};
CodeSums code_sums(std::span<const std::uint64_t> counts, std::size_t j);

// Feldt's 95% interval about alpha, of n examinees and items items.
AlphaEstimate feldt_interval(double alpha, std::size_t n, std::size_t items);

// Alpha over the tally's complete rows, as cronbach_alpha gives it.
Reliability alpha_of_tally(const ItemTally& tally);

// The item analysis of codes from their tally, as analyse_items gives it
// (but for the flags weak and raises_alpha, left false).
ItemAnalysis analyse_tally(const ItemTally& tally, std::span<const std::uint8_t> codes,
                           std::span<const std::optional<double>> maxima, double reliability);

}  // namespace estimate
