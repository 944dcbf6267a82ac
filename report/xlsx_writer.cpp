/*
 * Turns a ClassReport into an Excel workbook with libxlsxwriter, or checks beforehand whether its
 * rows and texts fit in one. Both jobs run the same write_results, write_summary and write_items:
 * these go through Sheet, which writes when it has a worksheet and otherwise only looks for the
 * first text that is too long. A shared Status keeps the first library error while the rest of the
 * work goes on. write_xlsx makes a whole file by way of a temporary path, whereas add_class_sheets
 * puts the same sheets into a workbook its caller holds and leaves it open. Rows and columns are
 * zero-based throughout, and each sheet's headers and cells are matched by position alone.
 */
#include "report/xlsx_writer.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "files/c_library.hpp"
#include "report/detail/xlsx_class_sheets.hpp"
#include "report/detail/xlsx_distribution.hpp"
#include "report/cells.hpp"
#include "report/group_csv.hpp"
#include "scoring/group_messages.hpp"
#include "words/group_words.hpp"
#include "number_text/f1.hpp"
#include "number_text/reader.hpp"
#include "number_text/shortest.hpp"
#include "words/item_words.hpp"
#include "words/key_words.hpp"
#include "words/report_words.hpp"

namespace report {
namespace {

// printed_value both prints and parses with this one format, so that a figure is read back by the
// rules it was written by. It also serves the texts that are only measured for column widths and
// the values named in the frequency headers.
const numbers::NumberFormat plain_format{".", "", ""};

// The value the F1 text shows: the double nearest it.
std::optional<double> printed_value(double v)
{
    // Rounding goes by way of the text, so a cell holds the printed figure and not the longer
    // double behind it: if 53.46 prints as 53.5, the cell holds 53.5. A text that does not parse
    // gives nothing, and write_figures then leaves the cell blank.
    return numbers::parse_decimal(numbers::format_f1(v, plain_format), plain_format);
}

// Collects libxlsxwriter's results: the first error is kept.
struct Status {
    lxw_error error = LXW_NO_ERROR;
    // A result of LXW_NO_ERROR changes nothing, so each library call's result can be passed in
    // without a test first.
    void operator()(lxw_error e)
    {
        if (error == LXW_NO_ERROR) {
            error = e;
        }
    }
};

// The name of a cell, "B7", from its zero-based row and column.
std::string cell_name(lxw_row_t row, lxw_col_t column)
{
    std::string letters;
    // Letters count in base 26 without a zero, hence the c - 1 before both the remainder and the
    // division. Column 27 starts as c = 28: 27 % 26 is 1, giving B, then c becomes 27 / 26 = 1,
    // giving A in front, so the name is AB. Column 25 gives Z and 26 gives AA.
    for (unsigned c = column + 1U; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters + std::to_string(row + 1U);
}

// The characters of a text as the workbook holds it (cells.hpp: xml_text).
std::size_t characters(std::string_view text)
{
    const std::string held = xml_text(text);
    // Counts the bytes that do not continue a UTF-8 sequence (those not of the form 10xxxxxx),
    // which is one per code point: a kana of three bytes counts once.
    return static_cast<std::size_t>(std::count_if(
        held.begin(), held.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
}

// A sheet being written, or, without one, only checked against what a
// workbook holds: the first text too long is kept in beyond.
class Sheet {
public:
    // A null sheet selects checking. The name is held as a view and status and beyond by
    // reference, so all three must outlive the Sheet.
    Sheet(lxw_worksheet* sheet, std::string_view name, Status& status, std::optional<WorkbookBeyond>& beyond)
        : sheet_(sheet), name_(name), status_(status), beyond_(beyond)
    {
    }
    bool writing() const { return sheet_ != nullptr; }
    // For an error found by the writing code itself and not returned by the library; it is
    // recorded whether the sheet is being written or checked.
    void fail(lxw_error error) { status_(error); }

    // A text cell, as XML can hold it (cells.hpp: xml_text).
    void text(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format)
    {
        if (writing()) {
            status_(worksheet_write_string(sheet_, row, column, xml_text(text).c_str(), format));
        } else if (text.size() > xlsx_max_cell_characters && !beyond_) {
            // Never fewer bytes than characters: only a long text is counted.
            if (const std::size_t n = characters(text); n > xlsx_max_cell_characters) {
                beyond_ = WorkbookBeyond{WorkbookBeyond::What::cell_text,
                                         std::string(name_) + "!" + cell_name(row, column), n};
            }
        }
    }
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format)
    {
        if (writing()) {
            status_(worksheet_write_number(sheet_, row, column, value, format));
        }
    }
    void column_width(lxw_col_t first, lxw_col_t last, double width)
    {
        if (writing()) {
            status_(worksheet_set_column(sheet_, first, last, width, nullptr));
        }
    }
    void freeze_first_row()
    {
        if (writing()) {
            worksheet_freeze_panes(sheet_, 1, 0);
        }
    }

private:
    lxw_worksheet* sheet_;
    std::string_view name_;
    Status& status_;
    std::optional<WorkbookBeyond>& beyond_;
};

// Column widths in Excel's units (about one per narrow character).
class Widths {
public:
    // A column passed over on the way to a higher one starts at 0 and so ends up with the least
    // width in apply.
    void fit(std::size_t column, std::string_view text)
    {
        if (width_.size() <= column) {
            width_.resize(column + 1, 0);
        }
        width_[column] = std::max(width_[column], display_width(text));
    }
    void apply(Sheet& sheet) const
    {
        for (std::size_t c = 0; c < width_.size(); ++c) {
            // Two characters of room, then limits of 6 and 60: a text 3 wide gives 6, one 20 wide
            // gives 22, and one 70 wide gives 60, so that a long text cannot stretch its column
            // without end.
            const double w = static_cast<double>(std::clamp<std::size_t>(width_[c] + 2, 6, 60));
            const auto col = static_cast<lxw_col_t>(c);
            sheet.column_width(col, col, w);
        }
    }

private:
    std::vector<std::size_t> width_;
};

// The workbook that made these formats owns them, so they can be used only on its own sheets and
// must not be freed here. All four are null when a report is only checked.
struct Formats {
    lxw_format* bold;
    lxw_format* one_decimal;
    lxw_format* three_decimals;
    lxw_format* two_decimals;
};

// The numbers of row r from column rank on: the rank k, the six figures,
// the place; written only.
void write_figures(Sheet& sheet, lxw_row_t r, lxw_col_t rank, const scoring::Row& row, const Formats& formats,
                   Widths& widths)
{
    // A check looks at the length of texts alone, so there is nothing to find among numbers, and
    // the work of formatting them is saved.
    if (!sheet.writing()) {
        return;
    }
    // The block is eight columns wide at fixed offsets. With rank at column 2 the figures take 3
    // to 8 and the place 9; whichever of the three parts the row lacks leaves its cells blank
    // without moving the others.
    const lxw_col_t place = rank + 7;
    if (row.rank) {
        sheet.number(r, rank, *row.rank, nullptr);
        widths.fit(rank, numbers::format_shortest(*row.rank, plain_format));
    }
    if (row.figures) {
        lxw_col_t f = rank + 1;
        for (const double v : figure_values(*row.figures)) {
            if (const std::optional<double> shown = printed_value(v)) {
                sheet.number(r, f, *shown, formats.one_decimal);
                widths.fit(f, numbers::format_f1(v, plain_format));
            }
            // Moves on even when the figure gave no number, so that the next one stays under its
            // own header.
            ++f;
        }
    }
    if (row.place) {
        sheet.number(r, place, static_cast<double>(*row.place), nullptr);
        widths.fit(place, std::to_string(*row.place));
    }
}

// Row r of the results sheet, row: its texts (ids, a score that is not a
// number, the columns kept) checked or written; its numbers only written.
// within: the row's figures within its group, after the whole's; nothing
// without groups.
void write_row(Sheet& sheet, lxw_row_t r, const scoring::Row& row, const scoring::Row* within, bool has_id,
               const Formats& formats, Widths& widths)
{
    const bool writing = sheet.writing();
    lxw_col_t c = 0;
    // Moves c on for an empty text too, though it writes no cell for it; otherwise all later cells
    // would slide out from under their headers. The order of cells here has to follow
    // column_headers and group_column_headers, which write_results puts in row 0.
    const auto text = [&](std::string_view t) {
        if (!t.empty()) {
            sheet.text(r, c, t, nullptr);
        }
        if (writing) {
            widths.fit(c, t);
        }
        ++c;
    };
    if (has_id) {
        text(row.id);
        std::for_each(row.more_ids.begin(), row.more_ids.end(), text);
    }
    // A finite score is stored as a number that Excel can calculate with. Otherwise the score's
    // text, if there is one, is kept as text; with neither, the cell stays blank.
    if (row.score && std::isfinite(*row.score)) {
        sheet.number(r, c, *row.score, nullptr);
    } else if (!row.score_text.empty()) {
        sheet.text(r, c, row.score_text, nullptr);
    }
    if (writing) {
        widths.fit(c, row.score_text);
    }
    // The rank, the six figures and the place, then the columns kept.
    const lxw_col_t rank = c + 1;
    // Skips the eight columns that write_figures fills from rank. With a single id column the row
    // runs: id 0, score 1, rank 2, figures 3 to 8, place 9, kept columns from 10.
    c = rank + 8;
    std::for_each(row.kept.begin(), row.kept.end(), text);
    if (within != nullptr) {
        // Her group's name, then her figures within it.
        text(within->score_text);
        // In a group row score_text carries the group's name and not a score. Writing it has moved
        // c on by one, so c is now the rank column of the second block of figures.
        write_figures(sheet, r, c, *within, formats, widths);
    }
    write_figures(sheet, r, rank, row, formats, widths);
}

// Puts the headers in row 0 and report.rows[i] in row i + 1. Widths are gathered from every header
// and cell on the way and applied last, once the widest text of each column is known.
void write_results(Sheet& sheet, const ClassReport& report, const Formats& formats)
{
    Widths widths;
    std::vector<std::string> headers = column_headers(report);
    // The same group_rows decide below whether a row gets its group cells, so headers and cells
    // appear together or not at all.
    if (!report.group_rows.empty()) {
        const std::vector<std::string> more = group_column_headers(report.lang);
        headers.insert(headers.end(), more.begin(), more.end());
    }
    for (std::size_t c = 0; c < headers.size(); ++c) {
        sheet.text(0, static_cast<lxw_col_t>(c), headers[c], formats.bold);
        widths.fit(c, headers[c]);
    }
    sheet.freeze_first_row();

    // A sheet has LXW_ROW_MAX rows and the header takes one of them. Rows past that are not
    // dropped silently: the error recorded makes the whole writing count as failed, although the
    // rows that fit are still written.
    const std::size_t rows = std::min(report.rows.size(), std::size_t{LXW_ROW_MAX} - 1);
    if (rows < report.rows.size()) {
        sheet.fail(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    }
    for (std::size_t i = 0; i < rows; ++i) {
        // group_rows runs parallel to rows by index; a row without a counterpart there gets null
        // and so no group cells.
        const scoring::Row* within = i < report.group_rows.size() ? &report.group_rows[i] : nullptr;
        write_row(sheet, static_cast<lxw_row_t>(i + 1), report.rows[i], within, report.has_id, formats,
                  widths);
    }
    widths.apply(sheet);
}

// The whole and its groups side by side from row top on: a column each,
// headed by its name, and a row each of N, the rows without a score, the
// reliability the figures take, alpha, the mean, the SD and the SEM in
// points.
void write_group_summaries(Sheet& sheet, const ClassReport& report, const Formats& formats, lxw_row_t top)
{
    const words::Lang lang = report.lang;
    const words::ReportWords& w = words::report_words;
    const words::GroupWords& g = words::group_words;
    // These labels and the arrays values and shown below are matched by index, entry i standing in
    // row top + 1 + i. A figure added to one has to be added to the other two at the same place.
    const std::initializer_list<const words::Text*> labels = {
        &w.examinees, &w.missing, &w.reliability, &w.alpha, &w.mean, &w.sd, &g.sem};
    lxw_row_t r = top + 1;
    for (const words::Text* label : labels) {
        sheet.text(r++, 0, (*label)(lang), formats.bold);
    }
    const auto column = [&](lxw_col_t c, std::string_view name, const scoring::Summary& s) {
        sheet.text(top, c, name, formats.bold);
        const std::array<std::optional<double>, 7> values = {static_cast<double>(s.examinees),
                                                             static_cast<double>(s.missing),
                                                             s.reliability,
                                                             s.alpha,
                                                             s.mean,
                                                             s.sd,
                                                             scoring::sem_points(s)};
        const std::array<lxw_format*, 7> shown = {nullptr,
                                                  nullptr,
                                                  formats.three_decimals,
                                                  formats.three_decimals,
                                                  formats.two_decimals,
                                                  formats.two_decimals,
                                                  formats.two_decimals};
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A figure that is missing or not finite leaves a blank cell. Its row comes from i and
            // not from a running count, so the figures after it keep their places.
            if (values[i] && std::isfinite(*values[i])) {
                sheet.number(top + 1 + static_cast<lxw_row_t>(i), c, *values[i], shown[i]);
            }
        }
    };
    column(1, g.whole(lang), report.summary);
    // group_names must hold a name for each entry of group_summaries, as both are read with the
    // same i. Group i goes to column i + 2, after the labels and the whole; a group whose name is
    // empty is headed by the words for a blank one.
    for (std::size_t i = 0; i < report.group_summaries.size(); ++i) {
        const std::string& name = report.group_names[i];
        column(static_cast<lxw_col_t>(i + 2), name.empty() ? std::string(g.blank(lang)) : name,
               report.group_summaries[i]);
    }
    // write_summary sets the widths of columns 0 to 2 itself. With three groups, which stand in
    // columns 2 to 4, this sets 3 and 4.
    sheet.column_width(3, static_cast<lxw_col_t>(report.group_summaries.size() + 1), 12);
}

// Works down the sheet with r as the current row, which label and number share by reference:
// labels in column 0, values in 1 and 2. The alpha block, the reading notes, the options and the
// groups take rows only when present, so no row below them has a fixed number.
void write_summary(Sheet& sheet, const ClassReport& report, const Formats& formats)
{
    const scoring::Summary& s = report.summary;
    const words::Lang lang = report.lang;
    const words::ReportWords& w = words::report_words;
    lxw_row_t r = 0;
    const auto label = [&](const words::Text& text) { sheet.text(r, 0, text(lang), formats.bold); };
    const auto number = [&](lxw_col_t c, std::optional<double> v, lxw_format* format) {
        if (v && std::isfinite(*v)) {
            sheet.number(r, c, *v, format);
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
    // Says where the reliability came from: given from outside, or else calculated, in which case
    // it is named KR-20 or alpha according to s.kr20.
    const std::string source(s.source == scoring::ReliabilitySource::given ? w.given(lang)
                             : s.kr20                                      ? std::string_view("KR-20")
                                                                           : w.alpha(lang));
    sheet.text(r, 2, source, nullptr);
    ++r;
    // Without an alpha its interval, item count and examinee count are left out with it, and the
    // mean follows the reliability directly.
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
        sheet.text(r, 1, report.reading[i], nullptr);
    }
    for (const auto& [text, value] :
         {std::pair(&w.made_by, &report.made_by), std::pair(&w.options, &report.options)}) {
        if (!value->empty()) {
            ++r;
            label(*text);
            sheet.text(r, 1, *value, nullptr);
        }
    }

    // r is the last row used, so adding 2 leaves one row blank: if the last line is in row 12, the
    // groups' names go in row 14.
    if (!report.group_summaries.empty()) {
        write_group_summaries(sheet, report, formats, r + 2);
    }
    sheet.column_width(0, 0, 26);
    sheet.column_width(1, 2, 12);
}

// The items sheet's block of the test in its own points, from row 0; gives
// the row after it.
lxw_row_t write_test_figures(Sheet& sheet, const estimate::TestFigures& t, words::Lang lang,
                             const Formats& formats)
{
    const words::ItemWords& w = words::item_words;
    sheet.text(0, 0, w.test_heading(lang), formats.bold);
    lxw_row_t r = 1;
    // The count is made an optional so that its address has the same type as those of the other
    // figures; the braced list of pairs needs a single type.
    const std::optional<double> examinees = static_cast<double>(t.examinees);
    for (const auto& [label, value] :
         {std::pair(&w.examinees, &examinees), std::pair(&w.mean, &t.mean), std::pair(&w.sd, &t.sd),
          std::pair(&w.lowest, &t.lowest), std::pair(&w.highest, &t.highest), std::pair(&w.sem, &t.sem),
          std::pair(&w.split_half, &t.split_half)}) {
        sheet.text(r, 0, (*label)(lang), nullptr);
        if (*value && std::isfinite(**value)) {
            sheet.number(r, 1, **value, nullptr);
        }
        // Advances for a figure without a value as well, so the block has a constant height: the
        // heading in row 0, seven figures in rows 1 to 7, and 8 returned.
        ++r;
    }
    return r;
}

// Every distinct value among the items' frequencies, ascending.
std::vector<double> frequency_values(const std::vector<estimate::ItemFigures>& items)
{
    std::vector<double> values;
    for (const estimate::ItemFigures& item : items) {
        std::transform(item.frequencies.begin(), item.frequencies.end(), std::back_inserter(values),
                       [](const estimate::Frequency& f) { return f.value; });
    }
    // Sorting has to come first, because std::unique removes only equal neighbours, and
    // write_item's binary search relies on the order: 2, 0, 1, 0 becomes 0, 0, 1, 2 and then 0, 1,
    // 2.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Joins the words for the flags that are set, in this fixed order, with the separator only between
// two of them. With no flag set the result is empty, and write_item then writes no cell.
std::string item_flags(const estimate::ItemFigures& item, words::Lang lang)
{
    const words::ItemWords& w = words::item_words;
    std::string s;
    for (const auto& [on, text] : {std::pair(item.weak, &w.weak), std::pair(item.all_same, &w.all_same),
                                   std::pair(item.raises_alpha, &w.raises_alpha),
                                   std::pair(item.miskeyed, &words::key_words.miskeyed)}) {
        if (on) {
            s += (s.empty() ? "" : std::string(w.flag_separator(lang))) + std::string((*text)(lang));
        }
    }
    return s;
}

// Item j's row r: its name, its figures as numbers, where its maximum came
// from, whether it is 0/1, its flags, then its count of each value.
void write_item(Sheet& sheet, lxw_row_t r, const estimate::ItemFigures& item, const std::string& name,
                const std::vector<double>& values, words::Lang lang)
{
    const words::ItemWords& w = words::item_words;
    sheet.text(r, 0, name, nullptr);
    // c must move on once for every header that write_items lists, whether or not there is a
    // value. The name is in column 0, the counts and figures in 1 to 6, the source of the maximum
    // in 7, the flags in 14, and the first frequency in 15.
    lxw_col_t c = 1;
    const auto number = [&](const std::optional<double>& v) {
        if (v && std::isfinite(*v)) {
            sheet.number(r, c, *v, nullptr);
        }
        ++c;
    };
    number(static_cast<double>(item.answered));
    number(static_cast<double>(item.blanks));
    for (const std::optional<double>& v :
         {std::optional<double>(item.blank_share), item.mean, item.sd, item.maximum}) {
        number(v);
    }
    // Any source other than a points row or a key is shown as the highest value observed.
    const words::Text& source = item.maximum_source == estimate::MaximumSource::points_row ? w.points_row
                                : item.maximum_source == estimate::MaximumSource::key
                                    ? words::key_words.is_key
                                    : w.highest_observed;
    sheet.text(r, c++, source(lang), nullptr);
    for (const std::optional<double>& v :
         {item.difficulty, item.item_total, item.item_rest, item.alpha_if_dropped}) {
        number(v);
    }
    if (item.dichotomous) {
        sheet.text(r, c, w.yes(lang), nullptr);
    }
    ++c;
    number(item.upper_lower);
    if (const std::string flags = item_flags(item, lang); !flags.empty()) {
        sheet.text(r, c, flags, nullptr);
    }
    ++c;
    for (const estimate::Frequency& f : item.frequencies) {
        // values was gathered from these same items, so the search finds an exact match, and its
        // index is the distance from the first frequency column. With values 0, 1 and 2.5, the
        // count for 2.5 goes two columns after the one for 0. A value that is not among this
        // item's frequencies leaves its cell blank.
        const auto at = std::lower_bound(values.begin(), values.end(), f.value) - values.begin();
        sheet.number(r, static_cast<lxw_col_t>(c + static_cast<lxw_col_t>(at)), static_cast<double>(f.count),
                     nullptr);
    }
}

// The distractor table from row r, where items were scored against a key:
// its title, a header, then each keyed item's options (the omission last),
// a row each.
void write_options(Sheet& sheet, lxw_row_t r, const std::vector<estimate::ItemFigures>& items,
                   const std::vector<std::string>& names, words::Lang lang, const Formats& formats)
{
    const words::KeyWords& w = words::key_words;
    // When no item has options, not even the title is written.
    if (std::none_of(items.begin(), items.end(),
                     [](const estimate::ItemFigures& i) { return !i.options.empty(); })) {
        return;
    }
    sheet.text(r++, 0, w.options_title(lang), formats.bold);
    lxw_col_t c = 0;
    // The order of these headers fixes columns 0 to 7 of the rows below.
    for (const words::Text* text :
         {&w.item, &w.answer, &w.is_key, &w.count, &w.share, &w.mean_total, &w.upper, &w.lower}) {
        sheet.text(r, c++, (*text)(lang), formats.bold);
    }
    ++r;
    // Items and their options flatten into one run of rows, r moving on per option, so an item
    // without options takes no row. The item's name is repeated on each row, which lets the table
    // be sorted or filtered.
    for (std::size_t j = 0; j < items.size(); ++j) {
        for (const estimate::OptionFigures& o : items[j].options) {
            sheet.text(r, 0, j < names.size() ? names[j] : std::string(), nullptr);
            // An empty answer stands for the omission and is shown by its word, since a blank cell
            // would not tell the reader what was counted.
            sheet.text(r, 1, o.answer.empty() ? std::string(w.omitted(lang)) : o.answer, nullptr);
            if (o.key) {
                sheet.text(r, 2, words::item_words.yes(lang), nullptr);
            }
            sheet.number(r, 3, static_cast<double>(o.count), nullptr);
            sheet.number(r, 4, o.share, nullptr);
            if (o.mean_total) {
                sheet.number(r, 5, *o.mean_total, nullptr);
            }
            sheet.number(r, 6, static_cast<double>(o.upper), nullptr);
            sheet.number(r, 7, static_cast<double>(o.lower), nullptr);
            ++r;
        }
    }
}

// The items sheet: the test in its own points, then a header row and one
// row per item.
void write_items(Sheet& sheet, const ClassReport& report, const Formats& formats)
{
    // The caller must have checked that item_analysis is set, as all three callers here do.
    const estimate::ItemAnalysis& analysis = *report.summary.item_analysis;
    const words::Lang lang = report.lang;
    const words::ItemWords& w = words::item_words;
    // The added 1 leaves a blank row under the test's figures: they end in row 7, the header goes
    // in row 9 and the first item in row 10.
    const lxw_row_t head = write_test_figures(sheet, analysis.test, lang, formats) + 1;
    const std::vector<double> values = frequency_values(analysis.items);
    const std::initializer_list<const words::Text*> figures = {
        &w.column,      &w.answered,      &w.blanks,         &w.blank_share, &w.mean,
        &w.sd,          &w.maximum,       &w.maximum_source, &w.difficulty,  &w.item_total,
        &w.item_rest_r, &w.alpha_dropped, &w.dichotomous,    &w.upper_lower, &w.flags_heading};
    std::vector<std::string> headers;
    std::transform(figures.begin(), figures.end(), std::back_inserter(headers),
                   [lang](const words::Text* text) { return std::string((*text)(lang)); });
    std::transform(values.begin(), values.end(), std::back_inserter(headers), [lang](double v) {
        return words::fill(words::item_words.frequency(lang),
                           {{"value", numbers::format_shortest(v, plain_format)}});
    });
    Widths widths;
    for (std::size_t c = 0; c < headers.size(); ++c) {
        sheet.text(head, static_cast<lxw_col_t>(c), headers[c], formats.bold);
        // The figure columns are sized by a sample number, not by their headings, so a long
        // heading does not widen them. Column 0 starts from the heading of the test's block and
        // then grows with the item names.
        widths.fit(c, c == 0 ? std::string_view(w.test_heading(lang)) : std::string_view("0.123456"));
    }
    for (std::size_t j = 0; j < analysis.items.size(); ++j) {
        const std::string name = j < report.item_names.size() ? report.item_names[j] : std::string();
        write_item(sheet, static_cast<lxw_row_t>(head + 1 + j), analysis.items[j], name, values, lang);
        widths.fit(0, name);
    }
    // Leaves one blank row after the last item. With head at 9 and 20 items, these fill rows 10 to
    // 29 and the title goes in row 31.
    write_options(sheet, static_cast<lxw_row_t>(head + 2 + analysis.items.size()), analysis.items,
                  report.item_names, lang, formats);
    widths.apply(sheet);
}

// Writes the whole workbook to the file name.
bool write_workbook(const ClassReport& report, const std::string& name)
{
    // libxlsxwriter writes numbers with snprintf.
    const files::CLocaleScope c_locale;
    // The locale scope opened above has to last until workbook_close has returned: the cells are
    // held in memory until then, and that is when their numbers become text.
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
    // Sheet needs somewhere to note a text that is too long, but sets it only when checking, so
    // here it stays empty.
    std::optional<WorkbookBeyond> unused;
    const words::ReportWords& w = words::report_words;
    const std::string results_name(w.results_sheet(report.lang));
    const std::string summary_name(w.summary_sheet(report.lang));
    lxw_worksheet* results = workbook_add_worksheet(book, results_name.c_str());
    lxw_worksheet* summary = workbook_add_worksheet(book, summary_name.c_str());
    // A missing sheet is recorded and does not cause a return, so that the book still reaches
    // workbook_close. The sheets appear in Excel in the order they are added: results, summary,
    // items, distribution.
    if (results == nullptr || summary == nullptr) {
        status(LXW_ERROR_MEMORY_MALLOC_FAILED);
    } else {
        Sheet results_sheet(results, results_name, status, unused);
        write_results(results_sheet, report, formats);
        Sheet summary_sheet(summary, summary_name, status, unused);
        write_summary(summary_sheet, report, formats);
    }
    if (report.summary.item_analysis) {
        const std::string items_name(words::item_words.sheet(report.lang));
        if (lxw_worksheet* items = workbook_add_worksheet(book, items_name.c_str())) {
            Sheet items_sheet(items, items_name, status, unused);
            write_items(items_sheet, report, formats);
        } else {
            status(LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
    }
    if (report.distribution && !report.distribution->classes.empty()) {
        status(detail::write_distribution(book, *report.distribution, report.lang, formats.bold));
    }
    // Closing both writes the file and frees the book, its sheets and its formats, so it has to
    // run whatever went wrong before. An error recorded earlier still makes the result false even
    // if closing succeeds.
    status(workbook_close(book));
    return status.error == LXW_NO_ERROR;
}

}  // namespace

namespace detail {

// Writes one class's sheets under the names given, an empty name leaving that sheet out. Each call
// makes its own four formats in the book. After an error the remaining sheets are still tried, and
// the first error is returned; the caller decides what becomes of the book.
lxw_error add_class_sheets(lxw_workbook* book, const ClassReport& report, const ClassSheetNames& names)
{
    const Formats formats{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
                          workbook_add_format(book)};
    format_set_bold(formats.bold);
    format_set_num_format(formats.one_decimal, "0.0");
    format_set_num_format(formats.three_decimals, "0.000");
    format_set_num_format(formats.two_decimals, "0.00");
    Status status;
    std::optional<WorkbookBeyond> unused;
    const auto add = [&](const std::string& name, auto write) {
        if (name.empty()) {
            return;
        }
        if (lxw_worksheet* added = workbook_add_worksheet(book, name.c_str())) {
            Sheet sheet(added, name, status, unused);
            write(sheet);
        } else {
            status(LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
    };
    add(names.results, [&](Sheet& sheet) { write_results(sheet, report, formats); });
    add(names.summary, [&](Sheet& sheet) { write_summary(sheet, report, formats); });
    if (report.summary.item_analysis) {
        add(names.items, [&](Sheet& sheet) { write_items(sheet, report, formats); });
    }
    // The empty name has to be tested here, because write_distribution takes one as a request for
    // its usual sheet name and would add the sheet all the same.
    if (report.distribution && !report.distribution->classes.empty() && !names.distribution.empty()) {
        status(detail::write_distribution(book, *report.distribution, report.lang, formats.bold,
                                          names.distribution));
    }
    return status.error;
}

}  // namespace detail

std::optional<WorkbookBeyond> beyond_workbook(const ClassReport& report)
{
    // The header needs a row too, so a number of rows equal to xlsx_max_rows is already one too
    // many, and the count reported includes the header. Testing this first also spares the pass
    // over all the texts.
    if (report.rows.size() >= xlsx_max_rows) {
        return WorkbookBeyond{WorkbookBeyond::What::rows, {}, report.rows.size() + 1};
    }
    Status status;
    std::optional<WorkbookBeyond> beyond;
    const Formats none{nullptr, nullptr, nullptr, nullptr};
    const words::ReportWords& w = words::report_words;
    // From here the report goes through the same functions as when it is written, but with no
    // worksheet behind them, so the texts and cell names checked are those a real workbook would
    // get. The one beyond is passed to each sheet in turn and keeps the first find.
    Sheet results(nullptr, w.results_sheet(report.lang), status, beyond);
    write_results(results, report, none);
    Sheet summary(nullptr, w.summary_sheet(report.lang), status, beyond);
    write_summary(summary, report, none);
    if (report.summary.item_analysis) {
        Sheet items(nullptr, words::item_words.sheet(report.lang), status, beyond);
        write_items(items, report, none);
    }
    return beyond;
}

std::optional<files::WriteFailure> write_xlsx(const ClassReport& report, const std::filesystem::path& target,
                                              const std::filesystem::path* never_over)
{
    return files::write_file_whole_by(
        target,
        [&report](const std::filesystem::path& temporary) {
            // libxlsxwriter takes a file name as a C string, so the path has to be turned into one
            // first. If that gives nothing, the result is false and no workbook is started.
            const std::optional<std::string> name = files::library_file_name(temporary);
            return name && write_workbook(report, *name);
        },
        never_over);
}

}  // namespace report
