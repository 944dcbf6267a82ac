// A class as teachers lay out its sheet: the header found under title lines
// and read over two rows, its real lines in the messages, and the rows that
// are not pupils (summaries, the items' points) left out and named, the
// points kept as the items' maxima.  Ranks are checked against mid-ranks
// worked by hand, alpha against numpy.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scoring/choices.hpp"
#include "scoring/messages.hpp"
#include "scoring/scoring.hpp"

namespace {

using scoring::Choices;
using scoring::LeftOutRow;
using scoring::Problem;
using scoring::ScoredClass;
using words::Lang;

std::variant<ScoredClass, scoring::Errors> score(const std::string& bytes, Choices choices)
{
    if (!choices.reliability) {
        choices.reliability = 0.8;  // alpha is computed all the same where items are given
    }
    return scoring::score_class(bytes, choices, {});
}

Choices with(std::optional<std::string> score, std::optional<std::string> items = std::nullopt,
             std::size_t header_row = 0)
{
    Choices c;
    c.score = std::move(score);
    c.items = std::move(items);
    c.header_row = header_row;
    return c;
}

std::vector<double> ranks(const ScoredClass& s)
{
    std::vector<double> k;
    for (std::size_t i = 0; i < s.size(); ++i) {
        k.push_back(s.rank(i).value_or(0));
    }
    return k;
}

std::string reading(const ScoredClass& s, Lang lang)
{
    std::string all;
    for (const std::string& line : scoring::reading_lines(s, "f.csv", {}, lang)) {
        all += line + "\n";
    }
    return all;
}

std::string first_error(const std::variant<ScoredClass, scoring::Errors>& read, Lang lang)
{
    const auto* errors = std::get_if<scoring::Errors>(&read);
    return errors == nullptr ? "(scored)" : scoring::describe(errors->errors.front(), {}, lang);
}

TEST(ScoringLayout, HeaderFoundUnderTitlesAndOverTwoRows)
{
    const struct {
        const char* name;
        std::string csv;
        Choices choices;
        std::size_t first, last;                  // the header's lines; 0: none
        std::size_t skipped_first, skipped_last;  // 0: none
        std::vector<std::string> names;
        std::size_t n;
    } cases[] = {
        {"a title and a date above the header",
         "令和6年度 2学期期末考査 数学I\n実施日 11月20日\n\n番号,氏名,得点\n1,山田,60\n2,佐藤,75\n",
         {},
         4,
         4,
         1,
         2,
         {"番号", "氏名", "得点"},
         2},
        {"the total named on the upper row, the items on the lower",
         ",,問題（各5点）,,,合計\n番号,氏名,問1,問2,問3,\n1,山田,5,3,4,12\n2,佐藤,4,4,5,13\n",
         with("合計", "問1-問3"),
         1,
         2,
         0,
         0,
         {"番号", "氏名", "問1", "問2", "問3", "合計"},
         2},
        {"merged down: number, name and total on the upper row",
         "期末考査\n番号,氏名,問題,,,合計\n,,問1,問2,問3,\n1,山田,5,3,4,12\n2,佐藤,4,4,5,13\n",
         with(std::nullopt, "問1-問3"),
         2,
         3,
         1,
         1,
         {"番号", "氏名", "問1", "問2", "問3", "合計"},
         2},
        // The line above --header-row is named as skipped too.
        {"--header-row 2 on a header over two rows",
         "Mathematics\nNo,Questions,,Total\n,Q1,Q2,\n1,1,0,1\n2,1,1,2\n3,0,0,0\n",
         with("Total", std::nullopt, 2),
         2,
         3,
         1,
         1,
         {"No", "Q1", "Q2", "Total"},
         3},
        {"a header on line 1, as before", "id,score\na,1\nb,2\n", {}, 1, 1, 0, 0, {"id", "score"}, 2},
        {"no header, as before", "山田,60\n佐藤,75\n", {}, 0, 0, 0, 0, {}, 2},
        // A header of as many cells as the line under it: that line is a
        // pupil whose score is a mark, never a header with a title above.
        {"a pupil's mark under the header",
         "Name,Score\nAnn,-\nBob,55\n",
         [] {
             Choices c;
             c.absent = {"-"};
             return c;
         }(),
         1,
         1,
         0,
         0,
         {"Name", "Score"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = score(c.csv, c.choices);
        ASSERT_TRUE(std::holds_alternative<ScoredClass>(read)) << first_error(read, Lang::en);
        const ScoredClass& s = std::get<ScoredClass>(read);
        EXPECT_EQ(s.header, c.first > 0);
        EXPECT_EQ(s.layout.header_first, c.first);
        EXPECT_EQ(s.layout.header_last, c.last);
        EXPECT_EQ(s.layout.skipped_first, c.skipped_first);
        EXPECT_EQ(s.layout.skipped_last, c.skipped_last);
        EXPECT_EQ(s.column_names, c.names);
        EXPECT_EQ(s.summary.examinees, c.n);
    }
}

TEST(ScoringLayout, WhatWasReadNamesTheHeaderAndTheLinesSkipped)
{
    const std::string csv =
        "令和6年度 2学期期末考査 数学I\n実施日 11月20日\n番号,氏名,得点\n1,山田,60\n2,佐藤,75\n";
    const auto read = score(csv, {});
    ASSERT_TRUE(std::holds_alternative<ScoredClass>(read));
    const ScoredClass& s = std::get<ScoredClass>(read);
    EXPECT_EQ(reading(s, Lang::ja),
              "読み込み：f.csv（UTF-8、区切り「,」、3行目は見出し）\n"
              "1-2行目は見出しより上の行として読みませんでした（「令和6年度 2学期期末考査 数学I」）\n"
              "得点の列：3「得点」　受験者の列：1「番号」\n");
    EXPECT_EQ(reading(s, Lang::en),
              "Read: f.csv (UTF-8, delimiter \",\", header on line 3)\n"
              "lines 1-2 skipped above the header (\"令和6年度 2学期期末考査 数学I\")\n"
              "Score column: 3 \"得点\"; examinee column: 1 \"番号\"\n");
}

TEST(ScoringLayout, MessagesNameTheHeadersLines)
{
    const struct {
        std::string csv;
        Choices choices;
        std::string ja, en;
    } cases[] = {
        {"期末考査\n番号,合計\n1,60\n2,70\n", with("総点"), "列「総点」が2行目（見出し）にありません。",
         "The header (line 2) has no column \"総点\"."},
        {",問題,,合計\n番号,問1,問2,\n1,1,0,1\n2,1,1,2\n", with("Total", "問1,問2"),
         "列「Total」が1-2行目（見出し）にありません。", "The header (lines 1-2) has no column \"Total\"."},
        {"title\n\nNo,Score\n1,5\n", with("9", std::nullopt, 3), "列番号 9 は3行目の列の数を超えています。",
         "Column number 9 is beyond the columns of line 3."},
        // A title holding a number is no title: nothing is skipped, and the
        // first line is the one that lacks the name, as before.
        {"2024,Exam\nName,Total\nAnn,50\n", with("Punkte"), "列「Punkte」が1行目（見出し）にありません。",
         "The header (line 1) has no column \"Punkte\"."},
    };
    for (const auto& c : cases) {
        const auto read = score(c.csv, c.choices);
        EXPECT_EQ(first_error(read, Lang::ja), c.ja);
        EXPECT_EQ(first_error(read, Lang::en), c.en);
    }
    // A pupil's mark further down is refused as before, not taken for a
    // header with the pupils above it skipped.
    EXPECT_EQ(first_error(score("1,山田,60\n2,佐藤,欠\n3,鈴木,70\n", {}), Lang::en),
              "line 2, column 3: \"欠\" is not a number.  For an absent examinee, leave the cell empty or "
              "give the mark with --absent.");
}

TEST(ScoringLayout, SummaryRowsLeftOut)
{
    const struct {
        const char* name;
        std::string csv;
        std::vector<double> ranks;  // mid-ranks by hand
        std::vector<LeftOutRow> left_out;
        std::string said;  // the line of what was read, in English
    } cases[] = {
        {"Japanese",
         "番号,氏名,得点\n1,山田,10\n2,佐藤,30\n3,鈴木,20\n4,高橋,20\n,平均,20\n, 最高点 "
         ",30\n,標準偏差,8.2\n",
         {1, 4, 2.5, 2.5},
         {{6, "平均", false}, {7, "最高点", false}, {8, "標準偏差", false}},
         "line 6 (平均), line 7 (最高点), line 8 (標準偏差) left out as summary rows"},
        // Either case, full-width letters; a pupil called Max has an id.
        {"English",
         "No,Name,Score\n1,Ann,10\n2,Bob,30\n3,Cy,20\n4,Di,20\n5,Max,40\n,Average,24\n,MAX,40\n,ｓｄ,11.4\n",
         {1, 4, 2.5, 2.5, 5},
         {{7, "Average", false}, {8, "MAX", false}, {9, "ｓｄ", false}},
         "line 7 (Average), line 8 (MAX), line 9 (ｓｄ) left out as summary rows"},
        {"German, the label in the id column",
         "Name;Punkte\nAnna;10\nBen;30\nCarl;20\nDora;20\nDurchschnitt;20\nHöchstwert;30\nAnzahl;4\n",
         {1, 4, 2.5, 2.5},
         {{6, "Durchschnitt", false}, {7, "Höchstwert", false}, {8, "Anzahl", false}},
         "line 6 (Durchschnitt), line 7 (Höchstwert), line 8 (Anzahl) left out as summary rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = score(c.csv, {});
        ASSERT_TRUE(std::holds_alternative<ScoredClass>(read)) << first_error(read, Lang::en);
        const ScoredClass& s = std::get<ScoredClass>(read);
        EXPECT_EQ(s.summary.examinees, c.ranks.size());
        EXPECT_EQ(ranks(s), c.ranks);
        EXPECT_EQ(s.layout.left_out, c.left_out);
        EXPECT_EQ(s.layout.left_out_count, c.left_out.size());
        EXPECT_NE(reading(s, Lang::en).find(c.said + "\n"), std::string::npos) << reading(s, Lang::en);
    }
    const auto japanese = std::get<ScoredClass>(score(cases[0].csv, {}));
    EXPECT_NE(reading(japanese, Lang::ja)
                  .find("6行目「平均」、7行目「最高点」、8行目「標準偏差」は集計行として除きました\n"),
              std::string::npos);

    // A class named by names alone: a label with a pupil under it is a
    // pupil's name; only the labels under the last pupil are summaries.
    const auto names = score("Name,Score\nAnna,10\nMax,40\nSum,30\nZoe,20\nMax,40\nMean,25\n", {});
    ASSERT_TRUE(std::holds_alternative<ScoredClass>(names));
    const ScoredClass& by_name = std::get<ScoredClass>(names);
    EXPECT_EQ(ranks(by_name), (std::vector<double>{1, 4, 3, 2}));
    EXPECT_EQ(by_name.ids[1], "Max");
    EXPECT_EQ(by_name.layout.left_out, (std::vector<LeftOutRow>{{6, "Max", false}, {7, "Mean", false}}));

    // --all-rows: every row an examinee, 10 30 20 20 20 30 8.2 ranked.
    Choices all;
    all.all_rows = true;
    const auto kept = score(cases[0].csv, all);
    ASSERT_TRUE(std::holds_alternative<ScoredClass>(kept));
    EXPECT_EQ(ranks(std::get<ScoredClass>(kept)), (std::vector<double>{2, 6.5, 4, 4, 4, 6.5, 1}));
    EXPECT_TRUE(std::get<ScoredClass>(kept).layout.left_out.empty());
}

TEST(ScoringLayout, PointsRowGivesTheMaxima)
{
    const Choices items = with("合計", "問1,問2");
    const struct {
        const char* name;
        std::string csv;
        Choices choices;
        std::vector<std::optional<double>> maxima;
        std::vector<LeftOutRow> left_out;
        std::size_t n;
    } cases[] = {
        {"labelled",
         "番号,氏名,問1,問2,合計\n,配点,5,5,10\n1,山田,5,4,9\n2,佐藤,4,4,8\n3,鈴木,2,1,3\n",
         items,
         {5, 5},
         {{2, "配点", true}},
         3},
        {"Max right under the header",
         "No,Name,Q1,Q2,Total\n,Max,5,5,10\n1,Ann,5,4,9\n2,Bob,4,4,8\n3,Cy,2,1,3\n",
         with("Total", "Q1,Q2"),
         {5, 5},
         {{2, "Max", true}},
         3},
        // No label, no id, every item at least every pupil's.
        {"by its values",
         "番号,問1,問2\n,5,5\n1,5,4\n2,4,4\n3,2,1\n",
         with(std::nullopt, "2-3"),
         {5, 5},
         {{2, "", true}},
         3},
        // A pupil with full marks has an id: a pupil.
        {"full marks with an id",
         "番号,問1,問2\n1,5,5\n2,5,4\n3,4,4\n4,2,1\n",
         with(std::nullopt, "2-3"),
         {},
         {},
         4},
        // Without an id column nothing tells full marks from the points.
        {"full marks without ids", "問1,問2\n5,5\n5,4\n4,4\n2,1\n", with(std::nullopt, "1-2"), {}, {}, 4},
        {"a pupil above the first row",
         "番号,問1,問2\n,4,5\n1,5,4\n2,4,4\n3,2,1\n",
         with(std::nullopt, "2-3"),
         {},
         {},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = score(c.csv, c.choices);
        ASSERT_TRUE(std::holds_alternative<ScoredClass>(read)) << first_error(read, Lang::en);
        const ScoredClass& s = std::get<ScoredClass>(read);
        EXPECT_EQ(s.layout.item_maxima, c.maxima);
        EXPECT_EQ(s.layout.left_out, c.left_out);
        EXPECT_EQ(s.summary.examinees, c.n);
        EXPECT_EQ(s.summary.alpha_examinees, c.n);
    }
    // Alpha over the pupils alone (numpy: items 5 4, 4 4, 2 1).
    const auto labelled = std::get<ScoredClass>(score(cases[0].csv, cases[0].choices));
    EXPECT_NEAR(*labelled.summary.alpha, 0.967741935483871, 1e-12);
    EXPECT_NE(reading(labelled, Lang::ja).find("2行目「配点」は配点の行として除き、各項目の満点としました\n"),
              std::string::npos);

    // An item above its points is refused at its cell.
    const auto above = score("番号,氏名,問1,問2,合計\n,配点,5,5,10\n1,山田,6,4,10\n2,佐藤,4,4,8\n", items);
    ASSERT_TRUE(std::holds_alternative<scoring::Errors>(above));
    const scoring::Error& e = std::get<scoring::Errors>(above).errors.front();
    EXPECT_EQ(e.problem, Problem::above_maximum);
    EXPECT_EQ(e.line, 3U);
    EXPECT_EQ(e.column, 3U);
    EXPECT_EQ(first_error(above, Lang::ja), "3行目3列目: 「6」は項目の配点（5）を超えています。");

    // --all-rows: the points row is a pupil, 10 of 10, and gives no maxima.
    Choices all = items;
    all.all_rows = true;
    const auto kept = std::get<ScoredClass>(score(cases[0].csv, all));
    EXPECT_EQ(kept.summary.examinees, 4U);
    EXPECT_TRUE(kept.layout.item_maxima.empty());
    EXPECT_NEAR(*kept.summary.alpha, 0.9655172413793103, 1e-12);  // numpy, with 5 5 first
}

// The page offers --all-rows as a field that is "yes" or not given.
TEST(ScoringLayout, AllRowsAsThePageGivesIt)
{
    scoring::ChoiceTexts texts;
    EXPECT_FALSE(std::get<Choices>(scoring::read_choices(texts, {})).all_rows);
    texts.all_rows = "yes";
    EXPECT_TRUE(std::get<Choices>(scoring::read_choices(texts, {})).all_rows);
}

std::string data(const std::string& name)
{
    std::ifstream in(std::string(TRUESCORE_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// layout.xlsx (make_workbooks.py): a title, a header over rows 2-3 with
// merged cells, the points on row 4, five pupils, an average and a highest
// score under them.
TEST(ScoringLayout, AWorkbookAsTeachersLayItOut)
{
    const auto read = score(data("layout.xlsx"), with("合計", "問1-問3"));
    ASSERT_TRUE(std::holds_alternative<ScoredClass>(read)) << first_error(read, Lang::en);
    const ScoredClass& s = std::get<ScoredClass>(read);
    EXPECT_EQ(s.layout.header_first, 2U);
    EXPECT_EQ(s.layout.header_last, 3U);
    EXPECT_EQ(s.layout.skipped_first, 1U);
    EXPECT_EQ(s.column_names, (std::vector<std::string>{"番号", "氏名", "問1", "問2", "問3", "合計"}));
    // Totals 12 13 6 15 6.
    EXPECT_EQ(ranks(s), (std::vector<double>{3, 4, 1.5, 5, 1.5}));
    EXPECT_EQ(s.layout.item_maxima, (std::vector<std::optional<double>>{5, 5, 5}));
    EXPECT_EQ(s.layout.left_out,
              (std::vector<LeftOutRow>{{4, "配点", true}, {10, "平均", false}, {11, "最高点", false}}));
    EXPECT_NEAR(*s.summary.alpha, 0.893063583815029, 1e-12);  // numpy
    // The item analysis takes the points row's maxima and the totals above.
    ASSERT_TRUE(s.summary.item_analysis.has_value());
    const estimate::ItemAnalysis& items = *s.summary.item_analysis;
    ASSERT_EQ(items.items.size(), 3U);
    EXPECT_EQ(items.items[0].maximum_source, estimate::MaximumSource::points_row);
    EXPECT_EQ(items.items[0].maximum, 5.0);
    EXPECT_EQ(items.test.examinees, 5U);
    EXPECT_NEAR(items.test.mean.value(), 10.4, 1e-12);
    EXPECT_EQ(items.test.lowest, 6.0);
    EXPECT_EQ(items.test.highest, 15.0);
}

}  // namespace

// Without --items, a row whose numbered item cells (Q1..Qn) are all blank is
// an absentee's even where a copied =SUM() left 0 in its total; a run of
// names that is not numbered from 1, or a total among the items, is no run.
TEST(ScoringLayout, BlankNumberedItemsMakeAnAbsentee)
{
    const std::string sheet =
        "Name,Q1,Q2,Q3,Total\n"
        "Ann,1,2,3,6\n"
        "Ben,,,,0\n"
        "Cid,0,0,0,0\n"
        "Dee,3,3,3,9\n";
    auto read = score(sheet, with("Total"));
    ASSERT_TRUE(std::holds_alternative<ScoredClass>(read));
    const ScoredClass& s = std::get<ScoredClass>(read);
    EXPECT_EQ(s.summary.examinees, 3U);
    // Scores 6, missing, 0, 9: mid-ranks 2, -, 1, 3.
    EXPECT_EQ(ranks(s), (std::vector<double>{2, 0, 1, 3}));
    EXPECT_NE(reading(s, Lang::en).find("1 with every one of 2 \"Q1\" to 4 \"Q3\" blank read as absent"),
              std::string::npos)
        << reading(s, Lang::en);

    const std::string not_numbered_from_one =
        "Name,Q2,Q3,Total\n"
        "Ann,2,3,5\n"
        "Ben,,,0\n";
    auto other = score(not_numbered_from_one, with("Total"));
    ASSERT_TRUE(std::holds_alternative<ScoredClass>(other));
    EXPECT_EQ(std::get<ScoredClass>(other).summary.examinees, 2U);
}

// The items' total is found among the pupils' rows: an average row under
// them, rounded, is no sum and does not hide the total's column.
TEST(ScoringLayout, TotalNamedBesideAnAverageRow)
{
    const std::string sheet =
        "Name,Q1,Q2,Total\n"
        "Ann,1,2,3\n"
        "Ben,2,2,4\n"
        "Cid,0,2,2\n"
        "Average,1.0,2.0,3.1\n";
    auto read = score(sheet, with(std::nullopt, "Q1-Q2"));
    ASSERT_TRUE(std::holds_alternative<ScoredClass>(read));
    const ScoredClass& s = std::get<ScoredClass>(read);
    EXPECT_EQ(s.summary.examinees, 3U);
    EXPECT_NE(reading(s, Lang::en).find("4 \"Total\""), std::string::npos) << reading(s, Lang::en);
}
