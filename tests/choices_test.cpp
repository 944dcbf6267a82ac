// One reading of a class's choices: truescore-class's options and the web
// page's fields, given the same choices, give the same scoring::Choices, or
// refuse the same choice with the same text.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "class/options.hpp"
#include "console/stream_console.hpp"
#include "scoring/choices.hpp"
#include "scoring/scoring.hpp"
#include "web/bindings.hpp"

namespace {

using scoring::ChoiceRefusal;
using scoring::Choices;
using What = ChoiceRefusal::What;
using Reading = std::variant<Choices, ChoiceRefusal>;

const numbers::NumberFormat german{",", ".", "\3"};

// The page's fields for a class.
struct Fields {
    std::string_view score{}, id{}, items{}, reliability{};
    web::FileLayout layout{};
};

// The program's reading: its options into a plan, on one thread.
Reading program_reading(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    console::StreamConsole con(in, out, err, german);
    auto plan = truescore_class::make_plan(args, con, words::Lang::en, encoding::Encoding::windows1252);
    if (auto* refused = std::get_if<truescore_class::Error>(&plan)) {
        const auto* choice = std::get_if<truescore_class::ChoiceError>(refused);
        if (choice == nullptr) {
            ADD_FAILURE() << "refused, not for a choice";
            return ChoiceRefusal{};
        }
        return choice->refusal;
    }
    Choices choices = std::get<truescore_class::Plan>(plan).choices;
    return choices;
}

// The page's reading, in a German browser.
Reading page_reading(const Fields& f)
{
    return web::read_fields(f.score, f.id, f.items, f.reliability, f.layout, german, "de-DE");
}

// The choices expected: the defaults, a German browser's code page, and
// what change makes of them.
Reading chosen(const std::function<void(Choices&)>& change)
{
    Choices c;
    c.legacy = encoding::Encoding::windows1252;
    change(c);
    return c;
}

TEST(Choices, TheProgramAndThePageReadThemAlike)
{
    struct Case {
        std::vector<std::string> args;
        Fields page;
        Reading expected;
    };
    const Case cases[] = {
        {{}, {}, chosen([](Choices&) {})},
        {{"--score", "合計", "--id", "氏名", "--items", "3-22", "--sheet", "2"},
         {"合計", "氏名", "3-22", "", {.sheet = "2"}},
         chosen([](Choices& c) {
             c.score = "合計";
             c.id = "氏名";
             c.items = "3-22";
             c.sheet = "2";
         })},
        // The reliability with '.' or the user's decimal comma.
        {{"--reliability", "0,85"}, {.reliability = "0,85"}, chosen([](Choices& c) {
             c.reliability = 0.85;
         })},
        {{"--reliability", "0.85"}, {.reliability = "0.85"}, chosen([](Choices& c) {
             c.reliability = 0.85;
         })},
        {{"--reliability", "1.5"}, {.reliability = "1.5"}, ChoiceRefusal{What::reliability, "1.5"}},
        // Absence marks, trimmed; an empty one refused, wherever it stands.
        {{"--absent", " 欠 ,欠席,-"}, {.layout = {.absent = " 欠 ,欠席,-"}}, chosen([](Choices& c) {
             c.absent = {"欠", "欠席", "-"};
         })},
        {{"--absent", "欠,,-"}, {.layout = {.absent = "欠,,-"}}, ChoiceRefusal{What::absent, "欠,,-"}},
        {{"--absent", "欠,"}, {.layout = {.absent = "欠,"}}, ChoiceRefusal{What::absent, "欠,"}},
        {{"--absent", ", 欠"}, {.layout = {.absent = ", 欠"}}, ChoiceRefusal{What::absent, ", 欠"}},
        {{"--decimal", ","}, {.layout = {.decimal = ","}}, chosen([](Choices& c) { c.decimal = ','; })},
        {{"--decimal", ";"}, {.layout = {.decimal = ";"}}, ChoiceRefusal{What::decimal, ";"}},
        // The header stated, or its line; not both.
        {{"--header"}, {.layout = {.header = "yes"}}, chosen([](Choices& c) {
             c.header = Choices::Header::yes;
         })},
        {{"--no-header"}, {.layout = {.header = "no"}}, chosen([](Choices& c) {
             c.header = Choices::Header::no;
         })},
        {{"--header-row", "3"}, {.layout = {.header_row = "3"}}, chosen([](Choices& c) {
             c.header_row = 3;
         })},
        {{"--header-row", "0"}, {.layout = {.header_row = "0"}}, ChoiceRefusal{What::header_row, "0"}},
        {{"--header", "--header-row", "2"},
         {.layout = {.header = "yes", .header_row = "2"}},
         ChoiceRefusal{What::header_and_row, "2"}},
        {{"--blank-items", "missing"}, {.layout = {.blank_items = "missing"}}, chosen([](Choices& c) {
             c.blank_items = Choices::BlankItems::missing;
             c.blank_items_given = true;
         })},
        {{"--blank-items", "zero"}, {.layout = {.blank_items = "zero"}}, chosen([](Choices& c) {
             c.blank_items_given = true;
         })},
        {{"--blank-items", "none"},
         {.layout = {.blank_items = "none"}},
         ChoiceRefusal{What::blank_items, "none"}},
        {{"--encoding", "shift_jis"}, {.layout = {.encoding = "shift_jis"}}, chosen([](Choices& c) {
             c.encoding = encoding::Encoding::cp932;
         })},
        {{"--encoding", "koi8-r"},
         {.layout = {.encoding = "koi8-r"}},
         ChoiceRefusal{What::encoding, "koi8-r"}},
        {{"--max-rows", "5", "--max-cells", "20"},
         {.layout = {.max_rows = "5", .max_cells = "20"}},
         chosen([](Choices& c) {
             c.limits.rows = 5;
             c.limits.cells = 20;
         })},
        {{"--max-cells", "-1"}, {.layout = {.max_cells = "-1"}}, ChoiceRefusal{What::max_cells, "-1"}},
        // Column numbers count from 1.
        {{"--score", "0"}, {.score = "0"}, ChoiceRefusal{What::score, "0"}},
        {{"--id", " 00 "}, {.id = " 00 "}, ChoiceRefusal{What::id, " 00 "}},
        // Several ids, and the columns kept, as typed; each column of them
        // counts from 1 and none is blank.
        {{"--id", "出席番号,氏名"}, {.id = "出席番号,氏名"}, chosen([](Choices& c) {
             c.id = "出席番号,氏名";
         })},
        {{"--id", "1,0"}, {.id = "1,0"}, ChoiceRefusal{What::id, "1,0"}},
        {{"--keep", "all"}, {.layout = {.keep = "all"}}, chosen([](Choices& c) { c.keep = "all"; })},
        {{"--keep", "組, 備考"}, {.layout = {.keep = "組, 備考"}}, chosen([](Choices& c) {
             c.keep = "組, 備考";
         })},
        {{"--keep", "組,"}, {.layout = {.keep = "組,"}}, ChoiceRefusal{What::keep, "組,"}},
        {{"--keep", " , "}, {.layout = {.keep = " , "}}, ChoiceRefusal{What::keep, " , "}},
        // A key: its row's label (no comma), or its answers folded, several
        // right answers of an item split at '/', a comma at the end ending
        // the list; a blank answer refused, and a key without items or
        // with a score column.
        {{"--items", "2-4", "--key", " 正答 "},
         {.items = "2-4", .layout = {.key = " 正答 "}},
         chosen([](Choices& c) {
             c.items = "2-4";
             c.key_row = "正答";
         })},
        {{"--items", "2-4", "--key", "ａ, b/ｄ ,ｱ"},
         {.items = "2-4", .layout = {.key = "ａ, b/ｄ ,ｱ"}},
         chosen([](Choices& c) {
             c.items = "2-4";
             c.key_answers = {{"A"}, {"B", "D"}, {"ア"}};
         })},
        {{"--items", "2", "--key", "3,"}, {.items = "2", .layout = {.key = "3,"}}, chosen([](Choices& c) {
             c.items = "2";
             c.key_answers = {{"3"}};
         })},
        {{"--items", "2-4", "--key", "A,,C"},
         {.items = "2-4", .layout = {.key = "A,,C"}},
         ChoiceRefusal{What::key, "A,,C"}},
        {{"--items", "2-4", "--key", "A,B/,C"},
         {.items = "2-4", .layout = {.key = "A,B/,C"}},
         ChoiceRefusal{What::key, "A,B/,C"}},
        {{"--key", "A,B"}, {.layout = {.key = "A,B"}}, ChoiceRefusal{What::key_no_items, "A,B"}},
        {{"--items", "2-3", "--score", "5", "--key", "A,B"},
         {"5", "", "2-3", "", {.key = "A,B"}},
         ChoiceRefusal{What::key_and_score, "5"}},
        // Of two refusals, the first in the order of ChoiceRefusal::What.
        {{"--absent", ",", "--max-rows", "0"},
         {.layout = {.absent = ",", .max_rows = "0"}},
         ChoiceRefusal{What::max_rows, "0"}},
    };
    for (const Case& c : cases) {
        std::string named;
        for (const std::string& arg : c.args) {
            named += arg + " ";
        }
        SCOPED_TRACE(named);
        const Reading program = program_reading(c.args);
        EXPECT_EQ(program, c.expected);
        EXPECT_EQ(page_reading(c.page), program);
    }
}

// The class width of the scores' frequency table (the program's --bins; the
// page has no field for it yet): a number above 0 with '.' or the user's
// decimal comma, read where the other choices are.
TEST(Choices, ClassWidth)
{
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"5", 5},
        {"2,5", 2.5},
        {"0.1", 0.1},
        {" 10 ", 10},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"ten", std::nullopt},
        {"", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& [text, width] : cases) {
        scoring::ChoiceTexts texts;
        texts.bins = text;
        const Reading read = scoring::read_choices(texts, german);
        if (width) {
            ASSERT_TRUE(std::holds_alternative<Choices>(read)) << text;
            EXPECT_EQ(std::get<Choices>(read).bins, width) << text;
        } else {
            EXPECT_EQ(read, Reading(ChoiceRefusal{What::bins, std::string(text)})) << text;
        }
    }
}

}  // namespace
