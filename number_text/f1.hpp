#pragma once

// F1, the one-decimal format of every figure the programs and the page
// write: the rule (format_f1), and beside it the quick way that gives the
// same bytes for nearly every figure without a string (write_f1).  Pure
// functions, the same bytes on every platform.

#include <cstddef>
#include <string>

#include "number_text/format.hpp"

namespace numbers {

// Writes v with exactly one decimal: v is taken to 15 significant digits
// (correctly rounded, half to even) and that decimal form is rounded half
// away from zero.  A result of zero has no minus sign; no digit grouping;
// fmt's decimal separator.  Not-a-number and the infinities print as "NaN",
// "Infinity" and "-Infinity".  The same bytes on every platform.
std::string format_f1(double v, const NumberFormat& fmt);

// format_f1(v, fmt) appended to out.
void append_f1(std::string& out, double v, const NumberFormat& fmt);

// The most bytes write_f1 writes with a decimal separator of `decimal`
// bytes: a minus, 7 digits and one decimal.
constexpr std::size_t most_f1_bytes(std::size_t decimal)
{
    return 9 + decimal;
}

// format_f1(v, fmt) the quick way, written at out, which has room for
// most_f1_bytes(fmt.decimal.size()): gives the end of what it wrote.  For
// |v| < 1e6, where every figure lies, and |v| * 10 more than 1e-6 from a
// tie n + 0.5; elsewhere writes nothing and gives nullptr, and format_f1
// gives the text.
char* write_f1(char* out, double v, const NumberFormat& fmt);

}  // namespace numbers
