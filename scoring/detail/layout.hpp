#pragma once

// Where a class's sheet starts and which of its rows are pupils: the header
// found among the first records (the title lines above it skipped, a header
// over two rows read as one), and the labels that mark a row as a summary
// of the class or as the items' points.

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scoring/detail/cell_reader.hpp"
#include "scoring/scoring.hpp"
#include "table/csv.hpp"

namespace scoring {

// Where the header lies among records: records[at] and, for a header over
// two rows, records[at + 1].  rows is 0 where no record was found to be the
// header (the caller guesses as it did without one).
struct HeaderPlace {
    std::size_t at = 0;
    std::size_t rows = 0;

    friend bool operator==(const HeaderPlace&, const HeaderPlace&) = default;
};

// The header among records (the first records of a class that are not
// blank, in file order).  A cell is blank, a number (cells), or text.
//
// With choices.header no: none.  With choices.header yes or a header_row:
// records[0], over two rows where records[1] joins it (below).  Otherwise
// (a guess): the first record R that holds text over a number in the record
// below it, R itself holding no number, every record above it holding no
// number and fewer filled cells than R (a title, a date); the record right
// above R is then the header's upper row where it joins R.  Where a column
// is named (choices.score, id or items holding a name, not only numbers) and
// that record does not name it, the header is the first record under the
// same bounds that names it alone, or that names it with the record below it
// joined.  None where no record is so.
//
// A record L joins the record U above it as the lower row of one header when
// L holds no number, the record below L holds numbers, and, in some column
// where that record holds a number, L holds text under a blank U (a name
// under a group's title) or U holds text over a blank L (a total named on
// the upper row).
HeaderPlace find_header(const std::vector<std::vector<table::Cell>>& records, const Choices& choices,
                        const CellReader& cells);

// The header over two rows read as one record: in each column the lower
// row's cell where it is not blank, else the upper row's.
std::vector<table::Cell> joined_header(const std::vector<table::Cell>& upper,
                                       const std::vector<table::Cell>& lower);

// What a row's label says the row is.
enum class RowLabel : unsigned char { none, summary, points, either };

// The labels of words/row_names.hpp, matched in a cell's trimmed text after
// encoding::fold_name, ASCII letters in either case ("either" for a label on
// both lists).  Most texts are told apart by their length and first two
// bytes before anything is folded, so that a pupil's name or id costs a few
// loads.
class RowLabels {
public:
    RowLabels();

    // The label of a cell's text as read, trimmed only where a white space
    // may start or end it (trim): most texts are looked up as they are.
    RowLabel label_in(std::string_view text) const
    {
        if (text.size() < 2) {
            return RowLabel::none;
        }
        if (may_be_space_[static_cast<unsigned char>(text.front())] ||
            may_be_space_[256 + static_cast<unsigned char>(text.back())]) {
            return label(trim(text));
        }
        return label(text);
    }

    RowLabel label(std::string_view trimmed) const
    {
        if (trimmed.size() < 2 || trimmed.size() >= longest || !seen_[key(trimmed.size(), 0, trimmed[0])] ||
            !seen_[key(trimmed.size(), 1, trimmed[1])]) {
            return RowLabel::none;
        }
        return folded_label(trimmed);
    }

private:
    static constexpr std::size_t longest = 64;
    static std::size_t key(std::size_t length, std::size_t at, char byte)
    {
        const auto b = static_cast<unsigned char>(byte);
        const unsigned lower = b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
        return (length * 2 + at) * 256 + lower;
    }
    void add(std::string_view form);
    RowLabel folded_label(std::string_view trimmed) const;

    std::bitset<longest * 2 * 256> seen_;  // (length, first or second byte) of a label's forms
    // The bytes that may start a white space character (encoding::trim_spaces),
    // then those that may end one.
    std::bitset<512> may_be_space_;
    std::vector<std::pair<std::string, RowLabel>> labels_;  // encoding::fold_name_any_case
};

}  // namespace scoring
