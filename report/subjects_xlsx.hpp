#pragma once

// A class scored in several subjects as an Excel workbook (.xlsx).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/whole_file.hpp"
#include "report/xlsx_writer.hpp"
#include "scoring/scored_class.hpp"
#include "words/language.hpp"

namespace report {

// What the workbook's summary says beside the subjects' figures.
struct SubjectsAbout {
    words::Lang lang = words::Lang::ja;
    std::string made_by;               // the program and its version; may be empty
    std::string options;               // as typed; may be empty
    std::vector<std::string> reading;  // what was read, a line each
};

// Where the subjects' workbook is more than a workbook holds (as
// beyond_workbook says it of one subject's): its rows, or the first text
// cell too long, in the order write_subjects_xlsx writes them.
std::optional<WorkbookBeyond> beyond_subjects_workbook(std::span<const scoring::ScoredClass> subjects,
                                                       const SubjectsAbout& about);

// Writes the workbook to target whole (files::write_file_whole_by; see there
// for never_over and the failures).  Two sheets, named as write_xlsx names
// them in about.lang:
//
// The results: the columns of the subjects' CSV table (subjects_csv_header,
// names: each subject's), the header bold and frozen.  The ids and the
// columns kept are texts; each subject's score a number where the examinee
// has one, else its text; k and the place numbers; each figure the double
// nearest its F1 text in the number format "0.0", as write_xlsx writes them.
//
// The summary: for each subject, its name in bold, then N, the missing
// rows, r and where it came from, alpha with Feldt's interval, the items
// and examinees it was computed over where there is one, and the scores'
// mean and standard deviation, as numbers, labelled as write_xlsx labels
// them; then what was read, the program and the options.
//
// Assumes the subjects hold the same examinees (scoring::read_subjects).
std::optional<files::WriteFailure> write_subjects_xlsx(std::span<const scoring::ScoredClass> subjects,
                                                       std::span<const std::string> names,
                                                       const SubjectsAbout& about,
                                                       const std::filesystem::path& target,
                                                       const std::filesystem::path* never_over = nullptr);

}  // namespace report
