/*
 * Keeps the cells in one of two vectors, as coded_ says: bytes until a score does not fit one,
 * then optional doubles until clear. Changing to doubles drops the running tally, which is taken
 * from bytes. tally hands out the running count only where it covers every cell, and otherwise
 * counts the bytes afresh.
 */
#include "estimate/item_cells.hpp"

#include <algorithm>
#include <utility>

#include "memory/huge_pages.hpp"

namespace estimate {

namespace {

std::optional<double> value_of(std::uint8_t code)
{
    return code == ItemCells::blank ? std::nullopt : std::optional<double>(code);
}

}  // namespace

void ItemCells::push_value(double score)
{
    // Earlier bytes move over first, so the cells stay in order in a single vector; once they are
    // doubles this does nothing.
    to_values();
    values_.push_back(score);
}

void ItemCells::start_counting(std::size_t items)
{
    counted_.emplace(items);
    // Capacity, not size, shows how many rows reserve made room for. count_last_row has already
    // checked that items is above 0.
    memory::reserve_large(counted_->row_totals, codes_.capacity() / items);
}

void ItemCells::blank_from(std::size_t from)
{
    // counted_ is not adjusted here, so from must lie beyond the rows already counted.
    if (coded_) {
        std::fill(codes_.begin() + static_cast<std::ptrdiff_t>(from), codes_.end(), blank);
    } else {
        std::fill(values_.begin() + static_cast<std::ptrdiff_t>(from), values_.end(), std::nullopt);
    }
}

void ItemCells::zero_blanks_from(std::size_t from)
{
    if (coded_) {
        std::for_each(codes_.begin() + static_cast<std::ptrdiff_t>(from), codes_.end(),
                      [](std::uint8_t& c) { c = c == blank ? std::uint8_t{0} : c; });
    } else {
        std::for_each(values_.begin() + static_cast<std::ptrdiff_t>(from), values_.end(),
                      [](std::optional<double>& v) { v = v.value_or(0.0); });
    }
}

void ItemCells::append(ItemCells& more)
{
    const auto all_counted = [](const ItemCells& cells) {
        return cells.counted_ && cells.counted_->rows * cells.counted_->items == cells.codes_.size();
    };
    // Empty cells take over more's tally even if it is partial, since tally compares its rows with
    // the cells before using it.
    if (size() == 0) {
        counted_ = std::move(more.counted_);
    } else if (all_counted(*this) && all_counted(more) && counted_->items == more.counted_->items) {
        counted_->merge(*more.counted_);
    } else if (!more.codes_.empty() || !more.values_.empty()) {
        // A count that misses some rows cannot stand for the joined cells, so it is dropped and
        // tally counts again when asked.
        counted_.reset();
    }
    if (coded_ && more.coded_) {
        codes_.insert(codes_.end(), more.codes_.begin(), more.codes_.end());
    } else {
        to_values();
        more.to_values();
        values_.insert(values_.end(), more.values_.begin(), more.values_.end());
    }
    more.clear();
}

void ItemCells::reserve(std::size_t n)
{
    if (coded_) {
        memory::reserve_large(codes_, n);
    } else {
        values_.reserve(n);
    }
}

const ItemTally* ItemCells::tally(std::size_t items, std::optional<ItemTally>& room) const
{
    if (!coded_ || items == 0 || codes_.size() % items != 0) {
        return nullptr;
    }
    // The result points into these cells or into room, so it is valid only while that one lives
    // and is unchanged.
    const ItemTally* tally = nullptr;
    if (counted_ && counted_->items == items && counted_->rows * items == codes_.size()) {
        tally = &*counted_;
    } else {
        tally = &room.emplace(tally_items(codes_, items));
    }
    return tally->fits() ? tally : nullptr;
}

void ItemCells::clear()
{
    counted_.reset();
    // Swapping with an empty temporary releases the memory, which vector's own clear would keep as
    // capacity.
    std::vector<std::uint8_t>().swap(codes_);
    std::vector<std::optional<double>>().swap(values_);
    coded_ = true;
}

std::vector<std::optional<double>> ItemCells::as_values() const
{
    if (!coded_) {
        return values_;
    }
    std::vector<std::optional<double>> scores(codes_.size());
    std::transform(codes_.begin(), codes_.end(), scores.begin(), value_of);
    return scores;
}

void ItemCells::to_values()
{
    if (coded_) {
        // as_values must run while coded_ is still true; with the flag already changed it would
        // return the empty values_ and the scores would be lost.
        values_ = as_values();
        std::vector<std::uint8_t>().swap(codes_);
        counted_.reset();
        coded_ = false;
    }
}

}  // namespace estimate
