#pragma once

// Every sheet of a workbook read as one year group (--sheet all), each
// examinee labelled by her sheet, on the caller's thread or by the reading
// the caller gives.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/examinees.hpp"
#include "scoring/group_messages.hpp"
#include "scoring/groups.hpp"
#include "scoring/scoring.hpp"
#include "scoring/text_column.hpp"

namespace scoring {

// Whether choices ask for every sheet of a workbook: the sheet "all", in
// any case of its letters.  (A sheet named so is chosen by its number.)
bool every_sheet(const Choices& choices);

// Whether choices ask for every sheet and bytes is a workbook, whose
// sheets read_sheets reads as groups.  (Every sheet of a CSV file is the
// one it holds: a class without groups.)
bool every_sheet_of(const Choices& choices, std::string_view bytes);

// The first column that first's reading uses (the score, the ids, the
// items, the columns carried) and sheet's reading, a later sheet's, does
// not take in the same place, by its header's text: the error of it, as
// the header of sheet lacking a column's name; nothing where every one
// matches.  Columns without a header's text in first match by number.
std::optional<Error> lacking_column(const Examinees& first, const Examinees& sheet);

// Why a year group cannot be scored, and the sheet it concerns (empty
// where it concerns the file, or the whole).
struct SheetErrors {
    std::string sheet;
    Errors errors;
};

// The examinees of every sheet in one class, in the workbook's order, with
// each one's sheet; the sheets read and those that held no record.
struct SheetsRead {
    Examinees examinees;
    TextColumn labels;
    std::vector<std::string> sheets, empty_sheets;
};

// How one sheet is read: read_examinees(bytes, choices, fmt) or a reading
// that gives the same examinees.
using SheetReader =
    std::function<std::variant<Examinees, Errors>(std::string_view bytes, const Choices& choices)>;

// Every sheet of the workbook in bytes, read one after another as
// choices say by read_sheet (the first sheet's header, the others' found each on its
// own): the columns the first sheet's reading chose are found in the
// others by their headers' texts (as names are matched), the score column
// included where it was not named, and a sheet without one of them is
// refused naming it; sheets that hold no record are skipped and named.
// Refused where bytes is no workbook or no sheet holds a record.
std::variant<SheetsRead, SheetErrors> read_sheets(std::string_view bytes, const Choices& choices,
                                                  const SheetReader& read_sheet);

// A class read to be grouped: its examinees, each one's group label, and
// where the labels came from.
struct GroupedRead {
    Examinees examinees;
    TextColumn labels;
    GroupSource source;
};

// The class of bytes with its groups: every sheet as read_sheets reads
// them where every_sheet_of(choices, bytes), else the one sheet (a CSV
// file's where every sheet was asked for) by read_sheet; then the group
// column choices name taken out as the labels (take_group_column), the
// sheets' names then no longer the source.  A refusal of the one sheet has
// an empty sheet.
std::variant<GroupedRead, SheetErrors> read_grouped(std::string_view bytes, const Choices& choices,
                                                    const SheetReader& read_sheet);

}  // namespace scoring
