#pragma once

// The parts of an .xlsx package that the reading of one sheet needs, found
// as the package's relationships name them: the workbook (the package's
// office document), the sheet chosen among the workbook's sheets, and the
// styles and shared strings the workbook relates to it.  Relationships to
// external targets are ignored; a target is resolved from the folder of the
// part that names it.  Reads the package's, the workbook's and their
// relationships' parts, nothing else.

#include <optional>
#include <string>
#include <vector>

#include "table/detail/zip.hpp"
#include "table/xlsx.hpp"

namespace table::detail {

// The parts found, named as in the zip.
struct WorkbookParts {
    std::string workbook;        // "xl/workbook.xml", say
    std::string sheet_name;      // the sheet chosen, as the workbook names it
    std::string sheet;           // its part
    std::string styles;          // empty where there is none in the zip
    std::string shared_strings;  // empty where there is none in the zip
};

// Fills parts, which starts empty; or says why it cannot: the zip holds no
// workbook (ods, or not_a_workbook), a part of those read is damaged or too
// large, no sheet is the one chosen (no_sheet, with the workbook's sheets),
// or the chosen sheet names no part (damaged, the workbook).  A sheet is
// chosen by its name, else by its name in any case of the ASCII letters,
// else by its 1-based number; with no choice, the first.
std::optional<WorkbookError> find_parts(Zip& zip, const SheetChoice& choice, const WorkbookLimits& limits,
                                        WorkbookParts& parts);

// The names of the workbook's sheets, in its order, into names (which
// starts empty); or why they cannot be read, as find_parts says it.
std::optional<WorkbookError> find_sheet_names(Zip& zip, const WorkbookLimits& limits,
                                              std::vector<std::string>& names);

}  // namespace table::detail
