#pragma once

// An item score matrix as it is read, row-major: a byte per cell while every
// score is a whole number from 0 to 254 (the common case: 0/1 items, ratings,
// points), the scores as doubles from the first one that is not.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "estimate/detail/item_tally.hpp"

namespace estimate {

class ItemCells {
public:
    // The code of a blank cell left missing.
    static constexpr std::uint8_t blank = 255;

    // Appends one cell: nothing for a blank left missing.
    void push_back(std::optional<double> score)
    {
        if (score) {
            push_score(*score);
        } else {
            push_blank();
        }
    }
    // Appends a blank cell left missing.
    void push_blank()
    {
        if (coded_) {
            codes_.push_back(blank);
        } else {
            values_.emplace_back();
        }
    }
    // Appends a cell that holds a whole score below 255.
    void push_code(std::uint8_t score)
    {
        if (coded_) {
            codes_.push_back(score);
        } else {
            push_value(score);
        }
    }
    // Appends cells that hold whole scores below 255.
    void push_codes(std::span<const std::uint8_t> scores)
    {
        if (coded_) {
            codes_.insert(codes_.end(), scores.begin(), scores.end());
        } else {
            for (const std::uint8_t score : scores) {
                push_value(score);
            }
        }
    }
    // Appends a cell that holds score.
    void push_score(double score)
    {
        if (coded_ && score >= 0.0 && score <= 254.0 &&
            static_cast<double>(static_cast<std::uint8_t>(score)) == score) {
            codes_.push_back(static_cast<std::uint8_t>(score));
        } else {
            push_value(score);
        }
    }
    // Counts the last items cells, a row, into the cells' tally while they
    // are bytes, so that the sums are taken as the rows are read (a row
    // counted is not to be changed after).
    void count_last_row(std::size_t items)
    {
        if (coded_ && items > 0 && codes_.size() >= items) {
            if (!counted_ || counted_->items != items) {
                start_counting(items);
            }
            counted_->add_row(codes_.data() + codes_.size() - items);
        }
    }
    // The tally of the cells as rows of items where they are bytes and its
    // sums fit (ItemTally::fits), else nullptr: the one counted row by row
    // where every row was counted, else one counted now into room.
    const ItemTally* tally(std::size_t items, std::optional<ItemTally>& room) const;

    // Makes the cells from `from` on blank (missing).
    void blank_from(std::size_t from);
    // Makes the blank cells from `from` on 0.
    void zero_blanks_from(std::size_t from);
    // Appends more's cells after these (as doubles where either holds
    // them), their tallies merged where both counted every row, and leaves
    // more empty.
    void append(ItemCells& more);
    // Room for n cells in all.
    void reserve(std::size_t n);
    // Frees every cell.
    void clear();

    std::size_t size() const { return coded_ ? codes_.size() : values_.size(); }
    // Whether every cell is a byte: the score, or blank.
    bool coded() const { return coded_; }
    // The cells' codes; empty unless coded().
    std::span<const std::uint8_t> codes() const { return codes_; }
    // The cells as doubles; empty where coded().
    std::span<const std::optional<double>> values() const { return values_; }
    // Every cell as a double, however they are held.
    std::vector<std::optional<double>> as_values() const;

private:
    void to_values();
    void push_value(double score);
    // A fresh tally of rows of items, with room for a total a row that the
    // cells have room for.
    void start_counting(std::size_t items);

    std::vector<std::uint8_t> codes_;
    std::vector<std::optional<double>> values_;
    bool coded_ = true;
    std::optional<ItemTally> counted_;  // the rows counted so far
};

}  // namespace estimate
