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
// O(n) in time and memory whatever the scores and their ties.
// Throws std::invalid_argument when a present score is not-a-number, which
// has no place in the order, and std::length_error for 2^31 present scores
// or more (twice_mid_ranks_of_runs).
Ranks mid_ranks(std::span<const std::optional<double>> scores);

// A present score as a whole number that sorts as the score does: -0.0 and
// 0.0 are one key, -infinity the lowest and +infinity the highest.
// Assumes the score is not not-a-number.
std::uint64_t order_key(double score);

// A present score's order_key with its position among the scores.
struct Keyed {
    std::uint64_t key;
    std::size_t position;
};

// The present scores, keyed, lowest key first (equal keys in position
// order), positions counted from 0.  A radix sort: O(n) in time whatever the
// scores, with room for 2n Keyed while it runs.  As mid_ranks, throws
// std::invalid_argument for a present score that is not-a-number.
std::vector<Keyed> sorted_keys(std::span<const std::optional<double>> scores);

// How many scores sorted runs hold.
std::size_t scores_in(std::span<const std::vector<Keyed>> runs);

// The mid-ranks of `size` scores doubled, as whole numbers in 4 bytes each,
// for a large class: 2k for the mid-rank k (201 for 100.5), 0 where the
// score is missing.  From runs that are each sorted_keys of a part of the
// scores, their positions moved to where the part lies (a run may be empty;
// together they hold every present score once); ties between runs share
// their rank as ties within one do.  Linear in size and the keys, for a few
// runs.  Throws std::length_error for 2^31 present scores or more, where 2k
// would not fit.
std::vector<std::uint32_t> twice_mid_ranks_of_runs(std::span<const std::vector<Keyed>> runs,
                                                   std::size_t size);

}  // namespace estimate
