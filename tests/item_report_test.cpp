// What is written of the item analysis: the console's table of the items
// to look at (its lines, and its width with long Japanese names in both
// languages) and the summary as JSON, read back by Python's json module.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/item_table.hpp"
#include "report/summary_json.hpp"
#include "tests/item_fixture.hpp"

namespace {

using words::Lang;
// The two formats differ in the decimal mark, so the same figure reads 0.25 in one and 0,25 in the
// other. "\3" is one byte of value 3, not the digit '3'.
const numbers::NumberFormat plain{".", "", ""};
const numbers::NumberFormat german{",", ".", "\3"};

// The columns a terminal gives text, counted here on their own: ASCII and
// two-byte characters (α) 1; the three-byte ones used here (kana, kanji,
// full-width forms, and the ellipsis, as an East Asian terminal shows it) 2.
std::size_t columns_of(const std::string& text)
{
    // Only lead bytes are looked at, since i jumps a whole character each time; this holds for
    // well-formed UTF-8 alone. 問 (E5 95 8F) has a lead byte from E0 to EF, so it is 3 bytes and 2
    // columns; α (CE B1) is 2 bytes and 1 column.
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        width += (len == 1 || len == 2) ? 1 : 2;
        i += len;
    }
    return width;
}

// Whole lines are compared, so the padding between columns is checked along with the figures. Q3
// carries no flag and has no row, and the count in the first line is 3, not 4. Q2 has neither an
// item-rest nor an alpha without it, and shows "-" there, while its 0 blanks stay a figure. Q4's
// -0.0625 is written to two decimals as -0.06 and its 0.8384 to three as 0.838.
TEST(ItemTable, FlaggedItemsOnlyAlignedUnderTheirHeads)
{
    const std::vector<std::string> names{"Q1", "Q2", "Q3", "Q4"};
    const std::vector<std::string> lines = report::item_lines(itemtest::four_items(), names, plain, Lang::en);
    const std::vector<std::string> expected{
        "Items to look at (3):",
        "Item  Score %  Item-rest  Alpha w/o  Blanks  Flag",
        "Q1       0.25       0.10      0.812       2  weak",
        "Q2       1.00          -          -       0  all same",
        "Q4       0.75      -0.06      0.838       0  weak, raises alpha",
        "Raw points: SEM 2.50, mean 12.25, SD 3.00, lowest 4, highest 19.5, split-half 0.800",
    };
    EXPECT_EQ(lines, expected);

    // Only 0/1 items flagged: the difficulty is the proportion correct.
    estimate::ItemAnalysis dichotomous = itemtest::four_items();
    // The fourth item is the only one not scored 0/1, and its removal changes the head of the
    // difficulty column. The names still number four, one more than the items left.
    dichotomous.items.pop_back();
    const std::vector<std::string> ja = report::item_lines(dichotomous, names, german, Lang::ja);
    // Title, heads, the rows of Q1 and Q2, and the raw points. The assertion stops the test here
    // on another count, before the lines are indexed.
    ASSERT_EQ(ja.size(), 5U);
    EXPECT_EQ(ja[0], "見直したい項目（2）：");
    EXPECT_EQ(ja[1], "項目  正答率  識別力  除くとα  空欄  注意");
    // α takes one column, as it does outside East Asian terminals.
    EXPECT_EQ(ja[2], "Q1      0,25    0,10    0,812     2  識別力低");
    // Lowest and highest keep only the decimals they need (4 and 19,5), where the mean and SD have
    // two and the split-half three.
    EXPECT_EQ(ja[4], "素点：測定の標準誤差 2,50点、平均 12,25、標準偏差 3,00、最低 4、最高 19,5、折半 0,800");
}

TEST(ItemTable, NoneFlaggedAndFiguresThereAreNoneOf)
{
    estimate::ItemAnalysis a = itemtest::four_items();
    // The braces copy the unflagged third item before the vector is overwritten, so taking it from
    // the same vector is sound.
    a.items = {a.items[2]};
    a.test = estimate::TestFigures{};
    const std::vector<std::string> lines =
        report::item_lines(a, std::vector<std::string>{"Q3"}, plain, Lang::en);
    // With nothing flagged a single sentence stands in place of the title, heads and rows; the raw
    // points line remains, a dash for each figure that has no value.
    const std::vector<std::string> expected{
        "No item needs a second look.",
        "Raw points: SEM -, mean -, SD -, lowest -, highest -, split-half -",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ItemTable, LongJapaneseNamesAreCutToEightyColumns)
{
    // 45 kanji at 2 columns each make 90, so a name holding them overruns the 80 columns before
    // any figure is added.
    std::string kanji;
    for (int i = 0; i < 45; ++i) {
        kanji += "問";
    }
    const std::vector<std::string> names{"第一問　" + kanji, "二\n行の名前" + kanji, "Q3", "大問4-" + kanji};
    for (const Lang lang : {Lang::ja, Lang::en}) {
        const std::vector<std::string> lines =
            report::item_lines(itemtest::four_items(), names, german, lang);
        ASSERT_EQ(lines.size(), 6U);
        // The last line, the raw points, is left out of these checks: in English it takes 83
        // columns with these figures.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_LE(columns_of(lines[i]), 80U) << lines[i];
            EXPECT_EQ(lines[i].find('\n'), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].back(), ' ') << lines[i];
        }
        // Each name begins its row and ends where it is cut.
        EXPECT_EQ(lines[2].rfind("第一問　問問", 0), 0U) << lines[2];
        // The newline in the second name comes out as a space, which keeps the row on one line.
        EXPECT_EQ(lines[3].rfind("二 行の名前問", 0), 0U) << lines[3];
        // Q3 is unflagged, so the third row belongs to the fourth item.
        EXPECT_EQ(lines[4].rfind("大問4-問問", 0), 0U) << lines[4];
        for (std::size_t i = 2; i < 5; ++i) {
            EXPECT_NE(lines[i].find("…"), std::string::npos) << lines[i];
        }
        // The widest row fills the 80 columns, or all but the one an
        // ellipsis of width 2 would overrun.
        EXPECT_GE(columns_of(lines[4]), 79U) << lines[4];
    }
}

// Python's json reads text and the checks hold; skipped without python3.
class SummaryJson : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from here before dir_ is set; the test body is then not run.
        if (std::system("python3 -c 'import json' 2>/dev/null") != 0) {
            GTEST_SKIP() << "python3 is needed to read the JSON back";
        }
        // The test's name in the path keeps the two tests' files apart when they run at the same
        // time.
        dir_ = std::filesystem::temp_directory_path() /
               ("truescore_json_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Whether the Python checks pass on json, the file read as d and its
    // bytes as raw.
    bool python_accepts(const std::string& json, const std::string& checks) const
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before Python starts. Binary mode leaves the bytes as given.
        std::ofstream(dir_ / "s.json", std::ios::binary) << json;
        std::ofstream(dir_ / "check.py", std::ios::binary)
            << "import json, math, sys\n"
               "raw = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
               "d = json.loads(raw, parse_constant=lambda c: sys.exit('not JSON: ' + c))\n"
            << checks;
        // The quotes keep a path with spaces as one argument. Python ends with a nonzero status on
        // a failed assert, on bytes that are not UTF-8, on malformed JSON, and on NaN or Infinity,
        // which its json module would otherwise accept and which parse_constant turns into an
        // exit.
        const std::string command =
            "python3 '" + (dir_ / "check.py").string() + "' '" + (dir_ / "s.json").string() + "'";
        return std::system(command.c_str()) == 0;
    }
    std::filesystem::path dir_;
};

TEST_F(SummaryJson, EveryFigureReadsBackAsTheSameDouble)
{
    scoring::Summary s;
    s.examinees = 40;
    // This sum is 0.30000000000000004, not 0.3, so a writer that rounds to fewer digits fails the
    // comparison.
    s.reliability = 0.1 + 0.2;
    s.alpha = s.reliability;
    s.alpha_lower = 1e-7;
    s.alpha_upper = 2.0 / 3;
    s.mean = 1e16;
    // JSON has no NaN; the checks expect null.
    s.sd = std::numeric_limits<double>::quiet_NaN();
    s.item_analysis = itemtest::four_items();
    // -0.0 equals 0 in a comparison, so the check reads the sign with copysign.
    s.item_analysis->items[2].mean = -0.0;
    // The second name is split into two literals because "\xff2" would be read as a single hex
    // escape. The lone byte FF is not valid UTF-8 and has to come back as U+FFFD.
    const std::vector<std::string> names{"問1 \"a\"\\b\x01\n\x7f",
                                         "Q\xff"
                                         "2",
                                         "Q3", "Q4"};
    const std::string json = report::summary_json(s, names);
    // The checks are a raw string, so Python sees the backslashes as written. Comparing list(i)
    // with keys fixes the order of the fields too, and the last line looks at raw because parsing
    // would hide how a character was escaped.
    EXPECT_TRUE(python_accepts(json, R"(
assert d['examinees'] == 40 and d['reliability'] == 0.1 + 0.2 and d['alpha'] == 0.30000000000000004
assert d['alpha_lower'] == 1e-7 and d['alpha_upper'] == 2 / 3 and d['mean'] == 1e16 and d['sd'] is None
t = d['test']
assert t == {'examinees': 40, 'mean': 12.25, 'sd': 3, 'lowest': 4, 'highest': 19.5, 'sem': 2.5, 'split_half': 0.8}, t
items = d['items']
assert [i['column'] for i in items] == ['問1 "a"\\b\x01\n\x7f', 'Q\ufffd2', 'Q3', 'Q4'], items
keys = ['column', 'answered', 'blanks', 'blank_share', 'mean', 'sd', 'maximum', 'maximum_source', 'difficulty',
        'item_total', 'item_rest', 'alpha_if_dropped', 'dichotomous', 'upper_lower', 'frequencies', 'key',
        'options', 'flags']
assert all(list(i) == keys for i in items), [list(i) for i in items]
assert all(i['key'] is None and i['options'] == [] for i in items), items
first, same, good, two = items
assert first['answered'] == 38 and first['blanks'] == 2 and first['blank_share'] == 0.05
assert first['sd'] == 0.4385290096535146 and first['upper_lower'] == -0.1 and first['dichotomous'] is True
assert first['frequencies'] == [[0, 28], [1, 10]] and first['flags'] == ['weak']
assert first['maximum_source'] == 'highest_observed'
assert same['item_total'] is None and same['item_rest'] is None and same['alpha_if_dropped'] is None
assert same['flags'] == ['all_same'] and good['flags'] == [] and math.copysign(1, good['mean']) == -1
assert two['maximum_source'] == 'points_row' and two['item_rest'] == -0.0625 and two['dichotomous'] is False
assert two['frequencies'] == [[0.5, 20], [2, 20]] and two['flags'] == ['weak', 'raises_alpha']
# UTF-8 kept as it is; the control characters as \u00XX.
assert '問1' in raw and '\\u0001\\u000a\\u007f' in raw and '\\"a\\"\\\\b' in raw
)"));
}

TEST_F(SummaryJson, WithoutItemsTheTestIsNullAndTheItemsEmpty)
{
    scoring::Summary s;
    s.examinees = 3;
    s.reliability = 0.9;
    s.mean = 15;
    s.sd = 7.0710678118654755;
    // Comparing the whole object means a figure with no value must still appear, as null, and no
    // other key may.
    EXPECT_TRUE(python_accepts(report::summary_json(s, {}), R"(
assert d == {'examinees': 3, 'reliability': 0.9, 'alpha': None, 'alpha_lower': None, 'alpha_upper': None,
             'mean': 15, 'sd': 7.0710678118654755, 'test': None, 'items': [], 'distribution': None}, d
)"));
}

}  // namespace
