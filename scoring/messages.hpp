#pragma once

// What scoring a class says to the user, in Japanese: why a class cannot be
// scored, and the summary of one that was.

#include <cstddef>
#include <string>
#include <vector>

#include "class_report.hpp"
#include "numbers.hpp"
#include "scoring.hpp"

namespace scoring {

// The error in Japanese, naming its place (line and column) where it has
// one.  Numbers in the user's format.
std::string describe(const Error& error, const numbers::NumberFormat& fmt);

// The count of not-a-number cells beyond those described, in Japanese.
std::string describe_more(std::size_t more);

// The summary of a scored class in Japanese, a line each: N and the missing,
// r and where it came from, alpha with Feldt's interval (when items were
// given), the scores' mean and standard deviation.  Numbers in fmt.
std::vector<std::string> summary_lines(const report::Summary& s, const numbers::NumberFormat& fmt);

}  // namespace scoring
