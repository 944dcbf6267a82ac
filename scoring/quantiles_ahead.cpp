#include "scoring/quantiles_ahead.hpp"

#include <cstdint>
#include <limits>

#include "numeric/calc_z.hpp"
#include "estimate/estimate.hpp"
#include "memory/huge_pages.hpp"

namespace scoring {

QuantilesAhead::~QuantilesAhead()
{
    stop();
}

void QuantilesAhead::start(std::size_t examinees, unsigned threads)
{
    if (thread_.joinable() && examinees == examinees_) {
        return;
    }
    stop();
    z_.clear();
    computed_ = 0;
    examinees_ = examinees;
    if (threads < 2 || examinees < smallest_class ||
        examinees > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return;
    }
    try {
        // Room for every rank, taken only as far as it is written, so that
        // the thread never moves the values.
        memory::reserve_large(z_, examinees + 1);
        z_.push_back(std::numeric_limits<double>::quiet_NaN());
        stop_ = false;
        thread_ = std::thread([this] {
            const auto N = static_cast<std::int32_t>(examinees_);
            try {
                for (std::int32_t k = 1; k <= N && !stop_.load(std::memory_order_relaxed); ++k) {
                    z_.push_back(Calcz::calc_z_normal(estimate::percentile(k, N)));
                    computed_.store(z_.size() - 1, std::memory_order_release);
                }
            } catch (...) {
                // Nothing more ahead; the rows compute the rest.
            }
        });
    } catch (...) {
        // No memory, or no thread: the rows compute them all.
        z_.clear();
        computed_ = 0;
    }
}

void QuantilesAhead::stop()
{
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
}

std::size_t QuantilesAhead::take(std::vector<double>& z_at, std::size_t examinees,
                                 std::span<const std::uint32_t> twice_ranks)
{
    stop();
    std::size_t taken = 0;
    if (examinees == examinees_ && !z_.empty() && z_.size() <= examinees + 1) {
        taken = z_.size() - 1;
        z_.resize(examinees + 1, std::numeric_limits<double>::quiet_NaN());
        z_at = std::move(z_);
        // Slot k holds the quantile of k, not of the mid-rank k + 1/2.
        for (const std::uint32_t twice : twice_ranks) {
            if (twice % 2 == 1 && twice / 2 <= taken) {
                z_at[twice / 2] = std::numeric_limits<double>::quiet_NaN();
            }
        }
    } else {
        memory::reserve_large(z_at, examinees + 1);
        z_at.assign(examinees + 1, std::numeric_limits<double>::quiet_NaN());
    }
    std::vector<double>().swap(z_);
    computed_ = 0;
    return taken;
}

}  // namespace scoring
