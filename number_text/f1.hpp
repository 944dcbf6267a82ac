#pragma once

// F1, the one-decimal format of every figure the programs and the page
// write: the rule, and a quick way to write it into a buffer.  Pure
// functions.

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

// The most bytes write_f1 writes with a decimal separator of `decimal` bytes.
constexpr std::size_t most_f1_bytes(std::size_t decimal)
{
    return 22 + decimal;
}

// format_f1(v, fmt) written at out, which has room for most_f1_bytes(
// fmt.decimal.size()), for |v| < 1e15 where 128-bit integers are at hand
// (not in the web page's build) or 0.01 <= |v| < 1e6: gives the end of what
// it wrote.  Elsewhere writes nothing and gives nullptr.
char* write_f1(char* out, double v, const NumberFormat& fmt);

}  // namespace numbers
