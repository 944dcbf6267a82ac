#include "scoring/stream.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scoring/parallel.hpp"

namespace scoring {

namespace {

constexpr std::size_t rows_per_piece = 4096;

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

}  // namespace

void stream_csv(ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
                words::Lang lang, unsigned threads, const std::function<void(std::string_view)>& put)
{
    put(report::csv_header(scored.heading(lang), fmt, style));
    compute_quantiles(scored, threads);
    // Windows of pieces formatted side by side and handed to put in order,
    // each while the next is formatted: enough to keep every thread busy,
    // and a bound on the text held.
    const std::size_t pieces = (scored.size() + rows_per_piece - 1) / rows_per_piece;
    const std::size_t window = 4 * static_cast<std::size_t>(std::max(1U, threads));
    std::vector<std::string> formatting, formatted;
    for (std::size_t first = 0; first < pieces || !formatted.empty(); first += window) {
        const std::size_t count = first < pieces ? std::min(window, pieces - first) : 0;
        formatting.assign(count, std::string());
        // Task 0 puts the window before; task 1 + p formats piece p of this one.
        parallel_for(count + 1, 1, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t t = begin; t < end; ++t) {
                if (t == 0) {
                    for (const std::string& piece : formatted) {
                        put(piece);
                    }
                    continue;
                }
                const std::size_t row = (first + t - 1) * rows_per_piece;
                formatting[t - 1] =
                    rows_of(scored, row, std::min(scored.size(), row + rows_per_piece), fmt, style);
            }
        });
        formatted.swap(formatting);
    }
}

}  // namespace scoring
