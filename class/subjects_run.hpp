#pragma once

// A run of the class program over several subjects (Plan::subjects): the
// file read once, each subject scored on its own, one table of them all,
// and how such a run's refusals are worded.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "class/plan.hpp"
#include "class/progress.hpp"
#include "console/console.hpp"
#include "report/subjects_xlsx.hpp"
#include "scoring/scored_class.hpp"
#include "words/language.hpp"

namespace truescore_class {

// Scores plan.subjects in the input's bytes (emptied once read) and writes
// what the plan names: the table (a workbook, CSV, or standard output) with
// each subject's columns side by side, the JSON summary with a "subjects"
// list;
// what was read and the summary, a block per subject headed by its name, on
// the console.  progress shows the reading's phases until the figures.
// With plan.svg, one picture holding a panel per subject
// (write_subjects_picture).  Assumes plan.subjects holds two subjects or
// more.
std::optional<Error> score_subjects_and_write(const Plan& plan, std::string& bytes, console::Console& con,
                                              Progress& progress);

// The subjects' workbook (report::write_subjects_xlsx) written to
// plan.xlsx, reading on its summary; the failure, if any (a workbook
// beyond what one holds, written nowhere).  Assumes plan.xlsx.
std::optional<OutputFailure> write_subjects_workbook(const Plan& plan, const report::SubjectsBook& book,
                                                     const std::vector<std::string>& reading);

// The subjects' picture (report::write_subjects_svg) written to plan.svg:
// each subject's panel as a one-subject run draws it, with its histogram
// (plan.choices.bins); the failure, if any.  Assumes plan.svg.
std::optional<OutputFailure> write_subjects_picture(const Plan& plan,
                                                    std::span<const scoring::ScoredClass* const> subjects,
                                                    std::span<const std::string> names,
                                                    const numbers::NumberFormat& fmt);

// What the program says of a subject's option refused, and of subjects that
// could not be scored; the status.
int finish_subject(const SubjectError& e, console::Console& con, words::Lang lang);
int finish_subjects(const SubjectsError& e, console::Console& con, words::Lang lang);

}  // namespace truescore_class
