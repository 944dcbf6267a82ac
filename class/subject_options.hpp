#pragma once

// The subjects of a run that scores several score columns, read from
// --score, --reliability and --items as scoring/subject_options.hpp reads
// them (the web page reads its fields the same way), under the class
// program's names.

#include <string_view>
#include <variant>
#include <vector>

#include "number_text/format.hpp"
#include "scoring/subject_options.hpp"

namespace truescore_class {

using scoring::one_reliability;
using scoring::states_subjects;
using scoring::SubjectRefusal;
using scoring::SubjectTexts;

inline std::variant<std::vector<scoring::Subject>, SubjectRefusal> read_subjects(
    const SubjectTexts& texts, const scoring::Choices& run, const numbers::NumberFormat& fmt)
{
    return scoring::read_subject_choices(texts, run, fmt);
}

}  // namespace truescore_class
