#pragma once

// Alpha and the item analysis from an ItemTally (see cronbach_alpha_of_cells
// and analyse_item_cells).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "estimate/detail/item_tally.hpp"
#include "estimate/items.hpp"

namespace estimate {

// Feldt's 95% interval about alpha, of n examinees and items items.
AlphaEstimate feldt_interval(double alpha, std::size_t n, std::size_t items);

// Alpha over the tally's complete rows, as cronbach_alpha gives it.
// Assumes tally.fits().
Reliability alpha_of_tally(const ItemTally& tally);

// The item analysis of codes from their tally, as analyse_items gives it
// (but for the flags weak and raises_alpha, left false).  Assumes
// tally.fits() and that codes are the rows tallied.
ItemAnalysis analyse_tally(const ItemTally& tally, std::span<const std::uint8_t> codes,
                           std::span<const std::optional<double>> maxima, double reliability);

}  // namespace estimate
