#include "number_text/shortest.hpp"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "number_text/f1.hpp"

namespace numbers {
namespace {

// The shortest round trip's d[.ddd]e±x (sci, the exponent at e) with the
// exponent spelled out: "1.5e-07" is "0.00000015", "1.25e+20"
// "125000000000000000000".
std::string spelled_out(std::string_view sci, std::size_t e)
{
    std::string_view mantissa = sci.substr(0, e);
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
    const std::size_t exponent_from = e + (sci[e + 1] == '+' ? 2 : 1);
    int exponent = 0;
    std::from_chars(sci.data() + exponent_from, sci.data() + sci.size(), exponent);
    point += exponent;
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    } else if (point > static_cast<int>(digits.size())) {
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    }
    std::string out = negative ? "-" : "";
    out += point == 0 ? "0" : digits.substr(0, static_cast<std::size_t>(point));
    if (static_cast<std::size_t>(point) < digits.size()) {
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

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
    std::string out = fmt::format("{}", v);
    if (const std::size_t e = out.find('e'); e != std::string::npos && notation == Notation::fixed) {
        out = spelled_out(out, e);
    }
    const auto dot = out.find('.');
    if (dot != std::string::npos) {
        out.replace(dot, 1, fmt.decimal);
    }
    return out;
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

}  // namespace numbers
