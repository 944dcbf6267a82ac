// The encoding a CSV file was read in as the reading line names it, with
// why, and the refusal of a file whose code page its content leaves in
// doubt: in both languages, for the program and for the page.

#include <gtest/gtest.h>

#include <string>

#include "scoring/encoding_messages.hpp"
#include "scoring/messages.hpp"

namespace {

using encoding::Encoding;
using encoding::Reason;
using words::Lang;

// Sentences are compared whole, so a change of wording in scoring has to be made here as well. The
// reason alone decides whether a clause follows the name: CP932 appears with japanese_text,
// users_code_page and given, and reads differently in the first two and as a bare name in the
// last.
TEST(EncodingMessages, TheReadingLineSaysWhy)
{
    struct Case {
        Encoding encoding;
        Reason reason;
        std::string ja;
        std::string en;
    };
    const Case cases[] = {
        {Encoding::cp932, Reason::japanese_text, "Shift_JIS (CP932)、内容から判断（かな・漢字）",
         "Shift_JIS (CP932) by its content (kana and kanji)"},
        {Encoding::windows1252, Reason::latin_text,
         "Windows-1252、内容から判断（アクセント付きのラテン文字）",
         "Windows-1252 by its content (accented Latin letters)"},
        {Encoding::windows1252, Reason::only_one_reads, "Windows-1252、全体を読める唯一の文字コード",
         "Windows-1252, the only code page that reads all of it"},
        {Encoding::cp932, Reason::users_code_page, "Shift_JIS (CP932)、お使いの言語の文字コード",
         "Shift_JIS (CP932), your language's code page"},
        {Encoding::euc_jp, Reason::users_code_page, "EUC-JP、お使いの言語の文字コード",
         "EUC-JP, your language's code page"},
        // Nothing was guessed: the name alone, as before.
        {Encoding::utf8, Reason::utf8, "UTF-8", "UTF-8"},
        {Encoding::utf8_bom, Reason::byte_order_mark, "UTF-8", "UTF-8"},
        {Encoding::utf16le, Reason::byte_order_mark, "UTF-16LE", "UTF-16LE"},
        {Encoding::cp932, Reason::given, "Shift_JIS (CP932)", "Shift_JIS (CP932)"},
    };
    for (const Case& c : cases) {
        // A fresh Format for each case: only the encoding and its reason are set, the other fields
        // keep their defaults.
        table::Format format;
        format.encoding = c.encoding;
        format.encoding_reason = c.reason;
        EXPECT_EQ(scoring::encoding_read(format, Lang::ja), c.ja);
        EXPECT_EQ(scoring::encoding_read(format, Lang::en), c.en);
    }
}

TEST(EncodingMessages, AnAmbiguousFileNamesTheOption)
{
    scoring::Error e;
    e.problem = scoring::Problem::ambiguous_encoding;
    // The error carries the user's own code page; the message works out the other one from it.
    // With CP932 here, Windows-1252 is the one the content looks more like.
    e.encoding = Encoding::cp932;
    // Without a Wording argument the message ends with command line options, the form the program
    // prints.
    EXPECT_EQ(scoring::describe(e, {}, Lang::ja),
              "ファイルの文字コードを内容から判断できません。Unicode ではなく、ASCII 以外の少数の文字が"
              "Shift_JIS (CP932)（お使いの言語の文字コード）としても Windows-1252 としても読め、"
              "Windows-1252 の可能性があります。--encoding cp932（Shift_JIS）か --encoding windows-1252 "
              "で指定してください。");
    EXPECT_EQ(
        scoring::describe(e, {}, Lang::en),
        "The file's encoding cannot be told from its content: it is not Unicode, and its few characters "
        "beyond ASCII read both as Shift_JIS (CP932) (your language's code page) and as Windows-1252, "
        "which they look more like. Name it with --encoding cp932 (Shift_JIS) or --encoding "
        "windows-1252.");
    // The roles swap: Windows-1252 is now the user's code page and Shift_JIS the likelier one.
    e.encoding = Encoding::windows1252;
    for (const Lang lang : {Lang::ja, Lang::en}) {
        // The page has no command line, so Wording::fields must leave out every option in both
        // languages; a search for two hyphens catches any of them.
        const std::string said = scoring::describe(e, {}, lang, scoring::Wording::fields);
        EXPECT_EQ(said.find("--"), std::string::npos) << said;
        EXPECT_NE(said.find("Windows-1252"), std::string::npos) << said;
    }
    // The same sentence with the two names exchanged, ending with the field to choose in instead
    // of the options.
    EXPECT_EQ(scoring::describe(e, {}, Lang::ja, scoring::Wording::fields),
              "ファイルの文字コードを内容から判断できません。Unicode ではなく、ASCII 以外の少数の文字が"
              "Windows-1252（お使いの言語の文字コード）としても Shift_JIS (CP932) としても読め、"
              "Shift_JIS (CP932) の可能性があります。「文字コード」の欄で Shift_JIS か Windows-1252 "
              "を選んでください。");
}

}  // namespace
