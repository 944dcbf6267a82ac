#pragma once

// A class scored on several threads: scoring::score_class's class, or its
// errors, the same bytes on any number of threads.

#include <string_view>
#include <variant>

#include "number_text/format.hpp"
#include "scoring/examinees.hpp"
#include "scoring/scoring.hpp"

namespace bulk {

// scoring::score_class(bytes, choices, fmt), on up to threads threads: a
// large CSV text read in parts at once (read_in_parts; else in one pass), a
// workbook's sheet unpacked on a thread of its own while it is parsed
// (bulk::share_work), the quantiles computed side by side.  The result is
// the one scoring::score_class gives, whatever threads is (1 included, and
// where the system refuses a thread).
std::variant<scoring::ScoredClass, scoring::Errors> score_class(std::string_view bytes,
                                                                const scoring::Choices& choices,
                                                                const numbers::NumberFormat& fmt,
                                                                unsigned threads);

// scoring::read_examinees(bytes, choices, fmt)'s examinees, on up to
// threads threads: a CSV text in parts where that pays, a workbook's sheet
// unpacked on a thread of its own.
std::variant<scoring::Examinees, scoring::Errors> read_examinees(std::string_view bytes,
                                                                 const scoring::Choices& choices,
                                                                 const numbers::NumberFormat& fmt,
                                                                 unsigned threads);

}  // namespace bulk
