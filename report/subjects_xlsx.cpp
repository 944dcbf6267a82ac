/*
 * Writes a class scored in several subjects as one xlsx workbook: a results sheet where the book
 * has scored subjects, a summary sheet, then each subject's own sheets. The results sheet is
 * filled in two passes, texts first and numbers after. The text pass is the same walk that
 * beyond_subjects_workbook uses to find a cell over the character limit, so that the check and the
 * writing agree on where each text stands. Errors of the library calls are gathered in one Status,
 * which decides whether write_workbook succeeded.
 */
#include "report/subjects_xlsx.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string_view>

#include "files/c_library.hpp"
#include "number_text/f1.hpp"
#include "number_text/reader.hpp"
#include "report/cells.hpp"
#include "report/detail/xlsx_class_sheets.hpp"
#include "report/subjects_csv.hpp"
#include "words/distribution_words.hpp"
#include "words/item_words.hpp"
#include "words/report_words.hpp"

namespace report {
namespace {

// write_results both formats and parses with this one format, so that a figure's text reads back
// as the number it shows.
const numbers::NumberFormat plain_format{".", "", ""};
constexpr const words::ReportWords& w = words::report_words;

// The first of libxlsxwriter's errors.
struct Status {
    lxw_error error = LXW_NO_ERROR;
    void operator()(lxw_error e)
    {
        // A later success or a second error leaves the first one standing, so the calls can go on
        // unchecked and be judged once at the end.
        if (error == LXW_NO_ERROR) {
            error = e;
        }
    }
};

// The workbook owns these formats and frees them in workbook_close; none may be used after that.
struct Formats {
    lxw_format* bold;
    lxw_format* one_decimal;
    lxw_format* two_decimals;
    lxw_format* three_decimals;
};

// The name of a cell, "B7", from its zero-based row and column.
std::string cell_name(std::size_t row, std::size_t column)
{
    std::string letters;
    // Letters have no zero digit, hence the c - 1 at each step: column 27 starts as c = 28, gives
    // B, then c = 1 gives A, so the name begins with "AB".
    for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters + std::to_string(row + 1);
}

// Calls text(row, column, text) for each text cell of the results sheet
// (the header's, then each examinee's) and of the summary's lines, in the
// order they are written.
// Calls text(sheet, row, column, text) for each text cell of the results
// sheet: the header's, then each examinee's.
template <typename Text>
void for_each_result_text(std::span<const scoring::ScoredClass> subjects, const SubjectsAbout& about,
                          const std::vector<std::string>& headers, Text text)
{
    for (std::size_t c = 0; c < headers.size(); ++c) {
        text(std::string_view(w.results_sheet(about.lang)), 0, c, std::string_view(headers[c]));
    }
    // The ids and the kept columns come from the first subject alone, so subjects must not be
    // empty; both callers test that before they come here.
    const scoring::ScoredClass& first = subjects.front();
    const std::vector<std::size_t> kept = kept_columns(subjects);
    for (std::size_t i = 0; i < first.size(); ++i) {
        std::size_t c = 0;
        // c moves on for an empty text too, so each later text of the row keeps its column.
        const auto cell = [&](std::string_view t) { text(w.results_sheet(about.lang), i + 1, c++, t); };
        if (first.has_id) {
            cell(first.ids[i]);
            for (const scoring::CarriedColumn& column : first.more_ids) {
                cell(column.texts[i]);
            }
        }
        for (const scoring::ScoredClass& subject : subjects) {
            const std::optional<double>& score = subject.scores[i];
            // A finite score is given as an empty text, since write_results puts it in as a
            // number; a missing or infinite one stands as its score text.
            cell(score && std::isfinite(*score) ? std::string_view() : subject.score_texts[i]);
            // Steps over the subject's k, six figures and place, which are numbers; with the
            // score's own column that makes the nine columns write_results steps by.
            c += 8;
        }
        for (const std::size_t k : kept) {
            cell(first.kept[k].texts[i]);
        }
    }
}

// Calls text(sheet, row, column, text) for each text cell of the results
// sheet (where the book has one) and of the summary's lines, in the order
// they are written.
template <typename Text>
void for_each_text(const SubjectsBook& book, const SubjectsAbout& about,
                   const std::vector<std::string>& headers, Text text)
{
    // A book without scored subjects gets no results sheet in write_workbook, so there are no
    // cells of it to visit.
    if (!book.subjects.empty()) {
        for_each_result_text(book.subjects, about, headers, text);
    }
    // The summary's rows: each subject's name, N, the missing, r (alpha,
    // its interval, the items and their examinees), the mean, the SD and a
    // blank row; then what was read, the program and the options.
    std::size_t r = std::accumulate(
        book.reports.begin(), book.reports.end(), std::size_t{0},
        [](std::size_t rows, const ClassReport& subject) { return rows + (subject.summary.alpha ? 11 : 7); });
    // r must follow write_summary's row count exactly, or the cell named to the user is the wrong
    // one. Two subjects, one with alpha and one without, take 11 + 7 rows, so the first reading
    // line is at row index 18, the sheet's row 19.
    for (const std::string_view line : about.reading) {
        text(w.summary_sheet(about.lang), r++, 1, line);
    }
    if (!about.made_by.empty()) {
        ++r;
    }
    text(w.summary_sheet(about.lang), r, 1, std::string_view(about.options));
}

void write_results(lxw_worksheet* sheet, std::span<const scoring::ScoredClass> subjects,
                   const SubjectsAbout& about, const std::vector<std::string>& headers,
                   const Formats& formats, Status& status)
{
    // Only the header and the first column are measured for the widths; the other cells of a
    // column do not widen it.
    std::vector<std::size_t> widths(headers.size(), 0);
    for_each_result_text(
        subjects, about, headers,
        [&](std::string_view in, std::size_t row, std::size_t column, std::string_view text) {
            // Empty texts are skipped, which leaves the cells of finite scores free for the
            // numbers written below.
            if (in != w.results_sheet(about.lang) || text.empty()) {
                return;
            }
            status(worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                          xml_text(text).c_str(), row == 0 ? formats.bold : nullptr));
            if (column < widths.size() && (row == 0 || column == 0)) {
                widths[column] = std::max(widths[column], display_width(text));
            }
        });
    worksheet_freeze_panes(sheet, 1, 0);
    const scoring::ScoredClass& first = subjects.front();
    // The number of id columns the text pass has filled, so that the first subject's score starts
    // right after them.
    const std::size_t ids = first.has_id ? 1 + first.more_ids.size() : 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto r = static_cast<lxw_row_t>(i + 1);
        auto c = static_cast<lxw_col_t>(ids);
        for (const scoring::ScoredClass& subject : subjects) {
            const auto number = [&](lxw_col_t column, double v, lxw_format* format) {
                status(worksheet_write_number(sheet, r, column, v, format));
            };
            // The test mirrors the one in for_each_result_text: each score is written either as a
            // text there or as a number here.
            if (const std::optional<double>& score = subject.scores[i]; score && std::isfinite(*score)) {
                number(c, *score, nullptr);
            }
            if (const std::optional<double> k = subject.rank(i)) {
                number(c + 1, *k, nullptr);
                lxw_col_t f = c + 2;
                // Each figure is rounded by way of its one-decimal text, so that the cell holds
                // the very value shown and not a longer one behind the number format.
                for (const double v : figure_values(subject.figures(*k))) {
                    if (const std::optional<double> shown =
                            numbers::parse_decimal(numbers::format_f1(v, plain_format), plain_format)) {
                        number(f, *shown, formats.one_decimal);
                    }
                    // Moves on even where the figure's text gave no number, so that the figures
                    // after it stay under their own headers.
                    ++f;
                }
                // Relies on place(i) holding a value wherever rank(i) does.
                number(c + 8, static_cast<double>(*subject.place(i)), nullptr);
            }
            // An examinee without a rank leaves blank cells but still takes up the nine columns,
            // so the next subject starts in the right one.
            c += 9;
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Two characters of margin, within 6 to 60: a header 3 wide gives 5 and so 6, one 10 wide
        // gives 12, one 70 wide gives 60.
        const double width = static_cast<double>(std::clamp<std::size_t>(widths[c] + 2, 6, 60));
        status(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                                    nullptr));
    }
}

// Both lambdas write at the shared row r, and only row moves it on. The rows used for each subject
// are counted again in for_each_text, so a line added or removed here must be changed there as
// well.
void write_summary(lxw_worksheet* sheet, const SubjectsBook& book, const SubjectsAbout& about,
                   const Formats& formats, Status& status)
{
    const words::Lang lang = about.lang;
    lxw_row_t r = 0;
    const auto text = [&](lxw_col_t c, std::string_view t, lxw_format* format) {
        status(worksheet_write_string(sheet, r, c, xml_text(t).c_str(), format));
    };
    const auto row = [&](const words::Text& label, std::optional<double> v, lxw_format* format) {
        text(0, label(lang), formats.bold);
        // A missing or non-finite value leaves the cell blank, but its label and its row remain,
        // which keeps the row count fixed.
        if (v && std::isfinite(*v)) {
            status(worksheet_write_number(sheet, r, 1, *v, format));
        }
        ++r;
    };
    for (std::size_t s = 0; s < book.reports.size(); ++s) {
        const scoring::Summary& sum = book.reports[s].summary;
        text(0, book.names[s], formats.bold);
        ++r;
        row(w.examinees, static_cast<double>(sum.examinees), nullptr);
        row(w.missing, static_cast<double>(sum.missing), nullptr);
        // Written before the reliability row, because row moves r on: the source stands in the
        // third column of that same line.
        text(2,
             sum.source == scoring::ReliabilitySource::given ? w.given(lang)
             : sum.kr20                                      ? std::string_view("KR-20")
                                                             : w.alpha(lang),
             nullptr);
        row(w.reliability, sum.reliability, formats.three_decimals);
        if (sum.alpha) {
            row(sum.kr20 ? w.alpha_kr20 : w.alpha, sum.alpha, formats.three_decimals);
            // The interval's upper end likewise goes beside the lower one, before row leaves the
            // line.
            if (sum.alpha_upper && std::isfinite(*sum.alpha_upper)) {
                status(worksheet_write_number(sheet, r, 2, *sum.alpha_upper, formats.three_decimals));
            }
            row(w.alpha_interval, sum.alpha_lower, formats.three_decimals);
            row(w.items, static_cast<double>(sum.items), nullptr);
            row(w.alpha_examinees, static_cast<double>(sum.alpha_examinees), nullptr);
        }
        row(w.mean, sum.mean, formats.two_decimals);
        row(w.sd, sum.sd, formats.two_decimals);
        ++r;
    }
    for (std::size_t i = 0; i < about.reading.size(); ++i, ++r) {
        if (i == 0) {
            text(0, w.reading(lang), formats.bold);
        }
        text(1, about.reading[i], nullptr);
    }
    for (const auto& [label, value] :
         {std::pair(&w.made_by, &about.made_by), std::pair(&w.options, &about.options)}) {
        // An empty value takes no row at all; for_each_text makes the same allowance for made_by
        // when it works out the row of the options.
        if (!value->empty()) {
            text(0, (*label)(lang), formats.bold);
            text(1, *value, nullptr);
            ++r;
        }
    }
    status(worksheet_set_column(sheet, 0, 0, 26, nullptr));
    status(worksheet_set_column(sheet, 1, 2, 12, nullptr));
}

// Each subject's own sheets' names (see write_subjects_xlsx), none the
// results' or the summary's.
std::vector<detail::ClassSheetNames> own_sheet_names(const SubjectsBook& book, words::Lang lang)
{
    // The shared sheets' names are reserved first, so a subject named like one of them gets a
    // numbered name instead.
    std::vector<std::string> taken = {std::string(w.results_sheet(lang)), std::string(w.summary_sheet(lang))};
    std::vector<detail::ClassSheetNames> names;
    for (std::size_t s = 0; s < book.reports.size(); ++s) {
        const ClassReport& report = book.reports[s];
        const std::string_view name = book.names[s];
        const auto suffix = [](const words::Text& word, words::Lang l) { return " " + std::string(word(l)); };
        detail::ClassSheetNames own;
        own.results = sheet_name(name, "", taken);
        // A name is made only for a sheet the report has content for; the results sheet's is made
        // for each subject.
        if (!report.group_summaries.empty()) {
            own.summary = sheet_name(name, suffix(w.summary_sheet, lang), taken);
        }
        if (report.summary.item_analysis) {
            own.items = sheet_name(name, suffix(words::item_words.sheet, lang), taken);
        }
        if (report.distribution && !report.distribution->classes.empty()) {
            own.distribution = sheet_name(name, suffix(words::distribution_words.sheet, lang), taken);
        }
        names.push_back(std::move(own));
    }
    return names;
}

bool write_workbook(const SubjectsBook& subjects, const SubjectsAbout& about, const std::string& file)
{
    // libxlsxwriter writes numbers with snprintf.
    const files::CLocaleScope c_locale;
    lxw_workbook* book = workbook_new(file.c_str());
    if (book == nullptr) {
        return false;
    }
    // In the order of the fields of Formats: bold, then one, two and three decimals.
    const Formats formats{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
                          workbook_add_format(book)};
    format_set_bold(formats.bold);
    format_set_num_format(formats.one_decimal, "0.0");
    format_set_num_format(formats.two_decimals, "0.00");
    format_set_num_format(formats.three_decimals, "0.000");
    Status status;
    if (!subjects.subjects.empty()) {
        const std::string results_name(w.results_sheet(about.lang));
        if (lxw_worksheet* results = workbook_add_worksheet(book, results_name.c_str())) {
            write_results(results, subjects.subjects, about,
                          subjects_column_headers(subjects.subjects, subjects.names, about.lang), formats,
                          status);
        } else {
            // A sheet that could not be added is recorded as an error, and the work goes on so
            // that the book is still closed below.
            status(LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
    }
    const std::string summary_name(w.summary_sheet(about.lang));
    if (lxw_worksheet* summary = workbook_add_worksheet(book, summary_name.c_str())) {
        write_summary(summary, subjects, about, formats, status);
    } else {
        status(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    const std::vector<detail::ClassSheetNames> own = own_sheet_names(subjects, about.lang);
    // own has one entry for each report, in the same order, so s serves for both. Sheets appear in
    // the workbook in the order they are added.
    for (std::size_t s = 0; s < own.size(); ++s) {
        status(detail::add_class_sheets(book, subjects.reports[s], own[s]));
    }
    // Called even after an error, as it also frees the book. The file is written here, so c_locale
    // has to be still in force.
    status(workbook_close(book));
    return status.error == LXW_NO_ERROR;
}

}  // namespace

std::string sheet_name(std::string_view text, std::string_view suffix, std::vector<std::string>& taken)
{
    constexpr std::size_t most = 31;
    std::string clean(text);
    std::replace_if(
        clean.begin(), clean.end(),
        [](char c) { return std::string_view("[]:*?/\\").find(c) != std::string_view::npos; }, '_');
    // Nor may a name begin or end with an apostrophe.
    for (const std::size_t end : {std::size_t{0}, clean.size() - 1}) {
        if (!clean.empty() && clean[end] == '\'') {
            clean[end] = '_';
        }
    }
    // True of an empty text as well as of one of spaces alone.
    if (clean.find_first_not_of(' ') == std::string::npos) {
        clean = "_";
    }
    // Counts UTF-8 characters by leaving out continuation bytes, those of the form 10xxxxxx.
    const auto characters = [](std::string_view t) {
        return static_cast<std::size_t>(std::count_if(
            t.begin(), t.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
    };
    // clean cut to n characters at most.
    const auto cut = [&clean](std::size_t n) {
        std::size_t end = 0;
        for (std::size_t seen = 0; end < clean.size(); ++end) {
            // Stops at the first byte of character n + 1, so no character is split: "aéb" cut to 2
            // keeps three bytes, "aé".
            if ((static_cast<unsigned char>(clean[end]) & 0xC0) != 0x80 && seen++ == n) {
                break;
            }
        }
        return clean.substr(0, end);
    };
    // Excel takes names that differ only in case as the same, so names are compared with A to Z
    // lowered; the name itself keeps its case.
    const auto folded = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return t;
    };
    const auto free = [&](const std::string& name) {
        return std::none_of(taken.begin(), taken.end(),
                            [&](const std::string& t) { return folded(t) == folded(name); });
    };
    // What the suffix leaves of the 31 characters, at least 1: a suffix of 6 characters leaves 25.
    const std::size_t room = most - std::min(most - 1, characters(suffix));
    std::string name = cut(room) + std::string(suffix);
    // The number goes between the text and the suffix, and the text is cut further to make way for
    // it: with room 25, " (2)" leaves 21, and 21 + 4 + 6 is 31 again. A second "Math" without a
    // suffix becomes "Math (2)".
    for (std::size_t n = 2; !free(name); ++n) {
        const std::string tag = " (" + std::to_string(n) + ")";
        name = cut(room > tag.size() ? room - tag.size() : 1) + tag + std::string(suffix);
    }
    // Recorded so that later calls with the same list avoid this name.
    taken.push_back(name);
    return name;
}

std::optional<WorkbookBeyond> beyond_subjects_workbook(const SubjectsBook& book, const SubjectsAbout& about)
{
    // One row for each examinee and one for the header. The book must hold at least one report.
    const std::size_t rows = book.reports.front().rows.size() + 1;
    if (rows > xlsx_max_rows) {
        return WorkbookBeyond{WorkbookBeyond::What::rows, {}, rows};
    }
    std::optional<WorkbookBeyond> beyond;
    const std::vector<std::string> names(book.reports.size());
    const std::vector<std::string> headers = book.subjects.empty()
                                                 ? std::vector<std::string>()
                                                 : subjects_column_headers(book.subjects, names, about.lang);
    for_each_text(book, about, headers,
                  [&](std::string_view sheet, std::size_t row, std::size_t column, std::string_view text) {
                      // Never fewer bytes than characters: only a long text is counted.
                      if (beyond || text.size() <= xlsx_max_cell_characters) {
                          return;
                      }
                      // The limit is tested on the text as xml_text gives it, which is what the
                      // writing functions put in the cell.
                      const std::string held = xml_text(text);
                      const auto n =
                          static_cast<std::size_t>(std::count_if(held.begin(), held.end(), [](char b) {
                              return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
                          }));
                      if (n > xlsx_max_cell_characters) {
                          beyond = WorkbookBeyond{WorkbookBeyond::What::cell_text,
                                                  std::string(sheet) + "!" + cell_name(row, column), n};
                      }
                  });
    // The subjects' own sheets are looked at only when the shared ones are within the limits, and
    // the first excess found ends the search.
    for (std::size_t s = 0; s < book.reports.size() && !beyond; ++s) {
        beyond = beyond_workbook(book.reports[s]);
    }
    return beyond;
}

std::optional<files::WriteFailure> write_subjects_xlsx(const SubjectsBook& book, const SubjectsAbout& about,
                                                       const std::filesystem::path& target,
                                                       const std::filesystem::path* never_over)
{
    return files::write_file_whole_by(
        target,
        [&](const std::filesystem::path& temporary) {
            const std::optional<std::string> file = files::library_file_name(temporary);
            // False both when the path has no name the library can take and when the writing
            // fails, so either counts as a failed write.
            return file && write_workbook(book, about, *file);
        },
        never_over);
}

}  // namespace report
