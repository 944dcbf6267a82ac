#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace estimate {

// The ranks of a class's scores, in the order the scores were given.
struct Ranks {
    std::vector<std::optional<double>> rank;  // one per score; empty where the score is missing
    std::size_t count = 0;                    // N: how many scores are present
};

// Ranks the present scores: rank 1 is the lowest, N the highest, and scores
// that compare equal share their mid-rank, the mean of the positions they
// occupy (two scores tied for positions 100 and 101 both get 100.5).  A
// missing score gets no rank and takes no position.  -0.0 and 0.0 are equal;
// infinities rank at the ends.
//
// Guarantees: every rank is exact (positions are integers and a mid-rank is
// half their integer sum), the ranks sum to N(N+1)/2, and the cost is
// O(n log n) in time and O(n) in memory whatever the ties.
// Assumes: fewer than 2^52 scores, so that positions are exact in double.
// Throws std::invalid_argument when a present score is not-a-number, which
// has no place in the order.
Ranks mid_ranks(std::span<const std::optional<double>> scores);

// The positions of the present scores, lowest score first (equal scores in
// any order); as mid_ranks, throws std::invalid_argument for a present score
// that is not-a-number.
std::vector<std::size_t> score_order(std::span<const std::optional<double>> scores);

// Puts the two sorted runs order[0, middle) and order[middle, end) of
// score_order's positions into one: for parts of a class sorted apart.
void merge_score_orders(std::span<const std::optional<double>> scores, std::vector<std::size_t>& order,
                        std::size_t middle);

// mid_ranks from score_order's positions of all of scores.
Ranks mid_ranks_in_order(std::span<const std::optional<double>> scores, std::span<const std::size_t> order);

// The same mid-ranks doubled, as whole numbers in 4 bytes each, for a large
// class: 2k for the mid-rank k (201 for 100.5), 0 where the score is
// missing.  Assumes fewer than 2^31 scores present, so that 2k fits.
std::vector<std::uint32_t> twice_mid_ranks_in_order(std::span<const std::optional<double>> scores,
                                                    std::span<const std::size_t> order);

}  // namespace estimate
