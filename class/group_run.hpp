#pragma once

// A year group's run (--group, --sheet all): the file's bytes read,
// scored in the whole and in its groups, written; the class program's
// run of one class otherwise (class_run.cpp).

#include <optional>
#include <string>

#include "class/plan.hpp"
#include "class/progress.hpp"
#include "console/console.hpp"
#include "scoring/scoring.hpp"

namespace truescore_class {

// Scores bytes, the plan's input, with choices in the whole and in its
// groups (bulk::score_groups), and writes every output the plan names as
// the run of one class does, each row with its group's columns after the
// whole's; the summary follows the figures, a line for each group after
// it.  progress shows the scoring and is stopped before the first line.
std::optional<Error> score_and_write_groups(const Plan& plan, const scoring::Choices& choices,
                                            std::string bytes, console::Console& con, Progress& progress);

}  // namespace truescore_class
