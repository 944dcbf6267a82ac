#pragma once

// A scored class's summary and item analysis as JSON, for a script to read:
// every figure at full precision, with stable English keys (docs/class.md).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "estimate/distribution.hpp"
#include "scoring/groups.hpp"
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
//
// Last, "distribution": how the scores spread (estimate::distribute), as
// {"width": w, "classes": [{"lower", "upper", "label" (class_label.hpp, '.'
// for decimals), "count", "share", "cumulative", "cumulative_share"}, ...]},
// one class a line; null without a table.
std::string summary_json(const scoring::Summary& summary, std::span<const std::string> names,
                         const std::optional<estimate::Distribution>& distribution = std::nullopt);

// summary_json of grouped's whole with distribution, the whole's table,
// and after its items "groups": one object per group in grouped's order
// (name, examinees, missing, mean, sd, reliability: the whole's, which
// every group's figures take; alpha, alpha_lower, alpha_upper: the group's
// own; sem_points: its totals' SD times sqrt(1 - reliability), null without
// items; distribution: the group's scores in distribution's classes,
// estimate::recount, null where distribution is nothing), and
// "group_reliability": "whole".  Assumes distribution, where given, is the
// table of grouped.whole's scores.
std::string summary_json(const scoring::GroupedClass& grouped, std::span<const std::string> names,
                         const std::optional<estimate::Distribution>& distribution = std::nullopt);

// text as a JSON string, quotes included, escaped as summary_json escapes
// its strings.
std::string json_string(std::string_view text);

}  // namespace report
