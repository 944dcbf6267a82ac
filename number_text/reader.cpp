#include "number_text/reader.hpp"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <string>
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

// The digits at the front of s, taken off it.
std::string take_digits(std::string_view& s)
{
    std::string digits;
    while (!s.empty() && is_digit(s.front())) {
        digits.push_back(s.front());
        s.remove_prefix(1);
    }
    return digits;
}

// The whole number's digits at the front of s, taken off it with the group
// separators between them; nothing when the groups are not where fmt's
// grouping puts them.  A separator counts only between two digits.
std::optional<std::string> take_whole(std::string_view& s, const NumberFormat& fmt)
{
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
    return whole;
}

// The exponent at the front of s, taken off it: "e" or "E", a sign and
// digits, written as [sign]digits; empty where s has none.  Nothing for an
// "e" without digits.
std::optional<std::string> take_exponent(std::string_view& s)
{
    std::string exponent;
    if (s.empty() || (s.front() != 'e' && s.front() != 'E')) {
        return exponent;
    }
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        exponent.push_back(s.front());
        s.remove_prefix(1);
    }
    const std::string digits = take_digits(s);
    if (digits.empty()) {
        return std::nullopt;
    }
    return exponent + digits;
}

// text's number in the C locale's form, [-]digits[.digits][e[sign]digits],
// after the forms a user types are folded; nothing when text is not a
// number in fmt.
std::optional<std::string> c_locale_form(std::string_view text, const NumberFormat& fmt)
{
    const std::string folded = fold_full_width(text);
    const std::string canonical = canonical_separators(trim_blanks(folded), fmt);
    std::string_view s = canonical;

    std::string ascii;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        if (s.front() == '-') {
            ascii.push_back('-');
        }
        s.remove_prefix(1);
    }
    const std::optional<std::string> whole = take_whole(s, fmt);
    if (!whole) {
        return std::nullopt;
    }
    std::string fraction;
    if (!fmt.decimal.empty() && s.starts_with(fmt.decimal)) {
        s.remove_prefix(fmt.decimal.size());
        fraction = take_digits(s);
    }
    if (whole->empty() && fraction.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> exponent = take_exponent(s);
    if (!exponent || !s.empty()) {
        return std::nullopt;
    }

    ascii += whole->empty() ? "0" : *whole;
    if (!fraction.empty()) {
        ascii += '.';
        ascii += fraction;
    }
    if (!exponent->empty()) {
        ascii += 'e';
        ascii += *exponent;
    }
    return ascii;
}

// The whole of text read by fast_float with options, correctly rounded;
// nothing where fast_float stops short or the number is beyond a double
// (infinity).  Below the least subnormal it gives a zero of the sign.
std::optional<double> read_finite(std::string_view text, fast_float::parse_options options)
{
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto res = fast_float::from_chars_advanced(text.data(), end, value, options);
    if (res.ec != std::errc{} || res.ptr != end || std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text, const NumberFormat& fmt)
{
    if (is_plain(text, fmt)) {
        // The same correctly rounded value as below, without the copies.
        return read_finite(text,
                           fast_float::parse_options{fast_float::chars_format::fixed,
                                                     fmt.decimal.size() == 1 ? fmt.decimal.front() : '.'});
    }
    const std::optional<std::string> ascii = c_locale_form(text, fmt);
    if (!ascii) {
        return std::nullopt;
    }
    return read_finite(*ascii, fast_float::parse_options{});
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

}  // namespace numbers
