#pragma once

// A run of the class program over several subjects (Plan::subjects): the
// file read once, each subject scored on its own, one table of them all,
// and how such a run's refusals are worded.

#include <optional>
#include <string>

#include "class/plan.hpp"
#include "class/progress.hpp"
#include "console/console.hpp"
#include "words/language.hpp"

namespace truescore_class {

// Scores plan.subjects in the input's bytes (emptied once read) and writes
// what the plan names: the table (a workbook, CSV, or standard output) with
// each subject's columns side by side, the JSON summary with a "subjects"
// list;
// what was read and the summary, a block per subject headed by its name, on
// the console.  progress shows the reading's phases until the figures.
// Assumes plan.subjects holds two subjects or more, and no picture is asked
// for (make_plan refuses it).
std::optional<Error> score_subjects_and_write(const Plan& plan, std::string& bytes, console::Console& con,
                                              Progress& progress);

// What the program says of a subject's option refused, and of subjects that
// could not be scored; the status.
int finish_subject(const SubjectError& e, console::Console& con, words::Lang lang);
int finish_subjects(const SubjectsError& e, console::Console& con, words::Lang lang);

}  // namespace truescore_class
