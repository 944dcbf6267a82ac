// The columns a class is scored from: the user's --score, --id and --items
// read against the first record, and whether that record is a header.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "columns.hpp"

namespace scoring {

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
        cells.push_back({t, 1, cells.size() + 1});
    }
    return cells;
}

const std::vector<std::string> header = {"番号", "氏名", "問1", "問2", " 問3", "合計"};
const std::vector<std::string> data = {"1", "山田", "1", "0", "1", "2"};

struct Case {
    const char* name;
    std::vector<std::string> first;
    std::optional<std::string> score, id, items;
    std::variant<Columns, std::pair<Problem, std::string>> expected;
};

TEST(ScoringColumns, ChoosesColumnsAndTellsAHeader)
{
    using P = std::pair<Problem, std::string>;
    const Case cases[] = {
        {"named score", header, "合計", {}, {}, Columns{5, 0, {}, true}},
        {"name with blanks around it", header, " 問3 ", {}, {}, Columns{4, 0, {}, true}},
        {"numbered score", data, "3", {}, {}, Columns{2, 0, {}, false}},
        {"last column by default", data, {}, {}, {}, Columns{5, 0, {}, false}},
        {"header because the score cell is text", header, {}, {}, {}, Columns{5, 0, {}, true}},
        {"header because the score cell is empty", {"a", " "}, {}, {}, {}, Columns{1, 0, {}, true}},
        {"one column: no id", {"80"}, {}, {}, {}, Columns{0, {}, {}, false}},
        {"score in the first column: no id", data, "1", {}, {}, Columns{0, {}, {}, false}},
        {"id named", header, {}, "氏名", {}, Columns{5, 1, {}, true}},
        {"items range, their sum the score", data, {}, {}, "3-5", Columns{{}, 0, {2, 3, 4}, false}},
        {"items by name", header, {}, {}, "問1, 問3", Columns{{}, 0, {2, 4}, true}},
        {"items from the first column: no id", data, {}, {}, "1-3", Columns{{}, {}, {0, 1, 2}, false}},
        {"items and a score", data, "6", {}, "3,4,5", Columns{5, 0, {2, 3, 4}, false}},
        {"unknown column", header, "得点", {}, {}, P{Problem::unknown_column, "得点"}},
        {"column beyond the record", data, "7", {}, {}, P{Problem::column_out_of_range, "7"}},
        {"column zero", data, {}, "0", {}, P{Problem::column_out_of_range, "0"}},
        {"range backwards", data, {}, {}, "5-3", P{Problem::bad_items, "5-3"}},
        {"range beyond the record", data, {}, {}, "3-9", P{Problem::column_out_of_range, "9"}},
    };
    for (const Case& c : cases) {
        scoring::Choices choices;
        choices.score = c.score;
        choices.id = c.id;
        choices.items = c.items;
        const auto chosen = scoring::choose_columns(choices, record(c.first), numbers::NumberFormat{});
        if (const auto* expected = std::get_if<Columns>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<Columns>(chosen)) << c.name;
            EXPECT_EQ(std::get<Columns>(chosen), *expected) << c.name;
        } else {
            const auto& [problem, text] = std::get<P>(c.expected);
            ASSERT_TRUE(std::holds_alternative<scoring::Error>(chosen)) << c.name;
            EXPECT_EQ(std::get<scoring::Error>(chosen).problem, problem) << c.name;
            EXPECT_EQ(std::get<scoring::Error>(chosen).text, text) << c.name;
        }
    }
}

TEST(ScoringColumns, AScoreIsANumberInTheUsersFormat)
{
    const numbers::NumberFormat german{",", ".", "\3\3"};
    const auto chosen = scoring::choose_columns(scoring::Choices{}, record({"S1", "7,5"}), german);
    ASSERT_TRUE(std::holds_alternative<Columns>(chosen));
    EXPECT_FALSE(std::get<Columns>(chosen).header);
    const auto in_c =
        scoring::choose_columns(scoring::Choices{}, record({"S1", "7,5"}), numbers::NumberFormat{});
    EXPECT_TRUE(std::get<Columns>(in_c).header);
}

}  // namespace
