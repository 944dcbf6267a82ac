#pragma once

// A class scored in several subjects as an Excel workbook (.xlsx).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/whole_file.hpp"
#include "report/class_report.hpp"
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

// A sheet's name as Excel takes it: text with each of []:*?/\\ and an
// apostrophe at either end replaced by "_" (a blank text is "_"), cut at a character so that with suffix
// after it the name holds at most 31 characters; where taken already holds it (ASCII letters compared without
// case, as Excel compares names), " (2)", " (3)"... before suffix, the text cut further.  The name is added
// to taken.
std::string sheet_name(std::string_view text, std::string_view suffix, std::vector<std::string>& taken);

// What a workbook of several subjects holds.  subjects: the table of them
// all for the results sheet (the subjects' CSV table), left empty where
// there is none (with groups: each subject's sheet holds its groups);
// reports: each subject's report (class_report or grouped_report, with its
// distribution), for the summary of them all and the subject's own sheets;
// names: each subject's name.  In the order of the subjects.
struct SubjectsBook {
    std::span<const scoring::ScoredClass> subjects;
    std::span<const ClassReport> reports;
    std::span<const std::string> names;
};

// Where the subjects' workbook is more than a workbook holds (as
// beyond_workbook says it of one subject's): its rows, or the first text
// cell too long, in the order write_subjects_xlsx writes them (a subject's
// own sheets named as a one-subject workbook names them).
std::optional<WorkbookBeyond> beyond_subjects_workbook(const SubjectsBook& book, const SubjectsAbout& about);

// Writes the workbook to target whole (files::write_file_whole_by; see there
// for never_over and the failures), its sheets named in about.lang:
//
// The results (where book.subjects holds the table): the columns of the
// subjects' CSV table (subjects_csv_header), the header bold and frozen.
// The ids and the columns kept are texts; each subject's score a number
// where the examinee has one, else its text; k and the place numbers; each
// figure the double nearest its F1 text in the number format "0.0", as
// write_xlsx writes them.
//
// The summary: for each subject, its name in bold, then N, the missing
// rows, r and where it came from, alpha with Feldt's interval, the items
// and examinees it was computed over where there is one, and the scores'
// mean and standard deviation, as numbers, labelled as write_xlsx labels
// them; then what was read, the program and the options.
//
// Then for each subject in order its own sheets (detail::add_class_sheets),
// named by sheet_name from the subject's name: the name alone its results
// as a one-subject workbook's (with its groups' columns where it has
// groups), the name and the summary sheet's word its summary with its
// groups side by side (with groups only), the name and the item sheet's
// word its items (where it has them), the name and the distribution
// sheet's word its distribution and chart (where it has one); the words
// are words::report_words', item_words' and distribution_words', in
// report.lang.
//
// Assumes the subjects hold the same examinees (scoring::read_subjects).
std::optional<files::WriteFailure> write_subjects_xlsx(const SubjectsBook& book, const SubjectsAbout& about,
                                                       const std::filesystem::path& target,
                                                       const std::filesystem::path* never_over = nullptr);

}  // namespace report
