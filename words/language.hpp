#pragma once

// The two languages the program speaks, and the shape of its tables of
// words: every text a user reads is a Text with a Japanese and an English
// form, a member of one table per program or surface.

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace words {

// Japanese is the home language; English serves every other.
enum class Lang { ja, en };

// One text in both languages (UTF-8).  Placeholders are names in braces,
// "{n}", filled by fill().
struct Text {
    std::string_view ja;
    std::string_view en;

    constexpr std::string_view operator()(Lang lang) const { return lang == Lang::en ? en : ja; }
};

// The language for a locale name or a language tag ("ja_JP.UTF-8",
// "de-DE", "en"): Japanese for Japanese and where no language is named
// ("", "C", "POSIX", "C.UTF-8"), English for every other.
Lang language_of(std::string_view name);

// The language named by a --lang value or a page's lang=: "ja" or "en"
// (any case); nothing for any other text.
bool parse_language(std::string_view text, Lang& lang);

// text with each "{name}" replaced by its value, every occurrence.
std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// Every Text of a table: a struct whose members are all Text, and nothing
// else.  Lets the checks of what a console can show, and the tests, see
// every text of a table without a list kept by hand.
template <typename Table>
std::array<Text, sizeof(Table) / sizeof(Text)> entries(const Table& table)
{
    static_assert(sizeof(Table) % sizeof(Text) == 0 && alignof(Table) == alignof(Text),
                  "a table holds Text members only");
    // std::bit_cast's builtin: the WebAssembly toolchain's library lacks the
    // function, both compilers have the builtin.
    return __builtin_bit_cast(std::array<Text, sizeof(Table) / sizeof(Text)>, table);
}

// Every text of a table in one language, one after another.
template <typename Table>
std::string all_of(const Table& table, Lang lang)
{
    std::string s;
    for (const Text& t : entries(table)) {
        s += t(lang);
    }
    return s;
}

}  // namespace words
