#pragma once

// Scoring a whole class: the CSV a spreadsheet saves and the user's choices
// in, every examinee's rank and the dialogue's figures out, or every cell
// that is wrong: the rule for a class, in one pass on one thread.  Shared by
// the class program (through bulk/, which gives the same on several
// threads) and the web page; no console, no files.  The examinees are read
// in examinees.hpp (their columns chosen in columns.hpp), ranked in
// ranking.hpp, their quantiles computed in quantiles.hpp; the messages are
// worded in messages.hpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "table/csv.hpp"
#include "number_text/format.hpp"
#include "estimate/reliability.hpp"
#include "scoring/scored_class.hpp"
#include "table/xlsx.hpp"

namespace scoring {

// What the user chose.  A column is a header name or a 1-based number; items
// is a list of such, separated by commas, where "3-22" is a range.
struct Choices {
    std::optional<std::string> score;
    std::optional<std::string> id;  // one column or several, a list as items is
    std::optional<std::string> items;
    std::optional<std::string> sheet;   // a workbook's sheet: a name or a 1-based number
    std::optional<double> reliability;  // checked to lie in [0, 1]

    // What the first row is: guessed (see choose_columns), or stated.
    enum class Header { guess, yes, no } header = Header::guess;
    // When not 0, the header is the first record that starts on this line or
    // below it; the lines above it (a test's title and date) are skipped.
    std::size_t header_row = 0;
    // A blank item cell in a row with another item scored: 0 (an omitted
    // answer), or missing (the row unscored and out of alpha).
    enum class BlankItems { zero, missing } blank_items = BlankItems::zero;
    // The file's decimal separator, '.' or ','; nothing: the user's.
    std::optional<char> decimal;
    // Texts that stand for an absent examinee (欠, -), read as empty cells.
    std::vector<std::string> absent;
    // The file's encoding as the user gave it; without it, detected, with
    // legacy (the code page of the user's language) for a file that is not
    // Unicode (encoding::decode).
    std::optional<encoding::Encoding> encoding;
    encoding::Encoding legacy = encoding::Encoding::cp932;
    // The most records and cells read from a CSV file, and the longest cell.
    table::Limits limits;
    // Whether blank_items was stated: where it was not, blank item cells on
    // a scale without 0 (1 to 5, say) are refused rather than scored 0.
    bool blank_items_given = false;
    // Whether the rows that are not pupils (summaries of the class, the
    // items' points) are scored as examinees, not left out.
    bool all_rows = false;
    // Columns carried through beside the results: a list as items is, or
    // "all" for every column that is neither the score, an item nor an id.
    std::optional<std::string> keep;
    // The width of the classes of the scores' frequency table, in points
    // (estimate::distribute); nothing: its default.  Above 0 and finite.
    std::optional<double> bins;
    // Items that hold answers, scored against a key: each item's correct
    // answers in answer_form (scoring/key.hpp), given in order, or the label
    // of the row that holds them (matched as encoding::fold_name_any_case
    // tells names apart, in a cell of the row outside the items).  Without
    // either the items hold scores.
    std::vector<std::vector<std::string>> key_answers;
    std::optional<std::string> key_row;
    bool keyed() const { return !key_answers.empty() || key_row.has_value(); }
    // The column whose texts name each examinee's group (a class within its
    // year group), as score is given: read beside the results, each group
    // ranked on its own as well as in the whole (scoring/groups.hpp).
    std::optional<std::string> group;

    friend bool operator==(const Choices&, const Choices&) = default;
};

// Why a class cannot be scored.
enum class Problem {
    file,                 // the CSV itself (see parse_error)
    empty,                // the file holds no records
    unknown_column,       // a column name that the header does not hold (text)
    column_out_of_range,  // a column number beyond the first record (text)
    no_header,            // a column named by name, but the file has no header (text)
    bad_items,            // an --items list that cannot be read (text)
    not_a_number,         // a cell that should hold a number (line, column, text)
    not_a_mark,           // the same, holding no digit: an absence mark not given (line, column, text)
    percent,              // the same, ending in '%' (line, column, text)
    other_decimal,        // the same, a number with the other decimal separator (line, column, text)
    ambiguous_decimal,    // a number with digit groups that reads as another number where
                          // '.' and ',' swap roles, the file's separator not given (line, column, text)
    duplicate_items,      // a column given twice in --items (column, text: its name)
    items_take_score,     // --items takes in the score column (column, text: its name)
    items_take_id,        // --items takes in the id column (column, text: its name)
    ambiguous_column,     // a name that two or more columns bear (text, columns)
    no_scores,            // no examinee has a score
    too_many_examinees,   // more than 2147483647 scores
    no_reliability,       // neither a reliability nor item columns were given
    alpha_undefined,      // alpha has no value (alpha_status)
    alpha_out_of_range,   // alpha lies outside [0, 1] (value)
    workbook,             // a workbook, or a file that is not text, cannot be read (workbook)
    date_cell,            // a date or time where a number should be (line, column, text)
    boolean_cell,         // TRUE or FALSE where a number should be (line, column, text)
    total_too_large,      // a row's item scores add up beyond a double (line; column: the first item's)
    ambiguous_encoding,   // a file not Unicode whose content leaves its code page in doubt (encoding)
    unsure_score_column,  // no --score, and the column the score would be read from holds dates,
                          // text or grades (column, text: its header; doubt; columns and names:
                          // the columns that may hold the score)
    total_mismatch,       // a total that is not its items' sum (line, column, text: the total;
                          // value: the sum)
    blanks_off_scale,     // blank item cells where no item cell holds 0, --blank-items not given
                          // (cells: the blank cells; limit: the rows that hold them;
                          // names: the lowest and the highest item score, written)
    above_maximum,        // an item score above the item's points (line, column, text; value: the points)
    kept_taken,           // --keep takes in the score, an item or an id column (column, text: its name)
    no_key_row,           // no row bears the key's label (text: the label)
    key_length,        // a key of another number of answers than items (value: its answers; limit: the items)
    key_blank,         // the key row's cell of an item is blank (line, column; text: the label)
    too_many_answers,  // more than 254 distinct answers in an item (line, column, text: the 255th)
    empty_group,       // a group none of whose examinees has a score (text: its name)
};

// Why the column the score would be read from is not taken without --score.
enum class ScoreDoubt {
    dates,         // most of its cells are dates or times
    text,          // most of its cells are text, not numbers
    grade_name,    // its header names a grade (a mark of 1 to 6, say)
    grade_values,  // every value is a whole number from 0 to 6 while another column looks like a total
};

struct Error {
    Problem problem = Problem::file;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string text;
    table::ParseError parse_error{};
    estimate::AlphaStatus alpha_status = estimate::AlphaStatus::defined;
    double value = 0;
    std::vector<std::size_t> columns;  // 1-based, where several are concerned
    std::string decimal;               // the separator that reads the cell (other_decimal)
    // The user's choices do not fit the file (a column given twice, or
    // named ambiguously): an error in the options rather than in the file.
    bool in_choices = false;
    table::WorkbookError workbook{};
    bool in_sheet = false;  // line and column are a sheet's row and column: the cell (D7) is named too
    std::size_t limit = 0;  // for a file beyond a bound (too many rows or cells): the bound
    encoding::Encoding encoding = encoding::Encoding::utf8;  // ambiguous_encoding: the user's code page
    // A cell refused (not_a_number to boolean_cell, total_too_large,
    // total_mismatch) stands for every cell of its column refused for the
    // same reason: how many, the next few of them (up to two), whether they
    // are every examinee's cell of the column, the column's header, and
    // whether it is an item column.
    std::size_t cells = 1;
    std::vector<Error> next_cells;
    bool whole_column = false;
    std::string header;
    bool item_column = false;
    // unsure_score_column: why, and the headers of columns (empty where
    // there is none); blanks_off_scale: the items' lowest and highest
    // scores.
    ScoreDoubt doubt = ScoreDoubt::text;
    std::vector<std::string> names;
    // The last of the lines from line on that the error concerns (a header
    // over two rows); 0 for line alone.
    std::size_t last_line = 0;
};

// The most columns and reasons whose refused cells are reported; the cells
// of the rest are counted.
inline constexpr std::size_t max_cell_errors = 20;

// The cells of one column and reason shown in its message: the first, and
// the next_cells after it.
inline constexpr std::size_t cells_shown = 3;

struct Errors {
    std::vector<Error> errors;
    std::size_t more = 0;  // refused cells beyond the max_cell_errors columns and reasons kept
};

// Reads the class in a workbook's bytes (table::identify: a zip; the sheet
// choices.sheet, its number cells as the numbers they are), or in a CSV
// file's bytes (decoded once, by encoding::decode with choices.encoding and
// choices.legacy), numbers in the user's format, and scores it on the
// caller's thread: ties share their mid-rank, each distinct rank's quantile
// is computed once, and every figure is the one the dialogue prints for the
// same r, N and k.  A total of item scores is rounded to the most decimals
// its items have (up to 15), so that totals equal on paper (0.1 + 0.2 and
// 0.3) tie.  A file that cannot be read is reported alone, without the
// cells before its fault.  The steps, in order: read_examinees
// (examinees.hpp), then score_examinees (ranking.hpp): rank_examinees, and
// ScoredClass's quantiles.
std::variant<ScoredClass, Errors> score_class(std::string_view bytes, const Choices& choices,
                                              const numbers::NumberFormat& fmt);

}  // namespace scoring
