// Fuzzes the answer reader and the one-decimal formatter under number formats
// taken from the input.
//
// Input: 8 bytes of a double v, then three lines giving the decimal
// separator, the group separator and the grouping of the format, then text
// to read.  Formats that no locale could have (see sane_format) are skipped.
//
// Checked: nothing crashes; what format_f1 writes has the form
// [-]digits<decimal>digit and lies within half a tenth of the value;
// parse_decimal reads it back as the double nearest to that decimal (found
// here by from_chars on its '.' form), and refuses it exactly when that
// decimal is beyond a double; whatever parse_decimal accepts is finite and
// survives the same round trip; whatever parse_int32 accepts reads as the
// same number through parse_decimal.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "number_text/f1.hpp"
#include "number_text/reader.hpp"

namespace {

void require(bool ok, const char* what, std::string_view detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "numbers_fuzz: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                     detail.data());
        std::abort();
    }
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The reader folds full-width digits, signs, '.', ',', 'e', 'E', the
// ideographic space and the minus sign U+2212 to ASCII before it looks for
// separators, so a separator holding one of those would be read as something
// else.
bool has_folded_form(std::string_view s)
{
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        const auto b2 = static_cast<unsigned char>(s[i + 2]);
        if ((b0 == 0xEF && (b1 == 0xBC || b1 == 0xBD) && b2 >= 0x80 && b2 <= 0xBF) ||
            (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) || (b0 == 0xE2 && b1 == 0x88 && b2 == 0x92)) {
            return true;
        }
    }
    return false;
}

bool sane_separator(std::string_view s)
{
    for (const char c : s) {
        if (is_digit(c) || c == '+' || c == '-' || c == ' ' || c == '\t' || c == 'e' || c == 'E') {
            return false;
        }
    }
    return !has_folded_form(s);
}

bool sane_format(const numbers::NumberFormat& fmt)
{
    if (fmt.decimal.empty() || !sane_separator(fmt.decimal) || !sane_separator(fmt.group)) {
        return false;
    }
    if (fmt.group.empty()) {
        return true;
    }
    return fmt.group != fmt.decimal && !fmt.group.starts_with(fmt.decimal) &&
           !fmt.decimal.starts_with(fmt.group);
}

// Takes the text up to the next newline (or the end) off the front of data.
std::string take_line(std::string_view& data)
{
    const auto end = data.find('\n');
    std::string line(data.substr(0, end));
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    return line;
}

void check_round_trip(double v, const numbers::NumberFormat& fmt)
{
    const std::string s = numbers::format_f1(v, fmt);
    if (std::isnan(v)) {
        require(s == "NaN", "not-a-number misprinted", s);
        require(!numbers::parse_decimal(s, fmt), "NaN read as a number", s);
        return;
    }
    if (std::isinf(v)) {
        require(s == (v > 0 ? "Infinity" : "-Infinity"), "infinity misprinted", s);
        require(!numbers::parse_decimal(s, fmt), "infinity read as a number", s);
        return;
    }

    // [-]digits<decimal>digit, without leading zeros.
    std::string_view rest = s;
    const bool minus = rest.starts_with('-');
    if (minus) {
        rest.remove_prefix(1);
    }
    std::size_t whole_length = 0;
    while (whole_length < rest.size() && is_digit(rest[whole_length])) {
        ++whole_length;
    }
    require(whole_length >= 1, "no whole digits", s);
    require(whole_length == 1 || rest[0] != '0', "leading zero", s);
    const std::string_view whole = rest.substr(0, whole_length);
    rest.remove_prefix(whole_length);
    require(rest.starts_with(fmt.decimal), "decimal separator missing", s);
    rest.remove_prefix(fmt.decimal.size());
    require(rest.size() == 1 && is_digit(rest[0]), "not exactly one decimal", s);

    std::string dot_form(minus ? "-" : "");
    dot_form.append(whole);
    dot_form.push_back('.');
    dot_form.push_back(rest[0]);
    require(dot_form != "-0.0", "negative zero printed", s);

    double nearest = 0.0;
    const auto res = std::from_chars(dot_form.data(), dot_form.data() + dot_form.size(), nearest);
    const std::optional<double> read = numbers::parse_decimal(s, fmt);
    if (res.ec == std::errc::result_out_of_range) {
        // Only the largest doubles print, at 15 digits, above the largest double.
        require(!read, "a decimal beyond a double was read", s);
        return;
    }
    require(res.ec == std::errc{} && res.ptr == dot_form.data() + dot_form.size(), "printed form unreadable",
            s);
    require(read.has_value(), "F1 output refused", s);
    require(*read == nearest && std::signbit(*read) == std::signbit(nearest), "F1 output read wrongly", s);
    require(minus == (v < 0 && nearest != 0), "sign lost", s);
    // One decimal after rounding at 15 significant digits.
    require(std::fabs(nearest - v) <= 0.05 * (1 + 1e-12) + 1e-14 * std::fabs(v), "rounded too far", s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double)) {
        return 0;
    }
    double v = 0.0;
    std::memcpy(&v, data, sizeof v);
    std::string_view input(reinterpret_cast<const char*>(data) + sizeof v, size - sizeof v);

    numbers::NumberFormat fmt;
    fmt.decimal = take_line(input);
    fmt.group = take_line(input);
    fmt.grouping = take_line(input);
    if (!sane_format(fmt)) {
        return -1;  // not a format to keep in the corpus
    }
    const std::string_view text = input;

    check_round_trip(v, fmt);

    if (const std::optional<double> x = numbers::parse_decimal(text, fmt)) {
        require(std::isfinite(*x), "parse_decimal gave a non-finite value", text);
        check_round_trip(*x, fmt);
    }
    if (const std::optional<std::int32_t> n = numbers::parse_int32(text)) {
        const std::optional<double> x = numbers::parse_decimal(text, numbers::NumberFormat{".", "", ""});
        require(x && *x == *n, "an integer read differently as a decimal", text);
    }
    return 0;
}
