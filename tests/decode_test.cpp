// Files' bytes decoded where they come in: the encoding, the text, and where
// bytes that are not well-formed start.  The byte strings are written by
// hand: UTF-16 from the code points, CP932 from Microsoft's code page 932
// chart; the places are counted by hand.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "encoding/decode.hpp"
#include "encoding/legacy.hpp"
#include "encoding/unicode.hpp"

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
        {"CP932 byte that is no character", "\x80\x81", Encoding::cp932, {0, 1, 1, 0, true}, "\x80\x81"},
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

// The legacy code pages against glibc's iconv (Debian 12, glibc 2.36): each
// byte string is what `printf TEXT | iconv -t WINDOWS-1252` (or EUC-JP-MS)
// wrote, each text what `iconv -f` made of the bytes.  EUC-JP-MS is EUC-JP
// with Microsoft's mapping, which plain EUC-JP shares for all but a few
// symbols (0xA1C1: U+FF5E here and in CP932, U+301C in plain EUC-JP).
TEST(Decode, LegacyCodePagesAsIconvDecodesThem)
{
    struct Case {
        std::string bytes;
        Encoding encoding;
        std::string_view utf8;
    };
    const Case cases[] = {
        // Every character of 0x80-0x9F, then the Latin-1 half.
        {"\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B"
         "\x9C\x9E\x9F",
         Encoding::windows1252,
         "\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018\u2019"
         "\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178"},
        {"\xA0\xA1\xE4\xDF\xFF\xD7", Encoding::windows1252, "\u00A0\u00A1\u00E4\u00DF\u00FF\u00D7"},
        // 山田太郎、ﾀﾛｳ（１）: kanji, half-width katakana after 0x8E.
        {"\xBB\xB3\xC5\xC4\xC2\xC0\xCF\xBA\xA1\xA2\x8E\xC0\x8E\xDB\x8E\xB3\xA1\xCA\xA3\xB1\xA1\xCB",
         Encoding::euc_jp, "山田太郎、ﾀﾛｳ（１）"},
        // ① № ∵ (row 13), ～ － ￠ (Microsoft's mapping), 熙 (the last kanji of row 84).
        {"\xAD\xA1\xAD\xE2\xA2\xE8\xA1\xC1\xA1\xDD\xA1\xF1\xF4\xA6", Encoding::euc_jp,
         "\u2460\u2116\u2235\uFF5E\uFF0D\uFFE0\u7199"},
    };
    for (const Case& c : cases) {
        const encoding::Text text = encoding::decode(c.bytes, c.encoding);
        EXPECT_EQ(text.utf8(), c.utf8);
        EXPECT_EQ(text.invalid(), std::nullopt) << c.utf8;
        EXPECT_EQ(encoding::encoded_size(text.utf8(), c.encoding), c.bytes.size()) << c.utf8;
    }

    // What iconv refuses too: the five bytes Windows-1252 leaves undefined;
    // in EUC-JP a lead byte cut short or before ASCII, 0x8E before a byte that
    // is no half-width katakana, and what is read here as no character: the
    // user-defined rows and the supplementary kanji of JIS X 0212 (0x8F).
    struct Refused {
        std::string bytes;
        Encoding encoding;
        std::size_t offset;
    };
    const Refused refused[] = {
        {"a\x81", Encoding::windows1252, 1},  {"\x8D", Encoding::windows1252, 0},
        {"\x8F", Encoding::windows1252, 0},   {"\x90", Encoding::windows1252, 0},
        {"ab\x9D", Encoding::windows1252, 2}, {"\xBB\xB3\xBB", Encoding::euc_jp, 2},
        {"\xBB,", Encoding::euc_jp, 0},       {"\x8E\xE0", Encoding::euc_jp, 0},
        {"\xF5\xA1", Encoding::euc_jp, 0},    {"a\x8F\xB0\xA1", Encoding::euc_jp, 1},
    };
    for (const Refused& r : refused) {
        const encoding::Text text = encoding::decode(r.bytes, r.encoding);
        ASSERT_TRUE(text.invalid().has_value()) << testing::PrintToString(r.bytes);
        EXPECT_EQ(text.invalid()->offset, r.offset) << testing::PrintToString(r.bytes);
    }
}

// Without a byte order mark: UTF-8 when the bytes are, or mostly are, UTF-8;
// else the code page their content says, or the user's where it says
// little (see encoding_guess_test.cpp).  An encoding given decides alone.
TEST(Decode, UnicodeFirstThenTheUsersCodePage)
{
    const std::string german =
        "Name;Punkte\r\nSch\xE4"
        "fer;17,5\r\nWei\xDF;12\r\nJ\xE4ger;9,5\r\n";
    // A UTF-8 file with one Latin-1 byte: é twice as C3 A9, once as E9.
    const std::string stray =
        "Name,Score\nJos\xC3\xA9,10\nRen\xE9"
        "e,12\nAndr\xC3\xA9,9\n";
    // ﾔﾏﾀﾞ ﾀﾛｳ in CP932, whose ﾛｳ (DB B3) happens to be a UTF-8 character.
    const std::string katakana = "\xD4\xCF\xC0\xDE \xC0\xDB\xB3,1\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<Encoding> given;
        Encoding legacy;
        Encoding encoding;
        std::string_view utf8;  // what is decoded: up to the fault, if there is one
        std::optional<std::size_t> invalid_line;
    };
    const Case cases[] = {
        {"1252 in German", german, std::nullopt, Encoding::windows1252, Encoding::windows1252,
         "Name;Punkte\r\nSchäfer;17,5\r\nWeiß;12\r\nJäger;9,5\r\n", std::nullopt},
        {"1252 in Japanese, by its content", german, std::nullopt, Encoding::cp932, Encoding::windows1252,
         "Name;Punkte\r\nSchäfer;17,5\r\nWeiß;12\r\nJäger;9,5\r\n", std::nullopt},
        {"stray byte", stray, std::nullopt, Encoding::windows1252, Encoding::utf8, "Name,Score\nJosé,10\nRen",
         3},
        {"stray byte given 1252", stray, Encoding::windows1252, Encoding::cp932, Encoding::windows1252,
         "Name,Score\nJosÃ©,10\nRenée,12\nAndrÃ©,9\n", std::nullopt},
        {"katakana", katakana, std::nullopt, Encoding::cp932, Encoding::cp932, "ﾔﾏﾀﾞ ﾀﾛｳ,1\n", std::nullopt},
        {"UTF-8 in German", "Jos\xC3\xA9", std::nullopt, Encoding::windows1252, Encoding::utf8, "José",
         std::nullopt},
        {"mark over legacy", "\xEF\xBB\xBF\xC3\xA9", std::nullopt, Encoding::windows1252, Encoding::utf8_bom,
         "é", std::nullopt},
        {"UTF-8 given, its mark dropped",
         "\xEF\xBB\xBF"
         "a",
         Encoding::utf8, Encoding::cp932, Encoding::utf8_bom, "a", std::nullopt},
        {"UTF-16 given, big-endian by its mark", std::string("\xFE\xFF\0a", 4), Encoding::utf16le,
         Encoding::cp932, Encoding::utf16be, "a", std::nullopt},
        {"UTF-16 given, no mark", std::string("a\0", 2), Encoding::utf16le, Encoding::cp932,
         Encoding::utf16le, "a", std::nullopt},
        {"EUC-JP given", "\xBB\xB3\xC5\xC4", Encoding::euc_jp, Encoding::cp932, Encoding::euc_jp, "山田",
         std::nullopt},
    };
    for (const Case& c : cases) {
        const encoding::Text text = encoding::decode(c.bytes, c.given, c.legacy);
        EXPECT_EQ(text.encoding(), c.encoding) << c.name;
        if (!c.given) {
            EXPECT_EQ(encoding::detect(c.bytes, c.legacy), c.encoding) << c.name;
        }
        const std::size_t end = text.invalid() ? text.invalid()->text_offset : text.utf8().size();
        EXPECT_EQ(text.utf8().substr(0, end), c.utf8) << c.name;
        EXPECT_EQ(text.invalid() ? std::optional(text.invalid()->line) : std::nullopt, c.invalid_line)
            << c.name;
    }
}

TEST(Decode, EncodingNamesAndTheUsersCodePage)
{
    const std::pair<std::string_view, std::optional<Encoding>> names[] = {
        {"utf-8", Encoding::utf8},         {"UTF8", Encoding::utf8},
        {"utf-16", Encoding::utf16le},     {"Shift_JIS", Encoding::cp932},
        {"sjis", Encoding::cp932},         {"CP932", Encoding::cp932},
        {"euc-jp", Encoding::euc_jp},      {"Windows-1252", Encoding::windows1252},
        {"cp1252", Encoding::windows1252}, {"latin1", Encoding::windows1252},
        {"koi8-r", std::nullopt},          {"", std::nullopt},
    };
    for (const auto& [name, e] : names) {
        EXPECT_EQ(encoding::encoding_named(name), e) << name;
    }
    const std::pair<std::string_view, Encoding> users[] = {
        {"de_DE.UTF-8", Encoding::windows1252},
        {"en_US.UTF-8", Encoding::windows1252},
        {"fr-FR", Encoding::windows1252},
        {"nb_NO.UTF-8@euro", Encoding::windows1252},
        {"ja_JP.UTF-8", Encoding::cp932},
        {"ja_JP.eucJP", Encoding::euc_jp},
        {"ja_JP.ujis", Encoding::euc_jp},
        {"ja-JP.CP932", Encoding::cp932},
        {"de-DE.CP1252", Encoding::windows1252},
        {"fr_FR.ISO-8859-1", Encoding::windows1252},
        {"ja_JP.ISO-8859-1", Encoding::windows1252},
        {"C", Encoding::cp932},
        {"POSIX", Encoding::cp932},
        {"C.UTF-8", Encoding::cp932},
        {"", Encoding::cp932},
        {"ru_RU.UTF-8", Encoding::cp932},
    };
    for (const auto& [locale, e] : users) {
        EXPECT_EQ(encoding::legacy_encoding(locale), e) << locale;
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

// The valid UTF-8 before the first fault, the fault at every place in and
// after runs of ASCII long enough to be read eight bytes at a time, and
// after characters of two to four bytes.
TEST(Utf8, ValidLengthWhereverTheFaultLies)
{
    const std::string characters[] = {"a", "\xC3\xA9", "\xE5\x90\x8D", "\xF0\x9F\x98\x80"};
    for (const std::string& character : characters) {
        for (std::size_t before = 0; before < 40; ++before) {
            std::string bytes(before, 'x');
            bytes += character;
            const std::size_t valid = bytes.size();
            EXPECT_EQ(encoding::utf8_length(bytes), valid);
            bytes += "\xFF";
            bytes += std::string(20, 'y');
            EXPECT_EQ(encoding::utf8_length(bytes), valid) << before << " bytes before";
            bytes[valid] = '\x80';  // a continuation byte with nothing to continue
            EXPECT_EQ(encoding::utf8_length(bytes), valid) << before << " bytes before";
        }
    }
}
