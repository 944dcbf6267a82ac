#include "number_text/f1.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace numbers {
namespace {

// The rule, digit by digit: {fmt}'s 15 significant digits of |v|, correctly
// rounded, then those rounded to tenths half away from zero.  For finite v;
// the reference every quicker way must equal.
std::string f1_by_rule(double v, const NumberFormat& fmt)
{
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

#ifdef __SIZEOF_INT128__
__extension__ using uint128 = unsigned __int128;

// 10^i for i = 0 to 16.
constexpr std::array<std::uint64_t, 17> ten_to = [] {
    std::array<std::uint64_t, 17> p{};
    std::uint64_t v = 1;
    for (std::uint64_t& e : p) {
        e = v;
        v *= 10;
    }
    return p;
}();

// format_f1's rounding in integers, for 0 <= x < 1e15: x to 15 significant
// digits (exactly, half to even, as {fmt}'s "{:.14e}" rounds), then that
// decimal to tenths, half away from zero.  Returns x * 10 so rounded.
// Exact: x is m * 2^-s with a 53-bit m, and m * 10^k (k <= 16) fits in 128
// bits.
std::uint64_t f1_tenths(double x)
{
    if (x < 0.01) {
        return 0;  // at most 0.01 after the first rounding: 0.0
    }
    // (std::bit_cast is missing from Emscripten 3.1.6's library.)
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int s = 1075 - static_cast<int>(bits >> 52);  // 3 to 59 in this range
    // 10^E <= x < 10^(E+1), E from -2 to 14.  The double nearest 0.1 lies
    // above 0.1 and the others are exact, so the comparisons are exact.
    static constexpr double powers[] = {0.1, 1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int E = -2;
    while (x >= powers[static_cast<std::size_t>(E + 2)]) {
        ++E;
    }
    const uint128 scaled = uint128{m} * ten_to[static_cast<std::size_t>(14 - E)];
    auto q = static_cast<std::uint64_t>(scaled >> s);
    const uint128 rest = scaled & ((uint128{1} << s) - 1);
    const uint128 half = uint128{1} << (s - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) {
        ++q;
    }
    if (q == ten_to[15]) {  // rounded up to the next power of ten
        q = ten_to[14];
        ++E;
    }
    // q * 10^(E - 14) is the 15-digit decimal; to tenths.
    if (E >= 13) {
        return q * ten_to[static_cast<std::size_t>(E - 13)];
    }
    const std::uint64_t tenths = q / ten_to[static_cast<std::size_t>(13 - E)];
    return (q / ten_to[static_cast<std::size_t>(12 - E)]) % 10 >= 5 ? tenths + 1 : tenths;
}
#endif

// format_f1's tenths the quick way, for 0.01 <= x < 1e6 (the figures' range):
// x * 10 rounded half up, where that is what the two roundings give.  Below
// 1e6 the double t of x * 10 lies within 1.2e-9 of it, and the 15-digit
// decimal d of x within 5e-10 of x, so 10d within 6.2e-9 of t: wherever t
// lies more than 1e-6 from a tie (n + 0.5), 10d rounds half away from zero
// to the same whole number as t (near a whole number either side gives it).
// Nothing nearer a tie: those take the exact way.
std::optional<std::uint64_t> quick_f1_tenths(double x)
{
    if (!(x >= 0.01 && x < 1e6)) {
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
    const double a = std::fabs(v);
    std::optional<std::uint64_t> tenths = quick_f1_tenths(a);
#ifdef __SIZEOF_INT128__
    if (!tenths && a < 1e15) {
        tenths = f1_tenths(a);
    }
#endif
    if (!tenths) {
        return nullptr;
    }
    if (v < 0 && *tenths != 0) {
        *out++ = '-';
    }
    // At most 16 digits before the decimal, below 1e15.
    out = std::to_chars(out, out + 20, *tenths / 10).ptr;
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
    out += format_f1(v, fmt);
}

std::string format_f1(double v, const NumberFormat& fmt)
{
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
#ifdef __SIZEOF_INT128__
    if (std::fabs(v) < 1e15) {
        std::string out(most_f1_bytes(fmt.decimal.size()), '\0');
        out.resize(static_cast<std::size_t>(write_f1(out.data(), v, fmt) - out.data()));
        return out;
    }
#endif
    return f1_by_rule(v, fmt);
}

}  // namespace numbers
