#pragma once

// The labels teachers write in a class's sheet on rows that are not pupils:
// the summaries under the class (its average, highest score, count...) and
// the row of the items' points (their maxima).  Matched after trimming and
// encoding::fold_name, ASCII letters in either case.  One list each, read by
// scoring's reading of a class.  A label in both lists ("Max") names the
// points on the first record under the header, a summary anywhere else.

#include <array>
#include <string_view>

namespace words {

inline constexpr std::array<std::string_view, 38> summary_row_names{
    // Japanese
    "平均", "平均点", "合計", "計", "総計", "最高点", "最高", "最低点", "最低", "標準偏差", "中央値", "人数",
    "受験者数", "分散",
    // English
    "Average", "Mean", "Total", "Sum", "Max", "Maximum", "Min", "Minimum", "SD", "Std. dev.",
    "Standard deviation", "Median", "Count", "Highest", "Lowest",
    // German
    "Durchschnitt", "Mittelwert", "Summe", "Gesamt", "Standardabweichung", "Anzahl", "Höchstwert",
    "Tiefstwert"};

inline constexpr std::array<std::string_view, 12> points_row_names{
    "配点",           "満点",       "最大点", "Points",          "Max. points",   "Max points",
    "Maximum points", "Full marks", "Punkte", "Höchstpunktzahl", "Maximalpunkte", "Max"};

}  // namespace words
