#include "csv_writer.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

#include "cells.hpp"

namespace report {
namespace {

// Text a spreadsheet would run as a formula gets a leading quote.
std::string defuse(const std::string& text, const numbers::NumberFormat& fmt)
{
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos) {
        return text;
    }
    if (numbers::parse_decimal(text, fmt)) {
        return text;
    }
    return "'" + text;
}

void append_field(std::string& out, std::string_view field, char delimiter)
{
    const bool quote = field.find_first_of(std::string{delimiter, '"', '\r', '\n'}) != std::string_view::npos;
    if (!quote) {
        out += field;
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

void append_row(std::string& out, const std::vector<std::string>& fields, const CsvStyle& style)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out.push_back(style.delimiter);
        }
        append_field(out, fields[i], style.delimiter);
    }
    out += style.line_end;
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

std::string csv_header(const ClassReport& report, const CsvStyle& style)
{
    std::string out;
    if (style.bom) {
        out += "\xEF\xBB\xBF";
    }
    append_row(out, column_headers(report), style);
    return out;
}

std::string csv_row(const Row& row, bool has_id, const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    std::vector<std::string> fields;
    fields.reserve(9);
    if (has_id) {
        fields.push_back(defuse(row.id, fmt));
    }
    fields.push_back(defuse(row.score_text, fmt));
    fields.push_back(row.rank ? shortest_decimal(*row.rank, fmt) : std::string());
    if (row.figures) {
        const std::array<double, 6> values = figure_values(*row.figures);
        std::transform(values.begin(), values.end(), std::back_inserter(fields),
                       [&fmt](double v) { return numbers::format_f1(v, fmt); });
    } else {
        fields.resize(fields.size() + 6);
    }
    std::string out;
    append_row(out, fields, style);
    return out;
}

std::string write_csv(const ClassReport& report, const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    std::string out = csv_header(report, style);
    for (const Row& row : report.rows) {
        out += csv_row(row, report.has_id, fmt, style);
    }
    return out;
}

}  // namespace report
