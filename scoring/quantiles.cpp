#include "scoring/detail/quantiles.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "estimate/estimate.hpp"
#include "memory/huge_pages.hpp"

namespace scoring {

namespace {

// Twice each distinct mid-rank of twice_ranks (0: none), lowest first.  The
// slots the ranks fill are marked first, a byte each (0 none, 1 a whole
// rank, 2 a half; written at random, bytes are quicker than bits), so that
// the ranks are found in one pass over N + 1 bytes, not sorted.
std::vector<std::uint32_t> distinct_twice_ranks(const std::vector<std::uint32_t>& twice_ranks, std::size_t N)
{
    std::vector<std::uint8_t> filled(N + 1, 0);
    for (const std::uint32_t h : twice_ranks) {
        filled[h / 2] = static_cast<std::uint8_t>(1 + h % 2);
    }
    filled[0] = 0;  // the missing scores' 0, which is no rank
    std::vector<std::uint32_t> distinct;
    memory::reserve_large(distinct, N);
    for (std::size_t slot = 1; slot <= N; ++slot) {
        if (filled[slot] != 0) {
            distinct.push_back(static_cast<std::uint32_t>(2 * slot + filled[slot] - 1));
        }
    }
    return distinct;
}

// The place of each distinct mid-rank (twice, lowest first) among N scores
// at [floor(k)]: the block of ties at twice rank h with below scores under
// it holds t = h - 2 below - 1 of them, and N - below - t scores lie above.
std::vector<std::uint32_t> place_table(const std::vector<std::uint32_t>& distinct, std::size_t N)
{
    std::vector<std::uint32_t> place_at;
    memory::reserve_large(place_at, N + 1);
    place_at.assign(N + 1, 0);
    std::size_t below = 0;
    for (const std::uint32_t h : distinct) {
        const std::size_t ties = h - 2 * below - 1;
        place_at[h / 2] = static_cast<std::uint32_t>(N - below - ties + 1);
        below += ties;
    }
    return place_at;
}

}  // namespace

RankTables rank_tables(const RankedClass& ranked, const BlockLoop& loop)
{
    const std::size_t N = ranked.summary.examinees;
    const std::vector<std::uint32_t> distinct = distinct_twice_ranks(ranked.twice_ranks, N);
    std::vector<double> z_at;
    memory::reserve_large(z_at, N + 1);
    z_at.assign(N + 1, std::numeric_limits<double>::quiet_NaN());
    const auto count = static_cast<std::int32_t>(N);
    loop(distinct.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t h = distinct[i];
            z_at[h / 2] = estimate::rank_quantile(0.5 * static_cast<double>(h), count);
        }
    });
    return RankTables{std::move(z_at), place_table(distinct, N)};
}

}  // namespace scoring
