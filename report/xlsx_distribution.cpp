/*
 * Adds one worksheet to an open libxlsxwriter workbook: a table of score classes, notes beneath it
 * and a column chart drawn from its cells. The table is written first, one row per class under a
 * header, and the chart then refers to it by sheet name and zero-based rows and columns, so the
 * column order and the chart's ranges must change together. Errors from writing cells are gathered
 * and the first is returned at the end, while a failure to get the sheet or the percent format
 * returns at once. The workbook is left open for the caller to close.
 */
#include "report/detail/xlsx_distribution.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "number_text/shortest.hpp"
#include "report/cells.hpp"
#include "report/class_label.hpp"
#include "words/distribution_words.hpp"

namespace report::detail {
namespace {

const numbers::NumberFormat plain_format{".", "", ""};

// The chart of the counts of rows 1 to last of sheet_name, at row at.
lxw_error add_chart(lxw_workbook* book, lxw_worksheet* sheet, const std::string& sheet_name, lxw_row_t last,
                    lxw_row_t at, words::Lang lang)
{
    const words::DistributionWords& w = words::distribution_words;
    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
    if (chart == nullptr) {
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (series == nullptr) {
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    // Column 0 holds the class labels and column 3 the counts, as write_distribution lays them
    // out; both ranges start at row 1 to pass over the header. With 8 classes last is 8, and the
    // chart reads A2:A9 and D2:D9.
    chart_series_set_categories(series, sheet_name.c_str(), 1, 0, last, 0);
    chart_series_set_values(series, sheet_name.c_str(), 1, 3, last, 3);
    // Adjacent columns: a histogram, not a bar chart of categories.
    chart_set_series_gap(chart, 0);
    // With no gap the columns touch, so a white outline keeps neighbours of the same colour apart.
    lxw_chart_line border{};
    border.color = LXW_COLOR_WHITE;
    chart_series_set_line(series, &border);
    chart_title_set_name(chart, std::string(w.title(lang)).c_str());
    chart_axis_set_name(chart->x_axis, std::string(w.axis_scores(lang)).c_str());
    chart_axis_set_name(chart->y_axis, std::string(w.axis_count(lang)).c_str());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    lxw_chart_options where{};
    where.x_scale = 1.4;
    where.y_scale = 1.2;
    return worksheet_insert_chart_opt(sheet, at, 0, chart, &where);
}

}  // namespace

lxw_error write_distribution(lxw_workbook* book, const estimate::Distribution& table, words::Lang lang,
                             lxw_format* bold, std::string_view named)
{
    const words::DistributionWords& w = words::distribution_words;
    const std::string name(named.empty() ? w.sheet(lang) : named);
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
    lxw_format* percent = workbook_add_format(book);
    if (sheet == nullptr || percent == nullptr) {
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    format_set_num_format(percent, "0.0%");
    lxw_error error = LXW_NO_ERROR;
    // Later writes still run after an error, but only the first error is returned.
    const auto keep = [&error](lxw_error e) {
        if (error == LXW_NO_ERROR) {
            error = e;
        }
    };
    lxw_col_t c = 0;
    for (const words::Text* head :
         {&w.label, &w.lower, &w.upper, &w.count, &w.share, &w.cumulative, &w.cumulative_share}) {
        const std::string text((*head)(lang));
        keep(worksheet_write_string(sheet, 0, c, text.c_str(), bold));
        // Two characters of room beyond the header text, and at least 10: a header 5 wide gives
        // 10, one 12 wide gives 14.
        keep(worksheet_set_column(
            sheet, c, c, static_cast<double>(std::max<std::size_t>(display_width(text) + 2, 10)), nullptr));
        ++c;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // Printed, the table and its chart one page wide.
    worksheet_fit_to_pages(sheet, 1, 0);
    for (std::size_t i = 0; i < table.classes.size(); ++i) {
        const estimate::ScoreClass& k = table.classes[i];
        const auto r = static_cast<lxw_row_t>(i + 1);
        keep(worksheet_write_string(sheet, r, 0, class_label(table, i, plain_format).c_str(), nullptr));
        keep(worksheet_write_number(sheet, r, 1, k.lower, nullptr));
        keep(worksheet_write_number(sheet, r, 2, k.upper, nullptr));
        keep(worksheet_write_number(sheet, r, 3, static_cast<double>(k.count), nullptr));
        keep(worksheet_write_number(sheet, r, 4, k.share, percent));
        keep(worksheet_write_number(sheet, r, 5, static_cast<double>(k.cumulative), nullptr));
        keep(worksheet_write_number(sheet, r, 6, k.cumulative_share, percent));
    }
    // As the header is row 0, the number of classes is also the row of the last one. With 8
    // classes the notes stand in rows 10 and 11 and the chart starts at row 13.
    const auto last = static_cast<lxw_row_t>(table.classes.size());
    const std::string width = numbers::format_shortest(table.width, plain_format);
    keep(worksheet_write_string(sheet, last + 2, 0,
                                words::fill(w.width_note(lang), {{"width", width}}).c_str(), nullptr));
    // back() needs at least one class; the callers in xlsx_writer.cpp test for that before they
    // call.
    if (table.top_closed) {
        const std::string top = numbers::format_shortest(table.classes.back().upper, plain_format);
        keep(worksheet_write_string(sheet, last + 3, 0, words::fill(w.top_note(lang), {{"top", top}}).c_str(),
                                    nullptr));
    }
    keep(add_chart(book, sheet, name, last, last + 5, lang));
    return error;
}

}  // namespace report::detail
