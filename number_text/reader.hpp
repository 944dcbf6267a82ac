#pragma once

// The locale-aware number reader: what a user types, or a cell holds, as a
// double or a 32-bit integer.  Pure functions; text is UTF-8.

#include <cstdint>
#include <optional>
#include <string_view>

#include "number_text/format.hpp"

namespace numbers {

// Reads a decimal number: blanks around it, a leading sign, digit groups
// where the locale's grouping puts them, the decimal separator and an
// exponent.  Full-width digits, signs, separators and the ideographic space
// count as their ASCII forms, and so does the minus sign U+2212.  Where the
// decimal separator is ".", the ideographic full stop U+3002 and its
// half-width form U+FF61 between two digits are one too; where the group
// separator is a space (U+0020, U+00A0 or U+202F), any of the three is.
// Guarantees: the double nearest the decimal (correctly rounded, the same
// bits on every platform); magnitudes too small for a double read as a zero
// of the number's sign.  Returns nothing for anything else, including words
// such as "nan" or "inf" and magnitudes beyond a double.
std::optional<double> parse_decimal(std::string_view text, const NumberFormat& fmt);

// Reads a 32-bit signed integer: blanks around it, a leading sign and digits
// (full-width forms count as ASCII), nothing else.  Returns nothing for
// anything else or a value outside the 32-bit range.
std::optional<std::int32_t> parse_int32(std::string_view text);

}  // namespace numbers
