// The columns a class is scored from: the user's --score, --id and --items
// read against the first record, and whether that record is a header; the
// default score column settled by the first records read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "scoring/detail/columns.hpp"
#include "scoring/examinees.hpp"

namespace scoring {

// Found by GoogleTest through the namespace of Columns, so it has to stay in scoring; elsewhere a
// failed comparison would not print through it. Numbers are shown as stored, from 0, and an absent
// score appears as "sum" because the items' total then stands for it. more_ids and kept are not
// printed.
void PrintTo(const Columns& c, std::ostream* os)
{
    *os << "score " << (c.score ? std::to_string(*c.score) : "sum") << ", id "
        << (c.id ? std::to_string(*c.id) : "none") << ", items " << testing::PrintToString(c.items)
        << (c.header ? ", header" : "");
}

}  // namespace scoring

namespace {

using scoring::Columns;
using scoring::Problem;

std::vector<table::Cell> record(const std::vector<std::string>& texts)
{
    std::vector<table::Cell> cells;
    for (const std::string& t : texts) {
        // The size is taken before the cell is added, so columns count from 1: the first text gets
        // 1, the second 2.
        cells.push_back({t, 1, cells.size() + 1});
    }
    return cells;
}

// The blank before 問3 is deliberate input: choices that name the column without it must still find
// it.
const std::vector<std::string> header = {"番号", "氏名", "問1", "問2", " 問3", "合計"};
// As wide as header, so a column number means the same place in both and a case can swap one for
// the other.
const std::vector<std::string> data = {"1", "山田", "1", "0", "1", "2"};

// One set of column choices against a first record. The expected value is either the columns,
// counted from 0, or the problem together with the text its error must carry.
struct Case {
    const char* name;
    std::vector<std::string> first;
    // As typed after the options, so numbers here count from 1: "3" stands for the column stored
    // as 2.
    std::optional<std::string> score, id, items;
    std::variant<Columns, std::pair<Problem, std::string>> expected;
    std::vector<std::string> next = {};                          // empty: first is the only record
    // A plain function pointer, which a lambda converts to only if it captures nothing. The
    // default does nothing, so choose can call it without a check.
    void (*more)(scoring::Choices&) = [](scoring::Choices&) {};  // further choices
};

// Turns a case into Choices and asks for its columns. The number format is a parameter because
// whether the score cell is a number, and with it whether the first record is a header, depends on
// the format.
std::variant<Columns, scoring::Error> choose(const Case& c, const numbers::NumberFormat& fmt = {})
{
    scoring::Choices choices;
    choices.score = c.score;
    choices.id = c.id;
    choices.items = c.items;
    // Runs after the three fields are set and before the reader is built, so a choice made here,
    // such as an absence mark or a decimal separator, reaches both the reader and choose_columns.
    c.more(choices);
    // Named rather than passed as a temporary, since the call below takes its address; a null
    // pointer stands for a file with a single record.
    const std::vector<table::Cell> next = record(c.next);
    return scoring::choose_columns(choices, record(c.first), c.next.empty() ? nullptr : &next,
                                   scoring::CellReader(choices, fmt));
}

TEST(ScoringColumns, ChoosesColumnsAndTellsAHeader)
{
    using P = std::pair<Problem, std::string>;
    using H = scoring::Choices::Header;
    // Columns lists score, id, items, header. Items "3-5" become {2, 3, 4}, with no score because
    // their sum is one. The id defaults to column 0 unless that is the score or an item. Text in
    // the score cell makes a header, but a blank or an absence mark does not. Under a numeric
    // title such as 100 the first column decides: 番号 over 1 is a header, 氏名 over 山田 tells nothing
    // and stays an examinee. "Q-1-Q-2" has three dashes, and only the middle one parts two names
    // the record bears.
    const Case cases[] = {
        {"named score", header, "合計", {}, {}, Columns{5, 0, {}, true}},
        {"name with blanks around it", header, " 問3 ", {}, {}, Columns{4, 0, {}, true}},
        {"names match full-width, half-width and without spaces",
         {"氏　名", "問１", "ﾃｽﾄ"},
         "テスト",
         "氏名",
         "問1",
         Columns{2, 0, {1}, true}},
        {"numbered score", data, "3", {}, {}, Columns{2, 0, {}, false}},
        {"last column by default", data, {}, {}, {}, Columns{5, 0, {}, false}},
        {"last column holding data, trailing empty columns left out",
         {"氏名", "合計", "", " "},
         {},
         {},
         {},
         Columns{1, 0, {}, true},
         {"山田", "60", "", "\u3000"}},
        {"header because the score cell is text", header, {}, {}, {}, Columns{5, 0, {}, true}},
        {"an empty score cell: an examinee without a score",
         {"a", " "},
         {},
         {},
         {},
         Columns{1, 0, {}, false},
         {"b", "5"}},
        {"an absence mark in the score cell: an examinee",
         {"a", "欠"},
         {},
         {},
         {},
         Columns{1, 0, {}, false},
         {"b", "5"},
         [](scoring::Choices& c) { c.absent = {"欠"}; }},
        {"a numeric score title over numbers: header",
         {"番号", "100"},
         {},
         {},
         {},
         Columns{1, 0, {}, true},
         {"1", "80"}},
        {"a numeric score title over names: an examinee",
         {"氏名", "100"},
         {},
         {},
         {},
         Columns{1, 0, {}, false},
         {"山田", "80"}},
        {"... unless --header says so",
         {"氏名", "100"},
         {},
         {},
         {},
         Columns{1, 0, {}, true},
         {"山田", "80"},
         [](scoring::Choices& c) { c.header = H::yes; }},
        {"--header-row makes a header",
         {"氏名", "100"},
         {},
         {},
         {},
         Columns{1, 0, {}, true},
         {"山田", "80"},
         [](scoring::Choices& c) { c.header_row = 3; }},
        {"--no-header",
         header,
         {},
         {},
         {},
         Columns{5, 0, {}, false},
         {},
         [](scoring::Choices& c) { c.header = H::no; }},
        {"--no-header with a name",
         header,
         "合計",
         {},
         {},
         P{Problem::no_header, "合計"},
         {},
         [](scoring::Choices& c) { c.header = H::no; }},
        {"one column: no id", {"80"}, {}, {}, {}, Columns{0, {}, {}, false}},
        {"score in the first column: no id", data, "1", {}, {}, Columns{0, {}, {}, false}},
        {"id named", header, {}, "氏名", {}, Columns{5, 1, {}, true}},
        {"items range, their sum the score", data, {}, {}, "3-5", Columns{{}, 0, {2, 3, 4}, false}},
        {"items by name", header, {}, {}, "問1, 問3", Columns{{}, 0, {2, 4}, true}},
        {"items by a range of names", header, {}, {}, "問1-問3", Columns{{}, 0, {2, 3, 4}, true}},
        {"a range of names typed full-width", header, {}, {}, "問１－問３", Columns{{}, 0, {2, 3, 4}, true}},
        {"a range from a number to a name", header, "合計", {}, "3 - 問2", Columns{5, 0, {2, 3}, true}},
        {"a name that holds a dash, before a range",
         {"番号", "Q-1", "Q-2", "計"},
         "計",
         {},
         "Q-1-Q-2",
         Columns{3, 0, {1, 2}, true}},
        {"a range of names backwards", header, {}, {}, "問3-問1", P{Problem::bad_items, "問3-問1"}},
        {"a range of an unknown name", header, {}, {}, "問1-問9", P{Problem::unknown_column, "問1-問9"}},
        {"items from the first column: no id", data, {}, {}, "1-3", Columns{{}, {}, {0, 1, 2}, false}},
        {"items and a score", data, "6", {}, "3,4,5", Columns{5, 0, {2, 3, 4}, false}},
        {"unknown column", header, "得点", {}, {}, P{Problem::unknown_column, "得点"}},
        {"column beyond the record", data, "7", {}, {}, P{Problem::column_out_of_range, "7"}},
        {"column zero", data, {}, "0", {}, P{Problem::column_out_of_range, "0"}},
        {"range backwards", data, {}, {}, "5-3", P{Problem::bad_items, "5-3"}},
        {"range beyond the record", data, {}, {}, "3-9", P{Problem::column_out_of_range, "9"}},
        {"an item twice", header, {}, {}, "問1,問１,問2", P{Problem::duplicate_items, "問1"}},
        {"an item twice, numbered", data, {}, {}, "3-5,4", P{Problem::duplicate_items, ""}},
        {"items taking in the score", header, "合計", {}, "3-6", P{Problem::items_take_score, "合計"}},
        {"items taking in the id", header, {}, "2", "2-5", P{Problem::items_take_id, "氏名"}},
        {"a name two columns bear",
         {"得点", "氏名", "得点"},
         "得点",
         {},
         {},
         P{Problem::ambiguous_column, "得点"}},
    };
    for (const Case& c : cases) {
        const auto chosen = choose(c);
        // The alternative held by expected decides which outcome the case demands; the ASSERT in
        // either branch guards the std::get that follows it.
        if (const auto* expected = std::get_if<Columns>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<Columns>(chosen)) << c.name;
            EXPECT_EQ(std::get<Columns>(chosen), *expected) << c.name;
        } else {
            const auto& [problem, text] = std::get<P>(c.expected);
            ASSERT_TRUE(std::holds_alternative<scoring::Error>(chosen)) << c.name;
            const scoring::Error& e = std::get<scoring::Error>(chosen);
            EXPECT_EQ(e.problem, problem) << c.name;
            EXPECT_EQ(e.text, text) << c.name;
            // The column choices that do not fit the file are the options' fault.
            const bool in_choices = problem == Problem::duplicate_items ||
                                    problem == Problem::items_take_score ||
                                    problem == Problem::items_take_id || problem == Problem::ambiguous_column;
            EXPECT_EQ(e.in_choices, in_choices) << c.name;
        }
    }
    // Both lookups count from the end of the array, so new cases belong above the last four. The
    // last one has 得点 in the first and third columns, and the error lists both, counted from 1.
    const auto twice = std::get<scoring::Error>(choose(cases[std::size(cases) - 1]));
    EXPECT_EQ(twice.columns, (std::vector<std::size_t>{1, 3}));
    // Fourth from the end is "3-5,4": the range already takes column 4, and without a header its
    // number is all the error can name it by.
    const auto numbered = std::get<scoring::Error>(choose(cases[std::size(cases) - 4]));
    EXPECT_EQ(numbered.column, 4U);
}

// --id listing several columns (the first is id, the rest more_ids, in the
// order given) and --keep: listed columns once each in order, or "all"
// columns that are neither the score, an item nor an id; a kept column that
// is one of those refused, as the options' fault.
TEST(ScoringColumns, SeveralIdsAndColumnsKept)
{
    using P = std::pair<Problem, std::string>;
    // Like Case with keep added, always against the one header record. Its Columns go on to
    // more_ids and kept after the header flag.
    struct Carried {
        const char* name;
        std::optional<std::string> score, id, items, keep;
        std::variant<Columns, P> expected;
        bool no_header = false;
    };
    // "問3,氏名,2" gives kept {4, 1}: 2 is 氏名 again and is not repeated, and the order is as typed,
    // not as in the file. With items 3-5 and no score column, "all" yields {1, 5}, since the total
    // is then a column like any other. For "氏名,番号" the error names 番号, the id by default, although
    // 氏名 comes first and is free.
    const Carried cases[] = {
        {"two ids in order", {}, "氏名,番号", {}, {}, Columns{5, 1, {}, true, {0}, {}}},
        {"ids by a range of numbers", {}, "1-2", {}, {}, Columns{5, 0, {}, true, {1}, {}}},
        {"all: every column not used", {}, {}, {}, "all", Columns{5, 0, {}, true, {}, {1, 2, 3, 4}}},
        {"all beside items: the total column is kept",
         {},
         {},
         "3-5",
         " all ",
         Columns{{}, 0, {2, 3, 4}, true, {}, {1, 5}}},
        {"listed in order, once each", {}, {}, {}, "問3,氏名,2", Columns{5, 0, {}, true, {}, {4, 1}}},
        {"all beside several ids", {}, "番号,氏名", "3-4", "all", Columns{{}, 0, {2, 3}, true, {1}, {4, 5}}},
        {"kept score", {}, {}, {}, "合計", P{Problem::kept_taken, "合計"}},
        {"kept id", {}, "氏名", {}, "2", P{Problem::kept_taken, "氏名"}},
        {"kept default id", {}, {}, {}, "氏名,番号", P{Problem::kept_taken, "番号"}},
        {"kept item", "合計", {}, "3-5", "問2", P{Problem::kept_taken, "問2"}},
        {"kept unknown", {}, {}, {}, "備考", P{Problem::unknown_column, "備考"}},
        {"a second id among the items", {}, "1,2", "2-5", {}, P{Problem::items_take_id, "氏名"}},
        {"kept by name without a header", {}, {}, {}, "氏名", P{Problem::no_header, "氏名"}, true},
    };
    for (const Carried& c : cases) {
        scoring::Choices choices;
        choices.score = c.score;
        choices.id = c.id;
        choices.items = c.items;
        choices.keep = c.keep;
        // Left to guess, the record is a header because 合計 in the score cell is text; with no, the
        // same texts are data and a name can match no column.
        choices.header = c.no_header ? scoring::Choices::Header::no : scoring::Choices::Header::guess;
        const auto chosen =
            scoring::choose_columns(choices, record(header), nullptr, scoring::CellReader(choices, {}));
        if (const auto* expected = std::get_if<Columns>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<Columns>(chosen)) << c.name;
            const Columns& got = std::get<Columns>(chosen);
            EXPECT_EQ(got, *expected) << c.name;
            // more_ids and kept are compared on their own as well, so a failure shows which list
            // differs, something PrintTo leaves out.
            EXPECT_EQ(got.more_ids, expected->more_ids) << c.name;
            EXPECT_EQ(got.kept, expected->kept) << c.name;
        } else {
            const auto& [problem, text] = std::get<P>(c.expected);
            ASSERT_TRUE(std::holds_alternative<scoring::Error>(chosen)) << c.name;
            const scoring::Error& e = std::get<scoring::Error>(chosen);
            EXPECT_EQ(e.problem, problem) << c.name;
            EXPECT_EQ(e.text, text) << c.name;
            // An unknown name or a name without a header is not counted as the options' fault; a
            // column claimed for two uses is.
            EXPECT_EQ(e.in_choices, problem == Problem::kept_taken || problem == Problem::items_take_id)
                << c.name;
        }
    }
}

TEST(ScoringColumns, AScoreIsANumberInTheFilesFormat)
{
    // The comma is the decimal separator here and the point separates groups, the reverse of
    // English usage.
    const numbers::NumberFormat german{",", ".", "\3\3"};
    // One record alone, so nothing but the score cell "7,5" can tell whether it is a header.
    const Case c{"German", {"S1", "7,5"}, {}, {}, {}, Columns{}};
    // In the German format the cell is 7.5, so S1 is an examinee; in the default format it is no
    // number, and the same record passes for a header.
    EXPECT_FALSE(std::get<Columns>(choose(c, german)).header);
    EXPECT_TRUE(std::get<Columns>(choose(c)).header);
    Case stated = c;
    // The user's --decimal has to prevail over the format passed in, which is the default one
    // here, and bring back the German reading.
    stated.more = [](scoring::Choices& choices) { choices.decimal = ','; };
    EXPECT_FALSE(std::get<Columns>(choose(stated)).header);
}

// Without --score and without a header naming a total, the score is the
// last column holding data in the records
// read before the columns are chosen, below the first: 63 under a header
// (blank lines not counted), or the first alone.  A record further down
// with more cells is read like any other, its extra cell no score.
TEST(ScoringColumns, TheDefaultScoreColumnIsSettledByTheFirstRecords)
{
    // The row numbers 63 and 64 below rest on this limit: the header and 63 rows make 64 records.
    // If the limit changes, the build stops here until those cases are moved.
    static_assert(scoring::records_ahead == 64);
    // A header, then rows "s<i>,<i>", a blank line after every tenth; the
    // row wide gets a third cell.
    const auto csv = [](int wide) {
        // "result" names no total, so the choice is left to the last column holding data.
        std::string text = "id,result\n";
        for (int i = 1; i <= 100; ++i) {
            // Rows count from 1, so csv(0) widens none.
            text += "s" + std::to_string(i) + "," + std::to_string(i) + (i == wide ? ",9" : "") + "\n";
            text += i % 10 == 0 ? "\n" : "";
        }
        return text;
    };
    struct Reading {
        const char* name;
        std::string text;
        // Counts from 0, as Columns does: 1 is the second column.
        std::size_t score_column;
        std::size_t scored;  // examinees with a score
    };
    // A third cell in row 63 is seen in time and makes column 2 the score, which leaves that row
    // alone with a score, its 9. In row 64 it comes after the choice: column 1 stays and all 100
    // are scored. The note column has a title but no data below it, so it is passed over.
    const Reading cases[] = {
        {"no row wider", csv(0), 1, 100},
        {"the 63rd row, the last read ahead, wider", csv(63), 2, 1},
        {"the 64th row wider", csv(64), 1, 100},
        {"the last row wider", csv(100), 1, 100},
        {"a header wider than its rows", "id,score,note\na,10,\nb,20,\n", 1, 2},
        {"one record alone", "a,1,2\n", 2, 1},
    };
    scoring::Choices choices;
    choices.reliability = 0.9;
    for (const Reading& c : cases) {
        auto read = scoring::read_examinees(c.text, choices, numbers::NumberFormat{});
        ASSERT_TRUE(std::holds_alternative<scoring::Examinees>(read)) << c.name;
        const scoring::Examinees& examinees = std::get<scoring::Examinees>(read);
        EXPECT_EQ(examinees.columns.score, c.score_column) << c.name;
        // scores keeps an empty entry for an examinee without a score, so its size would not show
        // the 99 lost to the wider row. The cast is there because count_if returns a signed number
        // and scored is unsigned.
        EXPECT_EQ(static_cast<std::size_t>(
                      std::count_if(examinees.scores.begin(), examinees.scores.end(),
                                    [](const std::optional<double>& v) { return v.has_value(); })),
                  c.scored)
            << c.name;
    }
}

}  // namespace
