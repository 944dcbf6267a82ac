#pragma once

// What the summary of a year group says after the whole's: a line for each
// group, the reliability its figures take, the sheets skipped.

#include <span>
#include <string>
#include <vector>

#include "number_text/format.hpp"
#include "scoring/groups.hpp"
#include "words/language.hpp"

namespace scoring {

// The SEM in points of a class with items: its totals' SD times
// sqrt(1 - r), r the reliability its figures take; nothing without items.
std::optional<double> sem_points(const Summary& summary);

// One line a group in lang, in grouped's order: its name (words::group_words
// .blank for blank cells), N, the mean and SD of its scores (two decimals),
// with items its alpha (or KR-20, three decimals) and SEM in points (two);
// then the reliability every group's figures take; then the sheets skipped
// as empty, where there are any.
std::vector<std::string> group_lines(const GroupedClass& grouped, std::span<const std::string> empty_sheets,
                                     const numbers::NumberFormat& fmt, words::Lang lang);

}  // namespace scoring
