#pragma once

// What the web page says of a choice for a class that it refuses
// (scoring::read_choices), where truescore-class names its options: the
// page names its fields, as page_words labels them, and the choices it has
// no field for by what they are.  A refused reliability is the dialogue's
// refusal of r (refuse_r).

#include "words/language.hpp"

namespace words {

struct ChoiceWords {
    Text bad_column{"「{field}」は見出しの名前か、1から数えた番号で指定してください：{value}",
                    "{field} is a header name or a number counted from 1: {value}"};
    Text bad_header{"見出しの有無には yes、no、guess のどれかを指定してください：{value}",
                    "Whether the first row is a header is yes, no or guess: {value}"};
    Text header_and_row{"見出しの有無と見出しの行は、一方だけ指定してください：{value}",
                        "Give whether the first row is a header, or the header's line, not both: {value}"};
    Text bad_header_row{"見出しの行には1から数えた行の番号を指定してください：{value}",
                        "The header's line is a line number counted from 1: {value}"};
    Text bad_blank_items{"項目の空欄のセルには zero か missing を指定してください：{value}",
                         "A blank item cell is zero or missing: {value}"};
    Text bad_decimal{"ファイルの小数点には . か , を指定してください：{value}",
                     "The file's decimal separator is . or ,: {value}"};
    Text bad_absent{"欠席の印は「,」で区切って、空の印なしに指定してください：{value}",
                    "The marks of an absent examinee are separated by commas, none of them empty: {value}"};
    Text bad_encoding{
        "ファイルの文字コードには utf-8、utf-16、cp932（shift_jis）、euc-jp、windows-1252 のどれかを"
        "指定してください：{value}",
        "The file's encoding is utf-8, utf-16, cp932 (shift_jis), euc-jp or windows-1252: {value}"};
    Text bad_max_rows{"読む行の上限には1以上の整数を指定してください：{value}",
                      "The most rows read is a whole number from 1: {value}"};
    Text bad_max_cells{"読むセルの上限には1以上の整数を指定してください：{value}",
                       "The most cells read is a whole number from 1: {value}"};
};

inline constexpr ChoiceWords choice_words{};

}  // namespace words
