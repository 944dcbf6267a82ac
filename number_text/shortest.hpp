#pragma once

// Numbers written as they are rather than as figures: the shortest decimal
// that reads back as the double, a fixed number of decimals, and the form
// in which two numbers tie.  Pure functions.

#include <cstddef>
#include <string>

#include "number_text/format.hpp"

namespace numbers {

// How format_shortest writes magnitudes far from 1.
enum class Notation {
    fixed,    // never an exponent: 1e-7 is "0.0000001", 1e16 "10000000000000000"
    general,  // an exponent below 1e-4 and from 1e16 on, as {fmt}'s "{}": "1e-07", "1e+16"
};

// Writes v in the fewest significant digits that read back as v, with the
// locale's decimal separator and no grouping: "100.5", "7", "-0.25", "100,5"
// in German.  From 1e-4 to below 1e16 (and for zero) the two notations write
// the same text.  For ranks, sums and the reliability, not for figures.
// Not-a-number and the infinities as format_f1 writes them.
std::string format_shortest(double v, const NumberFormat& fmt, Notation notation = Notation::fixed);

// v rounded to the given number of decimals (1 to 15) and written with
// exactly that many, fmt's decimal separator, no grouping: 0.41 to three is
// "0.410".  A mean of scores near the largest double is written with all
// its digits (from 10^15 on there are no decimals to round); not-a-number
// and the infinities as format_f1 writes them, without decimals.
std::string format_fixed(double v, int decimals, const NumberFormat& fmt);

// A number as ties are told: rounded to 15 significant digits, so that a
// workbook's formula total 3.3000000000000003 ties with a typed 3.3 and a
// total of 0.1 and 0.2 with 0.3.  Whole numbers are left as they are, and so
// are numbers from 10^14 on (their 15 digits are whole), below 10^-286
// (nothing a test scores) and those that are not finite.  The powers of ten
// are the correctly rounded ones, the same bits on every platform.
double tie_form(double v);

// tie_form(v) for a v read, correctly rounded, from a decimal written in
// `written` bytes (a cell's text): the same bits, without rounding where the
// text is 15 bytes at most and 10^-8 <= |v| < 10^14.  There the decimal has
// 15 significant digits at most, and so has the number it is the nearest
// double to; v times tie_form's scale (a whole power of ten up to 10^22)
// lies within 0.25 of that number's 15 digits, which round back to it, and
// the quotient, correctly rounded, is v again.
double tie_form_of_read(double v, std::size_t written);

}  // namespace numbers
