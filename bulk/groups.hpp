#pragma once

// A year group read and scored: its groups given by a column (--group) or
// by the sheets of a workbook (--sheet all), each examinee scored in the
// whole and in her group (scoring/groups.hpp), the reading on up to a
// number of threads as bulk::score_class reads.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "number_text/format.hpp"
#include "scoring/group_messages.hpp"
#include "scoring/groups.hpp"
#include "scoring/sheets.hpp"
#include "scoring/scoring.hpp"

namespace bulk {

using scoring::every_sheet;
using scoring::lacking_column;
using scoring::SheetErrors;

// Whether choices ask for groups of the file in bytes: a group column, or
// every sheet of a workbook.  (Every sheet of a CSV file is the one it
// holds: a class without groups.)
bool grouped(const scoring::Choices& choices, std::string_view bytes);

struct GroupedScoring {
    scoring::GroupedClass grouped;
    scoring::GroupSource source;
};

// The year group in bytes, scored in the whole and in its groups.  With
// every_sheet and a workbook, each sheet in turn is read as choices say
// (the first sheet's header, the others' found each on its own), and
// its examinees are a group named by the sheet's name: the columns the
// first sheet's reading chose are found in the others by their headers'
// texts (as names are matched), the score column included where it was
// not named, and a sheet without one of them is refused naming it; sheets
// that hold no record are skipped and named.  A file that is not a
// workbook is read as with no sheet chosen.  Assumes grouped(choices, bytes).  With choices.group, its
// column's texts name the groups (of the sheets' examinees together,
// with every_sheet too).  The whole is refused as bulk::score_class
// refuses it; a group without a score is refused (scoring::group_examinees).
std::variant<GroupedScoring, SheetErrors> score_groups(std::string_view bytes,
                                                       const scoring::Choices& choices,
                                                       const numbers::NumberFormat& fmt, unsigned threads);

}  // namespace bulk
