// Why a class cannot be scored, and the summary of one that was, in both
// languages: every message path once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoring/messages.hpp"

namespace {

using scoring::Error;
using scoring::Problem;
using words::Lang;

Error error(Problem problem, std::string text = {}, std::size_t line = 0, std::size_t column = 0)
{
    Error e;
    e.problem = problem;
    e.text = std::move(text);
    e.line = line;
    e.column = column;
    return e;
}

Error file_error(table::ErrorKind kind, table::Encoding encoding = table::Encoding::utf8,
                 std::size_t limit = 0)
{
    Error e = error(Problem::file, {}, 4, 7);
    e.parse_error.kind = kind;
    e.parse_error.encoding = encoding;
    // The limit belongs to the scoring error, not to the parse error nested in it.
    e.limit = limit;
    return e;
}

// The status picks the sentence that says why alpha is undefined. No line or column is set, as the
// reason concerns the whole class, and the messages name no place.
Error alpha(estimate::AlphaStatus status)
{
    Error e = error(Problem::alpha_undefined);
    e.alpha_status = status;
    return e;
}

// An error about the header on lines first to last (0: first alone).
Error header_lines(Problem problem, std::string text, std::size_t first, std::size_t last)
{
    Error e = error(problem, std::move(text), first);
    e.last_line = last;
    return e;
}

// Both calls leave the wording at its default, under which hints name command-line options such as
// --reliability and --max-rows. The default number format writes a decimal point.
TEST(ScoringMessages, EveryProblemInBothLanguages)
{
    // The text is the cell as typed and the value is the item's points, so the message sets "6"
    // against 5.5. The value is set afterwards because the helper does not take it.
    Error above_maximum = error(Problem::above_maximum, "6", 7, 4);
    above_maximum.value = 5.5;
    Error negative = error(Problem::alpha_out_of_range);
    // Long enough to show rounding: the message gives three decimals, -2.667.
    negative.value = -2.6666666666666665;
    struct Case {
        Error error;
        std::string ja;
        std::string en;
    };
    // The same hint ends all four alpha messages. The English one starts with a space because it
    // follows a finished sentence; the Japanese one needs none.
    const std::string use_r_ja = "--reliability で信頼性係数を指定してください。";
    const std::string use_r_en = " Give the reliability coefficient with --reliability.";
    // The order matters up to index 11, the not_a_number case, which is used again after the loop.
    // That case also has a line break in its cell text, "a\nb", which must come out as a space so
    // that the message stays on one line.
    const Case cases[] = {
        {file_error(table::ErrorKind::invalid_bytes, table::Encoding::cp932),
         "4行目7列目: Shift_JIS (CP932)として読めない文字があります。",
         "line 4, column 7: characters that are not valid Shift_JIS (CP932)."},
        {file_error(table::ErrorKind::unterminated_quote), "4行目7列目: 引用符（\"）が閉じられていません。",
         "line 4, column 7: a quote (\") is never closed."},
        {file_error(table::ErrorKind::text_after_quote),
         "4行目7列目: 閉じた引用符（\"）の後に区切り文字以外の文字があります。",
         "line 4, column 7: text after a closing quote (\") other than a delimiter."},
        {file_error(table::ErrorKind::too_many_rows, table::Encoding::utf8, 10),
         "4行目7列目: 行が多すぎます（10行まで。--max-rows で上げられます）。",
         "line 4, column 7: too many rows (10 at most; --max-rows raises the limit)."},
        {file_error(table::ErrorKind::too_many_cells, table::Encoding::utf8, 30),
         "4行目7列目: セルが多すぎます（30個まで。--max-cells で上げられます）。",
         "line 4, column 7: too many cells (30 at most; --max-cells raises the limit)."},
        {file_error(table::ErrorKind::cell_too_long), "4行目7列目: セルが長すぎます（1 MiB まで）。",
         "line 4, column 7: a cell is too long (1 MiB at most)."},
        {error(Problem::empty), "ファイルにデータがありません。", "The file holds no data."},
        {error(Problem::unknown_column, "英語"), "列「英語」が1行目（見出し）にありません。",
         "The header (line 1) has no column \"英語\"."},
        {error(Problem::column_out_of_range, "9"), "列番号 9 は1行目の列の数を超えています。",
         "Column number 9 is beyond the columns of line 1."},
        {error(Problem::no_header, "q1"), "列「q1」を名前で指定するには、1行目が見出しでなければなりません。",
         "To choose column \"q1\" by name, line 1 must be a header."},
        {error(Problem::bad_items, "3-"), "項目の列の指定「3-」を読めません（例：3-22、問1-問20）。",
         "The item columns \"3-\" cannot be read (3-22, Q1-Q20, say)."},
        {error(Problem::not_a_number, "a\nb", 3, 2), "3行目2列目: 「a b」は数値ではありません。",
         "line 3, column 2: \"a b\" is not a number."},
        {error(Problem::no_scores), "得点のある受験者がいません。", "No examinee has a score."},
        {error(Problem::too_many_examinees), "受験者が多すぎます（2147483647人まで）。",
         "Too many examinees (2147483647 at most)."},
        {error(Problem::no_reliability),
         "信頼性係数がありません。--reliability で指定するか、--items で項目の列を指定してください。",
         "No reliability coefficient: give it with --reliability, or the item columns with --items."},
        {alpha(estimate::AlphaStatus::too_few_items),
         "項目が2つ未満のため、α係数を計算できません。" + use_r_ja,
         "Alpha cannot be computed: fewer than two items." + use_r_en},
        {alpha(estimate::AlphaStatus::too_few_examinees),
         "全項目に得点のある受験者が2人未満のため、α係数を計算できません。" + use_r_ja,
         "Alpha cannot be computed: fewer than two examinees have every item scored." + use_r_en},
        {alpha(estimate::AlphaStatus::constant_total),
         "全員の合計点が同じため、α係数を計算できません。" + use_r_ja,
         "Alpha cannot be computed: every examinee has the same total." + use_r_en},
        {negative, "α係数（-2.667）が0から1の範囲にないため、信頼性係数として使えません。" + use_r_ja,
         "Alpha (-2.667) lies outside 0 to 1 and cannot serve as the reliability." + use_r_en},
        {error(Problem::total_too_large, "", 3, 2),
         "3行目2列目: この行の項目得点は合計が大きすぎて計算できません。",
         "line 3, column 2: the item scores of this row add up to more than a number can hold."},
        // Placed after the others, whose indices the checks below take.
        {header_lines(Problem::unknown_column, "合計", 3, 4), "列「合計」が3-4行目（見出し）にありません。",
         "The header (lines 3-4) has no column \"合計\"."},
        {header_lines(Problem::column_out_of_range, "30", 2, 0), "列番号 30 は2行目の列の数を超えています。",
         "Column number 30 is beyond the columns of line 2."},
        {header_lines(Problem::no_header, "q1", 5, 0),
         "列「q1」を名前で指定するには、5行目が見出しでなければなりません。",
         "To choose column \"q1\" by name, line 5 must be a header."},
        {above_maximum, "7行目4列目: 「6」は項目の配点（5.5）を超えています。",
         "line 7, column 4: \"6\" is more than the item's points (5.5)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoring::describe(c.error, {}, Lang::ja), c.ja);
        EXPECT_EQ(scoring::describe(c.error, {}, Lang::en), c.en);
    }
    scoring::Errors many;
    many.errors.push_back(cases[11].error);
    // Counts the errors beyond those listed: with one listed and 5 more, the closing line says 5,
    // not 6.
    many.more = 5;
    // One line for each listed error in its order, then the closing count. When more is 0, as in
    // the columns test below, no closing line is added.
    EXPECT_EQ(scoring::describe_all(many, {}, Lang::ja),
              (std::vector<std::string>{cases[11].ja, "ほかに5個のセルが数値ではありません。"}));
    EXPECT_EQ(scoring::describe_all(many, {}, Lang::en),
              (std::vector<std::string>{cases[11].en, "5 more cells are not numbers."}));
}

// On the web page the same problems name its fields, and where the page
// has no field for a choice (decimal separator, absence marks, bounds) say
// how to save the file instead: never a command-line option.
TEST(ScoringMessages, ThePageNamesItsFields)
{
    // The first member is the decimal separator, so a value of 6.5 is written 6,5 in the tests
    // that use this format. Cell texts are quoted as typed and do not change.
    const numbers::NumberFormat german{",", ".", "\3"};
    Error decimal = error(Problem::other_decimal, "12.5", 3, 2);
    // The separator the cell seems to use, as opposed to the one in the format. The message needs
    // both: the file has ".", and should be saved again with ",".
    decimal.decimal = ".";
    // The text is the column's header and the column its number. The line is set too, but the
    // message names only the column.
    Error twice = error(Problem::duplicate_items, "問1", 1, 4);
    struct Case {
        Error error;
        std::string ja;
        std::string en;
    };
    const std::vector<Case> cases{
        {error(Problem::no_reliability),
         "信頼性係数がありません。「テストの信頼性係数」に入力するか、「項目得点の列」を指定してください。",
         "No reliability coefficient: enter the test's reliability coefficient, or give the item score "
         "columns."},
        {decimal,
         "3行目2列目: "
         "「12.5」は数値ではありません。ファイルの小数点が「.」なら、小数点を「,"
         "」にして保存し直してください。",
         "line 3, column 2: \"12.5\" is not a number.  If the file's decimal separator is \".\", save it "
         "again with \",\"."},
        {error(Problem::not_a_mark, "abc", 3, 2),
         "3行目2列目: 「abc」は数値ではありません。欠席の受験者ならセルを空にしてください。",
         "line 3, column 2: \"abc\" is not a number.  For an absent examinee, leave the cell empty."},
        {twice, "「項目得点の列」に4列目（問1）が2回含まれています。",
         "The item score columns take in column 4 (\"問1\") twice."},
        {file_error(table::ErrorKind::too_many_rows, table::Encoding::utf8, 10),
         "4行目7列目: 行が多すぎます（10行まで）。", "line 4, column 7: too many rows (10 at most)."},
        {alpha(estimate::AlphaStatus::too_few_items),
         "項目が2つ未満のため、α係数を計算できません。「テストの信頼性係数」に入力してください。",
         "Alpha cannot be computed: fewer than two items. Enter the test's reliability coefficient."},
    };
    for (const Case& c : cases) {
        for (const auto& [lang, expected] : {std::pair(Lang::ja, c.ja), std::pair(Lang::en, c.en)}) {
            // The last argument switches the hints from options to page fields. The same
            // too_many_rows error that ended "(10 at most; --max-rows raises the limit)" above now
            // ends "(10 at most)".
            const std::string said = scoring::describe(c.error, german, lang, scoring::Wording::fields);
            EXPECT_EQ(said, expected);
            // Checked apart from the exact text, so an option copied into an expected string fails
            // as well. Messages quote cell texts, so the test data must hold no "--" of its own.
            EXPECT_EQ(said.find("--"), std::string::npos) << said;
        }
    }
}

// The messages of the columns on the page: the score column that could not
// be taken, blank items on a scale without 0, the cells of a column told
// once; never an option.
TEST(ScoringMessages, ThePageNamesItsFieldsForColumns)
{
    // Column 3 is the candidate that was not taken, and the doubt picks the reason given. The
    // columns and names lists run in parallel and hold the alternatives, numbered from 1 as the
    // message prints them.
    Error unsure = error(Problem::unsure_score_column, "Note", 0, 3);
    unsure.doubt = scoring::ScoreDoubt::grade_name;
    unsure.columns = {2};
    unsure.names = {"Punkte gesamt"};
    Error blanks = error(Problem::blanks_off_scale);
    blanks.cells = 4;
    // Here the limit is the number of rows that hold the 4 blank cells, not a bound as in the file
    // errors. The names are the lowest and highest score of the scale, already as text.
    blanks.limit = 3;
    blanks.names = {"1", "5"};
    // The text is the total in the cell and the value the sum of the items, printed as 28 ≠ 82.
    // The error stands for its whole column: cells counts 3 mismatches, this one and the next cell
    // are shown, and "..." stands for the third.
    Error totals = error(Problem::total_mismatch, "28", 2, 5);
    totals.value = 82;
    totals.header = "合計";
    totals.cells = 3;
    Error next = error(Problem::total_mismatch, "7", 4, 5);
    next.value = 6.5;
    totals.next_cells = {next};
    Error marks = error(Problem::not_a_mark, "abs", 2, 2);
    marks.cells = 5;
    marks.whole_column = true;
    marks.in_sheet = true;
    // The second member is the count of further errors. At 0 it leaves exactly four lines, one for
    // each error in this order.
    const scoring::Errors errors{{unsure, blanks, totals, marks}, 0};
    const numbers::NumberFormat german{",", ".", "\3"};
    EXPECT_EQ(
        scoring::describe_all(errors, german, Lang::en, scoring::Wording::fields),
        (std::vector<std::string>{
            "Which column holds the score is not clear: it would be column 3 (\"Note\"), but its header "
            "names a grade. Give the score column (columns that may hold it: column 2 (\"Punkte "
            "gesamt\")).",
            "The item scores run from 1 to 5, with no 0, yet 4 item cells are blank (in 3 rows): scored 0 "
            "they would fall below the scale. Choose missing for a blank item cell to leave those rows "
            "unscored, or zero to score the blanks 0.",
            "column 5 (\"合計\"): 3 cells hold totals that are not their items' sum (line 2: 28 ≠ 82, "
            "line 4: 7 ≠ 6,5, ...). Correct the totals, or leave the score column empty to score the "
            "items' sum.",
            "column 2: all 5 cells are not numbers (line 2 (B2) \"abs\", ...). If it is not the score "
            "column, give the score column."}));
    for (const std::string& said :
         scoring::describe_all(errors, german, Lang::ja, scoring::Wording::fields)) {
        EXPECT_EQ(said.find("--"), std::string::npos) << said;
    }
    // Index 1 is the blanks error, the one Japanese text compared in full here. The words missing
    // and zero stay untranslated in it because they are the values to choose.
    EXPECT_EQ(scoring::describe_all(errors, german, Lang::ja, scoring::Wording::fields)[1],
              "項目得点は1から5までで0点がありませんが、空欄の項目が4個（3人）あります。0点とすると尺度の外に"
              "なります。空欄のある行を採点しないなら項目の空欄を missing に、空欄を0点とするなら zero に"
              "してください。");
}

TEST(ScoringMessages, SummaryInBothLanguages)
{
    scoring::Summary s;
    s.examinees = 10;
    // Counted apart from the examinees: N stays 10 and is not reduced to 8.
    s.missing = 2;
    s.reliability = 0.75529411764705878;
    s.source = scoring::ReliabilitySource::alpha;
    // Changes the coefficient's name to KR-20 on both the reliability line and the coefficient's
    // own line; the numbers are the same either way.
    s.kr20 = true;
    s.items = 6;
    s.alpha_examinees = 10;
    s.alpha = 0.75529411764705878;
    s.alpha_lower = 0.40971932844830006;
    s.alpha_upper = 0.92982119919378081;
    // Means and standard deviations are written with two decimals, so 3 becomes 3,00, while the
    // coefficient and its interval have three.
    s.mean = 3;
    s.sd = 1.9436506316151;
    const numbers::NumberFormat german{",", ".", "\3"};
    EXPECT_EQ(scoring::summary_lines(s, german, Lang::ja),
              (std::vector<std::string>{"受験者数N = 10（得点なし 2人）", "信頼性係数r = 0,755（KR-20）",
                                        "KR-20（6項目、10人） = 0,755    95%区間（Feldt） = [0,410, 0,930]",
                                        "得点：平均 = 3,00    標準偏差 = 1,94"}));
    EXPECT_EQ(scoring::summary_lines(s, german, Lang::en),
              (std::vector<std::string>{
                  "Examinees N = 10 (2 without a score)", "Reliability r = 0,755 (KR-20)",
                  "KR-20 (6 items, 10 examinees) = 0,755    95% interval (Feldt) = [0,410, 0,930]",
                  "Scores: mean = 3,00    standard deviation = 1,94"}));
    s.kr20 = false;
    // The interval's bounds are left set on purpose of the check: without alpha the line must say
    // it cannot be computed and show no interval, though the 6 items and 10 examinees are still
    // named.
    s.alpha.reset();
    s.source = scoring::ReliabilitySource::given;
    // A given reliability of 0.9 is printed as 0.9 and not padded to three decimals.
    s.reliability = 0.9;
    EXPECT_EQ(scoring::summary_lines(s, {}, Lang::ja)[1], "信頼性係数r = 0.9（指定）");
    EXPECT_EQ(scoring::summary_lines(s, {}, Lang::ja)[2], "α係数（6項目、10人）：計算できません");
    EXPECT_EQ(scoring::summary_lines(s, {}, Lang::en)[1], "Reliability r = 0.9 (given)");
    EXPECT_EQ(scoring::summary_lines(s, {}, Lang::en)[2],
              "alpha (6 items, 10 examinees): cannot be computed");
}

}  // namespace
