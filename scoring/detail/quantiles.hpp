#pragma once

// The quantiles a ranked class needs: the normal quantile of each distinct
// mid-rank's percentile position, the figures' one costly part.

#include <vector>

#include "scoring/scored_class.hpp"

namespace scoring {

// The table of ranked's quantiles: for each mid-rank k an examinee holds,
// estimate::rank_quantile(k, N) at [floor(k)], N = ranked.summary.examinees;
// NaN in every other slot of [0, N].  Each distinct mid-rank is computed
// once, lowest first (neighbouring ranks take the same way through the
// quadrature, which is quicker than ranks at random), in blocks that loop
// runs: the table is the same bits however loop runs them.  Assumes
// ranked.twice_ranks are mid-ranks among N scores, twice, or 0.
std::vector<double> quantile_table(const RankedClass& ranked, const BlockLoop& loop);

}  // namespace scoring
