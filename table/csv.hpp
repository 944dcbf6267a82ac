#pragma once

// Tables from the CSV files spreadsheets save: text decoded by encoding/ in,
// rows of UTF-8 cells out, each cell with the place it came from.  Pure: no
// locale, no platform, no state.  Errors are values that say what went wrong
// and where, for the program to word.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "encoding/decode.hpp"

namespace table {

using encoding::Encoding;

// What a cell holds.  A CSV file's cells are all text; a workbook's (see
// xlsx.hpp) say what they are.
enum class CellKind : unsigned char {
    text,
    number,   // Cell::number is the value stored, Cell::text its shortest decimal
    date,     // a number styled as a date or time (Cell::number the serial), or an ISO date
    boolean,  // TRUE or FALSE
};

// One field of a record.  line is the 1-based line of the file where the
// field starts (lines end at LF, CRLF or a CR alone, also inside quotes);
// column is its 1-based place in the record.  In a workbook, line is the
// row and column the column of the sheet.
struct Cell {
    std::string text;  // UTF-8, quotes removed, doubled quotes made single
    std::size_t line = 0;
    std::size_t column = 0;
    CellKind kind = CellKind::text;
    double number = 0;  // for a number or a date

    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Table {
    std::vector<std::vector<Cell>> rows;  // records in file order; lengths may differ
    char delimiter = ',';                 // ',', ';' or '\t'
    Encoding encoding = Encoding::utf8;   // the text's, carried along
};

enum class ErrorKind {
    invalid_bytes,       // the bytes are not well-formed in the text's encoding
    unterminated_quote,  // a quoted field has no closing quote (place: its opening quote)
    text_after_quote,    // a closing quote is followed by more than a delimiter or line end
    too_many_rows,       // more records than Limits::rows
    too_many_cells,      // more fields in all than Limits::cells
    cell_too_long,       // a field holds more than Limits::cell_bytes bytes
};

// What went wrong and where: line as in Cell, column the 1-based field, 0
// when the error concerns no single field (too many rows, and UTF-16 that is
// not well-formed, where only the line is known).  Bytes that are not
// well-formed are reported in the field that holds the first of them, after
// what is wrong with the records and fields before it (and with the field's
// quotes and length); where the text cannot be read past them (UTF-16), at
// their line, before any record.
struct ParseError {
    ErrorKind kind = ErrorKind::invalid_bytes;
    std::size_t line = 0;
    std::size_t column = 0;
    Encoding encoding = Encoding::utf8;  // the text's

    friend bool operator==(const ParseError&, const ParseError&) = default;
};

// Bounds far beyond any class, so that a wrong or hostile file ends in an
// error rather than in gigabytes of cells.
// The defaults lie far beyond any class, so that a wrong or hostile file
// ends in a message (too_many_rows, too_many_cells) before its rows fill the
// memory; the class program's --max-rows and --max-cells change them.
struct Limits {
    std::size_t rows = 10'000'000;
    std::size_t cells = 200'000'000;
    std::size_t cell_bytes = std::size_t{1} << 20;  // as encoding::encoded_size counts them

    friend bool operator==(const Limits&, const Limits&) = default;
};

// The table in a CSV file's text (encoding::decode), read as RFC 4180 with
// what spreadsheets save:
// - The delimiter is taken from the first record, outside quotes: a tab if
//   it holds one, else ';' if it holds one, else ','.  (A ';' file holds
//   decimal commas, a tab file may hold both, a ',' file seldom either.)
// - Records end at LF, CRLF or a CR alone (the old Macintosh line end that
//   Excel for Mac still writes); a last record needs no line end.  A line
//   with nothing on it is skipped; one with only delimiters is a record of
//   empty fields.
// - A field in double quotes may hold delimiters, quotes written twice, and
//   line ends, which are kept as they are.  A quote inside an unquoted field
//   is an ordinary character.
// - No spaces are trimmed.
// An empty text (the file empty, or holding only a byte order mark or line
// ends) gives no rows and the delimiter ','.
std::variant<Table, ParseError> read_csv(const encoding::Text& text, const Limits& limits = {});

// How a file was read: its delimiter, and the text's encoding; for a
// workbook, the sheet read (delimiter and encoding then as for UTF-8 CSV).
struct Format {
    char delimiter = ',';
    Encoding encoding = Encoding::utf8;
    std::string sheet;                                          // empty for CSV
    encoding::Reason encoding_reason = encoding::Reason::utf8;  // why the text is in its encoding
};

// Called with each record in turn; the vector is reused for the next one.
using RecordVisitor = std::function<void(const std::vector<Cell>&)>;

// The same reading, record by record, without holding the table: for files
// too large to keep as cells.  Records before an error have been visited.
std::variant<Format, ParseError> for_each_record(const encoding::Text& text, const RecordVisitor& visit,
                                                 const Limits& limits = {});

// Reading a large text in parts at once.  A part starts where a record
// starts: at the offset of a line's first byte, outside quotes, on the
// line'th line.
struct RecordStart {
    std::size_t offset = 0;
    std::size_t line = 1;
};

// The first place where a record starts after the line end at or after
// near (and after the first record), as the text's quotes pair up when every '"' opens or closes
// a quoted field; nothing when there is none before the end.  A quote
// inside an unquoted field (5" or a"b) breaks that guess, so a caller reads
// the part before it with for_each_record_in and trusts the place only when
// that part ends without an error.
std::optional<RecordStart> record_start_after(const encoding::Text& text, std::size_t near);

// for_each_record over the part of a well-formed text (no invalid()) from
// start to end, end being the text's size or another part's start: the
// delimiter is the one the whole text's first record gives, lines are
// counted from start.line, and the limits count this part's records and
// cells alone.
std::variant<Format, ParseError> for_each_record_in(const encoding::Text& text, RecordStart start,
                                                    std::size_t end, const RecordVisitor& visit,
                                                    const Limits& limits = {});

// The most records a CSV text can hold: a record takes a line at least, so
// no more than its '\n' and '\r' bytes and one (a CRLF counts twice).  For
// making room before the text is read.
std::size_t most_records(std::string_view text);

}  // namespace table
