/*
 * Writes class results as delimited text. A row reaches the main append_csv_row as RowParts, which
 * either borrow from a Row or, in csv_rows, point straight at the class's columns. Text cells pass
 * through append_text, which marks formula-like text and leaves quoting to append_field, while
 * ranks and figures have quicker paths of their own. One write_csv returns a single string; the
 * other hands out the header and then blocks of rows.
 */
#include "report/csv_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "report/cells.hpp"
#include "number_text/f1.hpp"
#include "number_text/reader.hpp"
#include "number_text/shortest.hpp"

namespace report {
namespace {

bool needs_quotes(std::string_view field, char delimiter)
{
    return std::any_of(field.begin(), field.end(),
                       [delimiter](char c) { return c == delimiter || c == '"' || c == '\r' || c == '\n'; });
}

void append_field(std::string& out, std::string_view field, char delimiter)
{
    if (!needs_quotes(field, delimiter)) {
        out += field;
        return;
    }
    // Quotes inside the field are doubled, so a"b comes out as "a""b".
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

// A text cell; text a spreadsheet would run as a formula gets a leading
// quote.
void append_text(std::string& out, std::string_view text, char delimiter, const numbers::NumberFormat& fmt)
{
    // The number test lets a score such as -5 through unmarked. The apostrophe goes on before
    // append_field decides on quoting, so it lands inside the quotes: =a,b with a comma delimiter
    // becomes "'=a,b".
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
        !numbers::parse_decimal(text, fmt)) {
        append_field(out, "'" + std::string(text), delimiter);
        return;
    }
    append_field(out, text, delimiter);
}

// A rank k as numbers::format_shortest writes it; mid-ranks, whole or halves,
// without the general conversion.
void append_rank(std::string& out, double k, char delimiter, const numbers::NumberFormat& fmt)
{
    const double twice = 2 * k;
    // Below 1e15 the doubled rank stays under 2^53, where doubles hold every whole number, so the
    // floor test and the integer conversion are exact. The condition is written negated so that
    // not-a-number also takes the general route.
    if (!(k >= 1 && k < 1e15 && twice == std::floor(twice))) {
        append_field(out, numbers::format_shortest(k, fmt), delimiter);
        return;
    }
    // Counting in halves keeps the rest in integers: 7.5 gives 15, whose half is 7, and the odd
    // remainder adds the separator and a 5; 7 gives 14 and stops at the whole part.
    const auto halves = static_cast<std::uint64_t>(twice);
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, halves / 2).ptr;
    if (halves % 2 == 0) {
        append_field(out, std::string_view(buf, static_cast<std::size_t>(end - buf)), delimiter);
        return;
    }
    std::string text(buf, end);
    text += fmt.decimal;
    text.push_back('5');
    // This still goes through append_field because the decimal separator may equal the delimiter,
    // and the cell would otherwise split in two.
    append_field(out, text, delimiter);
}

}  // namespace

char csv_delimiter(const numbers::NumberFormat& fmt)
{
    return fmt.decimal == "," ? ';' : ',';
}

CsvStyle csv_file_style(const numbers::NumberFormat& fmt)
{
    return CsvStyle{csv_delimiter(fmt), true, "\r\n"};
}

CsvStyle csv_stream_style(const numbers::NumberFormat& fmt)
{
    return CsvStyle{csv_delimiter(fmt), false, "\n"};
}

void append_csv_text(std::string& out, std::string_view text, char delimiter,
                     const numbers::NumberFormat& fmt)
{
    append_text(out, text, delimiter, fmt);
}

std::string csv_header(const ClassReport& report, const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    std::string out;
    if (style.bom) {
        out += "\xEF\xBB\xBF";
    }
    const std::vector<std::string> headers = column_headers(report);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i > 0) {
            out.push_back(style.delimiter);
        }
        append_text(out, headers[i], style.delimiter, fmt);
    }
    out += style.line_end;
    return out;
}

void append_csv_row(std::string& out, const scoring::Row& row, bool has_id, const numbers::NumberFormat& fmt,
                    const CsvStyle& style)
{
    // These vectors hold views into row's strings, and the spans in RowParts refer to the vectors,
    // so they must outlive the call below.
    const std::vector<std::string_view> more_ids(row.more_ids.begin(), row.more_ids.end());
    const std::vector<std::string_view> kept(row.kept.begin(), row.kept.end());
    append_csv_row(out,
                   RowParts{row.id, row.score_text, row.rank, row.figures ? &*row.figures : nullptr, more_ids,
                            row.place, kept},
                   has_id, fmt, style);
}

void append_csv_row(std::string& out, const RowParts& row, bool has_id, const numbers::NumberFormat& fmt,
                    const CsvStyle& style)
{
    const char delimiter = style.delimiter;
    if (has_id) {
        append_text(out, row.id, delimiter, fmt);
        out.push_back(delimiter);
        for (const std::string_view id : row.more_ids) {
            append_text(out, id, delimiter, fmt);
            out.push_back(delimiter);
        }
    }
    append_text(out, row.score_text, delimiter, fmt);
    out.push_back(delimiter);
    // The delimiter is already written, so a missing rank leaves an empty cell and the later
    // columns stay in place.
    if (row.rank) {
        append_rank(out, *row.rank, delimiter, fmt);
    }
    // F1 text is a minus, digits and the decimal separator: quoted only when
    // one of those is special here.
    const bool plain = !needs_quotes("-0123456789", delimiter) && !needs_quotes(fmt.decimal, delimiter);
    const bool scored = row.figures != nullptr;
    // The zeros for a row without figures are not printed; they only keep the loop below running
    // six times, so that its six delimiters are still written.
    const std::array<double, 6> values = scored ? figure_values(*row.figures) : std::array<double, 6>{};
    // The figures gathered in a buffer and added at once; one that does not
    // take the quick way, needs quotes or has a long decimal separator goes
    // as a text of its own.
    constexpr std::size_t short_decimal = 8;
    const bool buffered = plain && fmt.decimal.size() <= short_decimal;
    // The figures, then the delimiter and the place (at most 10 digits).
    constexpr std::size_t place_bytes = 1 + 10;
    // Room for the worst case: six figures, each with its delimiter and the longest F1 text for an
    // 8-byte separator, then a delimiter and the 10 digits of the largest 32-bit place.
    char buf[values.size() * (1 + numbers::most_f1_bytes(short_decimal)) + place_bytes];
    char* end = buf;
    for (const double v : values) {
        *end++ = delimiter;
        if (!scored) {
            continue;
        }
        // write_f1 gives null when it does not take the value, and the figure then goes the slower
        // way below.
        if (char* const written = buffered ? numbers::write_f1(end, v, fmt) : nullptr) {
            end = written;
            continue;
        }
        // What has been gathered, including this figure's delimiter, must reach out before the
        // figure itself, or the cells would change order. The buffer then starts again from empty.
        out.append(buf, end);
        end = buf;
        if (plain) {
            out += numbers::format_f1(v, fmt);
        } else {
            append_field(out, numbers::format_f1(v, fmt), delimiter);
        }
    }
    *end++ = delimiter;
    if (row.place) {
        // The delimiter has used one of place_bytes, so 10 bytes remain for the digits.
        end = std::to_chars(end, end + place_bytes - 1, *row.place).ptr;
    }
    // The kept texts go straight to out, so the buffer has to be emptied first.
    out.append(buf, end);
    for (const std::string_view text : row.kept) {
        out.push_back(delimiter);
        append_text(out, text, delimiter, fmt);
    }
    out += style.line_end;
}

std::string csv_row(const scoring::Row& row, bool has_id, const numbers::NumberFormat& fmt,
                    const CsvStyle& style)
{
    std::string out;
    append_csv_row(out, row, has_id, fmt, style);
    return out;
}

std::string write_csv(const ClassReport& report, const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    std::string out = csv_header(report, fmt, style);
    for (const scoring::Row& row : report.rows) {
        append_csv_row(out, row, report.has_id, fmt, style);
    }
    return out;
}

std::string csv_rows(const scoring::ScoredClass& scored, std::size_t begin, std::size_t end,
                     const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    std::string rows;
    // Room for rows of the usual length, so that the piece seldom moves as
    // it grows.
    constexpr std::size_t usual_row = 64;
    // Needs begin <= end, since the unsigned difference would wrap round to a huge size.
    rows.reserve((end - begin) * usual_row);
    // Each row's figures are fetched a few rows ahead of it.
    constexpr std::size_t ahead = 16;
    // The spread depends on the class's reliability alone, so it is worked out once and reused for
    // each row.
    const estimate::Spread spread = estimate::spread_of(scored.summary.reliability);
    // The carried columns' texts of the row being written.
    std::vector<std::string_view> more_ids(scored.more_ids.size());
    // Sized once and overwritten for each row, so a row needs no allocation for its carried
    // columns; the views point into scored's own texts.
    std::vector<std::string_view> kept(scored.kept.size());
    for (std::size_t i = begin; i < end; ++i) {
        if (i + ahead < end) {
            scored.prefetch(i + ahead);
        }
        const std::optional<double> k = scored.rank(i);
        estimate::Estimate figures{};
        // RowParts takes a pointer to this local, which is valid because the row is written before
        // the iteration ends. Without a rank the pointer is null and the zeroed figures go unused.
        if (k) {
            figures = scored.figures(*k, spread);
        }
        for (std::size_t c = 0; c < more_ids.size(); ++c) {
            more_ids[c] = scored.more_ids[c].texts[i];
        }
        for (std::size_t c = 0; c < kept.size(); ++c) {
            kept[c] = scored.kept[c].texts[i];
        }
        append_csv_row(rows,
                       RowParts{scored.ids[i], scored.score_texts[i], k, k ? &figures : nullptr, more_ids,
                                scored.place(i), kept},
                       scored.has_id, fmt, style);
    }
    return rows;
}

void write_csv(const scoring::ScoredClass& scored, const numbers::NumberFormat& fmt, const CsvStyle& style,
               words::Lang lang, const std::function<void(std::string_view)>& put)
{
    put(csv_header(class_heading(scored, lang), fmt, style));
    // With 10000 examinees the pieces are [0, 4096), [4096, 8192) and [8192, 10000), the last cut
    // short by the min. An empty class yields the header alone.
    for (std::size_t first = 0; first < scored.size(); first += csv_rows_per_piece) {
        put(csv_rows(scored, first, std::min(scored.size(), first + csv_rows_per_piece), fmt, style));
    }
}

}  // namespace report
