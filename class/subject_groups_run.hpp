#pragma once

// A run of the class program over several subjects within a year group
// (Plan::subjects with --group): the file read once, the group column's
// labels taken once, each subject scored in the whole and in its groups.

#include <optional>
#include <string>

#include "class/plan.hpp"
#include "class/progress.hpp"
#include "console/console.hpp"

namespace truescore_class {

// Scores plan.subjects in the input's bytes (emptied once read), each
// grouped by plan.choices.group (bulk::score_subject_groups), and writes
// what the plan names: the table (report::subjects_grouped_csv_rows to a
// CSV file or standard output, or the subjects' workbook), the JSON summary
// with a "subjects" list of one-subject grouped objects, the picture; on
// the console what was read (a block per subject, then the group column)
// and, per subject, its summary and its groups' lines.  Assumes
// plan.subjects holds two subjects or more and plan.choices.group is set.
std::optional<Error> score_subject_groups_and_write(const Plan& plan, std::string& bytes,
                                                    console::Console& con, Progress& progress);

}  // namespace truescore_class
