#pragma once

// A class's results as an Excel workbook (.xlsx).

#include <filesystem>
#include <optional>

#include "class_report.hpp"
#include "whole_file.hpp"

namespace report {

// Writes the workbook to target whole, through files::write_file_whole_by
// (see there for never_over and the failures).  Two sheets, named and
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
// Fails with cannot_write when libxlsxwriter refuses a cell (more than
// 1,048,575 examinees, a text longer than 32,767 characters) or cannot write
// the file.  On POSIX systems numbers are written in the C locale whatever the
// thread's locale (libxlsxwriter formats them with the C library).
std::optional<files::WriteFailure> write_xlsx(const ClassReport& report, const std::filesystem::path& target,
                                              const std::filesystem::path* never_over = nullptr);

}  // namespace report
