#pragma once

// A scored class's summary and item analysis as JSON, for a script to read:
// every figure at full precision, with stable English keys (docs/class.md).

#include <span>
#include <string>
#include <string_view>

#include "scoring/scored_class.hpp"

namespace report {

// The summary as one JSON object, UTF-8, ending in a line feed:
// examinees, reliability, alpha, alpha_lower, alpha_upper, mean, sd, then
// "test" (examinees, mean, sd, lowest, highest, sem, split_half) and
// "items" (one object per item: column, answered, blanks, blank_share,
// mean, sd, maximum, maximum_source, difficulty, item_total, item_rest,
// alpha_if_dropped, dichotomous, upper_lower, frequencies as [value, count]
// pairs, flags).  Numbers in the shortest form that reads back as the same
// double, with '.' whatever the locale; null for a figure there is none of
// (and for one that is not finite).  Without an item analysis "test" is
// null and "items" empty.  names holds the items' column names, one per
// item; strings are escaped as JSON requires (UTF-8 kept, each control
// character as \u00XX, bytes that are not UTF-8 as U+FFFD).
std::string summary_json(const scoring::Summary& summary, std::span<const std::string> names);

// text as a JSON string, quotes included, escaped as summary_json escapes
// its strings.
std::string json_string(std::string_view text);

}  // namespace report
