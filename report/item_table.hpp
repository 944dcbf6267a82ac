#pragma once

// What the console says of the item analysis after the summary: the items
// a teacher should look at again, as a table no wider than a terminal, and
// the test in its own points.  Numbers in the user's format.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "estimate/items.hpp"
#include "number_text/format.hpp"
#include "scoring/scored_class.hpp"
#include "words/language.hpp"

namespace report {

// The widest the table's lines are, in display columns (cells.hpp:
// display_width).
inline constexpr std::size_t item_table_width = 80;

// The names of scored's item columns, in order: each header's text, or
// words::report_words.column with the column's number where it has none.
std::vector<std::string> item_names(const scoring::ScoredClass& scored, words::Lang lang);

// The lines of the item analysis: a title naming how many items are
// flagged (weak, all same or raises alpha), then a head and one row per
// flagged item, in column order: its name (one line, cut with an ellipsis
// where the table would be wider than item_table_width), difficulty and
// item-rest r to two decimals, alpha if dropped to three, blanks, and its
// flags; or one line saying no item is flagged.  Then the test's line:
// SEM, mean and SD to two decimals, lowest and highest as they are,
// split-half to three.  names holds one name per item (a missing one is
// empty).  Every line is at most item_table_width columns but the test's,
// which is not cut.
std::vector<std::string> item_lines(const estimate::ItemAnalysis& analysis,
                                    std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                    words::Lang lang);

}  // namespace report
