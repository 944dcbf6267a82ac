#include "stream.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "parallel.hpp"

namespace scoring {

void stream_csv(const ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
                words::Lang lang, unsigned threads, const std::function<void(std::string_view)>& put)
{
    put(report::csv_header(scored.heading(lang), fmt, style));
    constexpr std::size_t rows_per_piece = 4096;
    const std::size_t batch = rows_per_piece * std::max(1U, threads) * 4;
    std::vector<std::string> pieces;
    for (std::size_t first = 0; first < scored.size(); first += batch) {
        const std::size_t last = std::min(scored.size(), first + batch);
        pieces.assign((last - first + rows_per_piece - 1) / rows_per_piece, std::string());
        parallel_for(last - first, rows_per_piece, threads, [&](std::size_t begin, std::size_t end) {
            // Built apart and moved in at the end: neighbouring strings in
            // pieces share a cache line, which threads appending to them in
            // place would pass back and forth on every row.
            std::string piece;
            for (std::size_t i = first + begin; i < first + end; ++i) {
                report::append_csv_row(piece, scored.row(i), scored.has_id, fmt, style);
            }
            pieces[begin / rows_per_piece] = std::move(piece);
        });
        for (const std::string& piece : pieces) {
            put(piece);
        }
    }
}

}  // namespace scoring
