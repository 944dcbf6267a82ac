// CP932 decoding.  Expected characters come from Microsoft's code page 932
// chart (and the JIS X 0208 chart for the ordinary kanji and kana), written
// here as Unicode escapes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "encoding/detail/cp932.hpp"

namespace {

struct Decoded {
    std::string_view bytes;
    std::string_view utf8;
};

TEST(Cp932, DecodesTheCharactersOfTheCodePage)
{
    const Decoded cases[] = {
        {"", ""},
        {"A\x5C~\t\r\n", "A\\~\t\r\n"},  // 0x5C and 0x7E are ASCII, not yen and overline
        {"\xA1\xB1\xB6\xC5\xDF", "\uFF61\uFF71\uFF76\uFF85\uFF9F"},  // half-width katakana
        {"\x81\x40\x82\xA0\x88\x9F", "\u3000\u3042\u4E9C"},          // ideographic space, a, first kanji
        {"\x8A\xBF\x8E\x9A", "\u6F22\u5B57"},                        // kanji
        {"\x95\x5C\x83\x5C", "\u8868\u30BD"},  // trail byte 0x5C is part of the character
        {"\xEA\xA4", "\u7199"},                // last JIS X 0208 kanji
        // Where Microsoft's mapping differs from plain Shift_JIS.
        {"\x81\x5F\x81\x60\x81\x61\x81\x7C", "\uFF3C\uFF5E\u2225\uFF0D"},
        {"\x81\x91\x81\x92\x81\xCA", "\uFFE0\uFFE1\uFFE2"},
        // NEC special characters.
        {"\x87\x40\x87\x54\x87\x82\x87\x9A", "\u2460\u2160\u2116\u2235"},
        // NEC-selected IBM extensions and IBM extensions.
        {"\xED\x40\xEE\xFC", "\u7E8A\uFF02"},
        {"\xFA\x40\xFA\x5B\xFC\x4B", "\u2170\u2235\u9ED1"},
        // User-defined area: private use characters in order, 188 to a lead byte.
        {"\xF0\x40\xF0\x7E\xF0\x80\xF1\x40\xF9\xFC", "\uE000\uE03E\uE03F\uE0BC\uE757"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoding::cp932_to_utf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp932, RefusesBytesThatAreNoCharacter)
{
    const std::string_view cases[] = {
        "\x81",                                       // lead byte at the end
        "a\x88",                                      // the same after a character
        "\x81\x20",                                   // trail byte below 0x40
        "\x81\x7F",                                   // 0x7F is never a trail byte
        "\x81\xFD",                                   // trail byte above 0xFC
        "\x85\x40",                                   // empty row
        "\x87\x9D",                                   // gap among the NEC special characters
        "\xEA\xA5",                                   // after the last kanji
        "\xEF\x40",                                   // empty row
        "\xFC\x4C",                                   // after the last IBM extension
        "\x80",     "\xA0",                           // Windows' single-byte extras
        "\xFD",     "\xFE", "\xFF", {"\x82\x00", 2},  // a NUL cannot be a trail byte
    };
    for (const auto bytes : cases) {
        EXPECT_EQ(encoding::cp932_to_utf8(bytes), std::nullopt) << testing::PrintToString(std::string(bytes));
    }
}

}  // namespace
