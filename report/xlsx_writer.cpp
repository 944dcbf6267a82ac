#include "xlsx_writer.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "c_library.hpp"
#include "cells.hpp"
#include "numbers.hpp"
#include "report_words.hpp"

namespace report {
namespace {

const numbers::NumberFormat plain_format{".", "", ""};

// The value the F1 text shows: the double nearest it.
std::optional<double> printed_value(double v)
{
    return numbers::parse_decimal(numbers::format_f1(v, plain_format), plain_format);
}

// Collects libxlsxwriter's results: the first error is kept.
struct Status {
    lxw_error error = LXW_NO_ERROR;
    void operator()(lxw_error e)
    {
        if (error == LXW_NO_ERROR) {
            error = e;
        }
    }
};

// Column widths in Excel's units (about one per narrow character).
class Widths {
public:
    void fit(std::size_t column, std::string_view text)
    {
        if (width_.size() <= column) {
            width_.resize(column + 1, 0);
        }
        width_[column] = std::max(width_[column], display_width(text));
    }
    void apply(lxw_worksheet* sheet, Status& status) const
    {
        for (std::size_t c = 0; c < width_.size(); ++c) {
            const double w = static_cast<double>(std::clamp<std::size_t>(width_[c] + 2, 6, 60));
            const auto col = static_cast<lxw_col_t>(c);
            status(worksheet_set_column(sheet, col, col, w, nullptr));
        }
    }

private:
    std::vector<std::size_t> width_;
};

// A text cell, as XML can hold it (cells.hpp: xml_text).
lxw_error write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::string_view text,
                     lxw_format* format)
{
    return worksheet_write_string(sheet, row, column, xml_text(text).c_str(), format);
}

struct Formats {
    lxw_format* bold;
    lxw_format* one_decimal;
    lxw_format* three_decimals;
    lxw_format* two_decimals;
};

void write_results(lxw_worksheet* sheet, const ClassReport& report, const Formats& formats, Status& status)
{
    Widths widths;
    const std::vector<std::string> headers = column_headers(report);
    for (std::size_t c = 0; c < headers.size(); ++c) {
        status(write_text(sheet, 0, static_cast<lxw_col_t>(c), headers[c], formats.bold));
        widths.fit(c, headers[c]);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const Row& row = report.rows[i];
        if (i + 1 >= std::size_t{LXW_ROW_MAX}) {
            status(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
            break;
        }
        const auto r = static_cast<lxw_row_t>(i + 1);
        lxw_col_t c = 0;
        if (report.has_id) {
            if (!row.id.empty()) {
                status(write_text(sheet, r, c, row.id, nullptr));
            }
            widths.fit(c, row.id);
            ++c;
        }
        if (row.score && std::isfinite(*row.score)) {
            status(worksheet_write_number(sheet, r, c, *row.score, nullptr));
        } else if (!row.score_text.empty()) {
            status(write_text(sheet, r, c, row.score_text, nullptr));
        }
        widths.fit(c, row.score_text);
        ++c;
        if (row.rank) {
            status(worksheet_write_number(sheet, r, c, *row.rank, nullptr));
            widths.fit(c, numbers::format_shortest(*row.rank, plain_format));
        }
        ++c;
        if (row.figures) {
            for (const double v : figure_values(*row.figures)) {
                if (const std::optional<double> shown = printed_value(v)) {
                    status(worksheet_write_number(sheet, r, c, *shown, formats.one_decimal));
                    widths.fit(c, numbers::format_f1(v, plain_format));
                }
                ++c;
            }
        }
    }
    widths.apply(sheet, status);
}

void write_summary(lxw_worksheet* sheet, const ClassReport& report, const Formats& formats, Status& status)
{
    const Summary& s = report.summary;
    const words::Lang lang = report.lang;
    const words::ReportWords& w = words::report_words;
    lxw_row_t r = 0;
    const auto label = [&](const words::Text& text) {
        status(write_text(sheet, r, 0, text(lang), formats.bold));
    };
    const auto number = [&](lxw_col_t c, std::optional<double> v, lxw_format* format) {
        if (v && std::isfinite(*v)) {
            status(worksheet_write_number(sheet, r, c, *v, format));
        }
    };

    label(w.examinees);
    number(1, static_cast<double>(s.examinees), nullptr);
    ++r;
    label(w.missing);
    number(1, static_cast<double>(s.missing), nullptr);
    ++r;
    label(w.reliability);
    number(1, s.reliability, formats.three_decimals);
    const std::string source(s.source == ReliabilitySource::given ? w.given(lang)
                             : s.kr20                             ? std::string_view("KR-20")
                                                                  : w.alpha(lang));
    status(write_text(sheet, r, 2, source, nullptr));
    ++r;
    if (s.alpha) {
        label(s.kr20 ? w.alpha_kr20 : w.alpha);
        number(1, s.alpha, formats.three_decimals);
        ++r;
        label(w.alpha_interval);
        number(1, s.alpha_lower, formats.three_decimals);
        number(2, s.alpha_upper, formats.three_decimals);
        ++r;
        label(w.items);
        number(1, static_cast<double>(s.items), nullptr);
        ++r;
        label(w.alpha_examinees);
        number(1, static_cast<double>(s.alpha_examinees), nullptr);
        ++r;
    }
    label(w.mean);
    number(1, s.mean, formats.two_decimals);
    ++r;
    label(w.sd);
    number(1, s.sd, formats.two_decimals);
    // What was read, then what made the workbook, so that it can be made
    // again.
    for (std::size_t i = 0; i < report.reading.size(); ++i) {
        ++r;
        if (i == 0) {
            label(w.reading);
        }
        status(write_text(sheet, r, 1, report.reading[i], nullptr));
    }
    for (const auto& [text, value] :
         {std::pair(&w.made_by, &report.made_by), std::pair(&w.options, &report.options)}) {
        if (!value->empty()) {
            ++r;
            label(*text);
            status(write_text(sheet, r, 1, *value, nullptr));
        }
    }

    status(worksheet_set_column(sheet, 0, 0, 26, nullptr));
    status(worksheet_set_column(sheet, 1, 2, 12, nullptr));
}

// Writes the whole workbook to the file name.
bool write_workbook(const ClassReport& report, const std::string& name)
{
    // libxlsxwriter writes numbers with snprintf.
    const files::CLocaleScope c_locale;
    lxw_workbook* book = workbook_new(name.c_str());
    if (book == nullptr) {
        return false;
    }
    Formats formats{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
                    workbook_add_format(book)};
    format_set_bold(formats.bold);
    format_set_num_format(formats.one_decimal, "0.0");
    format_set_num_format(formats.three_decimals, "0.000");
    format_set_num_format(formats.two_decimals, "0.00");

    Status status;
    const words::ReportWords& w = words::report_words;
    lxw_worksheet* results = workbook_add_worksheet(book, std::string(w.results_sheet(report.lang)).c_str());
    lxw_worksheet* summary = workbook_add_worksheet(book, std::string(w.summary_sheet(report.lang)).c_str());
    if (results == nullptr || summary == nullptr) {
        status(LXW_ERROR_MEMORY_MALLOC_FAILED);
    } else {
        write_results(results, report, formats, status);
        write_summary(summary, report, formats, status);
    }
    status(workbook_close(book));
    return status.error == LXW_NO_ERROR;
}

}  // namespace

std::optional<files::WriteFailure> write_xlsx(const ClassReport& report, const std::filesystem::path& target,
                                              const std::filesystem::path* never_over)
{
    return files::write_file_whole_by(
        target,
        [&report](const std::filesystem::path& temporary) {
            const std::optional<std::string> name = files::library_file_name(temporary);
            return name && write_workbook(report, *name);
        },
        never_over);
}

}  // namespace report
