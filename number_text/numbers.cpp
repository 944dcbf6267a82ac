#include "number_text/numbers.hpp"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numeric>
#include <cmath>
#include <system_error>
#include <vector>

namespace numbers {
namespace {

// Replaces the full-width forms that a Japanese input method types with their
// ASCII counterparts.  Other text is copied unchanged.
std::string fold_full_width(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 == 0xEF && i + 2 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            // U+FF01..U+FF3F is EF BC 81..BF; U+FF40..U+FF5F is EF BD 80..9F.
            unsigned code = 0;
            if (b1 == 0xBC && b2 >= 0x80 && b2 <= 0xBF) {
                code = 0xFF00u + (b2 - 0x80u);
            } else if (b1 == 0xBD && b2 >= 0x80 && b2 <= 0xBF) {
                code = 0xFF40u + (b2 - 0x80u);
            }
            const bool digit = code >= 0xFF10 && code <= 0xFF19;
            if (digit || code == 0xFF0B || code == 0xFF0D || code == 0xFF0E || code == 0xFF0C ||
                code == 0xFF45 || code == 0xFF25) {
                // The full-width block mirrors ASCII 0x21..0x7E at U+FF01..U+FF5E.
                out.push_back(static_cast<char>(code - 0xFF00 + 0x20));
                i += 2;
                continue;
            }
        }
        if (b0 == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x88 &&
            static_cast<unsigned char>(text[i + 2]) == 0x92) {
            // U+2212 minus sign: what the full-width minus of JIS X 0208
            // (EUC-JP A1DD, Shift_JIS 817C) becomes in Unicode.
            out.push_back('-');
            i += 2;
            continue;
        }
        if (b0 == 0xE3 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            static_cast<unsigned char>(text[i + 2]) == 0x80) {
            out.push_back(' ');  // U+3000 ideographic space
            i += 2;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trim_blanks(std::string_view s)
{
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Whether digit groups of the given sizes (leftmost first) are where the
// locale's grouping puts them: every group but the leftmost has exactly its
// size, and the leftmost has at least one digit and at most its size.
bool groups_fit(const std::vector<std::size_t>& sizes, const std::string& grouping)
{
    std::size_t rule = 0;
    std::size_t want = 0;
    for (std::size_t g = sizes.size(); g-- > 0;) {
        if (g == 0) {
            // The leftmost group may be shorter; with grouping ended it may be
            // of any length.
            if (rule < grouping.size()) {
                const auto size = static_cast<unsigned char>(grouping[rule]);
                want = (size == 0 || size == CHAR_MAX) ? 0 : size;
            }
            if (want == 0) {
                return sizes[g] >= 1;
            }
            return sizes[g] >= 1 && sizes[g] <= want;
        }
        if (rule < grouping.size()) {
            const auto size = static_cast<unsigned char>(grouping[rule]);
            want = (size == 0 || size == CHAR_MAX) ? 0 : size;
            ++rule;
        }
        // A group right of a separator must have the rule's size; with no
        // rule left to apply, no separator may stand there at all.
        if (want == 0 || sizes[g] != want) {
            return false;
        }
    }
    return true;
}

// The ideographic full stop (U+3002) and its half-width form (U+FF61), which a
// Japanese input method types for the period key in kana mode.
constexpr std::string_view ideographic_stops[] = {"\u3002", "\uFF61"};

// The spaces that stand for one another as a group separator: no keyboard
// types U+202F, which French locales use, and few type U+00A0.
constexpr std::string_view spaces[] = {" ", "\u00A0", "\u202F"};

bool is_space_separator(std::string_view s)
{
    return std::find(std::begin(spaces), std::end(spaces), s) != std::end(spaces);
}

// text with the forms a user may type for the locale's separators written as
// the locale writes them: a full stop between digits where the decimal
// separator is ".", any space where the group separator is a space.
std::string canonical_separators(std::string_view text, const NumberFormat& fmt)
{
    const bool stops = fmt.decimal == ".";
    const bool space_groups = is_space_separator(fmt.group);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        // The locale's own decimal separator stays as it is, whatever it
        // holds.
        if (!fmt.decimal.empty() && rest.starts_with(fmt.decimal)) {
            out += fmt.decimal;
            i += fmt.decimal.size();
            continue;
        }
        bool replaced = false;
        if (stops && !out.empty() && is_digit(out.back())) {
            for (const std::string_view stop : ideographic_stops) {
                if (rest.starts_with(stop) && rest.size() > stop.size() && is_digit(rest[stop.size()])) {
                    out.push_back('.');
                    i += stop.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced && space_groups) {
            for (const std::string_view space : spaces) {
                if (rest.starts_with(space)) {
                    out += fmt.group;
                    i += space.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// The exponent {fmt} writes after the 'e': a sign and at least two digits.
int decimal_exponent(std::string_view signed_digits)
{
    const int magnitude = std::accumulate(signed_digits.begin() + 1, signed_digits.end(), 0,
                                          [](int v, char c) { return v * 10 + (c - '0'); });
    return signed_digits.front() == '-' ? -magnitude : magnitude;
}

// Whether text is [-]digits[<decimal>digits] in ASCII with a one-byte
// decimal separator: the form most numbers in a file come in, which
// parse_decimal reads without rewriting it first.
bool is_plain(std::string_view text, const NumberFormat& fmt)
{
    std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t whole = i;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    if (i == whole) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    if (fmt.decimal.size() != 1 || text[i] != fmt.decimal.front()) {
        return false;
    }
    const std::size_t fraction = ++i;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    return i > fraction && i == text.size();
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

    // 15 significant digits, correctly rounded from the binary value:
    // d.dddddddddddddde±x
    char buf[32];
    const auto res = fmt::format_to_n(buf, sizeof buf, "{:.14e}", std::fabs(v));
    const std::string_view sci(buf, res.size);
    std::string digits;
    digits.push_back(sci[0]);
    digits.append(sci.substr(2, 14));
    const auto e = sci.find('e');
    const int exponent = decimal_exponent(sci.substr(e + 1));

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

std::string format_shortest(double v, const NumberFormat& fmt, Notation notation)
{
    if (!std::isfinite(v)) {
        return format_f1(v, fmt);
    }
    // Whole numbers below 10^15 (a sheet's marks, nearly always) are their
    // digits in either notation; -0 keeps its sign below.
    if (std::abs(v) < 1e15 && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
        std::array<char, 24> digits{};
        const auto [end, ec] =
            std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<long long>(v));
        return std::string(digits.data(), end);
    }
    // The shortest round trip, d[.ddd][e±x], then for fixed notation the
    // exponent spelled out.
    const std::string sci = fmt::format("{}", v);
    const auto e = sci.find('e');
    std::string out;
    if (e == std::string::npos || notation == Notation::general) {
        out = sci;
    } else {
        std::string_view mantissa(sci.data(), e);
        const bool negative = mantissa.starts_with('-');
        if (negative) {
            mantissa.remove_prefix(1);
        }
        std::string digits;
        int point = 0;  // digits before the decimal point
        for (const char c : mantissa) {
            if (c == '.') {
                point = static_cast<int>(digits.size());
            } else {
                digits.push_back(c);
            }
        }
        if (mantissa.find('.') == std::string_view::npos) {
            point = static_cast<int>(digits.size());
        }
        point += decimal_exponent(std::string_view(sci).substr(e + 1));
        if (point <= 0) {
            digits.insert(0, static_cast<std::size_t>(-point), '0');
            point = 0;
        } else if (point > static_cast<int>(digits.size())) {
            digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
        }
        out = negative ? "-" : "";
        out += point == 0 ? "0" : digits.substr(0, static_cast<std::size_t>(point));
        if (static_cast<std::size_t>(point) < digits.size()) {
            out += '.';
            out += digits.substr(static_cast<std::size_t>(point));
        }
    }
    const auto dot = out.find('.');
    if (dot != std::string::npos) {
        out.replace(dot, 1, fmt.decimal);
    }
    return out;
}

namespace {

// The double nearest 10^k, for k from -300 to 300: the decimal "1e<k>"
// read once (correctly rounded, the same bits on every platform), where a
// call of std::pow for every fractional score would cost more than the
// rest of its reading.
constexpr int least_power = -300;
constexpr int most_power = 300;

double power_of_ten(int k)
{
    static const std::array<double, most_power - least_power + 1> powers = [] {
        std::array<double, most_power - least_power + 1> p{};
        for (std::size_t i = 0; i < p.size(); ++i) {
            const std::string decimal = "1e" + std::to_string(static_cast<int>(i) + least_power);
            fast_float::from_chars(decimal.data(), decimal.data() + decimal.size(), p[i]);
        }
        return p;
    }();
    return powers[static_cast<std::size_t>(k - least_power)];
}

}  // namespace

double tie_form(double v)
{
    if (v == std::trunc(v) || !std::isfinite(v)) {
        return v;
    }
    const double a = std::abs(v);
    if (a >= 1e14 || a < 1e-286) {
        return v;
    }
    // The decimal exponent, floor(log10(a)): from the binary one (a in
    // [2^b, 2^(b+1)) has it in floor(b log10 2) + {0, 1}), then settled
    // against the powers of ten.
    int exponent = static_cast<int>(std::floor(std::ilogb(a) * 0.30102999566398120));
    while (a < power_of_ten(exponent)) {
        --exponent;
    }
    while (a >= power_of_ten(exponent + 1)) {
        ++exponent;
    }
    const double scale = power_of_ten(14 - exponent);
    const double rounded = std::round(v * scale) / scale;
    return std::isfinite(rounded) ? rounded : v;
}

double tie_form_of_read(double v, std::size_t written)
{
    const double a = std::abs(v);
    if (written <= 15 && a >= 1e-8 && a < 1e14) {
        return v;
    }
    return tie_form(v);
}

std::optional<double> parse_decimal(std::string_view text, const NumberFormat& fmt)
{
    if (is_plain(text, fmt)) {
        // The same correctly rounded value as below, without the copies.
        double value = 0.0;
        const char* const end = text.data() + text.size();
        const fast_float::parse_options options{fast_float::chars_format::fixed,
                                                fmt.decimal.size() == 1 ? fmt.decimal.front() : '.'};
        const auto res = fast_float::from_chars_advanced(text.data(), end, value, options);
        if (res.ec != std::errc{} || res.ptr != end || std::isinf(value)) {
            return std::nullopt;
        }
        return value;
    }
    const std::string folded = fold_full_width(text);
    const std::string canonical = canonical_separators(trim_blanks(folded), fmt);
    std::string_view s = canonical;

    std::string ascii;  // the number rewritten in the C locale's form
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        if (s.front() == '-') {
            ascii.push_back('-');
        }
        s.remove_prefix(1);
    }

    // Whole part, with the sizes of its digit groups.
    const bool grouped = !fmt.group.empty() && fmt.group != fmt.decimal;
    std::string whole;
    std::vector<std::size_t> groups{0};
    while (!s.empty()) {
        if (is_digit(s.front())) {
            whole.push_back(s.front());
            ++groups.back();
            s.remove_prefix(1);
        } else if (grouped && s.starts_with(fmt.group) && groups.back() > 0 && s.size() > fmt.group.size() &&
                   is_digit(s[fmt.group.size()])) {
            groups.push_back(0);
            s.remove_prefix(fmt.group.size());
        } else {
            break;
        }
    }
    if (groups.size() > 1 && !groups_fit(groups, fmt.grouping)) {
        return std::nullopt;
    }

    std::string fraction;
    if (!fmt.decimal.empty() && s.starts_with(fmt.decimal)) {
        s.remove_prefix(fmt.decimal.size());
        while (!s.empty() && is_digit(s.front())) {
            fraction.push_back(s.front());
            s.remove_prefix(1);
        }
    }
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }

    std::string exponent;
    if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            exponent.push_back(s.front());
            s.remove_prefix(1);
        }
        const std::size_t sign_length = exponent.size();
        while (!s.empty() && is_digit(s.front())) {
            exponent.push_back(s.front());
            s.remove_prefix(1);
        }
        if (exponent.size() == sign_length) {
            return std::nullopt;
        }
    }
    if (!s.empty()) {
        return std::nullopt;
    }

    ascii += whole.empty() ? "0" : whole;
    if (!fraction.empty()) {
        ascii += '.';
        ascii += fraction;
    }
    if (!exponent.empty()) {
        ascii += 'e';
        ascii += exponent;
    }

    // Correctly rounded; beyond a double it gives infinity (refused), below
    // the least subnormal a zero of the number's sign.
    double value = 0.0;
    const char* const end = ascii.data() + ascii.size();
    const auto res = fast_float::from_chars(ascii.data(), end, value);
    if (res.ec != std::errc{} || res.ptr != end || std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> parse_int32(std::string_view text)
{
    const std::string folded = fold_full_width(text);
    std::string_view s = trim_blanks(folded);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : s) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > 2'147'483'648LL) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string format_fixed(double v, int decimals, const NumberFormat& fmt)
{
    if (!std::isfinite(v)) {
        return format_f1(v, fmt);  // "Infinity", as it is, without decimals
    }
    // From 10^15 on a double holds no decimals to round (and v times the
    // scale could overflow).
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::fabs(v) < 1e15 ? std::round(v * scale) / scale + 0.0 : v;
    std::string s = format_shortest(rounded, fmt);
    const std::size_t point = s.find(fmt.decimal);
    if (point == std::string::npos) {
        s += fmt.decimal;
        s.append(static_cast<std::size_t>(decimals), '0');
    } else if (const std::size_t has = s.size() - point - fmt.decimal.size();
               has < static_cast<std::size_t>(decimals)) {
        s.append(static_cast<std::size_t>(decimals) - has, '0');
    }
    return s;
}

}  // namespace numbers
