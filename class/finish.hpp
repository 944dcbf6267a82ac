#pragma once

// The one exit of a run: each error's message, reported on the console in
// the run's language, and its status.

#include "class/plan.hpp"
#include "console/console.hpp"
#include "words/language.hpp"

namespace truescore_class {

// Reports what error says in lang and gives its exit status (class_run.hpp).
int finish(const Error& error, console::Console& con, words::Lang lang);

}  // namespace truescore_class
