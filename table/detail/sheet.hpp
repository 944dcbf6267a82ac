#pragma once

// A worksheet part read into its cells, in pieces of consecutive rows:
// through the plain reader (table/sheet_data.hpp) where the sheet is in the
// plain form (nearly always, and several times faster), the part cut as it
// unpacks into chunks of whole rows, each read as a job of the ShareWork;
// else, or wherever that reading finds a fault, through expat, whose
// reading is the one that counts.  Either way the cells are the same; so is
// the error, which is expat's reading's.

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "table/detail/shared_strings.hpp"
#include "table/detail/sheet_cells.hpp"
#include "table/detail/styles.hpp"
#include "table/detail/zip.hpp"
#include "table/shared_work.hpp"
#include "table/xlsx.hpp"

namespace table::detail {

// The cells of a sheet, piece by piece in the order of their rows.  Each
// piece's texts are its own, its cells' rows after the piece before's.
using SheetPieces = std::vector<std::unique_ptr<SheetCells>>;

// The sheet part of zip, unpacking at most limit bytes of it, its cells'
// texts among shared and its dates those of date_style (which the pieces
// hold references to); or why it cannot be read.
std::variant<SheetPieces, WorkbookError> read_sheet(Zip& zip, const std::string& part, std::size_t limit,
                                                    const Strings& shared, const DateStyles& date_style,
                                                    const ShareWork& share);

}  // namespace table::detail
