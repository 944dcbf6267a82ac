#include "bulk/csv_writer.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "bulk/detail/parallel.hpp"
#include "report/group_csv.hpp"

namespace bulk {

namespace {

// header, then the rows of [0, n) as rows(begin, end) formats them,
// report::csv_rows_per_piece at a time, formatted side by side in windows
// (see write_csv).
template <typename Rows>
void write_pieces(const std::string& header, std::size_t n, const Rows& rows, unsigned threads,
                  const std::function<void(std::string_view)>& put)
{
    put(header);
    constexpr std::size_t rows_per_piece = report::csv_rows_per_piece;
    const std::size_t pieces = (n + rows_per_piece - 1) / rows_per_piece;
    // Enough pieces to keep every thread busy while one puts, and a bound on
    // the text held.
    const std::size_t window = 4 * static_cast<std::size_t>(std::max(1U, threads));
    std::vector<std::string> formatting;
    std::vector<std::string> formatted;
    for (std::size_t first = 0; first < pieces || !formatted.empty(); first += window) {
        const std::size_t count = first < pieces ? std::min(window, pieces - first) : 0;
        formatting.assign(count, std::string());
        // Task 0 puts the window before; task 1 + p formats piece p of this
        // one.  Tasks are handed out in order, so the putting starts first.
        parallel_for(count + 1, 1, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t task = begin; task < end; ++task) {
                if (task == 0) {
                    for (const std::string& piece : formatted) {
                        put(piece);
                    }
                    continue;
                }
                const std::size_t row = (first + task - 1) * rows_per_piece;
                formatting[task - 1] = rows(row, std::min(n, row + rows_per_piece));
            }
        });
        formatted.swap(formatting);
    }
}

}  // namespace

void write_csv(const scoring::ScoredClass& scored, const numbers::NumberFormat& fmt,
               const report::CsvStyle& style, words::Lang lang, unsigned threads,
               const std::function<void(std::string_view)>& put)
{
    write_pieces(
        report::csv_header(report::class_heading(scored, lang), fmt, style), scored.size(),
        [&](std::size_t begin, std::size_t end) { return report::csv_rows(scored, begin, end, fmt, style); },
        threads, put);
}

void write_grouped_csv(const scoring::GroupedClass& grouped, const numbers::NumberFormat& fmt,
                       const report::CsvStyle& style, words::Lang lang, unsigned threads,
                       const std::function<void(std::string_view)>& put)
{
    write_pieces(
        report::grouped_csv_header(grouped, fmt, style, lang), grouped.whole.size(),
        [&](std::size_t begin, std::size_t end) {
            return report::grouped_csv_rows(grouped, begin, end, fmt, style);
        },
        threads, put);
}

}  // namespace bulk
