#pragma once

// What the summary of a year group says after the whole's: a line for each
// group, the reliability its figures take, the sheets skipped.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "number_text/format.hpp"
#include "scoring/groups.hpp"
#include "words/language.hpp"

namespace scoring {

// The SEM in points of a class with items: its totals' SD times
// sqrt(1 - r), r the reliability its figures take; nothing without items.
std::optional<double> sem_points(const Summary& summary);

// Where a year group's groups came from.
struct GroupSource {
    std::size_t column = 0;                 // the group column, 1-based; 0 where the sheets are the groups
    std::string header;                     // its header's text, or empty
    std::vector<std::string> sheets;        // the sheets read, a group each
    std::vector<std::string> empty_sheets;  // those skipped, for they hold no record
};

// What was read of the groups, in lang: the group column, or the sheets
// read and those skipped.
std::vector<std::string> group_source_lines(const GroupSource& source, words::Lang lang);

// One line a group in lang, in grouped's order: its name (words::group_words
// .blank for blank cells), N, the mean and SD of its scores (two decimals),
// with items its alpha (or KR-20, three decimals) and SEM in points (two);
// then the reliability every group's figures take.
std::vector<std::string> group_lines(const GroupedClass& grouped, const numbers::NumberFormat& fmt,
                                     words::Lang lang);

}  // namespace scoring
