#pragma once

// A large CSV text read in parts at once, each part on a thread of its own,
// and the parts' examinees merged in file order.

#include <cstddef>
#include <optional>
#include <variant>

#include "encoding/decode.hpp"
#include "number_text/format.hpp"
#include "scoring/examinees.hpp"
#include "scoring/scoring.hpp"

namespace bulk {

// Into how many parts read_in_parts reads a CSV text on up to threads
// threads: one (read in one pass) where parts would not pay (a text under
// 2 MiB, or one thread), or where one pass needs more than a part knows (the
// item columns' decimals and blanks, a header on a given line); at most 8.
std::size_t parts_for(const encoding::Text& text, const scoring::Choices& choices, unsigned threads);

// scoring::read_examinees(text, choices, fmt)'s examinees or errors, the
// text read in parts_for(text, choices, threads) parts at once: the first
// part chooses the columns, the later parts read on from there once they are
// chosen, each sorts its own scores, and the later parts' examinees are
// appended to the first's in file order, the columns copied side by side.
// Nothing where parts would not pay or cannot be trusted to give what one
// pass gives: a part ends in an error (which may come of a part that started
// in the wrong place) or a later part finds a cell that is not a number, the
// first part does not choose the columns (fewer than scoring::records_ahead
// records in it, or columns refused), the parts pass the limits together,
// or a part throws (runs out of memory, say).  The caller then reads the
// text in one pass, which finds and words what is wrong.
std::optional<std::variant<scoring::Examinees, scoring::Errors>> read_in_parts(
    const encoding::Text& text, const scoring::Choices& choices, const numbers::NumberFormat& fmt,
    unsigned threads);

}  // namespace bulk
