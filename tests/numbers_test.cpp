#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "number_text/f1.hpp"
#include "number_text/reader.hpp"
#include "number_text/shortest.hpp"

namespace {

using numbers::NumberFormat;

const NumberFormat c_format{".", "", ""};
const NumberFormat english{".", ",", "\3\3"};
const NumberFormat german{",", ".", "\3\3"};
const NumberFormat french{",", "\u202f", "\3"};
const NumberFormat indian{".", ",", "\3\2"};
// One group of three, then no more (CHAR_MAX ends grouping).
const NumberFormat one_group{".", ",", "\3\x7f"};

struct F1Case {
    double value;
    const char* text;
};

class F1 : public ::testing::TestWithParam<F1Case> {};

TEST_P(F1, FifteenDigitsThenHalfAwayFromZero)
{
    EXPECT_EQ(numbers::format_f1(GetParam().value, c_format), GetParam().text);
}

const double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Numbers, F1,
    ::testing::Values(F1Case{27.59, "27.6"}, F1Case{50.0, "50.0"},
                      // 47.55 and 0.35 lie just below the tie in binary; at 15 digits they are ties.
                      F1Case{50 - 1.96 * 1.25, "47.6"}, F1Case{0.35, "0.4"}, F1Case{1.45, "1.5"},
                      F1Case{0.25, "0.3"}, F1Case{-0.25, "-0.3"}, F1Case{0.05, "0.1"}, F1Case{-0.05, "-0.1"},
                      F1Case{2.449999999999, "2.4"}, F1Case{9.95, "10.0"}, F1Case{-99.95, "-100.0"},
                      // Zero, and what rounds to it, has no minus sign.
                      F1Case{0.0, "0.0"}, F1Case{-0.0, "0.0"}, F1Case{-0.04, "0.0"}, F1Case{-1e-300, "0.0"},
                      F1Case{4.9e-324, "0.0"},
                      // Large values: digits beyond the fifteenth are zeros.
                      F1Case{123456789012345678.0, "123456789012346000.0"},
                      F1Case{1e20, "100000000000000000000.0"}, F1Case{-2147483647.5, "-2147483647.5"},
                      F1Case{999999999999999.9, "1000000000000000.0"},
                      F1Case{std::numeric_limits<double>::quiet_NaN(), "NaN"}, F1Case{inf, "Infinity"},
                      F1Case{-inf, "-Infinity"}));

TEST(F1, UsesTheLocaleDecimalSeparator)
{
    EXPECT_EQ(numbers::format_f1(-7.25, german), "-7,3");
    EXPECT_EQ(numbers::format_f1(1234567.8, english), "1234567.8");  // no grouping
    EXPECT_EQ(numbers::format_f1(3.0, NumberFormat{"\u066b", "", ""}), "3\u066b0");
}

// v in scientific notation with precision digits after the point,
// correctly rounded by the standard library.
std::string scientific(double v, int precision)
{
    char buf[64];
    return std::string(buf,
                       std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision).ptr);
}

// The rule done by hand on the 15 significant digits d.dddddddddddddde±x:
// the 15-digit integer D stands for D * 10^(x - 14), so the tenths are
// D / 10^(13 - x) rounded half away from zero.  For 1e-5 <= |v| < 1e6.
std::string f1_by_hand(double v)
{
    const std::string sci = scientific(std::fabs(v), 14);
    const std::uint64_t D = std::stoull(sci.substr(0, 1) + sci.substr(2, 14));
    const int x = std::stoi(sci.substr(sci.find('e') + 1));
    std::uint64_t unit = 1;
    for (int i = 0; i < 13 - x; ++i) {
        unit *= 10;
    }
    const std::uint64_t tenths = (D + unit / 2) / unit;
    return (v < 0 && tenths != 0 ? "-" : "") + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10);
}

// The quick way writes what format_f1 writes, within most_f1_bytes, for
// every |v| below 1e6 but those near a tie, and leaves the rest to it.
TEST(F1, QuickWayWithinItsBytesOrNotAtAll)
{
    const NumberFormat arabic{"\u066b", "", ""};
    struct Case {
        double value;
        bool written;
    };
    const Case cases[] = {{27.59, true},
                          {-0.0, true},
                          {0.004, true},
                          {-999999.94, true},
                          {-999999.96, true},
                          {1e6, false},
                          {-2e9, false},
                          {0.25, false},
                          // 47.55 lies just below the tie, 47.55000001 1e-7 tenths above it.
                          {47.55, false},
                          {47.55000001, false},
                          {47.5501, true},
                          {std::numeric_limits<double>::quiet_NaN(), false},
                          {-inf, false}};
    for (const NumberFormat* fmt : {&c_format, &arabic}) {
        for (const Case& c : cases) {
            // Exactly the room promised, on the heap, where the sanitizers
            // see a byte more.
            std::vector<char> buf(numbers::most_f1_bytes(fmt->decimal.size()));
            char* const end = numbers::write_f1(buf.data(), c.value, *fmt);
            ASSERT_EQ(end != nullptr, c.written) << scientific(c.value, 16);
            if (end != nullptr) {
                EXPECT_EQ(std::string(buf.data(), end), numbers::format_f1(c.value, *fmt))
                    << scientific(c.value, 16);
            }
        }
    }
    // The longest text there is, in the bytes most_f1_bytes gives for it.
    EXPECT_EQ(numbers::format_f1(-999999.96, c_format), "-1000000.0");
    EXPECT_EQ(numbers::most_f1_bytes(1), 10U);
}

// Figures near every tie n.n5 up to 2000 (the neighbouring doubles, and
// offsets across 1e-6 in the tenths, where the quick way hands over to the
// rule), and at random over the figures' range.
TEST(F1, NearTiesAndAtRandomAsTheRuleOnFifteenDigits)
{
    std::vector<double> values;
    for (int n = 0; n < 20'000; ++n) {
        const double tie = (n + 0.5) / 10;
        double below = tie;
        double above = tie;
        for (int k = 0; k < 40; ++k) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 2 * tie);
        }
        for (const double offset : {1e-13, 1e-11, 1e-9, 9e-8, 1e-7, 1.1e-7, 1e-6, 1e-5}) {
            values.push_back(tie - offset);
            values.push_back(tie + offset);
        }
    }
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> figures(-50, 150);
    std::uniform_real_distribution<double> exponents(-2, 6);
    for (int i = 0; i < 500'000; ++i) {
        values.push_back(figures(random));
        values.push_back(std::pow(10.0, exponents(random)));
    }
    std::size_t wrong = 0;
    for (const double v : values) {
        if (std::fabs(v) < 1e-5 || std::fabs(v) >= 1e6) {
            continue;
        }
        std::string appended = "[";
        numbers::append_f1(appended, v, c_format);
        const std::string expected = f1_by_hand(v);
        if (numbers::format_f1(v, c_format) != expected || appended != "[" + expected) {
            if (++wrong <= 10) {
                ADD_FAILURE() << scientific(v, 16) << ": " << numbers::format_f1(v, c_format) << " and "
                              << appended << ", by hand " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0U);
}

// The shortest round trip in both notations, with the expected texts worked
// out by hand from the decimal values: the two agree from 1e-4 to below 1e16
// (every rank, every tick of the class figure), and only there.
TEST(Shortest, FixedAndGeneralNotation)
{
    struct Case {
        double value;
        const char* fixed;
        const char* general;
    };
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "-0", "-0"},
        {7.0, "7", "7"},
        {100.5, "100.5", "100.5"},
        {-0.25, "-0.25", "-0.25"},
        {2147483647.5, "2147483647.5", "2147483647.5"},
        {0.0001, "0.0001", "0.0001"},
        {9999999999999998.0, "9999999999999998", "9999999999999998"},
        {0.00009, "0.00009", "9e-05"},
        {1e16, "10000000000000000", "1e+16"},
        {-1.5e-7, "-0.00000015", "-1.5e-07"},
        {1.25e20, "125000000000000000000", "1.25e+20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers::format_shortest(c.value, c_format), c.fixed) << c.fixed;
        EXPECT_EQ(numbers::format_shortest(c.value, c_format, numbers::Notation::fixed), c.fixed) << c.fixed;
        EXPECT_EQ(numbers::format_shortest(c.value, c_format, numbers::Notation::general), c.general)
            << c.general;
    }
    EXPECT_EQ(numbers::format_shortest(-100.5, german), "-100,5");
    EXPECT_EQ(numbers::format_shortest(1.5e-7, french, numbers::Notation::general), "1,5e-07");
    EXPECT_EQ(numbers::format_shortest(1234567.0, english), "1234567");  // no grouping
    EXPECT_EQ(numbers::format_shortest(-inf, german, numbers::Notation::general), "-Infinity");
}

TEST(F1, LargestDoublePrintsAllDigits)
{
    const std::string s = numbers::format_f1(std::numeric_limits<double>::max(), c_format);
    EXPECT_EQ(s.size(), 309u + 2u);
    EXPECT_EQ(s.substr(0, 16), "1797693134862320");
    EXPECT_EQ(s.substr(s.size() - 4), "00.0");
}

struct ParseCase {
    const NumberFormat* format;
    std::string text;
    std::optional<double> value;  // nothing: refused
};

class Decimal : public ::testing::TestWithParam<ParseCase> {};

// Summary figures: rounded to their decimals; far beyond 10^15 every digit
// and the decimals as zeros; what a double cannot hold as it is.
TEST(Fixed, SummaryFiguresAtAnySize)
{
    const numbers::NumberFormat dot{".", "", ""};
    EXPECT_EQ(numbers::format_fixed(0.41, 3, dot), "0.410");
    EXPECT_EQ(numbers::format_fixed(24.995, 2, numbers::NumberFormat{",", "", ""}), "25,00");
    EXPECT_EQ(numbers::format_fixed(1e17, 2, dot), "100000000000000000.00");
    const std::string two_thirds = numbers::format_fixed(2.0 / 3.0 * 1e308, 2, dot);
    EXPECT_EQ(two_thirds.size(), 308U + 3U) << two_thirds;  // 6.67e307: 308 digits
    EXPECT_TRUE(two_thirds.starts_with("66666666666666")) << two_thirds;
    EXPECT_EQ(numbers::format_fixed(std::numeric_limits<double>::infinity(), 2, dot), "Infinity");
}

TEST_P(Decimal, ReadsOrRefuses)
{
    const ParseCase& c = GetParam();
    const std::optional<double> got = numbers::parse_decimal(c.text, *c.format);
    ASSERT_EQ(got.has_value(), c.value.has_value()) << "'" << c.text << "'";
    if (c.value) {
        EXPECT_EQ(*got, *c.value) << "'" << c.text << "'";
        EXPECT_EQ(std::signbit(*got), std::signbit(*c.value)) << "'" << c.text << "'";
    }
}

const std::nullopt_t refused = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Accepted, Decimal,
    ::testing::Values(ParseCase{&c_format, "0.9", 0.9}, ParseCase{&c_format, " \t0.9  ", 0.9},
                      ParseCase{&c_format, "-1.5e2", -150.0}, ParseCase{&c_format, "+.5", 0.5},
                      ParseCase{&c_format, "5.", 5.0}, ParseCase{&c_format, "1E-3", 0.001},
                      ParseCase{&c_format, "100.5", 100.5}, ParseCase{&c_format, "-0", -0.0},
                      ParseCase{&c_format, "0.1000000000000000055511151231257827", 0.1},
                      ParseCase{&c_format, "1e-400", 0.0}, ParseCase{&c_format, "-1e-400", -0.0},
                      ParseCase{&c_format, "1e-99999999999999999999", 0.0},
                      ParseCase{&c_format, "1.7976931348623157e308", std::numeric_limits<double>::max()},
                      // Full-width forms and the ideographic space.
                      ParseCase{&c_format, "０．９", 0.9},
                      ParseCase{&c_format, "\u3000－１２ｅ＋１\u3000", -120.0},
                      ParseCase{&c_format, "１Ｅ２", 100.0}, ParseCase{&c_format, "\u2212０．５", -0.5},
                      ParseCase{&c_format, "１ｅ\u2212３", 0.001}, ParseCase{&german, "０，９", 0.9},
                      // Digit groups where the locale puts them.
                      ParseCase{&english, "1,234.5", 1234.5}, ParseCase{&english, "1,234,567", 1234567.0},
                      ParseCase{&english, "-12,345e1", -123450.0}, ParseCase{&english, "1234.5", 1234.5},
                      ParseCase{&german, "0,9", 0.9}, ParseCase{&german, "1.234,5", 1234.5},
                      ParseCase{&french, "1\u202f234,5", 1234.5}, ParseCase{&french, "0,9", 0.9},
                      ParseCase{&indian, "12,34,567.5", 1234567.5},
                      ParseCase{&one_group, "1234567,890.5", 1234567890.5},
                      // Any space stands for a space group separator.
                      ParseCase{&french, "1 000,5", 1000.5}, ParseCase{&french, "1\u00a0000,5", 1000.5},
                      ParseCase{&french, "  1 234 567,5 ", 1234567.5},
                      // A full stop typed in kana mode, between digits.
                      ParseCase{&c_format, "０。９", 0.9}, ParseCase{&c_format, "0\uff619", 0.9},
                      ParseCase{&english, "1,234。5", 1234.5}));

INSTANTIATE_TEST_SUITE_P(
    Refused, Decimal,
    ::testing::Values(ParseCase{&c_format, "", refused}, ParseCase{&c_format, "   ", refused},
                      ParseCase{&c_format, "abc", refused}, ParseCase{&c_format, "0.9o", refused},
                      ParseCase{&c_format, "nan", refused}, ParseCase{&c_format, "inf", refused},
                      ParseCase{&c_format, "Infinity", refused}, ParseCase{&c_format, "0x1p3", refused},
                      ParseCase{&c_format, "1e", refused}, ParseCase{&c_format, "1e+", refused},
                      ParseCase{&c_format, ".", refused}, ParseCase{&c_format, "-", refused},
                      ParseCase{&c_format, "+-1", refused}, ParseCase{&c_format, "1 2", refused},
                      ParseCase{&c_format, "1,234", refused}, ParseCase{&c_format, "1e999", refused},
                      ParseCase{&c_format, "-1e99999999999999999999", refused},
                      ParseCase{&c_format, std::string("0.9\0", 4), refused},
                      ParseCase{&c_format, "0.9\xff", refused}, ParseCase{&c_format, "\xef\xbc", refused},
                      ParseCase{&english, "1,23.5", refused}, ParseCase{&english, ",123", refused},
                      ParseCase{&english, "1,,234", refused}, ParseCase{&english, "1234,567", refused},
                      ParseCase{&english, "1,234,", refused}, ParseCase{&english, "1.234,5", refused},
                      // In German "0.9" would be nine if separators were merely skipped.
                      ParseCase{&german, "0.9", refused}, ParseCase{&german, "1.23,4", refused},
                      ParseCase{&german, "1,234.5", refused}, ParseCase{&french, "1  234,5", refused},
                      ParseCase{&french, "1 23,5", refused},
                      // "。" is a decimal point only between digits, and only
                      // where the decimal point is ".".
                      ParseCase{&c_format, "0。", refused}, ParseCase{&c_format, "。9", refused},
                      ParseCase{&german, "0。9", refused}, ParseCase{&c_format, "0。。9", refused},
                      ParseCase{&french, "0.9", refused}, ParseCase{&indian, "1,234,567", refused},
                      ParseCase{&one_group, "1,234,567", refused}));

TEST(Int32, ReadsWholeNumbersInRange)
{
    EXPECT_EQ(numbers::parse_int32("40"), 40);
    EXPECT_EQ(numbers::parse_int32(" +40\t"), 40);
    EXPECT_EQ(numbers::parse_int32("-5"), -5);
    EXPECT_EQ(numbers::parse_int32("0040"), 40);
    EXPECT_EQ(numbers::parse_int32("2147483647"), 2147483647);
    EXPECT_EQ(numbers::parse_int32("-2147483648"), INT32_MIN);
    EXPECT_EQ(numbers::parse_int32("\u3000４０"), 40);
}

TEST(Int32, RefusesEverythingElse)
{
    for (const char* text : {"", " ", "+", "-", "2147483648", "-2147483649", "99999999999999999999", "4e1",
                             "40.0", "1,000", "40x", "4 0", "0x10", "٤٠"}) {
        EXPECT_EQ(numbers::parse_int32(text), std::nullopt) << "'" << text << "'";
    }
}

}  // namespace

namespace {

// The double's bits, so that -0.0 and 0.0 are told apart.
std::uint64_t bits_of(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

// A score read from a short cell skips tie_form's rounding: the same bits as
// tie_form at every magnitude the skip covers and at its edges, rounding
// still where the text is longer or the value smaller.
TEST(TieForm, ReadDecimalsAsTieFormWithoutRounding)
{
    struct Case {
        const char* text;
        bool rounds;  // whether tie_form changes what was read
    };
    for (const Case c : std::vector<Case>{{"0.00000001", false},
                                          // short, but below 10^-8, where the
                                          // scale is not exact:
                                          {"-0.00000000894", true},
                                          {"1.71889399e-19", true},
                                          {"99999999999999", false},
                                          {"9999999999999.9", false},
                                          {"-99999999999999", false},
                                          {"1.234567890123457", true},
                                          {"3.3000000000000003", true},
                                          {"0.30000000000000004", true},
                                          {"0.1", false},
                                          {"-0", false}}) {
        const std::string text = c.text;
        const double v = numbers::parse_decimal(text, c_format).value();
        EXPECT_EQ(bits_of(numbers::tie_form_of_read(v, text.size())), bits_of(numbers::tie_form(v))) << text;
        EXPECT_EQ(bits_of(numbers::tie_form(v)) != bits_of(v), c.rounds) << text;
    }
    // Decimals of 1 to 15 characters, of 1 to 14 digits before the point
    // and down to 10^-9, at random.
    std::mt19937_64 random(17);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 15);
    for (int n = 0; n < 300'000; ++n) {
        const int size = length(random);
        std::string text = random() % 2 == 0 ? "-" : "";
        const int point = static_cast<int>(random() % 16);
        if (point == 0) {
            text += "0.";
            text += std::string(random() % 9, '0');
        }
        while (static_cast<int>(text.size()) < size) {
            text += static_cast<char>('0' + digit(random));
            if (static_cast<int>(text.size()) == point && static_cast<int>(text.size()) < size - 1) {
                text += '.';
            }
        }
        const std::optional<double> v = numbers::parse_decimal(text, c_format);
        if (!v) {
            continue;  // "-" alone, say
        }
        ASSERT_EQ(bits_of(numbers::tie_form_of_read(*v, text.size())), bits_of(numbers::tie_form(*v)))
            << text;
    }
}
