#pragma once

// Quantiles computed ahead of the ranks.  Once a large class's count N is
// known, its ranks still take a while on one thread (the parts appended, the
// sorted scores merged, the mid-ranks and their table).  Meanwhile another
// thread computes the quantiles of the whole ranks 1, 2, 3, ... of N, which a
// class without ties needs every one of, into what becomes the class's table
// of quantiles when the ranks are in; the rest are computed as the rows need
// them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

namespace scoring {

class QuantilesAhead {
public:
    QuantilesAhead() = default;
    ~QuantilesAhead();
    QuantilesAhead(const QuantilesAhead&) = delete;
    QuantilesAhead& operator=(const QuantilesAhead&) = delete;

    // Starts computing the quantiles of ranks 1, 2, 3, ... of examinees
    // examinees on a thread of its own, where that pays: with at least two
    // threads and a class of at least smallest_class.  Computing for another
    // count drops what was computed for the first.  Where no thread can be
    // started, nothing is computed ahead.
    void start(std::size_t examinees, unsigned threads);

    // Stops the thread (after the quantile in hand) and gives z_at, the
    // table of quantiles of a class of examinees examinees whose twice
    // mid-ranks are twice_ranks (0 where missing): the quantile of each
    // mid-rank k at z_at[floor(k)] where it was computed for that count, NaN
    // in every other slot, slot 0 and those of mid-ranks k + 1/2 included.
    // What was computed for another count is dropped.  Gives how many ranks
    // were computed; nothing is kept.
    std::size_t take(std::vector<double>& z_at, std::size_t examinees,
                     std::span<const std::uint32_t> twice_ranks);

    // Stops the thread after the quantile in hand; what it computed is kept
    // for take.
    void stop();

    // How many are computed so far.
    std::size_t computed() const { return computed_.load(std::memory_order_acquire); }

    static constexpr std::size_t smallest_class = std::size_t{1} << 16;

private:
    std::size_t examinees_ = 0;
    std::vector<double> z_;  // the quantile of rank k at z_[k]; NaN at z_[0]
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> computed_{0};
    std::thread thread_;
};

}  // namespace scoring
