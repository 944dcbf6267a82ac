#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numbers {

// How numbers are written in the user's locale.  All texts are UTF-8; a
// separator may take several bytes (U+202F, say).
struct NumberFormat {
    std::string decimal = ".";
    // Empty when the locale does not group digits.
    std::string group;
    // Group sizes from the right, one byte each, as POSIX localeconv() gives
    // them: the last size repeats; 0 or CHAR_MAX ends grouping.
    std::string grouping;
};

// Writes v with exactly one decimal: v is taken to 15 significant digits and
// that decimal form is rounded half away from zero.  A result of zero has no
// minus sign; no digit grouping.  Not-a-number and the infinities print as
// "NaN", "Infinity" and "-Infinity".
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

// Reads a decimal number: blanks around it, a leading sign, digit groups
// where the locale's grouping puts them, the decimal separator and an
// exponent.  Full-width digits, signs, separators and the ideographic space
// count as their ASCII forms, and so does the minus sign U+2212.  Where the
// decimal separator is ".", the ideographic full stop U+3002 and its
// half-width form U+FF61 between two digits are one too; where the group
// separator is a space (U+0020, U+00A0 or U+202F), any of the three is.  Returns
// nothing for anything else, including words such as "nan" or "inf" and
// magnitudes beyond a double; magnitudes too small for a double read as
// zero.  text is UTF-8.
std::optional<double> parse_decimal(std::string_view text, const NumberFormat& fmt);

// Reads a 32-bit signed integer: blanks around it, a leading sign and digits
// (full-width forms count as ASCII), nothing else.  Returns nothing for
// anything else or a value outside the 32-bit range.
std::optional<std::int32_t> parse_int32(std::string_view text);

}  // namespace numbers
