#pragma once

// The web page's own words: its title, headings, field labels and hints,
// buttons, the names it gives its regions, and what it says when it cannot
// run.  The fields of one examinee are labelled with the dialogue's
// questions, those of a class as truescore-class --help describes its
// options.  Written into the page when it is built (web/page_texts.hpp).

#include <array>
#include <string_view>

#include "words/distribution_words.hpp"
#include "words/item_words.hpp"
#include "words/key_words.hpp"
#include "words/language.hpp"
#include "words/option_words.hpp"
#include "words/page_field_words.hpp"
#include "words/words.hpp"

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
    // A link's value that is not written with '.' for decimals and no
    // grouping: {name} is r, n or k, {value} as the link gives it.
    Text query_refused{
        "リンクの「{name}={value}」は読めません。リンクの数値は小数点を「.」とし、桁区切りを付けません。",
        "The link's \"{name}={value}\" cannot be read: numbers in a link use \".\" for decimals "
        "and no grouping."};
    Text copy_result{"結果をコピー", "Copy the results"};
    Text copy_link{"リンクをコピー", "Copy the link"};
    Text copied{"コピーしました。", "Copied."};
    // What the results mean, beside them.
    Text explain_title{"結果の読み方", "Reading the results"};
    Text explain_t{
        "順位kをN人の中の位置から正規化したTスコア（平均50、標準偏差10）に直し、信頼性係数rから、測定誤差を除"
        "いた"
        "真の得点をTスコアの尺度で推定します。",
        "The rank k among N is turned into a normalized T score (mean 50, standard deviation 10); from it "
        "and "
        "the reliability r, the examinee's true score, free of measurement error, is estimated on the T "
        "scale."};
    Text explain_priors{
        "一様分布：どの真の得点も前もって同じくらいありうるとした推定。正規分布：真の得点が平均50の正規分布に"
        "従うとした推定で、平均の方へ寄ります。受験者が一つの母集団（同じ学年など）から来たと考えられるときは"
        "正規分布、そう仮定したくないときは一様分布が合います。",
        "Uniform: the estimate that takes every true score as equally likely beforehand. Normal: the "
        "estimate "
        "that takes true scores to follow a normal distribution around 50; it is drawn towards the mean. The "
        "normal one suits examinees from one population, such as one year group; the uniform one, when you "
        "would rather not assume that."};
    Text explain_interval{
        "Meanは推定値、95%Invlは95%区間：真の得点がこの範囲にあると95%の確からしさで言える範囲です。",
        "Mean is the estimate, 95%Invl the 95% interval: the range that holds the true score with 95% "
        "probability."};

    // A class, with truescore-class's options as fields.
    Text class_title{"クラス全員（CSVファイルかブック）", "A whole class (CSV file or workbook)"};
    Text privacy{"ファイルはこのコンピューターの中だけで読み、どこにも送りません。",
                 "The file is read on this computer only and sent nowhere."};
    Text file{"CSVファイルかExcelのブック（.xlsx）を選ぶか、ここにドロップしてください",
              "Choose a CSV file or an Excel workbook (.xlsx), or drop it here"};
    Text file_hint{
        "表計算ソフトが保存したCSVファイル（UTF-8、UTF-16、Shift_JIS、Windows-"
        "1252。どれかは内容から判断）か、"
        "ブックの1枚のシート",
        "The CSV file a spreadsheet saves (UTF-8, UTF-16, Shift_JIS or Windows-1252, told apart by "
        "its content), or one sheet of a workbook"};
    Text reliability{"テストの信頼性係数", "The test's reliability coefficient"};
    Text reliability_hint{
        "0以上1以下。小数点は「.」か地域設定の記号。項目得点の列を指定したときは省略できます。",
        "0 to 1; decimal point \".\" or your locale's. May be left empty when the item score "
        "columns are given."};
    Text items{"項目得点の列（例：3-22、問1-問20）", "The item score columns (3-22, Q1-Q20, say)"};
    Text items_hint{
        "信頼性係数をα係数（0/1の項目ならKR-20）とFeldtの95%区間で求め、得点の列がなければ項目の合計を"
        "得点とします。",
        "The reliability is Cronbach's alpha (KR-20 for 0/1 items) with Feldt's 95% interval, and "
        "without a score column the score is the items' total."};
    Text score{"得点の列", "The score column"};
    Text score_hint{
        "見出しの名前か、1から数えた番号。既定：見出しが合計などの列、なければデータのある最後の列",
        "A header name or a number from 1; default: a total's column, else the last with "
        "data."};
    Text sheet{"シート（ブックのとき）", "The sheet (for a workbook)"};
    Text sheet_hint{"シートの名前か、1から数えた番号。既定：最初のシート",
                    "A sheet's name or its number from 1; default: the first sheet."};
    Text id{"受験者を示す列", "The columns naming the examinee"};
    Text id_hint{
        "見出しの名前か、1から数えた番号。いくつでも「,」で区切って（例：出席番号,"
        "氏名）。既定：得点の列でなければ1列目",
        "A header name or a number from 1, or several separated by commas (No,Name); default: the "
        "first, when it is not the score."};
    Text reading{"ファイルを読んでいます…", "Reading the file..."};
    Text scoring{"計算しています…", "Computing..."};
    Text start_failed{"計算を始められませんでした：", "The computation could not be started: "};
    Text file_changed{"ファイルを読めません（選んだ後に変更されたなど）。もう一度選んでください。",
                      "The file cannot be read (it may have changed since it was chosen): please choose it "
                      "again."};
    Text run{"計算する", "Compute"};
    Text save{"結果をCSVで保存", "Save the results as CSV"};
    Text table_label{"結果の表", "Table of results"};
    Text find{"受験者を探す", "Find an examinee"};
    // The row found: {i} of {n} rows that match.
    Text found{"{n}件中{i}件目", "{i} of {n}"};
    Text not_found{"見つかりません", "Not found"};
    Text picture_label{"クラス全員の推定値と95%区間の図", "The class's estimates with 95% intervals"};
    // The frequency table under the picture (the rest of its words are
    // distribution_words's).
    Text dist_table_label{"度数分布の表", "Table of the frequency distribution"};
    // The chooser of the subject whose results are shown, with several
    // score columns.
    Text subject{"表示する科目", "The subject shown"};
    Text shown_group{"表示する組", "The group shown"};
    // The saved file's name: the input's name without its extension, or
    // unnamed when that leaves nothing.
    Text saved_name{"{name}-結果.csv", "{name}-results.csv"};
    Text unnamed{"クラス", "class"};

    // The item analysis of a class scored with items (the rest of its
    // words are item_words's): the test in its own points, its SEM beside
    // the T scale's, the table of every item, the picture of the items'
    // difficulty against their discrimination, and the answers given to
    // each keyed item.
    Text items_title{"項目分析", "Item analysis"};
    Text item_test{
        "素点：測定の標準誤差 {sem}点（Tスコアでは {sem_t}）、平均 {mean}、標準偏差 {sd}、最低 "
        "{lowest}、最高 "
        "{highest}、折半 {split}",
        "Raw points: SEM {sem} ({sem_t} on the T scale), mean {mean}, SD {sd}, lowest {lowest}, highest "
        "{highest}, split-half {split}"};
    Text items_caption{"項目ごとの数値（注意のある項目は太字で「注意」の列に理由）",
                       "Each item's figures (an item to look at in bold, with why in the Flags column)"};
    Text items_table_label{"項目分析の表", "Table of the item analysis"};
    Text items_picture_title{"項目の正答率と識別力", "The items' difficulty and discrimination"};
    Text items_picture_desc{
        "項目ごとの点に列の名前を添えた散布図。横軸は正答率（0から1）、縦軸は識別力（項目-残余相関、-1から1）"
        "。{weak}の横線より下は識別力の低い項目です。",
        "A scatter plot, each item a point labelled with its column: across, the difficulty (proportion "
        "correct, 0 to 1); up, the discrimination (item-rest r, -1 to 1). Items below the line at {weak} "
        "discriminate weakly."};
    // The items without a difficulty or a discrimination: {items}, their
    // columns.
    Text items_not_drawn{"図にない項目（識別力を求められない）：{items}",
                         "Not in the picture (no discrimination to be had): {items}"};
    Text options_caption{"{item}の選択肢（正答：{key}）", "The answers given to {item} (key: {key})"};
};

inline constexpr PageWords page_words{};

// A text of the page with the name the page knows it by (data-t="name").
struct PageText {
    std::string_view name;
    Text text;
};

// Every text of the page: page_words's, the dialogue's questions, the item
// analysis's (item_words's, named item_...), then the fields of the file's
// layout: page_field_words's and the help of the
// options they stand for.
inline constexpr std::array page_texts{
    PageText{"title", page_words.title},
    PageText{"subtitle", page_words.subtitle},
    PageText{"other_language", page_words.other_language},
    PageText{"loading", page_words.loading},
    PageText{"no_script", page_words.no_script},
    PageText{"no_webassembly", page_words.no_webassembly},
    PageText{"one_title", page_words.one_title},
    PageText{"results_label", page_words.results_label},
    PageText{"query_refused", page_words.query_refused},
    PageText{"copy_result", page_words.copy_result},
    PageText{"copy_link", page_words.copy_link},
    PageText{"copied", page_words.copied},
    PageText{"explain_title", page_words.explain_title},
    PageText{"explain_t", page_words.explain_t},
    PageText{"explain_priors", page_words.explain_priors},
    PageText{"explain_interval", page_words.explain_interval},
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
    PageText{"reading", page_words.reading},
    PageText{"scoring", page_words.scoring},
    PageText{"start_failed", page_words.start_failed},
    PageText{"file_changed", page_words.file_changed},
    PageText{"run", page_words.run},
    PageText{"save", page_words.save},
    PageText{"table_label", page_words.table_label},
    PageText{"find", page_words.find},
    PageText{"found", page_words.found},
    PageText{"not_found", page_words.not_found},
    PageText{"picture_label", page_words.picture_label},
    PageText{"dist_table_label", page_words.dist_table_label},
    PageText{"subject", page_words.subject},
    PageText{"shown_group", page_words.shown_group},
    PageText{"dist_title", distribution_words.title},
    PageText{"dist_label", distribution_words.label},
    PageText{"dist_count", distribution_words.count},
    PageText{"dist_share", distribution_words.share},
    PageText{"dist_cumulative", distribution_words.cumulative},
    PageText{"dist_width_note", distribution_words.width_note},
    PageText{"dist_top_note", distribution_words.top_note},
    PageText{"saved_name", page_words.saved_name},
    PageText{"unnamed", page_words.unnamed},
    PageText{"items_title", page_words.items_title},
    PageText{"item_test", page_words.item_test},
    PageText{"items_caption", page_words.items_caption},
    PageText{"items_table_label", page_words.items_table_label},
    PageText{"items_picture_title", page_words.items_picture_title},
    PageText{"items_picture_desc", page_words.items_picture_desc},
    PageText{"items_not_drawn", page_words.items_not_drawn},
    PageText{"options_caption", page_words.options_caption},
    PageText{"option_answer", key_words.answer},
    PageText{"option_omitted", key_words.omitted},
    PageText{"option_count", key_words.count},
    PageText{"option_share", key_words.share},
    PageText{"option_mean_total", key_words.mean_total},
    PageText{"option_upper", key_words.upper},
    PageText{"option_lower", key_words.lower},
    PageText{"option_key", key_words.is_key},
    PageText{"miskeyed", key_words.miskeyed},
    PageText{"question_r", dialogue_words.question_r},
    PageText{"question_n", dialogue_words.question_n},
    PageText{"question_k", dialogue_words.question_k},
    PageText{"item_column", item_words.column},
    PageText{"item_answered", item_words.answered},
    PageText{"item_blank_share", item_words.blank_share},
    PageText{"item_mean", item_words.mean},
    PageText{"item_sd", item_words.sd},
    PageText{"item_difficulty", item_words.difficulty},
    PageText{"item_item_rest_r", item_words.item_rest_r},
    PageText{"item_item_total", item_words.item_total},
    PageText{"item_alpha_dropped", item_words.alpha_dropped},
    PageText{"item_upper_lower", item_words.upper_lower},
    PageText{"item_flags_heading", item_words.flags_heading},
    PageText{"item_weak", item_words.weak},
    PageText{"item_all_same", item_words.all_same},
    PageText{"item_raises_alpha", item_words.raises_alpha},
    PageText{"item_flag_separator", item_words.flag_separator},
    PageText{"item_none", item_words.none},
    PageText{"item_yes", item_words.yes},
    PageText{"layout_title", page_field_words.layout_title},
    PageText{"header", page_field_words.header},
    PageText{"header_guess", page_field_words.header_guess},
    PageText{"header_yes", page_field_words.header_yes},
    PageText{"header_no", page_field_words.header_no},
    PageText{"header_row", page_field_words.header_row},
    PageText{"absent", page_field_words.absent},
    PageText{"encoding", page_field_words.encoding},
    PageText{"decimal", page_field_words.decimal},
    PageText{"blank_items", page_field_words.blank_items},
    PageText{"by_default", page_field_words.by_default},
    PageText{"keep", page_field_words.keep},
    PageText{"key", page_field_words.key},
    PageText{"all_rows", page_field_words.all_rows},
    PageText{"bins", page_field_words.bins},
    PageText{"group", page_field_words.group},
    PageText{"header_row_hint", option_text(Option::header_row).help},
    PageText{"absent_hint", option_text(Option::absent).help},
    PageText{"encoding_hint", option_text(Option::encoding).help},
    PageText{"decimal_hint", option_text(Option::decimal).help},
    PageText{"blank_items_hint", option_text(Option::blank_items).help},
    PageText{"keep_hint", option_text(Option::keep).help},
    PageText{"key_hint", option_text(Option::key).help},
    PageText{"all_rows_hint", option_text(Option::all_rows).help},
    PageText{"bins_hint", option_text(Option::bins).help},
    PageText{"group_hint", option_text(Option::group).help},
};
static_assert(page_texts.size() == sizeof(PageWords) / sizeof(Text) + 3 + 17 + 9 +
                                       sizeof(PageFieldWords) / sizeof(Text) + 10 + 7,
              "every text of PageWords and PageFieldWords has a name");

}  // namespace words
