#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "estimate/ranks.hpp"

namespace {

using Scores = std::vector<std::optional<double>>;
constexpr std::nullopt_t none = std::nullopt;
constexpr double inf = std::numeric_limits<double>::infinity();

struct RankCase {
    std::string name;
    Scores scores;
    Scores ranks;  // expected, worked out by hand
    std::size_t count;
};

// The scores sorted in parts, cut before each of cuts (ascending), each
// part's positions moved to where it lies.
std::vector<std::vector<estimate::Keyed>> runs_cut_at(const Scores& scores,
                                                      const std::vector<std::size_t>& cuts)
{
    std::vector<std::vector<estimate::Keyed>> runs;
    std::size_t begin = 0;
    for (std::size_t p = 0; p <= cuts.size(); ++p) {
        const std::size_t end = p < cuts.size() ? cuts[p] : scores.size();
        runs.push_back(estimate::sorted_keys(std::span(scores).subspan(begin, end - begin)));
        for (estimate::Keyed& k : runs.back()) {
            k.position += begin;
        }
        begin = end;
    }
    return runs;
}

class MidRanks : public ::testing::TestWithParam<RankCase> {};

TEST_P(MidRanks, RanksAndCount)
{
    const RankCase& c = GetParam();
    const estimate::Ranks r = estimate::mid_ranks(c.scores);
    EXPECT_EQ(r.rank, c.ranks);
    EXPECT_EQ(r.count, c.count);
    // Doubled, in whole numbers, 0 where missing, from the scores sorted in
    // two parts cut anywhere: the same ranks.
    for (std::size_t cut = 0; cut <= c.scores.size(); ++cut) {
        const std::vector<std::uint32_t> twice =
            estimate::twice_mid_ranks_of_runs(runs_cut_at(c.scores, {cut}), c.scores.size());
        ASSERT_EQ(twice.size(), c.ranks.size());
        for (std::size_t i = 0; i < twice.size(); ++i) {
            EXPECT_EQ(twice[i], c.ranks[i] ? static_cast<std::uint32_t>(2 * *c.ranks[i]) : 0U)
                << "score " << i << ", cut at " << cut;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidRanks,
    ::testing::Values(RankCase{"Empty", {}, {}, 0}, RankCase{"OneExaminee", {72.0}, {1.0}, 1},
                      RankCase{"Distinct", {50.0, 10.0, 30.0, 20.0}, {4.0, 1.0, 3.0, 2.0}, 4},
                      RankCase{"Ties", {7.0, 3.0, 7.0, 5.0, 3.0, 7.0}, {5.0, 1.5, 5.0, 3.0, 1.5, 5.0}, 6},
                      RankCase{"AllEqual", {4.0, 4.0, 4.0, 4.0}, {2.5, 2.5, 2.5, 2.5}, 4},
                      // Missing scores take no position: the rest rank as if they were alone.
                      RankCase{"Missing", {none, 9.0, 2.0, none, 9.0}, {none, 2.5, 1.0, none, 2.5}, 3},
                      RankCase{"AllMissing", {none, none}, {none, none}, 0},
                      RankCase{"SignedZerosTieInfinitiesAtTheEnds",
                               {inf, 0.0, -inf, -0.0, -1e-300},
                               {5.0, 3.5, 1.0, 3.5, 2.0},
                               5}),
    [](const ::testing::TestParamInfo<RankCase>& param) { return param.param.name; });

TEST(MidRanks, NotANumberIsRefused)
{
    const Scores scores{1.0, std::numeric_limits<double>::quiet_NaN(), 2.0};
    EXPECT_THROW(estimate::mid_ranks(scores), std::invalid_argument);
}

// A million scores: once all distinct in a scrambled order, once in two
// blocks of half a million ties (which a pairwise treatment of ties would
// not finish).  Every rank is checked against its closed form.
TEST(MidRanks, AMillionScores)
{
    constexpr std::size_t n = 1'000'000;
    Scores scores(n);
    // 7919 is prime to 10^6, so i -> 7919 i mod 10^6 is a permutation.
    for (std::size_t i = 0; i < n; ++i) {
        scores[i] = static_cast<double>(i * 7919 % n);
    }
    estimate::Ranks r = estimate::mid_ranks(scores);
    ASSERT_EQ(r.count, n);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(r.rank[i], *scores[i] + 1.0) << "at " << i;
    }

    for (std::size_t i = 0; i < n; ++i) {
        scores[i] = (i % 2 == 0) ? 80.0 : 40.0;
    }
    r = estimate::mid_ranks(scores);
    ASSERT_EQ(r.count, n);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(r.rank[i], (i % 2 == 0) ? 750'000.5 : 250'000.5) << "at " << i;
    }
}

// Scores of every kind, many tied, both signs, the zeros and infinities
// among them, in three parts (long enough to be sorted digit by digit):
// each doubled rank is 2 (below) + (equal) + 1, counted against every
// other score.
TEST(MidRanks, ScoresOfEveryKindInPartsAsCountedOneByOne)
{
    std::mt19937_64 random(20261219);
    const std::vector<double> kinds{0.0, -0.0, inf, -inf, 1e-300, -1e-300, 5e-324, 1e300, -1e300, 0.5, -0.5};
    Scores scores;
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t pick = random() % 8;
        if (pick == 0) {
            scores.emplace_back(none);
        } else if (pick == 1) {
            scores.emplace_back(kinds[random() % kinds.size()]);
        } else if (pick < 5) {
            scores.emplace_back(static_cast<double>(random() % 40) / 4 - 5);  // many ties
        } else {
            scores.emplace_back(std::ldexp(static_cast<double>(random() % 1000000) - 500000,
                                           static_cast<int>(random() % 200) - 100));
        }
    }
    const std::vector<std::uint32_t> twice =
        estimate::twice_mid_ranks_of_runs(runs_cut_at(scores, {700, 2200}), scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        std::uint32_t expected = 0;
        if (scores[i]) {
            expected = 1;
            for (const std::optional<double>& other : scores) {
                if (other) {
                    expected += *other < *scores[i] ? 2U : *other == *scores[i] ? 1U : 0U;
                }
            }
        }
        ASSERT_EQ(twice[i], expected) << "score " << i;
    }
}

}  // namespace
