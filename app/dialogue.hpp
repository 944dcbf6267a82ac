#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "console.hpp"

namespace truescore {

double sqr(double v);

// The whole session with the user: asks for the reliability coefficient r,
// the number of examinees N and the rank k (asking again after a refused
// answer), prints the true-score estimate with its 95% interval under a
// uniform and under a normal distribution of true scores, then waits for
// Enter.  Returns the exit status: 0 when the session completes, 1 when the
// input ends before the three answers are in.
int run_dialogue(console::Console& con);

// The same over UTF-8 streams, with the given number format: for tests and
// tools that drive the dialogue in-process.
int run_dialogue(std::istream& in, std::ostream& out, std::ostream& err,
                 const console::NumberFormat& numbers = {});

// Every text the dialogue may write, to check that a console can show it.
std::string all_texts();

}  // namespace truescore
