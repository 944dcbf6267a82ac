#pragma once

// The quantiles a ranked class needs: the normal quantile of each distinct
// mid-rank's percentile position, the figures' one costly part; and the
// place of each.

#include <cstdint>
#include <vector>

#include "scoring/scored_class.hpp"

namespace scoring {

// What ranked's figures are read from, for each mid-rank k an examinee
// holds at [floor(k)], N = ranked.summary.examinees: z_at holds
// estimate::rank_quantile(k, N), NaN in every other slot of [0, N];
// place_at the place of the examinees at k, 1 + the scores above theirs
// (the block of t ties at k has N - (k + (t - 1) / 2) above it), 0 in every
// other slot.  Each distinct mid-rank's quantile is computed once, lowest
// first (neighbouring ranks take the same way through the quadrature, which
// is quicker than ranks at random), in blocks that loop runs: the table is
// the same bits however loop runs them.  The places are counted down the
// distinct ranks in order, no examinee visited.  Assumes ranked.twice_ranks
// are mid-ranks among N scores, twice, or 0.
struct RankTables {
    std::vector<double> z_at;
    std::vector<std::uint32_t> place_at;
};
RankTables rank_tables(const RankedClass& ranked, const BlockLoop& loop);

}  // namespace scoring
