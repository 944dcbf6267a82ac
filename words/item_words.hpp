#pragma once

// The words of the item analysis: the table of the items to look at that
// follows the summary, the line of the test in its own points, and the
// workbook's sheet of every item.

#include "words/language.hpp"

namespace words {

struct ItemWords {
    // The table on the console: its title, its column heads, the flags.
    Text flagged{"見直したい項目（{n}）：", "Items to look at ({n}):"};
    Text none_flagged{"見直したい項目はありません。", "No item needs a second look."};
    Text column{"項目", "Item"};
    Text difficulty_correct{"正答率", "Correct"};
    Text difficulty_points{"得点率", "Score %"};
    Text item_rest{"識別力", "Item-rest"};
    Text alpha_if_dropped{"除くとα", "Alpha w/o"};
    Text blanks{"空欄", "Blanks"};
    Text flags{"注意", "Flag"};
    Text weak{"識別力低", "weak"};
    Text all_same{"全員同じ", "all same"};
    Text raises_alpha{"除くとα上昇", "raises alpha"};
    Text flag_separator{"・", ", "};
    Text none{"-", "-"};  // a figure there is none of
    // The test in its own points.
    Text test{
        "素点：測定の標準誤差 {sem}点、平均 {mean}、標準偏差 {sd}、最低 {lowest}、最高 {highest}、折半 "
        "{split}",
        "Raw points: SEM {sem}, mean {mean}, SD {sd}, lowest {lowest}, highest {highest}, split-half "
        "{split}"};

    // The workbook's sheet, one row per item.
    Text sheet{"項目分析", "Items"};
    Text answered{"回答者数", "Answered"};
    Text blank_share{"空欄の割合", "Blank share"};
    Text mean{"平均", "Mean"};
    Text sd{"標準偏差", "SD"};
    Text maximum{"満点", "Maximum"};
    Text maximum_source{"満点の出所", "Maximum from"};
    Text points_row{"配点行", "points row"};
    Text highest_observed{"最高得点", "highest observed"};
    Text difficulty{"困難度（正答率）", "Difficulty (proportion correct)"};
    Text item_total{"項目-合計相関", "Item-total r"};
    Text item_rest_r{"項目-残余相関（識別力）", "Item-rest r"};
    Text alpha_dropped{"除いたときのα", "Alpha if dropped"};
    Text dichotomous{"0/1項目", "0/1 item"};
    Text upper_lower{"上位-下位の正答率差", "Upper-lower difference"};
    Text frequency{"{value}の人数", "Count of {value}"};
    Text flags_heading{"注意", "Flags"};
    Text yes{"はい", "yes"};
    Text test_heading{"テスト（素点）", "The test (raw points)"};
    Text examinees{"受験者数", "Examinees"};
    Text lowest{"最低", "Lowest"};
    Text highest{"最高", "Highest"};
    Text sem{"測定の標準誤差（点）", "SEM (points)"};
    Text split_half{"折半信頼性（Spearman-Brown）", "Split-half (Spearman-Brown)"};
};

inline constexpr ItemWords item_words{};

}  // namespace words
