#pragma once

// The summaries of a class scored in several subjects as one JSON object.

#include <span>
#include <string>

#include "scoring/scored_class.hpp"

namespace report {

// One subject's summary as summary_json writes it, and its name.
struct SubjectSummary {
    std::string name;
    std::string json;  // summary_json's object, ending in a line feed
};

// {"subjects": [...]}: for each subject in order, an object whose first key
// is "name" (the subject's name), followed by the keys of its summary_json
// object, as they are, indented one level deeper.  UTF-8, ending in a line
// feed.
std::string subjects_json(std::span<const SubjectSummary> subjects);

}  // namespace report
