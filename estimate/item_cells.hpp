#pragma once

// An item score matrix as it is read, row-major: a byte per cell while every
// score is a whole number from 0 to 254 (the common case: 0/1 items, ratings,
// points), the scores as doubles from the first one that is not.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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
    // Makes the cells from `from` on blank (missing).
    void blank_from(std::size_t from);
    // Makes the blank cells from `from` on 0.
    void zero_blanks_from(std::size_t from);
    // Appends more's cells after these (as doubles where either holds
    // them) and leaves more empty.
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

    std::vector<std::uint8_t> codes_;
    std::vector<std::optional<double>> values_;
    bool coded_ = true;
};

}  // namespace estimate
