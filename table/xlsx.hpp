#pragma once

// Tables from workbooks, as they are: an .xlsx file's bytes in memory, one
// sheet's rows out as the records a CSV file gives (csv.hpp), each cell with
// its row and column and what it holds.  Numbers are the doubles the sheet
// stores, never read through a locale; text is a string's text runs, never
// its phonetic guide.  And what a file's first bytes say it is, so that
// nothing that is not text is decoded as text.  Pure: no locale, no
// platform, no state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "table/csv.hpp"
#include "table/shared_work.hpp"
#include "number_text/format.hpp"

namespace table {

// What a file's bytes are, as far as reading a class from them goes.
enum class FileKind {
    text,       // anything else: decoded as CSV
    zip,        // a zip archive: an .xlsx workbook, or an .ods, or neither
    xls,        // an OLE2 compound file: Excel's old binary workbook (.xls) and the like
    encrypted,  // an OLE2 compound file holding an encrypted package: a workbook with a password
    binary,     // not text: NUL bytes (outside UTF-16 with a byte order mark), a PDF
};

FileKind identify(std::string_view bytes);

// Why a workbook (or a file that is not text) cannot be read.
enum class WorkbookProblem {
    xls,                // FileKind::xls
    encrypted,          // FileKind::encrypted
    binary,             // FileKind::binary
    ods,                // an OpenDocument spreadsheet
    not_a_workbook,     // a zip that holds no .xlsx workbook (an .xlsb, a .docx, any archive)
    damaged,            // the zip, or a part of it (part), cannot be read
    part_too_large,     // a part (part) unpacks to more than WorkbookLimits::part_bytes
    strings_too_large,  // the shared strings hold more than WorkbookLimits::string_bytes
    no_sheet,           // the sheet asked for (part) is not there; sheets names those that are
    no_cached_value,    // a formula (row, column) whose value the file does not hold
    too_many_cells,     // the sheet's rows times its columns exceed WorkbookLimits::cells
};

struct WorkbookError {
    WorkbookProblem problem = WorkbookProblem::damaged;
    std::size_t row = 0;     // 1-based, for no_cached_value
    std::size_t column = 0;  // 1-based, for no_cached_value
    std::string part;        // the part concerned, or the sheet asked for
    std::vector<std::string> sheets;

    friend bool operator==(const WorkbookError&, const WorkbookError&) = default;
};

// Bounds far beyond any class's workbook, so that a hostile file (a small
// zip can unpack to gigabytes) ends in an error rather than in memory
// exhausted.  Parts are bounded as they unpack, whatever sizes the zip
// claims.
struct WorkbookLimits {
    std::size_t part_bytes = std::size_t{512} << 20;    // any one part, unpacked
    std::size_t string_bytes = std::size_t{128} << 20;  // the shared strings' text, in all
    std::size_t cells = 50'000'000;                     // rows times columns, as the records hold them
};

// Which sheet: a name, or else a 1-based number in the workbook's order;
// nothing for the first.
struct SheetChoice {
    std::optional<std::string> sheet;
};

// The cell reference of a 1-based row and column: "D7" for row 7, column 4.
std::string cell_reference(std::size_t row, std::size_t column);

// The rows of one sheet of an .xlsx workbook (FileKind::zip), in order, to
// visit as for_each_record does.  Every record holds the sheet's columns
// from A to the last that holds a value in any row, empty cells (merged or
// never written) as empty text.  Rows with no value are left out, as a CSV
// file's blank lines are.  A cell holds:
// - a number: CellKind::number, the double stored, and its shortest decimal
//   in fmt as text;
// - a number styled as a date or time, or a date cell: CellKind::date;
// - a boolean: CellKind::boolean, "TRUE" or "FALSE";
// - a string (shared, inline or a formula's), rich text as its runs joined,
//   a phonetic guide left out, an error value ("#N/A") as its text;
// - a formula's cached value; a formula without one is an error.
// Cells without a reference follow the one before them; so do rows.  The
// sheet is read whole before its first row is visited: a sheet that cannot
// be read visits none.  The sheet unpacks in pieces of whole rows, each
// read as a job that share runs (shared_work.hpp): by default on the
// caller's thread as it is cut; bulk::share_work reads the pieces on two
// threads while the sheet unpacks.  The result is the same either way.
std::variant<Format, WorkbookError> for_each_sheet_row(std::string_view bytes, const SheetChoice& choice,
                                                       const numbers::NumberFormat& fmt,
                                                       const RecordVisitor& visit,
                                                       const WorkbookLimits& limits = {},
                                                       const ShareWork& share = share_work_inline);

// The names of an .xlsx workbook's sheets (FileKind::zip), in the
// workbook's order: each a SheetChoice that for_each_sheet_row finds by
// its name; or why the workbook cannot be read.
std::variant<std::vector<std::string>, WorkbookError> sheet_names(std::string_view bytes,
                                                                  const WorkbookLimits& limits = {});

}  // namespace table
