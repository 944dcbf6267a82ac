#include "ranks.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "huge_pages.hpp"

namespace estimate {

std::vector<std::size_t> score_order(std::span<const std::optional<double>> scores)
{
    std::vector<std::size_t> order;
    memory::reserve_large(order, scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (scores[i].has_value()) {
            if (std::isnan(*scores[i])) {
                throw std::invalid_argument("mid_ranks: a score is not a number");
            }
            order.push_back(i);
        }
    }
    // Equal scores share a rank whatever their order: no stable sort (and
    // no buffer as large again) is needed.
    std::sort(order.begin(), order.end(),
              [&scores](std::size_t a, std::size_t b) { return *scores[a] < *scores[b]; });
    return order;
}

void merge_score_orders(std::span<const std::optional<double>> scores, std::vector<std::size_t>& order,
                        std::size_t middle)
{
    std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(middle), order.end(),
                       [&scores](std::size_t a, std::size_t b) { return *scores[a] < *scores[b]; });
}

namespace {

// Calls put(position, twice) for each present score, twice being twice its
// mid-rank: each block of equal scores, positions first+1 to last (1-based),
// is found and ranked in one pass.
template <typename Put>
void each_twice_mid_rank(std::span<const std::optional<double>> scores, std::span<const std::size_t> order,
                         Put put)
{
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && *scores[order[last]] == *scores[order[first]]) {
            ++last;
        }
        for (std::size_t i = first; i < last; ++i) {
            put(order[i], first + 1 + last);
        }
        first = last;
    }
}

}  // namespace

Ranks mid_ranks_in_order(std::span<const std::optional<double>> scores, std::span<const std::size_t> order)
{
    Ranks ranks{{}, order.size()};
    memory::reserve_large(ranks.rank, scores.size());
    ranks.rank.resize(scores.size());
    each_twice_mid_rank(scores, order, [&](std::size_t at, std::size_t twice) {
        ranks.rank[at] = static_cast<double>(twice) / 2.0;
    });
    return ranks;
}

std::vector<std::uint32_t> twice_mid_ranks_in_order(std::span<const std::optional<double>> scores,
                                                    std::span<const std::size_t> order)
{
    std::vector<std::uint32_t> twice_ranks;
    memory::reserve_large(twice_ranks, scores.size());
    twice_ranks.resize(scores.size());
    each_twice_mid_rank(scores, order, [&](std::size_t at, std::size_t twice) {
        twice_ranks[at] = static_cast<std::uint32_t>(twice);
    });
    return twice_ranks;
}

Ranks mid_ranks(std::span<const std::optional<double>> scores)
{
    return mid_ranks_in_order(scores, score_order(scores));
}

}  // namespace estimate
