#pragma once

// A class's results as CSV text (RFC 4180), as spreadsheets open it.

#include <cstddef>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "report/class_report.hpp"
#include "number_text/format.hpp"
#include "scoring/scored_class.hpp"

namespace report {

struct CsvStyle {
    char delimiter = ',';
    bool bom = true;                     // a UTF-8 byte order mark first, so that Excel reads UTF-8
    std::string_view line_end = "\r\n";  // after every row, the last included
};

// ';' where the decimal separator is ',' (as spreadsheets there expect), ','
// everywhere else.
char csv_delimiter(const numbers::NumberFormat& fmt);

// For a file: the locale's delimiter, a byte order mark and CRLF.
CsvStyle csv_file_style(const numbers::NumberFormat& fmt);

// For standard output: the locale's delimiter, no byte order mark, LF.
CsvStyle csv_stream_style(const numbers::NumberFormat& fmt);

// The results table: a header row, then one row per examinee in input order.
// Columns: the ids (only when report.has_id: the id, then the id columns
// after it), the score as typed, the rank k (its shortest decimal form,
// never an exponent, with fmt's decimal separator), the six figures in F1
// (numbers::format_f1 with fmt), exactly as the dialogue prints them, the
// place (a whole number), and the texts of the columns kept.  A row without
// a score keeps its ids, score text and kept texts; its other cells are
// empty.
//
// A field is quoted when it holds the delimiter, a quote, CR or LF (quotes
// doubled).  An id or score text that is not a number (numbers::parse_decimal
// with fmt) and starts with '=', '+', '-', '@', a tab or CR gets a leading
// "'", so that a spreadsheet shows it as text instead of running it as a
// formula.  All text is UTF-8.
std::string write_csv(const ClassReport& report, const numbers::NumberFormat& fmt, const CsvStyle& style);

// The same in pieces, for classes too large to hold as rows: the header row
// (after the byte order mark when the style has one; report's rows are not
// looked at), then each examinee's row.
// The header's cells are neutralised as the ids are (a header a spreadsheet
// would run as a formula gets a leading quote).
std::string csv_header(const ClassReport& report, const numbers::NumberFormat& fmt, const CsvStyle& style);
std::string csv_row(const scoring::Row& row, bool has_id, const numbers::NumberFormat& fmt,
                    const CsvStyle& style);

// csv_row's bytes appended to out: the same row without a string of its own.
void append_csv_row(std::string& out, const scoring::Row& row, bool has_id, const numbers::NumberFormat& fmt,
                    const CsvStyle& style);

// A row as its parts, for a writer that keeps a class by column: the same
// bytes as a Row holding them.
struct RowParts {
    std::string_view id;
    std::string_view score_text;
    std::optional<double> rank;
    const estimate::Estimate* figures = nullptr;   // nothing when the score is missing
    std::span<const std::string_view> more_ids{};  // the id columns after the first
    std::optional<std::uint32_t> place{};
    std::span<const std::string_view> kept{};
};
void append_csv_row(std::string& out, const RowParts& row, bool has_id, const numbers::NumberFormat& fmt,
                    const CsvStyle& style);

// A text cell as write_csv writes an id: quoted where it must be, with a
// leading "'" where a spreadsheet would run it as a formula.
void append_csv_text(std::string& out, std::string_view text, char delimiter,
                     const numbers::NumberFormat& fmt);

// Examinees [begin, end) of scored as write_csv writes their rows, one
// after another.
std::string csv_rows(const scoring::ScoredClass& scored, std::size_t begin, std::size_t end,
                     const numbers::NumberFormat& fmt, const CsvStyle& style);

// The rows a piece of a class written as CSV holds (the last may hold fewer).
inline constexpr std::size_t csv_rows_per_piece = 4096;

// write_csv(class_report(scored, lang), fmt, style)'s bytes, handed to put
// piece by piece in order: the header (csv_header), then csv_rows of
// csv_rows_per_piece examinees at a time, so that a large class is never
// held as text whole, nor as rows.  On the caller's thread; what put throws
// comes out, the rest of the rows unwritten.
void write_csv(const scoring::ScoredClass& scored, const numbers::NumberFormat& fmt, const CsvStyle& style,
               words::Lang lang, const std::function<void(std::string_view)>& put);

}  // namespace report
