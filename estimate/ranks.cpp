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

Ranks mid_ranks_in_order(std::span<const std::optional<double>> scores, std::span<const std::size_t> order)
{
    Ranks ranks{{}, order.size()};
    memory::reserve_large(ranks.rank, scores.size());
    ranks.rank.resize(scores.size());
    // Each block of equal scores, positions first+1 to last (1-based), is
    // found and ranked in one pass.
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && *scores[order[last]] == *scores[order[first]]) {
            ++last;
        }
        const double mid_rank = static_cast<double>(first + 1 + last) / 2.0;
        for (std::size_t i = first; i < last; ++i) {
            ranks.rank[order[i]] = mid_rank;
        }
        first = last;
    }
    return ranks;
}

Ranks mid_ranks(std::span<const std::optional<double>> scores)
{
    return mid_ranks_in_order(scores, score_order(scores));
}

}  // namespace estimate
