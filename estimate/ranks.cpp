#include "estimate/ranks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "memory/huge_pages.hpp"

namespace estimate {

std::uint64_t order_key(double score)
{
    // 0.0 for -0.0, so that the two are one key.  (Through memcpy:
    // std::bit_cast is missing from Emscripten 3.1.6's library.)
    const double value = score == 0 ? 0.0 : score;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    // Positive numbers above every negative one; the negatives, whose bits
    // grow as they fall, turned round.
    return (bits & sign) != 0 ? ~bits : bits | sign;
}

namespace {

// Sorts keyed by key, stably: one counting pass per 11-bit digit of the
// key, least significant first, between keyed and a buffer as large,
// skipping the digits that every key shares.
void radix_sort(std::vector<Keyed>& keyed)
{
    const std::size_t n = keyed.size();
    constexpr unsigned digit_bits = 11;
    constexpr std::size_t buckets = std::size_t{1} << digit_bits;
    constexpr unsigned digits = (64 + digit_bits - 1) / digit_bits;
    // Every digit's counts, from one pass over the keys.
    std::vector<std::array<std::size_t, buckets>> counts(digits);
    for (const Keyed& k : keyed) {
        for (unsigned d = 0; d < digits; ++d) {
            ++counts[d][(k.key >> (d * digit_bits)) & (buckets - 1)];
        }
    }
    std::vector<Keyed> buffer;
    for (unsigned d = 0; d < digits; ++d) {
        std::array<std::size_t, buckets>& count = counts[d];
        if (std::find(count.begin(), count.end(), n) != count.end()) {
            continue;  // every key has this digit: the order stands
        }
        if (buffer.empty()) {
            memory::reserve_large(buffer, n);
            buffer.resize(n);
        }
        std::size_t start = 0;
        for (std::size_t& c : count) {
            start += std::exchange(c, start);
        }
        const unsigned shift = d * digit_bits;
        for (const Keyed& k : keyed) {
            buffer[count[(k.key >> shift) & (buckets - 1)]++] = k;
        }
        keyed.swap(buffer);
    }
}

}  // namespace

std::vector<Keyed> sorted_keys(std::span<const std::optional<double>> scores)
{
    std::vector<Keyed> keyed;
    memory::reserve_large(keyed, scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (scores[i].has_value()) {
            if (std::isnan(*scores[i])) {
                throw std::invalid_argument("mid_ranks: a score is not a number");
            }
            keyed.push_back(Keyed{order_key(*scores[i]), i});
        }
    }
    radix_sort(keyed);
    return keyed;
}

std::size_t scores_in(std::span<const std::vector<Keyed>> runs)
{
    return std::accumulate(runs.begin(), runs.end(), std::size_t{0},
                           [](std::size_t n, const std::vector<Keyed>& run) { return n + run.size(); });
}

std::vector<std::uint32_t> twice_mid_ranks_of_runs(std::span<const std::vector<Keyed>> runs, std::size_t size)
{
    if (scores_in(runs) > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("mid_ranks: 2^31 scores or more");
    }
    std::vector<std::uint32_t> twice_ranks;
    memory::reserve_large(twice_ranks, size);
    twice_ranks.resize(size);
    std::vector<std::size_t> next(runs.size(), 0);  // each run's first key not yet ranked
    std::size_t placed = 0;                         // the positions the keys ranked so far take
    for (;;) {
        // The lowest key left, and how many hold it in all the runs: they
        // take the positions placed + 1 to placed + tied.
        std::optional<std::uint64_t> lowest;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (next[r] < runs[r].size() && (!lowest || runs[r][next[r]].key < *lowest)) {
                lowest = runs[r][next[r]].key;
            }
        }
        if (!lowest) {
            return twice_ranks;
        }
        std::size_t tied = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            for (std::size_t i = next[r]; i < runs[r].size() && runs[r][i].key == *lowest; ++i) {
                ++tied;
            }
        }
        const auto twice = static_cast<std::uint32_t>(2 * placed + 1 + tied);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            for (; next[r] < runs[r].size() && runs[r][next[r]].key == *lowest; ++next[r]) {
                twice_ranks[runs[r][next[r]].position] = twice;
            }
        }
        placed += tied;
    }
}

Ranks mid_ranks(std::span<const std::optional<double>> scores)
{
    const std::vector<Keyed> runs[] = {sorted_keys(scores)};
    const std::vector<std::uint32_t> twice = twice_mid_ranks_of_runs(runs, scores.size());
    Ranks ranks{{}, runs[0].size()};
    memory::reserve_large(ranks.rank, scores.size());
    for (const std::uint32_t t : twice) {
        ranks.rank.push_back(t == 0 ? std::nullopt : std::optional<double>(t / 2.0));
    }
    return ranks;
}

}  // namespace estimate
