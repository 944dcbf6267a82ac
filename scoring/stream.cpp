#include "scoring/stream.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scoring/parallel.hpp"
#include "scoring/quantile_plan.hpp"

namespace scoring {

namespace {

constexpr std::size_t rows_per_piece = 4096;
constexpr std::size_t quantiles_per_block = 256;

// The CSV rows of examinees [begin, end), whose quantiles are in.
std::string rows_of(const ScoredClass& scored, std::size_t begin, std::size_t end,
                    const numbers::NumberFormat& fmt, const report::CsvStyle& style)
{
    std::string rows;
    // Room for rows of the usual length, so that the piece seldom moves as
    // it grows.
    constexpr std::size_t usual_row = 64;
    rows.reserve((end - begin) * usual_row);
    // The rows' quantiles lie scattered over z_at, in rank order: each is
    // fetched a few rows ahead of its row.
    constexpr std::size_t ahead = 16;
    const estimate::Spread spread = estimate::spread_of(scored.summary.reliability);
    for (std::size_t i = begin; i < end; ++i) {
        if (i + ahead < end && scored.twice_ranks[i + ahead] != 0) {
            __builtin_prefetch(&scored.z_at[scored.twice_ranks[i + ahead] / 2]);
        }
        const std::optional<double> k = scored.rank(i);
        estimate::Estimate figures{};
        if (k) {
            figures = scored.figures(*k, spread);
        }
        report::append_csv_row(
            rows, report::RowParts{scored.ids[i], scored.score_texts[i], k, k ? &figures : nullptr},
            scored.has_id, fmt, style);
    }
    return rows;
}

// The work of one stream, shared by its threads.  Three kinds of task, in
// this order of preference: hand the next pieces, formatted, to put (one
// thread at a time, so that they go out in order); format the next piece
// of rows once the quantiles its rows hold are in; compute the next block
// of quantiles.  Every task is taken and finished under the mutex, and done
// outside it.
class Pipeline {
public:
    Pipeline(ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
             unsigned threads, const std::function<void(std::string_view)>& put)
        : scored_(scored),
          fmt_(fmt),
          style_(style),
          put_(put),
          plan_(plan_quantiles(scored, rows_per_piece)),
          pieces_(plan_.needed.size()),
          blocks_((plan_.twice_ranks.size() + quantiles_per_block - 1) / quantiles_per_block),
          // Formatted pieces waiting for put: enough to keep every thread
          // busy while one writes, and a bound on the text held.
          most_waiting_(4 * static_cast<std::size_t>(std::max(1U, threads))),
          text_(pieces_),
          formatted_(pieces_, false),
          computed_(blocks_, false)
    {
    }

    void run(unsigned threads)
    {
        std::vector<std::thread> pool;
        const std::size_t tasks = pieces_ + blocks_;
        const std::size_t helpers = tasks > 1 ? std::min<std::size_t>(std::max(1U, threads), tasks) - 1 : 0;
        pool.reserve(helpers);
        for (std::size_t t = 0; t < helpers; ++t) {
            try {
                pool.emplace_back([this] { work(); });
            } catch (...) {
                break;  // a process limit, say: the threads started do the rest
            }
        }
        work();
        for (std::thread& t : pool) {
            t.join();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    void work()
    {
        std::unique_lock lock(mutex_);
        while (!failure_ && next_put_ < pieces_) {
            try {
                if (!putting_ && formatted_[next_put_]) {
                    put_ready(lock);
                } else if (next_piece_ < pieces_ && plan_.needed[next_piece_] <= quantiles_in_ &&
                           next_piece_ - next_put_ < most_waiting_) {
                    format_piece(lock);
                } else if (next_block_ < blocks_) {
                    compute_block(lock);
                } else {
                    wake_.wait(lock);
                }
            } catch (...) {
                if (!lock.owns_lock()) {
                    lock.lock();
                }
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                wake_.notify_all();
            }
        }
    }

    void put_ready(std::unique_lock<std::mutex>& lock)
    {
        putting_ = true;
        std::vector<std::string> ready;
        for (; next_put_ < pieces_ && formatted_[next_put_]; ++next_put_) {
            ready.push_back(std::move(text_[next_put_]));
        }
        lock.unlock();
        const auto done = [&] {
            lock.lock();
            putting_ = false;
            wake_.notify_all();
        };
        try {
            for (const std::string& piece : ready) {
                put_(piece);
            }
        } catch (...) {
            done();
            throw;
        }
        done();
    }

    void format_piece(std::unique_lock<std::mutex>& lock)
    {
        const std::size_t p = next_piece_++;
        lock.unlock();
        std::string piece = rows_of(scored_, p * rows_per_piece,
                                    std::min(scored_.size(), (p + 1) * rows_per_piece), fmt_, style_);
        lock.lock();
        text_[p] = std::move(piece);
        formatted_[p] = true;
        wake_.notify_all();
    }

    void compute_block(std::unique_lock<std::mutex>& lock)
    {
        const std::size_t b = next_block_++;
        lock.unlock();
        compute_quantiles(scored_, plan_.twice_ranks, b * quantiles_per_block,
                          std::min(plan_.twice_ranks.size(), (b + 1) * quantiles_per_block));
        lock.lock();
        computed_[b] = true;
        while (blocks_in_ < blocks_ && computed_[blocks_in_]) {
            ++blocks_in_;
        }
        quantiles_in_ = std::min(plan_.twice_ranks.size(), blocks_in_ * quantiles_per_block);
        wake_.notify_all();
    }

    ScoredClass& scored_;
    const numbers::NumberFormat& fmt_;
    const report::CsvStyle& style_;
    const std::function<void(std::string_view)>& put_;
    const QuantilePlan plan_;
    const std::size_t pieces_;
    const std::size_t blocks_;
    const std::size_t most_waiting_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> text_;  // formatted pieces not yet put
    std::vector<bool> formatted_;
    std::vector<bool> computed_;
    std::size_t next_put_ = 0;
    std::size_t next_piece_ = 0;
    std::size_t next_block_ = 0;
    std::size_t blocks_in_ = 0;     // the leading blocks all computed
    std::size_t quantiles_in_ = 0;  // the leading twice_ranks whose quantiles are in
    bool putting_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void stream_csv(ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
                words::Lang lang, unsigned threads, const std::function<void(std::string_view)>& put)
{
    put(report::csv_header(scored.heading(lang), fmt, style));
    if constexpr (threads_in_build) {
        Pipeline(scored, fmt, style, threads, put).run(threads);
    } else {
        compute_quantiles(scored, 1);
        for (std::size_t first = 0; first < scored.size(); first += rows_per_piece) {
            put(rows_of(scored, first, std::min(scored.size(), first + rows_per_piece), fmt, style));
        }
    }
}

}  // namespace scoring
