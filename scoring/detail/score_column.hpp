#pragma once

// Which column holds the score where the user did not say: the column whose
// header names a total, else the last column that holds data, unless that
// column holds what is no score (dates, text, grades); and, with item
// columns alone, the columns that hold the items' sum.  Read from the
// records held before the columns are chosen.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/detail/cell_reader.hpp"
#include "scoring/scored_class.hpp"
#include "scoring/scoring.hpp"
#include "table/csv.hpp"

namespace scoring {

// The score column as taken without --score (0-based; nothing where
// choose_columns' own rule applies: --score or --items given), and why.
struct ScorePick {
    std::optional<std::size_t> column;
    ScoreSource source = ScoreSource::given;
    std::vector<std::size_t> totals;  // total_name: the other columns whose header names a total
};

// Whether a header names a total (words::total_names), or holds such a name
// within it ("Total points"); a grade (words::grade_names).
bool names_total(std::string_view header);
bool holds_total_name(std::string_view header);
bool names_grade(std::string_view header);

// The score column without --score and --items: of the columns whose header
// in first names a total, the last (first read as a header unless
// choices.header says it is not one); else the last column that holds data
// in below (in first where below is empty).  That last column is refused
// (unsure_score_column) where most of its cells in below are dates or text,
// where its header names a grade, or where its values are all whole numbers
// from 0 to 6 while another header holds a total's name; the error names the
// other columns that hold numbers or a total's name.
std::variant<ScorePick, Error> pick_score_column(const Choices& choices,
                                                 const std::vector<table::Cell>& first,
                                                 std::span<const std::vector<table::Cell>> below,
                                                 const CellReader& cells);

// The columns, none of items, that hold in every row of rows whose items are
// all numbers the sum of those items (as numbers::tie_form tells numbers
// apart) or nothing (a blank cell or an absence mark), at least one sum
// among them; 0-based, in order.
std::vector<std::size_t> columns_of_sum(std::span<const std::vector<table::Cell>> rows,
                                        const std::vector<std::size_t>& items, const CellReader& cells);

}  // namespace scoring
