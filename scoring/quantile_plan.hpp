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
    // needed[p]: how many of twice_ranks, from the first, the rows before
    // (p + 1) * rows_per_piece need (those up to the highest of their
    // ranks): the rows of piece p can be formatted once that many are
    // computed.
    std::vector<std::size_t> needed;
};

QuantilePlan plan_quantiles(const ScoredClass& scored, std::size_t rows_per_piece);

// Computes the quantiles of twice_ranks[begin, end) into scored.z_at.
void compute_quantiles(ScoredClass& scored, const std::vector<std::uint32_t>& twice_ranks, std::size_t begin,
                       std::size_t end);

}  // namespace scoring
