#pragma once

// The words of a class within its year group (--group, --sheet all): the
// results' columns of each examinee's group, the summary of each group, and
// the refusals of a group or a sheet.

#include "words/language.hpp"

namespace words {

struct GroupWords {
    // The results' columns after the whole's: the group, then the figures
    // within it, as the whole's are headed.
    Text group{"組", "Group"};
    Text rank{"組内 順位k（1＝最下位）", "rank k in group (1 = lowest)"};
    Text uniform_mean{"組内 一様分布 Mean", "Uniform Mean in group"};
    Text uniform_lower{"組内 一様分布 95%下限", "Uniform 95% lower in group"};
    Text uniform_upper{"組内 一様分布 95%上限", "Uniform 95% upper in group"};
    Text normal_mean{"組内 正規分布 Mean", "Normal Mean in group"};
    Text normal_lower{"組内 正規分布 95%下限", "Normal 95% lower in group"};
    Text normal_upper{"組内 正規分布 95%上限", "Normal 95% upper in group"};
    Text place{"組内席次（1＝最高点）", "place in group (1 = highest)"};
    // A group whose cells are blank, where it is named.
    Text blank{"（空欄）", "(blank)"};
    // The whole, where it stands beside the groups, and the workbook's label
    // of the SEM.
    Text whole{"全体", "All"};
    Text sem{"測定の標準誤差（点）", "SEM (points)"};

    // The summary, a line a group after the whole's.
    Text line{"組「{name}」：N = {n}、平均 {mean}、標準偏差 {sd}",
              "Group \"{name}\": N = {n}, mean {mean}, SD {sd}"};
    Text line_alpha{"、{alpha_name} = {alpha}", ", {alpha_name} = {alpha}"};
    Text line_no_alpha{"、{alpha_name}：計算できません", ", {alpha_name}: cannot be computed"};
    Text line_sem{"、測定の標準誤差 {sem}点", ", SEM {sem} points"};
    Text reliability_note{"各組の推定には全体の信頼性係数 r = {r} を使っています。",
                          "Every group's figures use the whole's reliability r = {r}."};
    // What was read: the group column, or the sheets read as groups and
    // those skipped, for they hold nothing.
    Text column{"組の列：{column}", "Group column: {column}"};
    Text sheets{"組として読んだシート：{sheets}", "Sheets read, a group each: {sheets}"};
    Text empty_sheets{"空のシートは読みませんでした：{sheets}", "Empty sheets skipped: {sheets}"};

    // Refusals.
    Text empty_group{"組「{name}」には得点のある受験者がいません。",
                     "Group \"{name}\" has no examinee with a score."};
    Text in_sheet{"{file}のシート「{sheet}」", "{file}, sheet \"{sheet}\""};
};

inline constexpr GroupWords group_words{};

}  // namespace words
