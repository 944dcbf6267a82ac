#pragma once

// Which of a workbook's cell formats show a number as a date or a time, so
// that such a cell is read as a date and not as the number it stores.
// Decided by the number format alone, as spreadsheets show it: the
// built-in formats of dates and times, and a custom format whose first
// section writes a date's or a time's part.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/detail/zip.hpp"
#include "table/xlsx.hpp"

namespace table::detail {

// For each cell format (a cell's s attribute) in order, whether it shows a
// date or a time.  A style beyond the end shows none.
using DateStyles = std::vector<bool>;

// Whether number format id, of format code code (for a custom format, id
// 164 on), shows a date or a time: the built-in ones that do, and a code
// with a date or time part (y, m, d, h, s, or an era's g and e) in its
// first section, outside its quoted text, escaped characters and brackets
// ([h], [mm] and [ss], elapsed times, are times).
bool is_date_format(unsigned id, std::string_view code);

// Adds the date styles of the styles part (none where part is empty) to
// date_style, in order; or why the part cannot be read.
std::optional<WorkbookError> read_date_styles(Zip& zip, const std::string& part, const WorkbookLimits& limits,
                                              DateStyles& date_style);

}  // namespace table::detail
