/*
 * Turns a sheet's row, cell and value events into stored cells. row() and cell() check that
 * positions go forward and clear what the cell before left behind; value, formula and inline text
 * then gather in members until end_cell() has store() convert them by the cell's type. A fault
 * sets failure, and the handler that meets it returns false so that the reader stops.
 */
#include "table/detail/sheet_cells.hpp"

#include <fast_float/fast_float.h>

#include <cmath>
#include <system_error>

#include "table/detail/xml.hpp"

namespace table::detail {

namespace {

constexpr std::size_t max_rows = 1'048'576;
constexpr std::size_t max_columns = 16'384;

// The column of a cell reference ("D7" is 4), or 0 when it is not one.
std::size_t column_of(std::string_view ref)
{
    // Base 26 with digits from 1 to 26: "AB7" gives 1, then 1 * 26 + 2 = 28. Leaving once the
    // limit is passed also keeps a long run of letters from overflowing.
    std::size_t column = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
        if (column > max_columns) {
            return 0;
        }
    }
    return i > 0 && i < ref.size() ? column : 0;
}

}  // namespace

bool SheetCells::row(std::optional<std::string_view> r)
{
    // row_ starts at 0, so the test below refuses a row numbered 0 as well as one that repeats or
    // goes back.
    const std::optional<std::size_t> n = r ? whole_number(*r) : std::optional(row_ + 1);
    if (!n || *n <= row_ || *n > max_rows) {
        return damaged();
    }
    if (first_row == 0) {
        first_row = *n;
        first_row_named = r.has_value();
    }
    row_ = *n;
    column_ = 0;
    return true;
}

bool SheetCells::cell(std::optional<std::string_view> r, std::optional<std::string_view> t,
                      std::optional<std::string_view> s)
{
    const std::size_t c = r ? column_of(*r) : column_ + 1;
    // A row_ of 0 means that the cell came before any row.
    if (c == 0 || c <= column_ || c > max_columns || row_ == 0) {
        return damaged();
    }
    column_ = c;
    type_ = type_of(t.value_or("n"));
    const std::optional<std::size_t> style = s ? whole_number(*s) : std::optional<std::size_t>(0);
    // A style that is no number, or lies beyond the list, leaves the cell a plain number and does
    // not fail the sheet.
    date_ = style && *style < date_style_.size() && date_style_[*style];
    has_value_ = false;
    has_formula_ = false;
    // value() appends, so text left here would run into this cell's.
    value_.clear();
    inline_.clear();
    return true;
}

bool SheetCells::damaged()
{
    failure = problem(WorkbookProblem::damaged, part_);
    return false;
}

SheetCells::Type SheetCells::type_of(std::string_view t)
{
    if (t.size() == 1) {
        switch (t[0]) {
            case 'n':
                return Type::number;
            case 's':
                return Type::shared;
            case 'e':
                return Type::error;
            case 'b':
                return Type::boolean;
            case 'd':
                return Type::date;
            default:
                return Type::other;
        }
    }
    return t == "inlineStr" ? Type::inline_string : t == "str" ? Type::formula_string : Type::other;
}

void SheetCells::store()
{
    if (type_ == Type::inline_string) {
        keep_text(inline_.take());
        return;
    }
    // A formula may rightly give empty text, and an empty shared string number must go on to fail
    // as damaged below; for the other types an empty value counts as none.
    if (!has_value_ || (value_.empty() && type_ != Type::formula_string && type_ != Type::shared)) {
        if (has_formula_) {
            failure = problem(WorkbookProblem::no_cached_value);
            failure->row = row_;
            failure->column = column_;
        }
        return;
    }
    if (type_ == Type::shared) {
        const std::optional<std::size_t> i = whole_number(value_);
        if (!i || *i >= shared_.size()) {
            damaged();
            return;
        }
        if (!shared_[*i].empty()) {
            keep(CellKind::text, static_cast<std::uint32_t>(*i), 0);
        }
    } else if (type_ == Type::formula_string || type_ == Type::error) {
        keep_text(unescape(value_));
    } else if (type_ == Type::boolean) {
        keep(CellKind::boolean, add(value_ == "1" ? "TRUE" : "FALSE"), 0);
    } else if (type_ == Type::date) {
        keep(CellKind::date, add(value_), 0);
    } else {
        // Types not known to type_of() are read as numbers too. The whole text must be used up, so
        // "12x" is damaged, and isfinite refuses the "inf" and "nan" that from_chars accepts.
        double v = 0;
        const auto [last, ec] = fast_float::from_chars(value_.data(), value_.data() + value_.size(), v);
        if (ec != std::errc() || last != value_.data() + value_.size() || !std::isfinite(v)) {
            damaged();
            return;
        }
        keep(date_ ? CellKind::date : CellKind::number, no_text, v);
    }
}

}  // namespace table::detail
