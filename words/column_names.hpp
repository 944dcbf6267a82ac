#pragma once

// The headers that say what a column holds, as people name them in Japanese,
// English and German: the names of a total score, and the names of a grade
// (a mark such as 1 to 5 or 1 to 6, which is not a score).  Each is written
// as it compares: after encoding::fold_name (no spaces, ASCII for full-width
// letters), its ASCII letters lower case.

#include <array>
#include <string_view>

namespace words {

inline constexpr std::array<std::string_view, 17> total_names{
    "合計", "得点",   "総点",       "総得点", "計",     "点数",   "素点",         "total",     "score",
    "sum",  "points", "totalscore", "summe",  "punkte", "gesamt", "gesamtpunkte", "punktzahl",
};

inline constexpr std::array<std::string_view, 7> grade_names{
    "note", "noten", "grade", "mark", "評定", "成績", "段階",
};

}  // namespace words
