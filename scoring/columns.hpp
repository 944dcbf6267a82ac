#pragma once

// Which columns of a class's CSV hold the ids, the scores and the item
// scores, and whether its first record is a header: the user's choices read
// against that first record.

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "csv.hpp"
#include "numbers.hpp"
#include "scoring.hpp"

namespace scoring {

// A cell's text as it is matched and read: without the spaces and tabs
// around it.
std::string_view trim(std::string_view s);

// The columns chosen, as 0-based indices into the records.
struct Columns {
    std::optional<std::size_t> score;  // nothing: the sum of the items
    std::optional<std::size_t> id;
    std::vector<std::size_t> items;
    bool header = false;  // the first record names the columns

    friend bool operator==(const Columns&, const Columns&) = default;
};

// The columns of choices.score, choices.id and choices.items in the first
// record, first.  A column is a 1-based number, or a name that first holds
// (which makes it a header); items is a list of such, separated by commas,
// where "3-22" is a range of numbers.  Without a score column, the score is
// the last column, or the sum of the items where items are given.  Without
// an id column, the id is the first column when there are two or more and
// it holds neither the score nor an item.  first is a header when a column
// was named in it, or when the cell that should hold the first score (or the
// first item) is empty or not a number in fmt.  first is not empty.
std::variant<Columns, Error> choose_columns(const Choices& choices, const std::vector<table::Cell>& first,
                                            const numbers::NumberFormat& fmt);

}  // namespace scoring
