#pragma once

// The web page's fields for how a class file is laid out and read: their
// labels, and the names of the choices in their lists.  What a field does is
// the help of the option it stands for (words/option_words.hpp), so that the
// page and truescore-class --help say the same, where the page has room for
// it; the values the lists send are the options' own (yes, no, zero,
// missing, utf-8...).

#include "words/language.hpp"

namespace words {

struct PageFieldWords {
    // The section that holds the file's layout, closed until opened.
    Text layout_title{"ファイルの形式", "The file's layout"};
    Text header{"1行目は見出しか", "Whether the first row is the header"};
    Text header_guess{"判定する（既定）", "guess (default)"};
    Text header_yes{"見出し", "the header"};
    Text header_no{"受験者", "an examinee"};
    Text header_row{"見出しの行", "The header's line"};
    Text absent{"欠席の印", "Marks of an absent examinee"};
    Text encoding{"ファイルの文字コード", "The file's encoding"};
    Text decimal{"ファイルの小数点", "The file's decimal separator"};
    Text blank_items{"項目の空欄のセル", "A blank item cell"};
    // The first choice of a list whose default depends on the file or the
    // browser: what the program does without the option.
    Text by_default{"既定", "default"};
    Text keep{"結果に加える列（例：組,備考、all）", "Columns kept in the results (Class,Note or all)"};
    Text key{"正答（例：A,C,B/D、正答の行の見出し）", "The key (A,C,B/D, or its row's label)"};
    Text all_rows{"平均や配点の行も受験者とする", "Average and points rows as examinees"};
    Text group{"組の列（例：組）", "The group column (Class, say)"};
    Text bins{"度数分布の階級の幅（点）", "The frequency table's class width (points)"};
};

inline constexpr PageFieldWords page_field_words{};

}  // namespace words
