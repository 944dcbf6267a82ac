#pragma once

// Which columns of a class's CSV hold the ids, the scores and the item
// scores, and whether its first record is a header: the user's choices read
// against the first records.

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/detail/cell_reader.hpp"
#include "table/csv.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// The columns chosen, as 0-based indices into the records.
struct Columns {
    std::optional<std::size_t> score;  // nothing: the sum of the items
    std::optional<std::size_t> id;     // the first id column
    std::vector<std::size_t> items;
    bool header = false;                  // the first record names the columns
    std::vector<std::size_t> more_ids{};  // the id columns after the first, in the order given
    std::vector<std::size_t> kept{};      // the columns carried through beside the results
    // The group column (choices.group), carried as the last of kept.
    std::optional<std::size_t> group{};

    friend bool operator==(const Columns&, const Columns&) = default;
};

// The columns of the longest run of neighbouring header cells named as
// numbered items are named (a word, then 1, 2, ..., n for n >= 2: Q1 Q2 Q3,
// "Aufgabe 1" "Aufgabe 2"; compared after encoding::fold_name, so full-width
// digits count), leaving out the column skip; empty where there is none.
// The first run wins a tie.
std::vector<std::size_t> numbered_run(const std::vector<table::Cell>& header,
                                      std::optional<std::size_t> skip);

// The last column of a record that holds something (0-based), or nothing
// when every cell is blank.
std::optional<std::size_t> last_filled(const std::vector<table::Cell>& record);

// The columns of choices.score, choices.id and choices.items, read against
// first, the first record that is not blank, and next, the one after it (if
// any).  A column is a 1-based number, or a name that first holds (which
// makes it a header); names match after encoding::fold_name, so a name
// typed with full-width digits finds the same name with ASCII digits.  items is a list of such, separated by
// commas, where "3-22" is a range of numbers; a column given twice, a column that two cells of first name,
// and items that take in the score column or a given id column are refused.  Without a score column, the
// score is the sum of the items where items are given, else last_column: the last column that holds data
// below the first record, as the caller found it (ClassReading: in the records it reads before it chooses),
// or without it, the last one that holds data in first or next.  choices.id is a list as items is: its
// first column is id, the others more_ids, in order.  Without an id column, the id is the first column
// when it holds neither the score nor an item.  choices.keep is a list as items is, or "all": every
// column up to the last that holds something in first or next that is neither the score, an item nor an
// id; a column it lists twice is kept once, one that is the score, an item or an id is refused
// (Problem::kept_taken).  choices.group is a column as score is; it is
// carried after the columns kept, as the last of kept (even where it is
// kept too), and named in group.
//
// Whether first is a header: as choices.header or choices.header_row say;
// else yes when a column was named in it, when its cell in the score column
// (or the first item's) is text that is not a number, or when one of its
// cells holds text where next holds a number (a "No" over a 1); else it is an
// examinee, one without a score where that cell is empty.
std::variant<Columns, Error> choose_columns(const Choices& choices, const std::vector<table::Cell>& first,
                                            const std::vector<table::Cell>* next, const CellReader& cells,
                                            std::optional<std::size_t> last_column = std::nullopt);

}  // namespace scoring
