#pragma once

// A class's results as an Excel workbook (.xlsx).

#include <filesystem>
#include <cstddef>
#include <optional>
#include <string>

#include "report/class_report.hpp"
#include "files/whole_file.hpp"

namespace report {

// What a workbook holds, as Excel reads it: rows in a sheet (the header's
// included) and characters in a text cell.
constexpr std::size_t xlsx_max_rows = 1'048'576;
constexpr std::size_t xlsx_max_cell_characters = 32'767;

// Where a report is more than a workbook holds.
struct WorkbookBeyond {
    enum class What { rows, cell_text };
    What what;
    std::string cell;  // for cell_text: the sheet and cell, "Results!A7"
    std::size_t size;  // the rows the results sheet needs, or the text's characters
};

// The first place, in the order write_xlsx writes, where report is more than
// a workbook holds; nothing when it fits.  Cheap beside writing: texts only,
// and only those longer than the limit in bytes are counted.
std::optional<WorkbookBeyond> beyond_workbook(const ClassReport& report);

// Writes the workbook to target whole, through files::write_file_whole_by
// (see there for never_over and the failures).  Two sheets (three with an item analysis), named and
// labelled in report.lang (words::report_words):
//
// The results: the CSV's header row and columns (write_csv), the header bold and
// frozen, column widths fitted to the texts.  The id is text; the score a
// number where the row has one, else its text; k a number; each figure the
// double nearest its F1 text (27.6 when the dialogue prints 27.6) in the
// number format "0.0".  The values do not depend on the user's locale.
//
// The summary: N, the missing rows, r and where it came from (given, alpha
// or KR-20), alpha with Feldt's 95% interval, the items and examinees it was
// computed over when there is one, and the mean and standard deviation of the
// scores.  Numbers are numbers.
//
// With an item analysis, a third sheet (words::item_words.sheet): the test
// in its own points (examinees, mean, SD, lowest, highest, SEM,
// split-half), then a header row and one row per item: its name
// (report.item_names), every figure of estimate::ItemFigures as a number
// (empty where there is none), where its maximum came from, whether it is
// 0/1 and its flags as texts, then one column per value any item's
// frequencies hold, ascending, with the count of that value.
//
// With a table of how the scores spread (report.distribution, one class at
// least), a last sheet of it and its histogram (detail/xlsx_distribution.hpp).
//
// Fails with cannot_write when libxlsxwriter refuses a cell (a report that
// beyond_workbook refuses, which the caller checks first) or cannot write
// the file.  On POSIX systems numbers are written in the C locale whatever the
// thread's locale (libxlsxwriter formats them with the C library).
std::optional<files::WriteFailure> write_xlsx(const ClassReport& report, const std::filesystem::path& target,
                                              const std::filesystem::path* never_over = nullptr);

}  // namespace report
