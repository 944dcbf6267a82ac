#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "console/console.hpp"

namespace truescore {

// Exit statuses.
inline constexpr int exit_completed = 0;      // the session completed
inline constexpr int exit_input_ended = 1;    // the input ended before the three answers
inline constexpr int exit_output_failed = 3;  // the output refused what was written

// The whole session with the user: asks for the reliability coefficient r,
// the number of examinees N and the rank k (asking again after a refused
// answer), prints the true-score estimate with its 95% interval under a
// uniform and under a normal distribution of true scores, then waits for
// Enter.  Returns the exit status: exit_completed, exit_input_ended, or
// exit_output_failed when the output refuses a write (the session stops
// there, with a message on the error stream where it can).
int run_dialogue(console::Console& con);

// The same over UTF-8 streams, with the given number format: for tests and
// tools that drive the dialogue in-process.
int run_dialogue(std::istream& in, std::ostream& out, std::ostream& err,
                 const numbers::NumberFormat& numbers = {});

// Every text the dialogue may write, to check that a console can show it.
std::string all_texts();

}  // namespace truescore
