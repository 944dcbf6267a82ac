#pragma once

// A sheet's cells packed as bytes, in the order they are read, and read
// back in that order: a sheet holds millions of them, most of them small
// whole numbers in the column after the one before.  A cell packs to a
// byte of flags, then what they do not imply: its row (when it is not the
// one before's), its column (when it is not the next), and its value as a
// whole number, a double's bytes or a text's number.  Every double comes
// back with its bits, -0 and all.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "table/csv.hpp"

namespace table::detail {

// A cell as it is stored: its 1-based row and column, and what it holds.
struct StoredCell {
    std::uint32_t row;
    std::uint32_t column;
    CellKind kind;
    std::uint32_t text;  // a text's number, or no_text for a number written as its shortest decimal
    double number;       // for numbers and dates
};

// StoredCell::text of a cell without a text of its own: a number, whose
// text is its shortest decimal.
constexpr std::uint32_t no_text = std::numeric_limits<std::uint32_t>::max();

// The cells, added in the order of their rows and, in a row, of their
// columns (as a sheet's reading finds them).
class StoredCells {
public:
    // Adds a cell: of a kind below 4, in a row and column below 2^32.
    void push_back(const StoredCell& cell)
    {
        const bool new_row = count_ == 0 || cell.row != last_.row;
        const bool next_column = !new_row && cell.column == last_.column + 1;
        const bool small = cell.text == no_text && cell.number == std::trunc(cell.number) &&
                           std::abs(cell.number) < 1e15 && !(cell.number == 0 && std::signbit(cell.number));
        const Form form = cell.text != no_text ? Form::text : small ? Form::whole : Form::real;
        // At most a flag byte, two 5-byte numbers and an 8-byte one (or a
        // 10-byte one), put together here and appended at once.
        std::array<char, 32> packed{};
        char* p = packed.data();
        *p++ = static_cast<char>(static_cast<unsigned>(cell.kind) | (static_cast<unsigned>(form) << 2) |
                                 (new_row ? new_row_flag : 0U) | (next_column ? next_column_flag : 0U));
        if (new_row) {
            p = put(p, cell.row);
            ++rows_;
        }
        if (!next_column) {
            p = put(p, cell.column);
        }
        switch (form) {
            case Form::text:
                p = put(p, cell.text);
                break;
            case Form::whole: {
                const auto v = static_cast<std::int64_t>(cell.number);
                p = put(p, v < 0 ? (static_cast<std::uint64_t>(-(v + 1)) << 1) | 1U
                                 : static_cast<std::uint64_t>(v) << 1);
                break;
            }
            case Form::real:
                std::memcpy(p, &cell.number, sizeof(double));
                p += sizeof(double);
                break;
        }
        bytes_.append(packed.data(), static_cast<std::size_t>(p - packed.data()));
        last_ = cell;
        width_ = std::max<std::size_t>(width_, cell.column);
        ++count_;
    }

    // How many cells, in how many rows, and the last column that holds one.
    std::size_t size() const { return count_; }
    std::size_t rows() const { return rows_; }
    std::size_t width() const { return width_; }

    // Reads the cells back in order.
    class Cursor {
    public:
        explicit Cursor(const StoredCells& cells) : p_(cells.bytes_.data()), end_(p_ + cells.bytes_.size()) {}
        bool done() const { return p_ == end_; }
        // The next cell's row, without reading it.
        std::uint32_t next_row() const
        {
            const char* p = p_ + 1;
            return (static_cast<unsigned char>(*p_) & new_row_flag) != 0 ? static_cast<std::uint32_t>(get(p))
                                                                         : cell_.row;
        }
        const StoredCell& next()
        {
            const auto flags = static_cast<unsigned char>(*p_++);
            cell_.kind = static_cast<CellKind>(flags & 3U);
            if ((flags & new_row_flag) != 0) {
                cell_.row = static_cast<std::uint32_t>(get(p_));
            }
            cell_.column =
                (flags & next_column_flag) != 0 ? cell_.column + 1 : static_cast<std::uint32_t>(get(p_));
            cell_.text = no_text;
            cell_.number = 0;
            switch (static_cast<Form>((flags >> 2) & 3U)) {
                case Form::text:
                    cell_.text = static_cast<std::uint32_t>(get(p_));
                    break;
                case Form::whole: {
                    const std::uint64_t z = get(p_);
                    cell_.number =
                        (z & 1U) != 0 ? -static_cast<double>(z >> 1) - 1 : static_cast<double>(z >> 1);
                    break;
                }
                case Form::real:
                    std::memcpy(&cell_.number, p_, sizeof(double));
                    p_ += sizeof(double);
                    break;
            }
            return cell_;
        }

    private:
        static std::uint64_t get(const char*& p)
        {
            std::uint64_t v = 0;
            for (int shift = 0;; shift += 7) {
                const auto b = static_cast<unsigned char>(*p++);
                v |= static_cast<std::uint64_t>(b & 0x7FU) << shift;
                if ((b & 0x80U) == 0) {
                    return v;
                }
            }
        }

        const char* p_;
        const char* end_;
        StoredCell cell_{};
    };

private:
    enum class Form : unsigned { text, whole, real };
    static constexpr unsigned new_row_flag = 0x10;
    static constexpr unsigned next_column_flag = 0x20;

    static char* put(char* p, std::uint64_t v)
    {
        while (v >= 0x80) {
            *p++ = static_cast<char>((v & 0x7FU) | 0x80U);
            v >>= 7;
        }
        *p++ = static_cast<char>(v);
        return p;
    }

    std::string bytes_;
    std::size_t count_ = 0;
    std::size_t rows_ = 0;
    std::size_t width_ = 0;
    StoredCell last_{};
};

}  // namespace table::detail
