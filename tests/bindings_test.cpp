// What the web page asks of the C++ underneath, natively: the dialogue's
// lines and refusals in either language, a class scored with the CSV that
// truescore-class writes, its errors, and the page's own texts as the build
// writes them into the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "web/bindings.hpp"
#include "class/options.hpp"
#include "report/csv_writer.hpp"
#include "web/page_texts.hpp"
#include "words/page_words.hpp"
#include "scoring/scoring.hpp"

namespace {

using words::Lang;

const numbers::NumberFormat dot{".", "", ""};
const numbers::NumberFormat german{",", ".", "\3"};

// r = 0.9, N = 100, k = 50: p = 0.495, z = -0.0125335 (a table of the
// normal quantile), T = 49.875, SE = sqrt(10), M = (100 T + 10 * 50) / 110
// = 49.886 and S = sqrt(1000 / 110) = 3.015.
TEST(Bindings, DialogueLinesInBothLanguages)
{
    struct Case {
        Lang lang;
        numbers::NumberFormat fmt;
        std::vector<std::string> answers;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // The dialogue's own bytes.
        {Lang::ja,
         dot,
         {"0.9", "100", "50"},
         {"", "", "", "一様分布：　Mean = 49.9    95%Invl = [43.7, 56.1]",
          "正規分布：　Mean = 49.9    95%Invl = [44.0, 55.8]"}},
        // The same figures and layout in English, numbers in German.
        {Lang::en,
         german,
         {"0,9", "100", "50"},
         {"", "", "", "Uniform:   Mean = 49,9    95%Invl = [43,7, 56,1]",
          "Normal:    Mean = 49,9    95%Invl = [44,0, 55,8]"}},
        // Refusals beside their fields; no k refusal while N is refused.
        {Lang::en,
         dot,
         {"1.5", "0", "7"},
         {"Enter the reliability coefficient as a number from 0 to 1 (e.g. 0.9).",
          "Enter the number of examinees N as a whole number from 1 to 2147483647.", "", "", ""}},
        {Lang::ja,
         german,
         {"0,9", "40", "41"},
         {"", "", "順位kは0,5より大きく40,5より小さい数値で入力してください。", "", ""}},
        {Lang::en,
         dot,
         {"0.9", "40", "0.50000000001"},
         {"", "", "The rank k is too close to 0.5 or 40.5 to be computed.", "", ""}},
        // Nothing typed yet: nothing said.
        {Lang::en, dot, {"", " ", ""}, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(web::dialogue(c.answers[0], c.answers[1], c.answers[2], c.fmt, c.lang), c.expected)
            << c.answers[0] << " " << c.answers[1] << " " << c.answers[2];
    }
}

// Three examinees with a score (two tied) and one without, no header.
constexpr std::string_view small_class = "A,12\nB,15\nC,15\nD,\n";

TEST(Bindings, ClassTableAndCsvInEitherLanguage)
{
    struct Case {
        Lang lang;
        numbers::NumberFormat fmt;
        std::string reliability;
        std::vector<std::string> headers;
        std::string_view csv_start;
        std::string_view summary_start;
    };
    const std::vector<Case> cases = {
        {Lang::ja,
         dot,
         "0.9",
         {"受験者", "得点", "順位k（1＝最下位）", "一様分布 Mean", "一様分布 95%下限", "一様分布 95%上限",
          "正規分布 Mean", "正規分布 95%下限", "正規分布 95%上限", "席次（1＝最高点）"},
         "\xEF\xBB\xBF受験者,得点,順位k（1＝最下位）,",
         "受験者数N = 3"},
        // The reliability as a script writes it, in a German page.
        {Lang::en,
         german,
         "0.9",
         {"Examinee", "Score", "rank k (1 = lowest)", "Uniform Mean", "Uniform 95% lower",
          "Uniform 95% upper", "Normal Mean", "Normal 95% lower", "Normal 95% upper", "place (1 = highest)"},
         "\xEF\xBB\xBF"
         "Examinee;Score;rank k (1 = lowest);",
         "Examinees N = 3"},
        {Lang::en,
         german,
         "0,9",
         {},
         "\xEF\xBB\xBF"
         "Examinee;",
         "Examinees N = 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reliability);
        const std::vector<std::string> out =
            web::score_class(small_class, "", "", "", c.reliability, c.fmt, c.lang);
        ASSERT_GE(out.size(), 6U + 10 + 3 * 4);
        EXPECT_EQ(out[0], "ok");
        EXPECT_EQ(out[4], "10");
        EXPECT_EQ(out[5], "0");  // no column kept
        if (!c.headers.empty()) {
            EXPECT_EQ(std::vector<std::string>(out.begin() + 6, out.begin() + 16), c.headers);
        }
        EXPECT_TRUE(out[1].starts_with(c.csv_start)) << out[1];
        // What was read, then the figures' summary.
        EXPECT_TRUE(out[3].starts_with(c.lang == Lang::ja ? "読み込み：" : "Read: ")) << out[3];
        EXPECT_NE(out[3].find("\n" + std::string(c.summary_start)), std::string::npos) << out[3];

        // The CSV is the one truescore-class --output writes for the class.
        scoring::Choices choices;
        choices.reliability = 0.9;
        const auto scored = scoring::score_class(small_class, choices, c.fmt);
        ASSERT_TRUE(std::holds_alternative<scoring::ScoredClass>(scored));
        EXPECT_EQ(out[1],
                  report::write_csv(report::class_report(std::get<scoring::ScoredClass>(scored), c.lang),
                                    c.fmt, report::csv_file_style(c.fmt)));

        // Rows: A ranks 1, B and C share 2.5, D has no figures; A's figures
        // are the dialogue's for r = 0.9, N = 3, k = 1.  Each row comes as
        // its id, its score and its numbers, which row_cells turns into
        // the table's texts.
        ASSERT_EQ(out.size(), 16U + 3 * 4 + 2);  // and the frequency table's texts, the summary's JSON
        const auto row = [&](std::size_t i) {
            const auto at = out.begin() + 16 + 3 * static_cast<std::ptrdiff_t>(i);
            std::vector<std::string> cells(at, at + 2);
            const std::vector<std::string> figures = web::row_cells(*(at + 2), c.fmt);
            cells.insert(cells.end(), figures.begin(), figures.end());
            return cells;
        };
        const std::string half = c.fmt.decimal == "," ? "2,5" : "2.5";
        EXPECT_EQ(row(0)[2], "1");
        EXPECT_EQ(row(1)[2], half);
        EXPECT_EQ(row(2)[2], half);
        EXPECT_EQ(row(3), (std::vector<std::string>{"D", "", "", "", "", "", "", "", "", ""}));
        // The places: B and C share the best, A is third.
        EXPECT_EQ(row(0)[9], "3");
        EXPECT_EQ(row(1)[9], "1");
        EXPECT_EQ(row(2)[9], "1");
        const std::vector<std::string> lines =
            web::dialogue("0" + c.fmt.decimal + "9", "3", "1", c.fmt, c.lang);
        EXPECT_EQ(lines[3].substr(lines[3].find("Mean = ")),
                  "Mean = " + row(0)[3] + "    95%Invl = [" + row(0)[4] + ", " + row(0)[5] + "]");
        EXPECT_EQ(lines[4].substr(lines[4].find("Mean = ")),
                  "Mean = " + row(0)[6] + "    95%Invl = [" + row(0)[7] + ", " + row(0)[8] + "]");
    }
}

// The file's layout as truescore-class's --header, --no-header, --decimal
// and --absent give it; what truescore-class refuses of them is refused,
// naming what the choice is rather than an option.
TEST(Bindings, ClassFileLayout)
{
    const auto scores = [](const std::vector<std::string>& out) {
        std::vector<std::string> s;
        const std::size_t columns = std::stoul(out.at(4));
        // After the headers, each row: the id, the score, then its numbers.
        for (std::size_t i = 6 + columns + 1; i + 2 < out.size(); i += 3) {
            s.push_back(out[i]);
        }
        return s;
    };
    const std::string_view file = "x;12,5\ny;欠\nz;7\n";
    const auto guessed = web::score_class(file, "", "", "", "0.9", dot, Lang::en);
    EXPECT_EQ(guessed.at(0), "error");
    const auto laid_out =
        web::score_class(file, "", "", "", "0.9", dot, Lang::en, "",
                         web::FileLayout{.header = "no", .decimal = ",", .absent = "欠, -"});
    ASSERT_EQ(laid_out.at(0), "ok") << laid_out.at(1);
    EXPECT_EQ(scores(laid_out), (std::vector<std::string>{"12,5", "", "7"}));
    struct Refused {
        web::FileLayout layout;
        std::string_view score;
        std::vector<std::string> ja, en;
    };
    const Refused refused[] = {
        // An empty mark between the commas, once skipped on the page alone.
        {{.header = "no", .decimal = ",", .absent = "欠,,-"},
         "",
         {"error", "欠席の印は「,」で区切って、空の印なしに指定してください：欠,,-"},
         {"error", "The marks of an absent examinee are separated by commas, none of them empty: 欠,,-"}},
        {{.absent = "欠,"},
         "",
         {"error", "欠席の印は「,」で区切って、空の印なしに指定してください：欠,"},
         {"error", "The marks of an absent examinee are separated by commas, none of them empty: 欠,"}},
        {{.decimal = ";"},
         "",
         {"error", "ファイルの小数点には . か , を指定してください：;"},
         {"error", "The file's decimal separator is . or ,: ;"}},
        {{},
         "0",
         {"error", "「得点の列」は見出しの名前か、1から数えた番号で指定してください：0"},
         {"error", "The score column is a header name or a number counted from 1: 0"}},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(web::score_class(file, r.score, "", "", "0.9", dot, Lang::ja, "", r.layout), r.ja);
        EXPECT_EQ(web::score_class(file, r.score, "", "", "0.9", dot, Lang::en, "", r.layout), r.en);
    }

    // Several ids before the score and the columns kept after the packed
    // numbers, as the page's table reads each row; a kept id refused.
    {
        const std::string_view school = "番号,氏名,組,得点\n1,山田,A,10\n2,田中,B,\n";
        web::FileLayout layout;
        layout.keep = "all";
        const auto out = web::score_class(school, "", "1,2", "", "0.9", dot, Lang::en, "", layout);
        ASSERT_EQ(out.at(0), "ok");
        EXPECT_EQ(out.at(4), "12");
        EXPECT_EQ(out.at(5), "1");
        EXPECT_EQ(std::vector<std::string>(out.begin() + 6, out.begin() + 9),
                  (std::vector<std::string>{"番号", "氏名", "Score"}));
        EXPECT_EQ(out.at(6 + 10), "place (1 = highest)");
        EXPECT_EQ(out.at(6 + 11), "組");
        // Each row: two ids, the score, the numbers, the kept text.
        ASSERT_EQ(out.size(), 6U + 12 + 2 * 5 + 2);
        const auto row = out.begin() + 18;
        EXPECT_EQ(std::vector<std::string>(row, row + 3), (std::vector<std::string>{"1", "山田", "10"}));
        const std::vector<std::string> numbers = web::row_cells(*(row + 3), dot);
        EXPECT_EQ(numbers.front(), "1");
        EXPECT_EQ(numbers.back(), "1");  // the place
        EXPECT_EQ(*(row + 4), "A");
        EXPECT_EQ(std::vector<std::string>(row + 5, row + 10),
                  (std::vector<std::string>{"2", "田中", "", "", "B"}));
        layout.keep = "氏名";
        EXPECT_EQ(web::score_class(school, "", "1,2", "", "0.9", dot, Lang::en, "", layout),
                  (std::vector<std::string>{"error",
                                            "The columns to keep take in column 2 (\"氏名\"), which is "
                                            "already read as the score, an item or an id."}));
    }

    // A workbook's second sheet, by its name or its number.
    std::ifstream in(std::string(TRUESCORE_TEST_DATA) + "/class.xlsx", std::ios::binary);
    const std::string book{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::string_view sheet : {"予備", "2"}) {
        web::FileLayout layout;
        layout.sheet = sheet;
        const auto out = web::score_class(book, "", "", "", "0.9", dot, Lang::en, "", layout);
        ASSERT_EQ(out.at(0), "ok") << sheet;
        EXPECT_EQ(scores(out), (std::vector<std::string>{"40", "55", "55", "90"})) << sheet;
    }
}

TEST(Bindings, ClassErrorsInEitherLanguage)
{
    const std::string_view bad = "氏名,得点\r\nA,12\r\nB,1a\r\n";
    EXPECT_EQ(web::score_class(bad, "", "", "", "0.9", dot, Lang::ja),
              (std::vector<std::string>{"error", "3行目2列目: 「1a」は数値ではありません。"}));
    EXPECT_EQ(web::score_class(bad, "", "", "", "0.9", dot, Lang::en),
              (std::vector<std::string>{"error", "line 3, column 2: \"1a\" is not a number."}));

    // The cells of one column refused for one reason, told once; a column
    // refused whole is perhaps not the score's, and the page names its field.
    std::string many = "氏名,得点\n";
    for (std::size_t i = 0; i < scoring::max_cell_errors + 2; ++i) {
        many += "S,x\n";
    }
    EXPECT_EQ(web::score_class(many, "", "", "", "0.9", dot, Lang::en),
              (std::vector<std::string>{"error",
                                        "column 2 (\"得点\"): all 22 cells are not numbers (line 2 \"x\", "
                                        "line 3 \"x\", line 4 \"x\", ...). If it is not the score column, "
                                        "give the score column."}));
    // Past the columns described, a count of the rest of their cells.
    std::string wide = "id";
    std::string row = "S";
    for (std::size_t i = 0; i < scoring::max_cell_errors + 2; ++i) {
        wide += ",q" + std::to_string(i + 1);
        row += ",x";
    }
    wide += "\n" + row + "\n" + row + "\n";
    const std::string items = "2-" + std::to_string(scoring::max_cell_errors + 3);
    const std::vector<std::string> ja = web::score_class(wide, "", "", items, "0.9", dot, Lang::ja);
    ASSERT_EQ(ja.size(), 1 + scoring::max_cell_errors + 1);
    EXPECT_EQ(ja.back(), "ほかに4個のセルが数値ではありません。");
    EXPECT_EQ(web::score_class(wide, "", "", items, "0.9", dot, Lang::en).back(),
              "4 more cells are not numbers.");

    // A reliability that neither '.' nor the user's format reads is refused
    // as the dialogue refuses r.
    EXPECT_EQ(web::score_class(small_class, "", "", "", "1,5", german, Lang::en),
              (std::vector<std::string>{
                  "error", "Enter the reliability coefficient as a number from 0 to 1 (e.g. 0,9)."}));
    EXPECT_EQ(
        web::score_class(small_class, "", "", "", "0.9.", dot, Lang::ja),
        (std::vector<std::string>{"error", "信頼性係数は0から1までの数値で入力してください（例：0.9）。"}));

    // The page's own fields named, never the program's options.
    EXPECT_EQ(web::score_class(small_class, "", "", "", "", dot, Lang::en),
              (std::vector<std::string>{"error",
                                        "No reliability coefficient: enter the test's reliability "
                                        "coefficient, or give the item score columns."}));
}

// The class's summary and item analysis as --summary writes it, last in
// the list: four examinees on three 0/1 items (totals 3, 2, 1, 0) have
// KR-20 = 3/2 (1 - (1/4 + 1/3 + 1/4) / (5/3)) = 0.75 by hand; items without
// a header are named in the page's language.
TEST(Bindings, ClassSummaryJsonLast)
{
    const std::string_view named = "氏名,問1,問2,問3\nA,1,1,1\nB,1,1,0\nC,1,0,0\nD,0,0,0\n";
    const std::vector<std::string> out = web::score_class(named, "", "", "2-4", "", dot, Lang::ja);
    ASSERT_EQ(out.at(0), "ok");
    const std::string& json = out.back();
    EXPECT_TRUE(json.starts_with("{\n  \"examinees\": 4,\n  \"reliability\": 0.75,\n  \"alpha\": 0.75,"))
        << json;
    EXPECT_NE(json.find("{\"column\": \"問1\", \"answered\": 4,"), std::string::npos) << json;
    EXPECT_NE(json.find("\n  ],\n  \"distribution\": {"), std::string::npos) << json;

    const std::string_view unnamed = "A,1,1,1\nB,1,1,0\nC,1,0,0\nD,0,0,0\n";
    const web::FileLayout no_header{.header = "no"};
    for (const auto& [lang, name] : {std::pair(Lang::ja, "2列目"), std::pair(Lang::en, "Column 2")}) {
        const std::string last =
            web::score_class(unnamed, "", "", "2-4", "", dot, lang, "", no_header).back();
        EXPECT_NE(last.find("{\"column\": \"" + std::string(name) + "\","), std::string::npos) << last;
    }
    // Without items: no test, no items.
    EXPECT_NE(web::score_class("x,1\ny,2\n", "", "", "", "0.8", dot, Lang::en)
                  .back()
                  .find("\"test\": null,\n  \"items\": [],\n  \"distribution\": {"),
              std::string::npos);
}

// The frequency table's texts before the JSON: the note, then each class's
// label, in the reader's format; a width with more than 1000 classes
// refused as --bins is.  Scores 1.5, 2, 2.5, 3 in classes of 0.5: [1.5, 2),
// [2, 2.5), [2.5, 3], the top class closed at 3.
TEST(Bindings, ClassDistributionTexts)
{
    const std::string_view file = "氏名;得点\na;1,5\nb;2\nc;2,5\nd;3\n";
    web::FileLayout layout{.decimal = ","};
    layout.bins = "0,5";
    const std::vector<std::string> en =
        web::score_class(file, "", "", "", "0,8", german, Lang::en, "", layout);
    ASSERT_EQ(en.at(0), "ok");
    EXPECT_EQ(
        en.at(en.size() - 2),
        "Class width in points: 0,5. Each class runs from its lower bound up to, not including, its upper "
        "bound. The last class includes its upper bound (3 points).\n1,5-2\n2-2,5\n2,5-3");
    EXPECT_NE(en.back().find("\"count\": 2, \"share\": 0.5, \"cumulative\": 4,"), std::string::npos)
        << en.back();
    const std::vector<std::string> ja =
        web::score_class(file, "", "", "", "0,8", german, Lang::ja, "", layout);
    EXPECT_TRUE(
        ja.at(ja.size() - 2)
            .starts_with(
                "階級の幅：0,5点。各階級は下限以上、上限未満です。最後の階級は上限（3点）を含みます。\n"))
        << ja.at(ja.size() - 2);

    layout.bins = "0,001";
    EXPECT_EQ(web::score_class(file, "", "", "", "0,8", german, Lang::ja, "", layout),
              (std::vector<std::string>{
                  "error", "階級の幅 0,001 では階級が1000を超えます。より広い幅を指定してください。"}));
    EXPECT_EQ(web::score_class(file, "", "", "", "0,8", german, Lang::en, "", layout),
              (std::vector<std::string>{
                  "error", "A class width of 0,001 makes more than 1000 classes: give a wider width."}));
}

// Several subjects as truescore-class reads --score, --reliability and
// --items: each subject's answer after the combined CSV and the names; the
// fields refused in the page's words.
TEST(Bindings, ClassSubjects)
{
    const std::string_view file = "氏名,国語,数学\nA,1,2\nB,2,3\nC,3,1\n";
    const std::vector<std::string> out =
        web::score_class(file, "国語,数学", "", "", "国語=0.8;数学=0.9", dot, Lang::ja);
    ASSERT_GE(out.size(), 6U);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 1), std::vector<std::string>{"subjects"});
    EXPECT_EQ(std::vector<std::string>(out.begin() + 2, out.begin() + 5),
              (std::vector<std::string>{"2", "国語", "数学"}));
    EXPECT_NE(out[1].find("国語 "), std::string::npos) << out[1];
    // Each subject's texts: the one-subject answer, its CSV left empty, its
    // JSON last with the subject's reliability.
    std::size_t at = 5;
    for (const std::string_view r : {"0.8", "0.9"}) {
        const std::size_t n = std::stoul(out.at(at));
        ASSERT_LE(at + n, out.size() - 1);
        EXPECT_EQ(out[at + 1], "ok");
        EXPECT_EQ(out[at + 2], "");
        EXPECT_NE(out[at + n].find("\"reliability\": " + std::string(r) + ","), std::string::npos)
            << out[at + n];
        at += n + 1;
    }
    EXPECT_EQ(at, out.size());

    // A subject's bad cell, after the subject's name.
    const std::vector<std::string> bad =
        web::score_class("氏名,国語,数学\nA,1,2\nB,2,abc\n", "国語,数学", "", "", "0.8", dot, Lang::en);
    ASSERT_GE(bad.size(), 2U);
    EXPECT_EQ(bad[0], "error");
    EXPECT_TRUE(bad[1].starts_with("subject 数学: line 3, column 3: \"abc\" is not a number.")) << bad[1];

    struct Refused {
        std::string_view score, items, reliability, ja, en;
    };
    for (const Refused& r : std::vector<Refused>{
             {"国語,数学", "", "国語=0.8",
              "科目「数学」の信頼性係数がありません：信頼性係数に 数学=0.85 "
              "のように指定するか、項目得点の列に 数学=3-12 "
              "のように項目を指定してください。",
              "The subject 数学 has no reliability: give it in the reliability (as 数学=0.85) or its items "
              "in the item "
              "score columns (as 数学=3-12)."},
             {"国語,数学", "", "英語=0.8", "信頼性係数の「英語」は得点の列の科目（国語,数学）にありません。",
              "The reliability: 英語 is not one of the score columns (国語,数学)."},
             {"国語,数学", "", "国語=2;数学=0.9",
              "信頼性係数の科目「国語」の値「2」は0から1までの数値ではありません。",
              "The reliability: the value 2 of the subject 国語 is not a number from 0 to 1."},
             {"国語,数学", "国語=2;国語=3", "0.8", "項目得点の列に科目「国語」が2回あります。",
              "The item score columns: the subject 国語 is named twice."},
             {"国語,2", "", "0.8", "得点の列に科目「国語」が2回あります。",
              "The score columns name the subject 国語 twice."},
         }) {
        EXPECT_EQ(web::score_class(file, r.score, "", r.items, r.reliability, dot, Lang::ja),
                  (std::vector<std::string>{"error", std::string(r.ja)}));
        EXPECT_EQ(web::score_class(file, r.score, "", r.items, r.reliability, dot, Lang::en),
                  (std::vector<std::string>{"error", std::string(r.en)}));
    }
}

// The figures the page shows: fixed decimals or the shortest form, in the
// reader's format; the T scale's SEM is 10 sqrt(1 - r).
TEST(Bindings, FigureTextsAndTheTScalesSem)
{
    EXPECT_EQ(web::figure_text(0.4026315789473684, 3, german), "0,403");
    EXPECT_EQ(web::figure_text(-0.17407765595569785, 2, dot), "-0.17");
    EXPECT_EQ(web::figure_text(19.5, -1, german), "19,5");
    EXPECT_EQ(web::figure_text(2, -1, dot), "2");
    EXPECT_DOUBLE_EQ(web::t_scale_sem(0.9), 3.1622776601683795);  // sqrt(10)
    EXPECT_EQ(web::t_scale_sem(0.75), 5);
    EXPECT_EQ(web::t_scale_sem(1), 0);
}

// The page reads a file that is not Unicode as the class program does: in
// the code page its content says whatever the browser's language, the
// browser's language's code page only where the content says little, and
// a file whose little leans the other way refused, naming the page's field.
TEST(Bindings, ClassFileInTheBrowsersCodePage)
{
    const std::string_view klasse =
        "Name;Punkte\r\nSch\xE4"
        "fer;17\r\nWei\xDF;12\r\n";
    const auto first_id = [&](std::string_view locale) {
        const std::vector<std::string> out =
            web::score_class(klasse, "", "", "", "0.9", dot, Lang::en, locale);
        return out.size() > 6 && out[0] == "ok" ? out[6 + std::stoul(out[4])] : out.back();
    };
    EXPECT_EQ(first_id("de-DE"), "Schäfer");
    EXPECT_EQ(first_id("ja"), "Schäfer");
    EXPECT_EQ(first_id(""), "Schäfer");

    // サトウ and スズキ in CP932 (Python's codecs), in an English browser.
    const std::string_view names =
        "ID,Score\r\n\x83T\x83g\x83"
        "E,17\r\n\x83X\x83Y\x83L,12\r\n";
    const std::vector<std::string> katakana =
        web::score_class(names, "", "", "", "0.9", dot, Lang::en, "en-US");
    ASSERT_EQ(katakana.at(0), "ok");
    EXPECT_EQ(katakana.at(6 + std::stoul(katakana.at(4))), "サトウ");

    // 山田 alone: level 1 kanji in CP932, a letter and a quote inside a word in
    // Windows-1252; too little to override either language's code page.
    const std::string_view yamada = "ID,Score\r\n\x8E\x52\x93\x63,17\r\nB,12\r\n";
    EXPECT_EQ(web::score_class(yamada, "", "", "", "0.9", dot, Lang::ja, "ja").at(0), "ok");
    EXPECT_EQ(web::score_class(yamada, "", "", "", "0.9", dot, Lang::en, "en-US"),
              (std::vector<std::string>{
                  "error",
                  "The file's encoding cannot be told from its content: it is not Unicode, and its few "
                  "characters beyond ASCII read both as Windows-1252 (your language's code page) and as "
                  "Shift_JIS (CP932), which they look more like. Choose Shift_JIS or Windows-1252 in the "
                  "encoding field."}));
}

// The help's text with its lines joined: each line break and the indent
// after it as join (a space in English, nothing in Japanese).
std::string joined(std::string_view text, std::string_view join)
{
    std::string s;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n') {
            s += text[at];
            continue;
        }
        while (at + 1 < text.size() && text[at + 1] == ' ') {
            ++at;
        }
        s += join;
    }
    return s;
}

// The page's class fields say what truescore-class --help says of its
// options.
TEST(PageTexts, ClassFieldsAgreeWithTheClassProgramsHelp)
{
    const words::PageWords& page = words::page_words;
    struct Case {
        words::Text page_text;
        std::string_view ja, en;  // in the page's text and in the help
    };
    const std::vector<Case> cases = {
        {page.reliability_hint, "0以上1以下。小数点は「.」か地域設定の記号",
         "decimal point \".\" or your locale's"},
        {page.items, "項目得点の列（例：3-22、問1-問20）", "(3-22, Q1-Q20, say)"},
        {page.items_hint, "α係数（0/1の項目ならKR-20）とFeldtの95%区間",
         "alpha (KR-20 for 0/1 items) with Feldt's 95%"},
        {page.score_hint, "既定：見出しが合計などの列、なければデータのある最後の列",
         "default: a total's column, else the last with data"},
        {page.id_hint, "既定：得点の列でなければ1列目", "default: the first, when it is not the score"},
    };
    const std::string help_ja = joined(truescore_class::help_text(Lang::ja), "");
    const std::string help_en = joined(truescore_class::help_text(Lang::en), " ");
    for (const Case& c : cases) {
        EXPECT_NE(c.page_text.ja.find(c.ja), std::string_view::npos) << c.ja;
        EXPECT_NE(help_ja.find(c.ja), std::string::npos) << c.ja;
        EXPECT_NE(c.page_text.en.find(c.en), std::string_view::npos) << c.en;
        EXPECT_NE(help_en.find(c.en), std::string::npos) << c.en;
    }
}

TEST(PageTexts, EveryTextNamedOnceInJson)
{
    // Each of page_words's texts, and the dialogue's questions, once.
    std::vector<std::string_view> named;
    for (const words::PageText& t : words::page_texts) {
        EXPECT_FALSE(t.text.ja.empty() || t.text.en.empty()) << t.name;
        named.push_back(t.text.ja);
    }
    for (const words::Text& t : words::entries(words::page_words)) {
        EXPECT_EQ(std::count(named.begin(), named.end(), t.ja), 1) << t.ja;
    }

    EXPECT_EQ(web::json_string("a\"b\\c\nd</script>&\x01"), R"("a\"b\\c\nd\u003c/script\u003e\u0026\u0001")");
    const std::string json = web::page_texts_json();
    EXPECT_TRUE(json.starts_with(R"({"ja":{"title":"truescore 真の得点の推定",)")) << json;
    EXPECT_NE(json.find(R"(,"en":{"title":"truescore: estimating true scores",)"), std::string::npos);
    EXPECT_NE(json.find(R"x("question_k":"Rank k (1: lowest \u003c= k \u003c= N: highest)")x"),
              std::string::npos);
    EXPECT_NE(json.find(R"("reliability_hint":"0 to 1; decimal point \".\" or)"), std::string::npos);
    EXPECT_TRUE(json.ends_with("}}"));
}

}  // namespace
