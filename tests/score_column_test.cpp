// The score column as teachers lay their sheets out: taken by its header's
// meaning, refused where the last column is a date, a remark or a grade;
// totals checked against their items; blank items on a scale without 0.
// truescore-class in process, the class on standard input.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "class/class_run.hpp"
#include "console/stream_console.hpp"
#include "scoring/examinees.hpp"

namespace {

using Args = std::vector<std::string>;
using words::Lang;

// What one run left behind, with the two streams kept apart: a case can then hold that a refused
// class wrote nothing to stdout while its reason went to stderr.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the class in process over string streams, and the messages accordingly call the input
// "(standard input)". Each call builds its own streams and console, so no case sees another's
// output. The default number format does not read 1,5 as a number; a sheet with decimal commas
// needs --decimal.
Outcome run(const std::string& input, const Args& args, Lang lang)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    console::StreamConsole con(in, out, err, numbers::NumberFormat{});
    const int status = truescore_class::run(con, args, lang);
    return {status, out.str(), err.str()};
}

// An English sheet of 20 pupils whose last column is the test's date.
std::string dated_class()
{
    std::string text = "Student,Q1,Q2,Test date\n";
    for (int i = 1; i <= 20; ++i) {
        // Q1 runs over 0 to 4 and Q2 over 0 to 2; S7, for instance, gets 2 and 1. Both columns
        // hold numbers, so the refusal offers them as columns that may hold the score. Student
        // holds text and is not offered.
        text += "S" + std::to_string(i) + "," + std::to_string(i % 5) + "," + std::to_string(i % 3) +
                ",10/14/2024\n";
    }
    return text;
}

// 21 pupils, all but the first with "x" where the score is.
std::string crossed_class()
{
    std::string text = "id,score\na,1\n";
    for (int i = 1; i <= 20; ++i) {
        text += "p" + std::to_string(i) + ",x\n";
    }
    return text;
}

// Each case's stderr: the whole of it where whole, else a part of it; and a
// part of stdout (the rows) where the class is scored.
struct Case {
    // Streamed after each check, because the cases share the same EXPECT lines and a failure would
    // not otherwise tell which sheet it came from.
    const char* name;
    std::string input;
    Args args;
    Lang lang;
    int status;
    std::string err;
    // Comparing the whole text also proves that no further line follows, which a search for a part
    // cannot show.
    bool whole = false;
    // An empty string is found at position 0 of any text, so a scored case that leaves this out
    // checks no row. A refused case does not use it: its stdout has to be empty.
    std::string out = {};
};

// The default goes to a column whose header names a total, the last one if there are several, and
// otherwise to the last column. That last column is refused if its header names a grade, if it
// holds dates or text, or if it holds whole numbers from 0 to 6 beside a column that looks like a
// total. An explicit --score settles the matter, as the remarks sheet shows when it is run both
// ways.
TEST(ScoreColumn, TakenByItsMeaningOrRefused)
{
    // Sheets scored from a single column are run with a stated reliability; the item sheets of the
    // next test do without it and have alpha worked out from their items.
    const Args r = {"--reliability", "0.9"};
    const std::string totals = "番号,問1,問2,問3,合計\n1,30,40,12,28\n2,10,10,8,28\n3,20,20,20,60\n";
    // Expected rows begin with examinee, score and a place counted up from the lowest: among 45,
    // 30 and 50, the 50 gets 3. In doubles 0.1 + 0.2 gives 0.30000000000000004, so a plain == with
    // the total 0.3 would refuse a sheet that is right on paper. A row with all its items blank is
    // an absentee even when its copied total is 0, and is left out of N = 3; examinee 4, with 0
    // and 1, keeps the score 1.
    const Case cases[] = {
        {"a German grade last, the points before it: the points, the best pupil ranked highest",
         "Name;Punkte;Note\nA;45;2\nB;30;3\nC;50;1\n", r, Lang::en, 0,
         "Score column: 2 \"Punkte\" (its header names a total); examinee column: 1 \"Name\"\n", false,
         "\nC,50,3,59.7,"},
        {"a German grade last and no total", "Name;Note\nA;2\nB;3\nC;1\n", r, Lang::en, 1,
         "(standard input): Which column holds the score is not clear: it would be column 2 (\"Note\"), but "
         "its header names a grade. Give the score column with --score.\n",
         true},
        {"grades under a header of no grade, a total named in another header",
         "Name,Total points,Result\nA,45,2\nB,30,3\nC,50,1\n", r, Lang::en, 1,
         "(standard input): Which column holds the score is not clear: it would be column 3 (\"Result\"), "
         "but its values are all whole numbers from 0 to 6, like grades, while another column looks like a "
         "total. Give the score column with --score (columns that may hold it: column 2 (\"Total "
         "points\")).\n",
         true},
        {"the test's date last: one line, not twenty", dated_class(), r, Lang::en, 1,
         "(standard input): Which column holds the score is not clear: it would be column 4 (\"Test "
         "date\"), but it holds dates. Give the score column with --score (columns that may hold it: column "
         "2 (\"Q1\"), column 3 (\"Q2\")).\n",
         true},
        {"a remarks column with one remark", "番号,氏名,国語,備考\n1,山田,70,\n2,田中,80,遅刻\n3,佐藤,65,\n",
         r, Lang::ja, 1,
         "（標準入力）: 得点の列を決められません。4列目（備考）を得点とするところですが、その列は数値でない"
         "文字です。得点の列を --score で指定してください（候補：1列目（番号）、3列目（国語））。\n",
         true},
        {"the same with the score column given",
         "番号,氏名,国語,備考\n1,山田,70,\n2,田中,80,遅刻\n3,佐藤,65,\n",
         {"--reliability", "0.9", "--score", "国語"},
         Lang::ja,
         0,
         "得点の列：3「国語」　受験者の列：1「番号」\n",
         false,
         "\n2,80,3,"},
        {"the total before a remarks column",
         "番号,氏名,問1,問2,合計,備考\n1,A,3,4,7,\n2,B,5,1,6,遅刻\n3,C,2,2,4,\n", r, Lang::ja, 0,
         "得点の列：5「合計」（見出しが合計を表す）　受験者の列：1「番号」\n", false, "\n1,7,3,"},
        {"two totals: the last", "氏名,得点,合計,備考\nA,1,7,\nB,2,6,late\nC,3,4,\n", r, Lang::en, 0,
         "Score column: 3 \"合計\" (its header names a total; so do 2 \"得点\": the last is taken); examinee "
         "column: 1 \"氏名\"\n",
         false, "\nA,7,3,"},
        {"a header named in full-width letters", "Name,ＳＣＯＲＥ,Remarks\nA,10,\nB,20,ok\n", r, Lang::en, 0,
         "Score column: 2 \"ＳＣＯＲＥ\" (its header names a total)", false, "\nB,20,2,"},
        {"a total that is not its items' sum",
         totals,
         {"--items", "2-4", "--score", "合計"},
         Lang::en,
         1,
         "(standard input): line 2, column 5: the total \"28\" is not the sum of its items (28 ≠ 82). "
         "Correct "
         "the totals, or leave out --score to score the items' sum.\n",
         true},
        {"the same in Japanese",
         totals,
         {"--items", "2-4", "--score", "合計"},
         Lang::ja,
         1,
         "（標準入力）: 2行目5列目: 合計「28」が項目得点の和と違います（28 ≠ 82）。合計を直すか、--score "
         "を外して項目得点の和を得点にしてください。\n",
         true},
        {"totals of decimals equal on paper",
         "id,q1,q2,total\na,0.1,0.2,0.3\nb,0.5,0.25,0.75\nc,1,1,2\n",
         {"--items", "2-3", "--score", "total", "--reliability", "0.9"},
         Lang::en,
         0,
         "Examinees N = 3\n",
         false,
         "\na,0.3,1,"},
        {"absentees whose copied total is 0",
         "番号,問1,問2,合計\n1,1,2,3\n2,,,0\n3,2,2,4\n4,0,1,1\n",
         {"--items", "2-3", "--score", "合計", "--reliability", "0.9"},
         Lang::ja,
         0,
         "受験者数N = 3（得点なし 1人）\n",
         false,
         "\n2,,,"},
        {"the items' sum named where a column holds it (or nothing)",
         totals.substr(0, totals.find('\n') + 1) + "1,30,40,12,82\n2,10,10,8,28\n3,20,20,20,60\n4,1,1,1,\n",
         {"--items", "2-4", "--reliability", "0.9"},
         Lang::en,
         0,
         "Score: the items' total (the total column: 5 \"合計\"); examinee column: 1 \"番号\"\n"},
        {"twenty cells of a column, one line", crossed_class(), r, Lang::en, 1,
         "(standard input): column 2 (\"score\"): 20 cells are not numbers (line 3 \"x\", line 4 \"x\", line "
         "5 "
         "\"x\", ...). For absent examinees, leave the cells empty or give the marks with --absent.\n",
         true},
        {"an item column refused whole",
         "id,q1,q2\na,1,x\nb,2,y\n",
         {"--items", "2-3"},
         Lang::en,
         1,
         "(standard input): column 3 (\"q2\"): all 2 cells are not numbers (line 2 \"x\", line 3 \"y\"). If "
         "it is not an item column, leave it out of --items.\n",
         true},
        {"decimal commas in a column, one line", "id;score\na;1,5\nb;2,5\nc;3\n", r, Lang::en, 1,
         "(standard input): column 2 (\"score\"): 2 cells are not numbers (line 2 \"1,5\", line 3 \"2,5\"). "
         "If "
         "the file's decimal separator is \",\", give --decimal ,.\n",
         true},
    };
    for (const Case& c : cases) {
        // One run supplies the status and both streams. The checks are EXPECTs, so a failing sheet
        // does not keep the later ones from running.
        const Outcome o = run(c.input, c.args, c.lang);
        EXPECT_EQ(o.status, c.status) << c.name << "\n" << o.err;
        if (c.whole) {
            EXPECT_EQ(o.err, c.err) << c.name;
        } else {
            EXPECT_NE(o.err.find(c.err), std::string::npos) << c.name << "\n" << o.err;
        }
        // A refused class prints no rows, not even for examinees read before the bad cell: in the
        // crossed class, a with its score of 1 stands above the first x.
        if (c.status != 0) {
            EXPECT_EQ(o.out, "") << c.name;
        } else {
            EXPECT_NE(o.out.find(c.out), std::string::npos) << c.name << "\n" << o.out;
        }
    }
}

// Items on a scale of 1 to 5: a blank cell scored 0 would lie below the
// scale, so blanks are refused until --blank-items says what they are.
// Alpha over the six complete rows, and over all eight with the blanks 0,
// from R (psych::alpha: 0.9397163; the same formula by hand: 0.8450847).
TEST(ScoreColumn, BlankItemsOnAScaleWithoutZero)
{
    // Eight rows, of which f lacks q2 and g lacks q3: two blank cells in two rows, six rows
    // complete. The lowest score is 1 and the highest 5, the range the refusal quotes.
    const std::string scale =
        "id,q1,q2,q3,q4\n"
        "a,1,2,1,2\nb,2,2,3,2\nc,3,4,3,3\nd,4,4,5,4\ne,5,5,4,5\n"
        "f,3,,4,3\ng,2,3,,2\nh,4,3,4,5\n";
    // Without --score the score is the sum of columns 2 to 5, so a blank item bears on the score
    // itself as well as on alpha.
    const Args items = {"--items", "2-5"};
    Outcome o = run(scale, items, Lang::en);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(
        o.err,
        "(standard input): The item scores run from 1 to 5, with no 0, yet 2 item cells are blank (in 2 "
        "rows): scored 0 they would fall below the scale. Give --blank-items missing to leave those rows "
        "unscored, or --blank-items zero to score the blanks 0.\n");
    o = run(scale, items, Lang::ja);
    EXPECT_EQ(
        o.err,
        "（標準入力）: 項目得点は1から5までで0点がありませんが、空欄の項目が2個（2人）あります。0点とすると"
        "尺度の外になります。空欄のある行を採点しないなら --blank-items missing、空欄を0点とするなら "
        "--blank-items zero を指定してください。\n");

    // Copied from items, so that the option added here does not reach the later runs, which need
    // the bare choice again.
    Args missing = items;
    missing.insert(missing.end(), {"--blank-items", "missing"});
    o = run(scale, missing, Lang::en);
    EXPECT_EQ(o.status, 0) << o.err;
    // f and g drop out of N but are still reported as examinees without a score.
    EXPECT_NE(o.err.find("Examinees N = 6 (2 without a score)\n"), std::string::npos) << o.err;
    // 0.9397163 rounded to three places; the count of 6 shows that alpha leaves out the same rows
    // as N does.
    EXPECT_NE(o.err.find("alpha (4 items, 6 examinees) = 0.940"), std::string::npos) << o.err;
    // An unscored row keeps its line in the output with its fields empty, so the rows still match
    // the sheet.
    EXPECT_NE(o.out.find("\nf,,,"), std::string::npos) << o.out;

    Args zero = items;
    zero.insert(zero.end(), {"--blank-items", "zero"});
    o = run(scale, zero, Lang::en);
    EXPECT_EQ(o.status, 0) << o.err;
    // 0.8450847 rounded, now over all 8 rows: the blanks of f and g enter the formula as real
    // zeros, which pulls alpha down from 0.940.
    EXPECT_NE(o.err.find("alpha (4 items, 8 examinees) = 0.845"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Blank item cells scored 0: 2 (rows holding them: 2)\n"), std::string::npos)
        << o.err;

    // A 0 somewhere on the sheet: the scale has one, a blank is 0 as before.
    std::string with_zero = scale;
    // Both strings are 9 characters long, so only q1 of row a changes, from 1 to 0. The range is
    // then 0 to 5 and the blanks need no option; the notice is the same as under --blank-items
    // zero.
    with_zero.replace(with_zero.find("a,1,2,1,2"), 9, "a,0,2,1,2");
    o = run(with_zero, items, Lang::en);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("Blank item cells scored 0: 2 (rows holding them: 2)\n"), std::string::npos)
        << o.err;
}

// The last column's cells decide whether it is taken: dates as sheets
// write them, text, or a number with a slip among numbers (taken, the slip
// refused as a cell).
TEST(ScoreColumn, WhatTheLastColumnHolds)
{
    // Works on read_examinees directly, so that the kind of doubt is checked apart from the
    // wording of any message.
    struct Reading {
        const char* name;
        std::string text;
        std::optional<scoring::ScoreDoubt> doubt;  // nothing: taken, column 3
    };
    // A blank does not change what a column holds: the dates with a time and the words each have
    // an empty last cell. In "1O" the second character is a letter, one slip among numbers, so the
    // column is taken. The values 3 and 5 look like grades, but q with 1 and 2 does not look like
    // a total beside them, so they are taken too.
    const Reading cases[] = {
        {"ISO dates", "id,q,when\na,1,2024-10-14\nb,2,2024-10-15\n", scoring::ScoreDoubt::dates},
        {"German dates", "id;q;Datum\na;1;14.10.2024\nb;2;15.10.2024\n", scoring::ScoreDoubt::dates},
        {"days and months", "id,q,day\na,1,10/14\nb,2,10/15\n", scoring::ScoreDoubt::dates},
        {"dates with a time", "id,q,at\na,1,10/14/2024 9:30\nb,2,\n", scoring::ScoreDoubt::dates},
        {"words", "id,q,remark\na,1,ok\nb,2,late\nc,3,\n", scoring::ScoreDoubt::text},
        {"a grade by its header", "id,q,Grade\na,10,1\nb,20,2\n", scoring::ScoreDoubt::grade_name},
        {"a slip among numbers", "id,q,result\na,1,10\nb,2,1O\nc,3,30\n", std::nullopt},
        {"numbers with a range", "id,q,result\na,1,10\nb,2,20\n", std::nullopt},
        {"small numbers, no total named", "id,q,result\na,1,3\nb,2,5\n", std::nullopt},
    };
    scoring::Choices choices;
    choices.reliability = 0.9;
    for (const Reading& c : cases) {
        const auto read = scoring::read_examinees(c.text, choices, numbers::NumberFormat{});
        if (c.doubt) {
            // ASSERT, because std::get on the other alternative would throw and end the test
            // without naming the case.
            ASSERT_TRUE(std::holds_alternative<scoring::Errors>(read)) << c.name;
            const scoring::Error& e = std::get<scoring::Errors>(read).errors.at(0);
            EXPECT_EQ(e.problem, scoring::Problem::unsure_score_column) << c.name;
            EXPECT_EQ(e.doubt, *c.doubt) << c.name;
            // Columns in an error count from 1, so the last of three is 3; the same column is 2 in
            // Columns below, which counts from 0.
            EXPECT_EQ(e.column, 3U) << c.name;
            EXPECT_EQ(e.columns, (std::vector<std::size_t>{2})) << c.name;  // q holds numbers; id text
        } else if (const auto* errors = std::get_if<scoring::Errors>(&read)) {
            ASSERT_EQ(errors->errors.size(), 1U) << c.name;
            EXPECT_EQ(errors->errors[0].problem, scoring::Problem::not_a_number) << c.name;
            EXPECT_EQ(errors->errors[0].line, 3U) << c.name;
            EXPECT_EQ(errors->errors[0].column, 3U) << c.name;
        } else {
            EXPECT_EQ(std::get<scoring::Examinees>(read).columns.score, 2U) << c.name;
        }
    }
}

}  // namespace
