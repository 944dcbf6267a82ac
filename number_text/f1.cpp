#include "number_text/f1.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace numbers {
namespace {

// The rule, digit by digit: {fmt}'s 15 significant digits of |v|, correctly
// rounded, then those rounded to tenths half away from zero; the words for
// not-a-number and the infinities.  What the quick way must equal.
std::string f1_by_rule(double v, const NumberFormat& fmt)
{
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
    // d.dddddddddddddde±x
    char buf[32];
    const auto res = fmt::format_to_n(buf, sizeof buf, "{:.14e}", std::fabs(v));
    const std::string_view sci(buf, res.size);
    std::string digits;
    digits.push_back(sci[0]);
    digits.append(sci.substr(2, 14));
    const std::size_t e = sci.find('e');
    const std::size_t exponent_from = e + (sci[e + 1] == '+' ? 2 : 1);
    int exponent = 0;
    std::from_chars(sci.data() + exponent_from, sci.data() + sci.size(), exponent);

    // digits[0] stands at 10^exponent; keep the places down to 10^-1 and
    // round at 10^-2, half away from zero.
    const int kept = exponent + 2;
    std::string tenths;  // |v| * 10, rounded, as decimal digits
    bool round_up = false;
    if (kept <= 0) {
        tenths = "0";
        round_up = kept == 0 && digits[0] >= '5';
    } else {
        for (int i = 0; i < kept; ++i) {
            tenths.push_back(i < 15 ? digits[static_cast<std::size_t>(i)] : '0');
        }
        round_up = kept < 15 && digits[static_cast<std::size_t>(kept)] >= '5';
    }
    if (round_up) {
        std::size_t i = tenths.size();
        while (i > 0 && tenths[i - 1] == '9') {
            tenths[--i] = '0';
        }
        if (i == 0) {
            tenths.insert(tenths.begin(), '1');
        } else {
            ++tenths[i - 1];
        }
    }

    std::string whole = tenths.substr(0, tenths.size() - 1);
    const auto first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "0" : whole.substr(first);
    const char tenth = tenths.back();

    std::string out;
    if (v < 0 && (whole != "0" || tenth != '0')) {
        out.push_back('-');
    }
    out += whole;
    out += fmt.decimal;
    out.push_back(tenth);
    return out;
}

// F1's tenths the quick way: |v| * 10 rounded half up, where that is what
// the rule's two roundings give.  For 0 <= x < 1e6 the double t of x * 10
// lies within 1.2e-9 of it, and the 15-digit decimal d of x within 5e-10 of
// x, so 10d within 6.2e-9 of t: wherever t lies more than 1e-6 from a tie
// (n + 0.5), 10d rounds half away from zero to the same whole number as t
// (near a whole number either side gives it).  Nothing nearer a tie, from
// 1e6 on or for not-a-number: those take the rule.
std::optional<std::uint64_t> quick_f1_tenths(double x)
{
    if (!(x >= 0 && x < 1e6)) {
        return std::nullopt;
    }
    const double t = x * 10;
    const double whole = std::floor(t);
    const double fraction = t - whole;  // exact: t < 2^52
    if (std::fabs(fraction - 0.5) <= 1e-6) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
}

}  // namespace

char* write_f1(char* out, double v, const NumberFormat& fmt)
{
    const std::optional<std::uint64_t> tenths = quick_f1_tenths(std::fabs(v));
    if (!tenths) {
        return nullptr;
    }
    if (v < 0 && *tenths != 0) {
        *out++ = '-';
    }
    // At most 7 digits before the decimal: below 1e6, up to 1000000.0.
    out = std::to_chars(out, out + 7, *tenths / 10).ptr;
    if (fmt.decimal.size() == 1) {
        *out++ = fmt.decimal.front();  // the usual "." or ",", without a call to copy it
    } else {
        out = std::copy(fmt.decimal.begin(), fmt.decimal.end(), out);
    }
    *out++ = static_cast<char>('0' + *tenths % 10);
    return out;
}

void append_f1(std::string& out, double v, const NumberFormat& fmt)
{
    if (fmt.decimal.size() <= 8) {
        char buf[most_f1_bytes(8)];
        if (char* const end = write_f1(buf, v, fmt)) {
            out.append(buf, end);
            return;
        }
    }
    out += f1_by_rule(v, fmt);
}

std::string format_f1(double v, const NumberFormat& fmt)
{
    std::string out;
    append_f1(out, v, fmt);
    return out;
}

}  // namespace numbers
