#pragma once

// One class's sheets as write_xlsx writes them, added to a workbook that
// holds others: a subject's among several (subjects_xlsx.cpp).

#include <xlsxwriter.h>

#include <string>

#include "report/class_report.hpp"

namespace report::detail {

// The names of a class's sheets; an empty name leaves its sheet out.
struct ClassSheetNames {
    std::string results, summary, items, distribution;
};

// Adds to book the sheets write_xlsx writes of report, in its order, each
// under its name in names: the results (with its groups' columns where
// report has them), the summary (with the groups side by side), the items
// where report has an item analysis, the distribution and its chart where
// report has one class at least.  Assumes the caller holds the C locale
// (libxlsxwriter's numbers) and every name given is one Excel takes and
// book does not hold yet.  Gives libxlsxwriter's first error, or
// LXW_NO_ERROR.
lxw_error add_class_sheets(lxw_workbook* book, const ClassReport& report, const ClassSheetNames& names);

}  // namespace report::detail
