// Which legacy code page a file without a byte order mark that is not UTF-8
// is read in: CP932 or Windows-1252 by what its bytes read as in each, the
// user's code page where they say little.  The byte strings were made from
// the text in the comment beside each with Python's codecs ('cp932',
// 'cp1252'); each case's count of characters is worked out by hand from the
// rule in encoding/guess.hpp.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "encoding/decode.hpp"
#include "encoding/guess.hpp"

namespace {

using encoding::CodePage;
using encoding::Encoding;
using encoding::Reason;

// 'ID,Name,Score\n1,サトウ,80\n2,スズキ,75\n3,タカハシ,90\n' in CP932: every
// byte defined in Windows-1252, where it reads as f-hooks before letters.
const std::string katakana =
    "ID,Name,Score\n1,\x83T\x83g\x83"
    "E,80\n2,\x83X\x83Y\x83L,75\n3,\x83^\x83J\x83n\x83V,90\n";
// 'Name,Punkte\nJäger,80\nBäcker,75\nHölzel,70\n' in Windows-1252: as CP932, two
// level 2 kanji between ASCII letters and a private use character.
const std::string umlauts =
    "Name,Punkte\nJ\xE4ger,80\nB\xE4"
    "cker,75\nH\xF6lzel,70\n";
// '1,山田,80\n' in CP932: two level 1 kanji, or a Z-caron word and a quote
// inside a word in Windows-1252.
const std::string yamada =
    "1,\x8ER\x93"
    "c,80\n";
// 'Name,Punkte\nJäger,80\n' in Windows-1252: one accented letter.
const std::string jaeger = "Name,Punkte\nJ\xE4ger,80\n";

TEST(EncodingGuess, ContentThenTheUsersCodePage)
{
    struct Case {
        const char* name;
        std::string bytes;
        Encoding legacy;
        CodePage chosen;
    };
    const Case cases[] = {
        {"Shift_JIS katakana names in an English locale",
         katakana,
         Encoding::windows1252,
         {Encoding::cp932, Reason::japanese_text}},
        {"the same in a Japanese one", katakana, Encoding::cp932, {Encoding::cp932, Reason::japanese_text}},
        // 'Name,Score\nやまだ,80\n'
        {"hiragana",
         "Name,Score\n\x82\xE2\x82\xDC\x82\xBE,80\n",
         Encoding::windows1252,
         {Encoding::cp932, Reason::japanese_text}},
        // 'Name,Score\nﾔﾏﾀﾞ ﾀﾛｳ,80\n': runs of half-width katakana, Latin words without ASCII
        {"half-width katakana",
         "Name,Score\n\xD4\xCF\xC0\xDE \xC0\xDB\xB3,80\n",
         Encoding::windows1252,
         {Encoding::cp932, Reason::japanese_text}},
        // '氏名,得点\n佐藤,80\n鈴木,70\n': 0x81 and 0x8D are not Windows-1252
        {"kanji header and names",
         "\x8E\x81\x96\xBC,\x93\xBE\x93_\n\x8D\xB2\x93\xA1,80\n\x97\xE9\x96\xD8,70\n",
         Encoding::windows1252,
         {Encoding::cp932, Reason::only_one_reads}},
        {"Windows-1252 umlauts in a Japanese locale",
         umlauts,
         Encoding::cp932,
         {Encoding::windows1252, Reason::latin_text}},
        // 'Name,Score\nGROß,80\nMÜLLER,70\n': half-width katakana beside ASCII letters in CP932
        {"capitals",
         "Name,Score\nGRO\xDF,80\nM\xDCLLER,70\n",
         Encoding::cp932,
         {Encoding::windows1252, Reason::latin_text}},
        // 'Name,Punkte\nMüller,80\n': 0xFC 0x6C is no CP932 character
        {"not CP932",
         "Name,Punkte\nM\xFCller,80\n",
         Encoding::cp932,
         {Encoding::windows1252, Reason::only_one_reads}},
        {"one kanji pair, Japanese user",
         yamada,
         Encoding::cp932,
         {Encoding::cp932, Reason::users_code_page}},
        {"one kanji pair, English user",
         yamada,
         Encoding::windows1252,
         {Encoding::windows1252, Reason::ambiguous}},
        {"one umlaut, German user",
         jaeger,
         Encoding::windows1252,
         {Encoding::windows1252, Reason::users_code_page}},
        {"one umlaut, Japanese user", jaeger, Encoding::cp932, {Encoding::cp932, Reason::ambiguous}},
        // A circled 1 (NEC) or a double dagger before '@': no evidence either way.
        {"no evidence",
         "\x87\x40\n",
         Encoding::windows1252,
         {Encoding::windows1252, Reason::users_code_page}},
        {"no evidence, Japanese user",
         "\x87\x40\n",
         Encoding::cp932,
         {Encoding::cp932, Reason::users_code_page}},
        // 0x85 0x81: no CP932 character, and 0x81 no Windows-1252 one.
        {"neither reads",
         "a,\x85\x81\n",
         Encoding::windows1252,
         {Encoding::windows1252, Reason::users_code_page}},
        {"EUC-JP user", katakana, Encoding::euc_jp, {Encoding::euc_jp, Reason::users_code_page}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoding::choose_code_page(c.bytes, c.legacy), c.chosen) << c.name;
        const encoding::Text text = encoding::decode(c.bytes, std::nullopt, c.legacy);
        EXPECT_EQ(text.encoding(), c.chosen.encoding) << c.name;
        EXPECT_EQ(text.reason(), c.chosen.reason) << c.name;
        EXPECT_EQ(encoding::detect(c.bytes, c.legacy), c.chosen.encoding) << c.name;
    }
}

// One point a character, for and against, as guess.hpp counts them.
TEST(EncodingGuess, WeighsEachReading)
{
    struct Case {
        const char* name;
        std::string bytes;
        long japanese;
        long latin;
    };
    const Case cases[] = {
        {"katakana", katakana, 10, -9},  // 10 katakana; 9 f-hooks before a letter
        {"umlauts", umlauts, -3, 3},     // as CP932: two level 2 kanji and a private use one inside words
        {"two level 1 kanji", yamada, 2, 0},  // Z-caron and R: a word; the quote after R
        // As CP932 a kanji between O and r.
        {"apostrophe between ASCII letters",
         "O\x92"
         "Brien\n",
         -1, 0},
        // 'Name\n„Anna“ x' in Windows-1252; as CP932 a Cyrillic letter, then 0x93
        // before a space, which is no character: the count stops there.
        {"opening quote before a word",
         "Name\n\x84"
         "Anna\x93 x\n",
         0, 0},
        // As CP932 a level 1 kanji with a letter on one side only.
        {"quote inside a word",
         "a\x93"
         "b\n",
         1, -1},
    };
    for (const Case& c : cases) {
        const encoding::Evidence e = encoding::weigh_content(c.bytes);
        EXPECT_EQ(e.japanese, c.japanese) << c.name;
        EXPECT_EQ(e.latin, c.latin) << c.name;
    }
}

// The content is weighed on the first weighed_prefix bytes; whether each
// code page reads every byte, on all of them.
TEST(EncodingGuess, WeighsABoundedPrefix)
{
    const std::string ascii(encoding::weighed_prefix, 'a');
    const std::string after = ascii + "\n" + katakana;
    EXPECT_EQ(encoding::weigh_content(after).japanese, 0);
    EXPECT_EQ(encoding::choose_code_page(after, Encoding::windows1252),
              (CodePage{Encoding::windows1252, Reason::users_code_page}));
    // A character cut at the end of the prefix is weighed whole.
    const std::string cut = std::string(encoding::weighed_prefix - 1, '\n') +
                            "\x83T\x83g\x83"
                            "E";
    EXPECT_EQ(encoding::weigh_content(cut).japanese, 1);
    // 0x81 (the ideographic comma's lead byte) far into the file: only CP932 reads it.
    const std::string late = after + "\x81\x41\n";
    EXPECT_EQ(encoding::choose_code_page(late, Encoding::windows1252),
              (CodePage{Encoding::cp932, Reason::only_one_reads}));
}

// Why a text is in its encoding, where no code page is guessed.
TEST(EncodingGuess, ReasonsOfUnicodeAndOfAnEncodingGiven)
{
    EXPECT_EQ(encoding::decode("abc", std::nullopt, Encoding::windows1252).reason(), Reason::utf8);
    EXPECT_EQ(encoding::decode("Jos\xC3\xA9", std::nullopt, Encoding::cp932).reason(), Reason::utf8);
    EXPECT_EQ(encoding::decode("\xEF\xBB\xBF"
                               "a",
                               std::nullopt, Encoding::cp932)
                  .reason(),
              Reason::byte_order_mark);
    EXPECT_EQ(encoding::decode(std::string("\xFF\xFE"
                                           "a\0",
                                           4),
                               std::nullopt, Encoding::cp932)
                  .reason(),
              Reason::byte_order_mark);
    // Katakana given as Windows-1252 read so: the f-hooks stand.
    const encoding::Text given = encoding::decode(katakana, Encoding::windows1252, Encoding::cp932);
    EXPECT_EQ(given.encoding(), Encoding::windows1252);
    EXPECT_EQ(given.reason(), Reason::given);
    EXPECT_NE(given.utf8().find("\u0192T\u0192g"), std::string_view::npos);
    EXPECT_EQ(encoding::decode(yamada, Encoding::cp932, Encoding::windows1252).reason(), Reason::given);
}

}  // namespace
