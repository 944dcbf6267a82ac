#pragma once

// The class program's run, over any console: options, reading, scoring,
// writing and the summary.  main only wires the system console to it.

#include <string>
#include <vector>

#include "console.hpp"

namespace truescore_class {

// Exit statuses.
inline constexpr int exit_done = 0;           // every examinee was scored and written
inline constexpr int exit_bad_input = 1;      // the file could not be read or scored; nothing written
inline constexpr int exit_usage = 2;          // an unknown option or a bad value
inline constexpr int exit_output_failed = 3;  // an output could not be written

// Runs the program with the given arguments (argv[1] on, UTF-8).
int run(console::Console& con, const std::vector<std::string>& args);

// Every text the program may write, to check that a console can show it.
std::string all_texts();

}  // namespace truescore_class
