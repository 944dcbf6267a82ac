#pragma once

// The sums of a byte-coded item score matrix (ItemCells::codes), counted in
// whole numbers: exact, so that the figures taken from them have a single
// rounding each, and the same whatever the order the rows were met in.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace estimate {

// Wide enough for n * (a sum of products) of any tally that fits.
__extension__ using WideCount = __int128;

struct ItemTally {
    // An empty tally of rows of row_items codes.
    explicit ItemTally(std::size_t row_items = 0);

    // Counts a row of items codes (ItemCells::blank for a blank).
    void add_row(const std::uint8_t* row);
    // Adds other's rows, of as many items, to these.
    void merge(const ItemTally& other);
    // Whether no sum can have exceeded 64 bits (rows * items^2 * 254^2
    // below 2^63) and a total fits in row_totals.
    bool fits() const;

    // How many rows gave item j code c (255: blank).
    std::uint64_t count(std::size_t j, std::size_t c) const
    {
        return partial_codes[j * 256 + c] + complete_codes[j * 256 + c];
    }

    std::size_t rows = 0;
    std::size_t items = 0;
    // Per item j, how many rows with a blank gave code c: at j * 256 + c.
    std::vector<std::uint64_t> partial_codes;
    // The same over the complete rows (every item scored).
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
    // How many complete rows of total t scored item j 1: at t * items + j,
    // for t up to the highest total met.
    std::vector<std::uint64_t> ones;
    // Each row's total in order, incomplete for a row with a blank.
    std::vector<std::uint32_t> row_totals;
    static constexpr std::uint32_t incomplete = 0xFFFFFFFF;
};

// The tally of codes, rows of items cells, row-major.  Assumes items > 0
// and codes.size() a multiple of items.
ItemTally tally_items(std::span<const std::uint8_t> codes, std::size_t items);

// n times the sum of products of two columns about their means, from their
// sums: n * sum(xy) - sum(x) * sum(y), exact.
inline WideCount centred(std::uint64_t n, std::uint64_t xy, std::uint64_t x, std::uint64_t y)
{
    return static_cast<WideCount>(n) * static_cast<WideCount>(xy) -
           static_cast<WideCount>(x) * static_cast<WideCount>(y);
}

}  // namespace estimate
