#pragma once

// A large CSV text read in parts at once for several subjects: each part
// parsed once on a thread of its own, its records given to every subject's
// reading of that part, and each subject's parts merged in file order.

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "encoding/decode.hpp"
#include "number_text/format.hpp"
#include "scoring/subjects.hpp"

namespace bulk {

// scoring::read_subjects(text, subjects, fmt)'s result, the text read in
// parts as read_in_parts reads it for one subject (as many parts as
// parts_for gives the subject that allows the fewest): the first part's
// readings choose the columns, the later parts' read on once every subject
// has chosen them, and each subject's later parts are appended to its first
// (ClassReading::append).  Nothing where parts would not pay or where, for
// any subject, they cannot be trusted to give what one pass gives (as
// read_in_parts says); the caller then reads the text in one pass.
std::optional<std::variant<std::vector<scoring::Examinees>, scoring::SubjectFailure>> read_subjects_in_parts(
    const encoding::Text& text, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads);

}  // namespace bulk
