// The Windows console layer's conversions, against Windows' own locale and
// code page data (Wine's when the tests run under Wine).  Expected bytes are
// from the Code Page 932 and 850 tables.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/detail/windows.hpp"
#include "number_text/reader.hpp"

namespace {

using numbers::NumberFormat;
namespace windows = console::windows;

// What a Windows grouping means, told by the numbers it lets through: the
// sizes count from the right, and a final 0 repeats the size before it.
struct GroupingCase {
    const char* windows;
    const char* accepted;
    const char* refused;
};

class Grouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(Grouping, ReadsNumbersGroupedAsWindowsGroupsThem)
{
    const GroupingCase& c = GetParam();
    const NumberFormat fmt{".", ",", windows::grouping_from_windows(c.windows)};
    EXPECT_TRUE(numbers::parse_decimal(c.accepted, fmt).has_value()) << c.windows << " " << c.accepted;
    EXPECT_FALSE(numbers::parse_decimal(c.refused, fmt).has_value()) << c.windows << " " << c.refused;
}

INSTANTIATE_TEST_SUITE_P(Windows, Grouping,
                         ::testing::Values(GroupingCase{"3;0", "1,234,567.5", "1234,567.5"},
                                           GroupingCase{"3", "1234567,890.5", "1,234,567.5"},
                                           GroupingCase{"3;2;0", "1,23,45,678", "12,345,678"},
                                           GroupingCase{"3;2", "1234,56,789", "12,34,56,789"},
                                           GroupingCase{"0", "1234567", "1,234"},
                                           GroupingCase{"", "1234567", "1,234"},
                                           GroupingCase{"x;0", "1234567", "1,234"}));

struct LocaleCase {
    const wchar_t* name;
    NumberFormat format;
};

class Locale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locale, SeparatorsAndGrouping)
{
    const LocaleCase& c = GetParam();
    const NumberFormat got = windows::number_format(c.name);
    EXPECT_EQ(got.decimal, c.format.decimal);
    EXPECT_EQ(got.group, c.format.group);
    EXPECT_EQ(got.grouping, c.format.grouping);
}

INSTANTIATE_TEST_SUITE_P(Windows, Locale,
                         ::testing::Values(LocaleCase{L"ja-JP", {".", ",", "\3"}},
                                           LocaleCase{L"de-DE", {",", ".", "\3"}},
                                           LocaleCase{L"hi-IN", {".", ",", "\3\2"}},
                                           // Unknown to Windows: the C locale's format.
                                           LocaleCase{L"xx-YY", {".", "", ""}}));

TEST(Codec, CodePage932BothWays)
{
    const auto codec = windows::make_codec(932, 932, "信頼性");
    EXPECT_EQ(codec->encode("信頼性 = 0.9\r\n"),
              std::optional<std::string>("\x90\x4D\x97\x8A\x90\xAB = 0.9\r\n"));
    EXPECT_EQ(codec->decode("\x82\x4F\x81\x44\x82\x58"), std::optional<std::string>("０．９"));
    EXPECT_EQ(codec->decode(""), std::optional<std::string>(""));
    EXPECT_EQ(codec->decode("\x82"), std::nullopt);         // lead byte without its trail byte
    EXPECT_EQ(codec->decode("0.9\x82\x20"), std::nullopt);  // not a trail byte
}

TEST(Codec, OutputThatCannotShowTheTextIsUtf8AndInputKeepsItsCodePage)
{
    // Code Page 850 has no Japanese; its 0x82 is é.
    const auto codec = windows::make_codec(850, 850, "信頼性係数");
    EXPECT_EQ(codec->encode("信頼性"), std::optional<std::string>("信頼性"));
    EXPECT_EQ(codec->decode("0,9\x82"), std::optional<std::string>("0,9é"));
}

TEST(Codec, NoBestFitLookAlikes)
{
    // Code Page 1252's best fit would write ∞ as '8': not the text, so the
    // output is UTF-8.  é it has.
    EXPECT_EQ(windows::make_codec(1252, 1252, "x ≤ ∞")->encode("∞"), std::optional<std::string>("∞"));
    EXPECT_EQ(windows::make_codec(1252, 1252, "é")->encode("é"), std::optional<std::string>("\xE9"));
}

TEST(Codec, Utf8AndUnknownCodePages)
{
    for (const unsigned cp : {65001U, 12345U}) {
        const auto codec = windows::make_codec(cp, cp, "信頼性");
        EXPECT_EQ(codec->encode("信頼性"), std::optional<std::string>("信頼性")) << cp;
        EXPECT_EQ(codec->decode("\xC3\xA9"), std::optional<std::string>("é")) << cp;
        EXPECT_EQ(codec->decode("\xE9"), std::nullopt) << cp;
        EXPECT_EQ(codec->decode("\xED\xA0\x80"), std::nullopt) << cp;  // a surrogate
    }
}

TEST(Utf16, LoneSurrogatesAreNotText)
{
    EXPECT_EQ(windows::to_utf8(L"\u4FE1\xD800"), std::nullopt);
    EXPECT_EQ(windows::to_utf8(L"\u4FE1\xD83D\xDE00"), std::optional<std::string>("信😀"));
    EXPECT_EQ(windows::to_utf16("信😀"), std::optional<std::wstring>(L"\u4FE1\xD83D\xDE00"));
}

}  // namespace
