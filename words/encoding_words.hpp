#pragma once

// What truescore-class and the page say about a file's encoding when it is
// not Unicode: why it was read in the code page it was, and the refusal of
// a file whose content leaves the code page in doubt.

#include "words/language.hpp"

namespace words {

struct EncodingWords {
    // The encoding in the reading line, {encoding} its name: why it was chosen.
    Text by_japanese_text{"{encoding}、内容から判断（かな・漢字）",
                          "{encoding} by its content (kana and kanji)"};
    Text by_latin_text{"{encoding}、内容から判断（アクセント付きのラテン文字）",
                       "{encoding} by its content (accented Latin letters)"};
    Text only_one_reads{"{encoding}、全体を読める唯一の文字コード",
                        "{encoding}, the only code page that reads all of it"};
    Text users_code_page{"{encoding}、お使いの言語の文字コード", "{encoding}, your language's code page"};

    // A file whose few characters beyond ASCII read in both code pages, and
    // look more like {other} than like {legacy}, the user's.
    Text ambiguous{
        "ファイルの文字コードを内容から判断できません。Unicode ではなく、ASCII 以外の少数の文字が"
        "{legacy}（お使いの言語の文字コード）としても {other} としても読め、{other} の可能性があります。"
        "--encoding cp932（Shift_JIS）か --encoding windows-1252 で指定してください。",
        "The file's encoding cannot be told from its content: it is not Unicode, and its few characters "
        "beyond ASCII read both as {legacy} (your language's code page) and as {other}, which they look "
        "more like. Name it with --encoding cp932 (Shift_JIS) or --encoding windows-1252."};
    Text ambiguous_fields{
        "ファイルの文字コードを内容から判断できません。Unicode ではなく、ASCII 以外の少数の文字が"
        "{legacy}（お使いの言語の文字コード）としても {other} としても読め、{other} の可能性があります。"
        "「文字コード」の欄で Shift_JIS か Windows-1252 を選んでください。",
        "The file's encoding cannot be told from its content: it is not Unicode, and its few characters "
        "beyond ASCII read both as {legacy} (your language's code page) and as {other}, which they look "
        "more like. Choose Shift_JIS or Windows-1252 in the encoding field."};
};

inline constexpr EncodingWords encoding_words{};

}  // namespace words
