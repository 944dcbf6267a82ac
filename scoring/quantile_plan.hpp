#pragma once

// The quantiles a scored class still lacks, and when its rows have theirs:
// shared by compute_quantiles, which computes them all at once, and
// stream_csv, which writes rows while later quantiles are still being
// computed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scoring/scoring.hpp"

namespace scoring {

struct QuantilePlan {
    // Twice each distinct rank whose quantile is not yet computed, once,
    // lowest first.
    std::vector<std::uint32_t> twice_ranks;
};

QuantilePlan plan_quantiles(const ScoredClass& scored);

// Computes the quantiles of twice_ranks[begin, end) into scored.z_at.
void compute_quantiles(ScoredClass& scored, const std::vector<std::uint32_t>& twice_ranks, std::size_t begin,
                       std::size_t end);

}  // namespace scoring
