// A class within its year group (scoring/groups.hpp, bulk/groups.hpp): the
// groups a column names, each examinee ranked in her group beside the whole,
// the refusal of a group without a score, and the same bytes on any number
// of threads where a large file is read in parts.  The workbooks' sheets
// are checked end to end by groups_test.py.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "bulk/csv_writer.hpp"
#include "bulk/groups.hpp"
#include "number_text/format.hpp"
#include "report/group_csv.hpp"
#include "scoring/examinees.hpp"
#include "scoring/groups.hpp"
#include "scoring/messages.hpp"

namespace {

const numbers::NumberFormat fmt;

scoring::GroupLabels labels_of(const std::vector<std::string>& texts)
{
    scoring::TextColumn column;
    for (const std::string& text : texts) {
        column.push_back(text);
    }
    return scoring::group_labels(column);
}

// Labels name one group where they read alike as names a teacher types
// (widths, spaces around, ASCII case), named as the first reads; blank
// cells make one group of their own; groups come in the order first met.
TEST(Groups, LabelsFoldAsNamesDo)
{
    const scoring::GroupLabels groups =
        labels_of({"2年3組", " ２年３組 ", "2年4組", "", "  ", "A組", "a組", "2年3組"});
    EXPECT_EQ(groups.names, (std::vector<std::string>{"2年3組", "2年4組", "", "A組"}));
    EXPECT_EQ(groups.group_of, (std::vector<std::uint32_t>{0, 0, 1, 2, 2, 3, 3, 0}));
}

std::variant<scoring::GroupedClass, scoring::Errors> grouped(const std::string& csv, double r)
{
    scoring::Choices choices;
    choices.reliability = r;
    choices.group = "組";
    auto read = scoring::read_examinees(csv, choices, fmt);
    auto& examinees = std::get<scoring::Examinees>(read);
    const std::optional<scoring::CarriedColumn> column = scoring::take_group_column(examinees);
    EXPECT_TRUE(column);
    return scoring::group_examinees(std::move(examinees), scoring::group_labels(column->texts), choices);
}

// Each examinee's k, place and figures within her group and in the whole,
// from the mid-ranks counted by hand: group A holds 10, 30 and a missing
// score; B ties two 20s.  T at k = 2 of N = 2 is 50 + 10 * z(0.75), z(0.75)
// = 0.67448975019608174 (the normal quantile, to 17 digits).
TEST(Groups, EachExamineeRankedInHerGroupAndInTheWhole)
{
    const auto result = grouped("番号,組,得点\n1,A,10\n2,B,20\n3,A,30\n4,B,20\n5,A,\n", 0.75);
    const auto& g = std::get<scoring::GroupedClass>(result);
    EXPECT_EQ(g.names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(g.group_of, (std::vector<std::uint32_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(g.index_in_group, (std::vector<std::uint32_t>{0, 0, 1, 1, 2}));
    EXPECT_TRUE(g.whole.kept.empty());  // the group column is not carried as kept
    const std::vector<std::optional<double>> whole_k = {1, 2.5, 4, 2.5, std::nullopt};
    const std::vector<std::optional<double>> group_k = {1, 1.5, 2, 1.5, std::nullopt};
    const std::vector<std::optional<std::uint32_t>> whole_place = {4, 2, 1, 2, std::nullopt};
    const std::vector<std::optional<std::uint32_t>> group_place = {2, 1, 1, 1, std::nullopt};
    for (std::size_t i = 0; i < 5; ++i) {
        const scoring::ScoredClass& group = g.groups[g.group_of[i]];
        EXPECT_EQ(g.whole.rank(i), whole_k[i]) << i;
        EXPECT_EQ(group.rank(g.index_in_group[i]), group_k[i]) << i;
        EXPECT_EQ(g.whole.place(i), whole_place[i]) << i;
        EXPECT_EQ(group.place(g.index_in_group[i]), group_place[i]) << i;
    }
    EXPECT_EQ(g.groups[0].summary.examinees, 2U);
    EXPECT_EQ(g.groups[0].summary.missing, 1U);
    EXPECT_NEAR(g.groups[0].figures(2).T, 50 + 10 * 0.67448975019608174, 1e-9);
    EXPECT_EQ(g.groups[1].summary.reliability, 0.75);
}

// A group whose examinees all lack a score is refused, named in both
// languages; so is a blank one, by the words for a blank group.
TEST(Groups, AGroupWithoutAScoreIsRefusedByName)
{
    for (const auto& [csv, ja, en] : {
             std::tuple("番号,組,得点\n1,A,10\n2,B,\n3,A,30\n", "組「B」", "Group \"B\""),
             std::tuple("番号,組,得点\n1,A,10\n2,,\n3,A,30\n", "組「（空欄）」", "Group \"(blank)\""),
         }) {
        const auto result = grouped(csv, 0.8);
        const auto& errors = std::get<scoring::Errors>(result);
        ASSERT_EQ(errors.errors.size(), 1U);
        EXPECT_EQ(errors.errors.front().problem, scoring::Problem::empty_group);
        EXPECT_NE(scoring::describe(errors.errors.front(), fmt, words::Lang::ja).find(ja), std::string::npos);
        EXPECT_NE(scoring::describe(errors.errors.front(), fmt, words::Lang::en).find(en), std::string::npos);
    }
}

// A file large enough to be read in parts (some 3.7 MB, three parts on
// eight threads) gives the same grouped results, byte for byte, on one
// thread and on eight, written on one and on eight: the group column
// travels with its rows through the parts.
TEST(Groups, SameBytesOnAnyNumberOfThreads)
{
    std::string csv = "番号,組,得点\n";
    for (std::size_t i = 1; i <= 250'000; ++i) {
        csv += std::to_string(i) + ",C" + std::to_string(i * 7 % 9) + "," +
               (i % 101 == 0 ? "" : std::to_string(i * 7919 % 1009)) + "\n";
    }
    scoring::Choices choices;
    choices.reliability = 0.8;
    choices.group = "組";
    std::vector<std::string> bytes;
    for (const unsigned threads : {1U, 8U}) {
        auto result = bulk::score_groups(csv, choices, fmt, threads);
        const auto& scored = std::get<bulk::GroupedScoring>(result);
        ASSERT_EQ(scored.grouped.groups.size(), 9U);
        // Written on the caller's thread, and formatted on as many threads
        // as it was read on.
        std::string one, many;
        report::write_grouped_csv(scored.grouped, fmt, report::csv_file_style(fmt), words::Lang::en,
                                  [&](std::string_view piece) { one += piece; });
        bulk::write_grouped_csv(scored.grouped, fmt, report::csv_file_style(fmt), words::Lang::en, threads,
                                [&](std::string_view piece) { many += piece; });
        EXPECT_EQ(one, many) << threads;
        bytes.push_back(std::move(one));
    }
    EXPECT_EQ(bytes[0], bytes[1]);
}

}  // namespace
