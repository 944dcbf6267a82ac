#pragma once

// The quantiles a scored class still lacks, in the order its rows need them:
// shared by compute_quantiles, which computes them all at once, and
// stream_csv, which writes rows while later quantiles are still being
// computed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scoring.hpp"

namespace scoring {

struct QuantilePlan {
    // Twice each distinct rank whose quantile is not yet computed, once, in
    // the order of the first row that holds it.
    std::vector<std::uint32_t> twice_ranks;
    // needed[p]: how many of twice_ranks first appear in the rows before
    // (p + 1) * rows_per_piece: the rows of piece p can be formatted once
    // that many are computed.
    std::vector<std::size_t> needed;
};

QuantilePlan plan_quantiles(const ScoredClass& scored, std::size_t rows_per_piece);

// Computes the quantiles of twice_ranks[begin, end) into scored.z_at.
void compute_quantiles(ScoredClass& scored, const std::vector<std::uint32_t>& twice_ranks, std::size_t begin,
                       std::size_t end);

}  // namespace scoring
