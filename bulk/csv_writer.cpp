/*
 * Cuts a class's CSV into a header and blocks of consecutive rows, and hands the text to put. Both
 * public functions give write_pieces just a header, a row count and a row formatter, so the
 * cutting is decided in one place. The formatters may run on several threads at once, so they must
 * only read the class.
 */
#include "bulk/csv_writer.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "bulk/detail/pieces.hpp"
#include "report/group_csv.hpp"

namespace bulk {

namespace {

// header, then the rows of [0, n) as rows(begin, end) formats them,
// report::csv_rows_per_piece at a time, formatted side by side in windows
// (put_in_pieces).
template <typename Rows>
void write_pieces(const std::string& header, std::size_t n, const Rows& rows, unsigned threads,
                  const std::function<void(std::string_view)>& put)
{
    // Goes out before any row is formatted, so it comes first even when n is 0 and no piece
    // follows.
    put(header);
    constexpr std::size_t rows_per_piece = report::csv_rows_per_piece;
    // Rounds up so that a partial last piece counts: with 100 rows per piece, 250 rows would give
    // 349 / 100 = 3.
    put_in_pieces((n + rows_per_piece - 1) / rows_per_piece, threads,
                  [&](std::size_t piece) {
                      const std::size_t row = piece * rows_per_piece;
                      // The last piece stops at n: in that example, rows 200 to 249.
                      return rows(row, std::min(n, row + rows_per_piece));
                  },
                  put);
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
