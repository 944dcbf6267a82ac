// Files' bytes decoded where they come in: the encoding, the text, and where
// bytes that are not well-formed start.  The byte strings are written by
// hand: UTF-16 from the code points, CP932 from Microsoft's code page 932
// chart; the places are counted by hand.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "decode.hpp"

namespace encoding {

void PrintTo(const InvalidBytes& i, std::ostream* os)
{
    *os << "byte " << i.offset << " at " << i.line << ':' << i.column << ", text " << i.text_offset
        << (i.rest_kept ? " and the rest" : "");
}

}  // namespace encoding

namespace {

using encoding::Encoding;
using encoding::InvalidBytes;

TEST(Decode, DetectsAndDecodesWholeFiles)
{
    struct Case {
        std::string bytes;
        Encoding encoding;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"", Encoding::utf8, ""},
        {"abc", Encoding::utf8, "abc"},
        {"\xEF\xBB\xBF\xE2\x91\xA0", Encoding::utf8_bom, "\u2460"},
        {"\xEF\xBB\xBF", Encoding::utf8_bom, ""},
        {std::string("\xFF\xFE\x60\x24", 4), Encoding::utf16le, "\u2460"},
        {std::string("\xFE\xFF\x24\x60", 4), Encoding::utf16be, "\u2460"},
        // 𠮷: a surrogate pair; a second mark is a character.
        {std::string("\xFE\xFF\xD8\x42\xDF\xB7\xFE\xFF", 8), Encoding::utf16be, "\U00020BB7\uFEFF"},
        {std::string("\x87\x40\n\xB1", 4), Encoding::cp932, "\u2460\n\uFF71"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoding::detect(c.bytes), c.encoding) << c.utf8;
        const encoding::Text text = encoding::decode(c.bytes);
        EXPECT_EQ(text.encoding(), c.encoding) << c.utf8;
        EXPECT_EQ(text.utf8(), c.utf8);
        EXPECT_EQ(text.invalid(), std::nullopt) << c.utf8;
    }
    EXPECT_EQ(encoding::decode("\xFF", Encoding::utf8).invalid()->offset, 0u);
    EXPECT_EQ(encoding::decode("\x87\x40", Encoding::cp932).utf8(), "\u2460");
}

TEST(Decode, SaysWhereBytesStopBeingCharacters)
{
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
        InvalidBytes invalid;
        std::string_view utf8;  // the characters before, then the rest where it is kept
    };
    const Case cases[] = {
        {"UTF-8 after its mark",
         "\xEF\xBB\xBF"
         "ab\nc\xFF"
         "d",
         Encoding::utf8_bom,
         {7, 2, 2, 4, true},
         "ab\nc\xFF"
         "d"},
        {"UTF-8 cut short",
         "\xEF\xBB\xBF\xE5\x90\x8D\xE3\x81",
         Encoding::utf8_bom,
         {6, 1, 2, 3, true},
         "\u540D\xE3\x81"},
        {"CP932 lead byte before a comma",
         "a,\x87\x40\r\nb\x81,",
         Encoding::cp932,
         {7, 2, 2, 8, true},
         "a,\u2460\r\nb\x81,"},
        {"CP932 byte that is no character", "\x80", Encoding::cp932, {0, 1, 1, 0, true}, "\x80"},
        {"UTF-16LE unpaired high surrogate",
         std::string("\xFF\xFE"
                     "a\0\n\0\x00\xD8"
                     "b\0",
                     10),
         Encoding::utf16le,
         {6, 2, 1, 2, false},
         "a\n"},
        {"UTF-16LE lone low surrogate",
         std::string("\xFF\xFE\x00\xDC", 4),
         Encoding::utf16le,
         {2, 1, 1, 0, false},
         ""},
        {"UTF-16BE odd byte count",
         std::string("\xFE\xFF\0x"
                     "y",
                     5),
         Encoding::utf16be,
         {4, 1, 2, 1, false},
         "x"},
    };
    for (const Case& c : cases) {
        const encoding::Text text = encoding::decode(c.bytes);
        EXPECT_EQ(text.encoding(), c.encoding) << c.name;
        ASSERT_TRUE(text.invalid().has_value()) << c.name;
        EXPECT_EQ(*text.invalid(), c.invalid) << c.name;
        EXPECT_EQ(text.utf8(), c.utf8) << c.name;
    }
}

TEST(Decode, CountsCharactersInTheFilesBytes)
{
    // a ① ｶ 表: CP932 41, 87 40, B6, 95 5C; UTF-8 1 + 3 + 3 + 3 bytes.
    const std::string_view text = "a\u2460\uFF76\u8868";
    EXPECT_EQ(encoding::encoded_size(text, Encoding::cp932), 6u);
    EXPECT_EQ(encoding::encoded_size(text, Encoding::utf8_bom), 10u);
    EXPECT_EQ(encoding::encoded_size(text, Encoding::utf16le), 10u);
    // The ends of the half-width block, and full-width forms near it: ｡ ﾟ ～ ￣.
    EXPECT_EQ(encoding::encoded_size("\uFF61\uFF9F\uFF5E\uFFE3", Encoding::cp932), 6u);
}

}  // namespace
