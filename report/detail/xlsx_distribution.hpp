#pragma once

// The workbook's sheet of how the scores spread, for write_xlsx
// (xlsx_writer.cpp): kept apart from the other sheets, which it shares
// nothing with but the workbook.

#include <xlsxwriter.h>

#include <string_view>

#include "estimate/distribution.hpp"
#include "words/language.hpp"

namespace report::detail {

// Adds to book the sheet name (empty: words::distribution_words.sheet in
// lang): a header row
// (bold), then one row per class of table: its label (class_label.hpp, '.'
// for decimals) as text, its lower and upper bounds, count, share,
// cumulative count and cumulative share as numbers (the shares shown as
// percentages); under them, the width and how the bounds are read; beside
// them, a column chart of the counts by label with no gap between the
// columns, titled and with axis titles in lang; printed one page wide.  Assumes table has at least
// one class, and that the caller holds the C locale for libxlsxwriter's
// numbers.  Gives libxlsxwriter's first error, or LXW_NO_ERROR.
lxw_error write_distribution(lxw_workbook* book, const estimate::Distribution& table, words::Lang lang,
                             lxw_format* bold, std::string_view name = {});

}  // namespace report::detail
