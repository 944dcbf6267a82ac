/*
 * Each message is held as a Japanese and an English piece, the Japanese first, for a caller to
 * fill and join. Names in braces are slots as words::fill takes them: one that gets no value stays
 * in the output, braces and all, so both languages and the caller must spell it alike. English
 * follow-on sentences begin with their own space and Japanese ones with none, so pieces join
 * without a separator. Where a hint names a command-line option, a twin ending in _fields words it
 * for the page.
 */
#pragma once

// What truescore-class and the page say of the columns of a class: why the
// score column was taken, why it could not be taken without --score, the
// cells of a column refused together, a total that is not its items' sum,
// and blank item cells on a scale without 0.

#include "words/language.hpp"

namespace words {

struct ColumnWords {
    // The score column taken without --score.
    Text named_total{"（見出しが合計を表す）", " (its header names a total)"};
    // {columns} lists the other columns whose headers name a total, not the one taken.
    Text named_totals{"（見出しが合計を表す。{columns}も合計を表すため、最後の列）",
                      " (its header names a total; so do {columns}: the last is taken)"};
    Text items_total{"（合計の列：{columns}）", " (the total column: {columns})"};

    // The last column is no score.
    Text unsure_score{"得点の列を決められません。{column}を得点とするところですが、{why}。",
                      "Which column holds the score is not clear: it would be {column}, but {why}."};
    // The doubts are clauses for {why} in unsure_score, which supplies the full stop: "it would be
    // Date, but it holds dates."
    Text doubt_dates{"その列は日付です", "it holds dates"};
    Text doubt_text{"その列は数値でない文字です", "it holds text, not scores"};
    Text doubt_grade_name{"見出しが評定を表しています", "its header names a grade"};
    Text doubt_grade_values{"値がすべて0から6の整数で評定のように見え、ほかに合計らしい列があります",
                            "its values are all whole numbers from 0 to 6, like grades, while another "
                            "column looks like a total"};
    // {candidates} stands right before the full stop, so the text put there must bring its own
    // leading space, as the English candidates does. An empty value still leaves a whole sentence.
    Text give_score{"得点の列を --score で指定してください{candidates}。",
                    " Give the score column with --score{candidates}."};
    Text give_score_fields{"「得点の列」を指定してください{candidates}。",
                           " Give the score column{candidates}."};
    Text candidates{"（候補：{columns}）", " (columns that may hold it: {columns})"};
    Text separator{"、", ", "};
    // Carries its own separator, so it goes straight after the last name: "A, B, ...".
    Text and_more{"、…", ", ..."};

    // The cells of one column refused for one reason, told once.
    Text cells{"{column}: {n}個のセル{reason}（{cells}）。", "{column}: {n} cells {reason} ({cells})."};
    Text all_cells{"{column}: {n}個のセルすべて{reason}（{cells}）。",
                   "{column}: all {n} cells {reason} ({cells})."};
    // One entry of the {cells} list; sheet_cell also names the cell itself.
    Text cell{"{line}行目「{text}」", "line {line} \"{text}\""};
    Text sheet_cell{"{line}行目（{cell}）「{text}」", "line {line} ({cell}) \"{text}\""};
    Text total_cell{"{line}行目 {total} ≠ {sum}", "line {line}: {total} ≠ {sum}"};
    // From here to totals_differ, each text is a predicate for {reason}. The Japanese opens with
    // its particle because it follows the noun directly: "Q1: 3 cells are not numbers (...)."
    Text not_numbers{"が数値ではありません", "are not numbers"};
    Text percents{"が「%」で終わっています", "end in \"%\""};
    // For example, "1,234" is 1234 when "." is the decimal separator, but 1.234 when "," is.
    Text ambiguous{"が小数点を「.」と「,」のどちらとするかで違う数値になります",
                   "read as different numbers with \".\" or \",\" as the decimal separator"};
    Text dates{"が日付や時刻です", "hold dates or times"};
    Text booleans{"が真偽値（TRUE、FALSE）です", "hold TRUE or FALSE"};
    // The cells listed only mark where the rows begin; the sum at fault is the row's.
    Text totals_too_large{"の行で項目得点の合計が大きすぎます",
                          "begin rows whose item scores add up to more than a number can hold"};
    Text totals_differ{"の合計が項目得点の和と違います", "hold totals that are not their items' sum"};

    // What to do, by the reason.
    Text not_the_score{"得点の列でなければ、得点の列を --score で指定してください。",
                       " If it is not the score column, give the score column with --score."};
    Text not_the_score_fields{"得点の列でなければ、「得点の列」を指定してください。",
                              " If it is not the score column, give the score column."};
    Text not_an_item{"項目の列でなければ --items から外してください。",
                     " If it is not an item column, leave it out of --items."};
    Text not_an_item_fields{"項目の列でなければ「項目得点の列」から外してください。",
                            " If it is not an item column, leave it out of the item score columns."};
    Text marks{"欠席の受験者ならセルを空にするか、--absent でその印を指定してください。",
               " For absent examinees, leave the cells empty or give the marks with --absent."};
    Text marks_fields{"欠席の受験者ならセルを空にしてください。",
                      " For absent examinees, leave the cells empty."};
    Text remove_percent{"「%」を取り除いてください。", " Remove the \"%\"."};
    // {decimal} occurs twice in each language; fill replaces every occurrence.
    Text give_decimal{"ファイルの小数点が「{decimal}」なら --decimal {decimal} を指定してください。",
                      " If the file's decimal separator is \"{decimal}\", give --decimal {decimal}."};
    Text give_decimal_fields{
        "ファイルの小数点が「{decimal}」なら、小数点を「{ours}」にして保存し直してください。",
        " If the file's decimal separator is \"{decimal}\", save it again with \"{ours}\"."};
    // The English "the file's" has no noun of its own: it leans on the decimal separator named
    // just before by ambiguous.
    Text either_decimal{"--decimal . か --decimal , でファイルの小数点を指定してください。",
                        " Give the file's with --decimal . or --decimal ,."};
    // Without grouping, 1234 holds no mark that could be read two ways.
    Text either_decimal_fields{"桁区切りなしで保存し直してください。",
                               " Save the file again without digit grouping."};
    Text fix_totals{"合計を直すか、--score を外して項目得点の和を得点にしてください。",
                    " Correct the totals, or leave out --score to score the items' sum."};
    Text fix_totals_fields{"合計を直すか、「得点の列」を空にして項目得点の和を得点にしてください。",
                           " Correct the totals, or leave the score column empty to score the items' sum."};

    // One total that is not its items' sum.
    Text total_differs{"合計「{total}」が項目得点の和と違います（{total} ≠ {sum}）。",
                       "the total \"{total}\" is not the sum of its items ({total} ≠ {sum})."};

    // Blank item cells where no item cell holds 0.
    Text blanks_off_scale{
        "項目得点は{low}から{high}までで0点がありませんが、空欄の項目が{n}個（{rows}人）あります。"
        "0点とすると尺度の外になります。",
        "The item scores run from {low} to {high}, with no 0, yet {n} item cells are blank (in {rows} "
        "rows): scored 0 they would fall below the scale."};
    // The choice matters because a blank scored 0 on a scale of 1 to 5 ranks below the worst real
    // answer, while missing drops the whole row's score.
    Text give_blank_items{
        "空欄のある行を採点しないなら --blank-items missing、空欄を0点とするなら --blank-items zero "
        "を指定してください。",
        " Give --blank-items missing to leave those rows unscored, or --blank-items zero to score the "
        "blanks 0."};
    Text give_blank_items_fields{
        "空欄のある行を採点しないなら項目の空欄を missing に、空欄を0点とするなら zero にしてください。",
        " Choose missing for a blank item cell to leave those rows unscored, or zero to score the blanks "
        "0."};
};

// Being inline, this is one object for all includers; being constexpr, it needs Text to stay
// constructible at compile time.
inline constexpr ColumnWords column_words{};

}  // namespace words
