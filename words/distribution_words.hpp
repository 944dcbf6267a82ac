#pragma once

// The words of how the scores spread (estimate/distribution.hpp): the
// workbook's sheet and chart, the picture's panel, and the refusals of a
// class width.

#include "words/language.hpp"

namespace words {

struct DistributionWords {
    // The workbook's sheet, its column headers and its chart.
    Text sheet{"度数分布", "Distribution"};
    Text label{"階級", "Class"};
    Text lower{"下限", "Lower bound"};
    Text upper{"上限", "Upper bound"};
    Text count{"度数", "Count"};
    Text share{"相対度数", "Share"};
    Text cumulative{"累積度数", "Cumulative count"};
    Text cumulative_share{"累積相対度数", "Cumulative share"};
    // {width} the class width; below the table, how the bounds are read.
    Text width_note{
        "階級の幅：{width}点。各階級は下限以上、上限未満です。",
        "Class width in points: {width}. Each class runs from its lower bound up to, not including, "
        "its upper bound."};
    Text top_note{"最後の階級は上限（{top}点）を含みます。",
                  "The last class includes its upper bound ({top} points)."};
    Text title{"得点の度数分布", "How the scores spread"};
    Text axis_scores{"得点", "Score"};
    Text axis_count{"人数", "Examinees"};
    // The picture's panel: its title, {width} the class width.
    Text panel_title{"得点の度数分布（階級の幅 {width}点）",
                     "How the scores spread (class width in points: {width})"};
    // A bar's tooltip: {label} the class, {count} its examinees.
    Text bar_tip{"{label}点：{count}人", "{label}: {count} examinees"};

    // The class program's refusals of --bins: {value} as typed, {max} the
    // most classes.
    Text bad_bins{"--bins には0より大きい数値（階級の幅の点数）を指定してください：{value}",
                  "--bins takes a number above 0, the class width in points: {value}"};
    Text too_many_classes{"--bins {value} では階級が{max}を超えます。より広い幅を指定してください。",
                          "--bins {value} makes more than {max} classes: give a wider width."};
    // The page's, naming what the choice is.
    Text bad_bins_field{"階級の幅には0より大きい数値を指定してください：{value}",
                        "The class width is a number above 0: {value}"};
    Text too_many_classes_field{
        "階級の幅 {value} では階級が{max}を超えます。より広い幅を指定してください。",
        "A class width of {value} makes more than {max} classes: give a wider width."};
};

inline constexpr DistributionWords distribution_words{};

}  // namespace words
