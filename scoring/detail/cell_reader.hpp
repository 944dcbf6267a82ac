#pragma once

// How the cells of a class read as numbers: the file's decimal separator
// (given, or the user's), the marks that stand for an absent examinee, and
// what is wrong with a cell that is not a number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "number_text/format.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// A cell's text without the white space around it (any Unicode space, the
// ideographic space included): a cell of only blanks is empty.
std::string_view trim(std::string_view s);

class CellReader {
public:
    // Numbers as choices.decimal states them ('.': 1,234.5; ',': 1.234,5),
    // or else in the user's format; absence marks from choices.absent.
    CellReader(const Choices& choices, const numbers::NumberFormat& user);

    // What a trimmed cell holds: nothing (empty, or an absence mark), a
    // number, or the reason it is neither (not_a_number, percent,
    // other_decimal, ambiguous_decimal).
    struct Read {
        std::optional<double> value;
        std::optional<Problem> problem;
    };
    Read read(std::string_view text) const;

    // Whether a trimmed cell is empty or an absence mark.
    bool is_blank(std::string_view text) const;

    // Whether a text of ASCII digits alone reads as the whole number they
    // spell: unless an absence mark is such a text.
    bool digits_read_at_once() const { return digits_read_at_once_; }

    // Whether a trimmed cell reads as a number.
    bool is_number(std::string_view text) const { return !text.empty() && read(text).value.has_value(); }

    // The decimal separator that reads a cell the user's format refused
    // ("," for 12,5 on an English machine); for the message.
    std::string other_decimal() const { return other_.decimal; }

private:
    numbers::NumberFormat format_;
    numbers::NumberFormat other_;  // the other convention of '.' and ','
    bool has_other_ = false;
    bool check_grouping_ = false;  // the separator was not given: a grouped reading may be wrong
    std::vector<std::string> absent_;
    bool digits_read_at_once_ = true;
};

}  // namespace scoring
