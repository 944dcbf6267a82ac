#pragma once

// The web page's own words: its title, headings, field labels and hints,
// buttons, the names it gives its regions, and what it says when it cannot
// run.  The fields of one examinee are labelled with the dialogue's
// questions, those of a class as truescore-class --help describes its
// options.  Written into the page when it is built (web/page_texts.hpp).

#include <array>
#include <string_view>

#include "language.hpp"
#include "words.hpp"

namespace words {

struct PageWords {
    Text title{"truescore 真の得点の推定", "truescore: estimating true scores"};
    Text subtitle{"真の得点の推定", "estimating true scores"};
    // The link to the page in the other language, named in that language.
    Text other_language{"English", "日本語"};
    Text loading{"準備中…", "Loading..."};
    Text no_script{"このページを使うには、ブラウザーでJavaScriptとWebAssemblyを有効にしてください。",
                   "This page needs JavaScript and WebAssembly: please turn them on in your browser."};
    Text no_webassembly{
        "このブラウザーではWebAssemblyを使えないため、計算できません。このページにはJavaScriptとWebAssemblyが"
        "必要"
        "です。",
        "This browser cannot run WebAssembly, so nothing can be computed: the page needs JavaScript and "
        "WebAssembly."};

    // One examinee; the fields are the dialogue's questions.
    Text one_title{"一人の受験者", "One examinee"};
    Text results_label{"推定値と95%区間", "Estimates and 95% intervals"};

    // A class, with truescore-class's options as fields.
    Text class_title{"クラス全員（CSVファイルかブック）", "A whole class (CSV file or workbook)"};
    Text privacy{"ファイルはこのコンピューターの中だけで読み、どこにも送りません。",
                 "The file is read on this computer only and sent nowhere."};
    Text file{"CSVファイルかExcelのブック（.xlsx）を選ぶか、ここにドロップしてください",
              "Choose a CSV file or an Excel workbook (.xlsx), or drop it here"};
    Text file_hint{"表計算ソフトが保存したCSVファイル（UTF-8、UTF-16、Shift_JISなど）か、ブックの1枚のシート",
                   "The CSV file a spreadsheet saves (UTF-8, UTF-16, or your language's code page such as "
                   "Windows-1252), or one sheet of a workbook"};
    Text reliability{"テストの信頼性係数", "The test's reliability coefficient"};
    Text reliability_hint{
        "0以上1以下。小数点は「.」か地域設定の記号。項目得点の列を指定したときは省略できます。",
        "0 to 1; decimal point \".\" or your locale's. May be left empty when the item score "
        "columns are given."};
    Text items{"項目得点の列（例：3-22、問1,問2）", "The item score columns (3-22, Q1,Q2, say)"};
    Text items_hint{
        "信頼性係数をα係数（0/1の項目ならKR-20）とFeldtの95%区間で求め、得点の列がなければ項目の合計を"
        "得点とします。",
        "The reliability is Cronbach's alpha (KR-20 for 0/1 items) with Feldt's 95% interval, and "
        "without a score column the score is the items' total."};
    Text score{"得点の列", "The score column"};
    Text score_hint{"見出しの名前か、1から数えた番号。既定：データのある最後の列",
                    "A header name or a number from 1; default: the last column that holds data."};
    Text sheet{"シート（ブックのとき）", "The sheet (for a workbook)"};
    Text sheet_hint{"シートの名前か、1から数えた番号。既定：最初のシート",
                    "A sheet's name or its number from 1; default: the first sheet."};
    Text id{"受験者を示す列", "The column naming the examinee"};
    Text id_hint{"見出しの名前か、1から数えた番号。既定：得点の列でなければ1列目",
                 "A header name or a number from 1; default: the first, when it is not the score."};
    Text run{"計算する", "Compute"};
    Text save{"結果をCSVで保存", "Save the results as CSV"};
    Text table_label{"結果の表", "Table of results"};
    Text picture_label{"クラス全員の推定値と95%区間の図", "The class's estimates with 95% intervals"};
    // The saved file's name: the input's name without its extension, or
    // unnamed when that leaves nothing.
    Text saved_name{"{name}-結果.csv", "{name}-results.csv"};
    Text unnamed{"クラス", "class"};
};

inline constexpr PageWords page_words{};

// A text of the page with the name the page knows it by (data-t="name").
struct PageText {
    std::string_view name;
    Text text;
};

// Every text of the page: page_words's, then the dialogue's questions.
inline constexpr std::array page_texts{
    PageText{"title", page_words.title},
    PageText{"subtitle", page_words.subtitle},
    PageText{"other_language", page_words.other_language},
    PageText{"loading", page_words.loading},
    PageText{"no_script", page_words.no_script},
    PageText{"no_webassembly", page_words.no_webassembly},
    PageText{"one_title", page_words.one_title},
    PageText{"results_label", page_words.results_label},
    PageText{"class_title", page_words.class_title},
    PageText{"privacy", page_words.privacy},
    PageText{"file", page_words.file},
    PageText{"file_hint", page_words.file_hint},
    PageText{"reliability", page_words.reliability},
    PageText{"reliability_hint", page_words.reliability_hint},
    PageText{"items", page_words.items},
    PageText{"items_hint", page_words.items_hint},
    PageText{"score", page_words.score},
    PageText{"score_hint", page_words.score_hint},
    PageText{"id", page_words.id},
    PageText{"id_hint", page_words.id_hint},
    PageText{"sheet", page_words.sheet},
    PageText{"sheet_hint", page_words.sheet_hint},
    PageText{"run", page_words.run},
    PageText{"save", page_words.save},
    PageText{"table_label", page_words.table_label},
    PageText{"picture_label", page_words.picture_label},
    PageText{"saved_name", page_words.saved_name},
    PageText{"unnamed", page_words.unnamed},
    PageText{"question_r", dialogue_words.question_r},
    PageText{"question_n", dialogue_words.question_n},
    PageText{"question_k", dialogue_words.question_k},
};
static_assert(page_texts.size() == sizeof(PageWords) / sizeof(Text) + 3,
              "every text of PageWords has a name");

}  // namespace words
