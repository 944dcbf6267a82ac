#pragma once

// The words of a class's results as files: the table's column headers (CSV,
// workbook and the page's table), the workbook's sheets and summary labels,
// the picture's title and legend; and the refusal of columns kept that are
// already read.

#include "words/language.hpp"

namespace words {

struct ReportWords {
    // Column headers.  examinee heads the id column when the input had no
    // header of its own.
    Text examinee{"受験者", "Examinee"};
    Text score{"得点", "Score"};
    Text rank{"順位k（1＝最下位）", "rank k (1 = lowest)"};
    Text uniform_mean{"一様分布 Mean", "Uniform Mean"};
    Text uniform_lower{"一様分布 95%下限", "Uniform 95% lower"};
    Text uniform_upper{"一様分布 95%上限", "Uniform 95% upper"};
    Text normal_mean{"正規分布 Mean", "Normal Mean"};
    Text normal_lower{"正規分布 95%下限", "Normal 95% lower"};
    Text normal_upper{"正規分布 95%上限", "Normal 95% upper"};
    // After the figures: the place as schools count it, then the columns
    // carried through.  column heads a carried column (an id after the
    // first, or one kept) that the input's header leaves unnamed.
    Text place{"席次（1＝最高点）", "place (1 = highest)"};
    Text column{"{n}列目", "Column {n}"};

    // The page's field of the columns kept, as its refusals name it.
    Text keep_field{"結果に加える列", "Columns kept in the results"};
    // --keep refused (the option, and the page's field).
    Text kept_taken{
        "--keep が{column}を含んでいます。この列は得点・項目得点・受験者を示す列として読んでいます。",
        "--keep takes in {column}, which is already read as the score, an item or an id."};
    Text kept_taken_fields{
        "残す列が{column}を含んでいます。この列は得点・項目得点・受験者を示す列として読んでいます。",
        "The columns to keep take in {column}, which is already read as the score, an item or an id."};

    // The workbook.
    Text results_sheet{"結果", "Results"};
    Text summary_sheet{"集計", "Summary"};
    Text examinees{"受験者数N", "Examinees N"};
    Text missing{"欠測", "Without a score"};
    Text reliability{"信頼性係数r", "Reliability r"};
    Text given{"指定", "given"};
    Text alpha{"α係数", "alpha"};
    Text alpha_kr20{"α係数（KR-20）", "alpha (KR-20)"};
    Text alpha_interval{"α係数の95%区間（Feldt）", "alpha's 95% interval (Feldt)"};
    Text items{"項目数", "Items"};
    Text alpha_examinees{"α係数の受験者数", "Examinees in alpha"};
    Text mean{"得点の平均", "Mean score"};
    Text sd{"得点の標準偏差", "Standard deviation of the scores"};
    Text made_by{"作成", "Made by"};
    Text reading{"読み込み", "Read"};
    Text options{"オプション", "Options"};

    // The picture.
    Text title{"真の得点の推定と95%区間", "True score estimates with 95% intervals"};
    // A subject's panel of a picture of several: the subject, then title.
    Text subject_title{"【{subject}】{title}", "{subject}: {title}"};
    Text subtitle{"信頼性係数 = {r}　受験者総数N = {n}", "Reliability r = {r}   Examinees N = {n}"};
    Text uniform_legend{"一様分布（点：Mean T、帯：95%区間）", "Uniform (point: Mean T, bar: 95% interval)"};
    Text ellipsis{"…", "…"};  // ends a label cut short
    Text normal_legend{"正規分布（点：Mean M、帯：95%区間）", "Normal (point: Mean M, bar: 95% interval)"};
};

inline constexpr ReportWords report_words{};

}  // namespace words
