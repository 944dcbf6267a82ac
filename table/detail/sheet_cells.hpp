#pragma once

// A sheet's cells (or those of some of its rows) as the events of its
// <sheetData> give them, from either reader: the plain form's
// (table/sheet_data.hpp) or expat's.  Both readers give the same events for
// the same sheet, so the cells are the same whichever read them.  Rows and
// columns must go forward (a row or cell without a reference follows the
// one before it) and stay within a sheet's 1,048,576 rows and 16,384
// columns; a cell's value must be what its type says.  Else the sheet is
// damaged, or, for a formula without a value, it has no_cached_value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "table/detail/shared_strings.hpp"
#include "table/detail/styles.hpp"
#include "table/detail/stored_cells.hpp"
#include "table/detail/sheet_data.hpp"
#include "table/xlsx.hpp"

namespace table::detail {

// The cells read, and their texts: a cell's text is a shared string's
// number, or (from the number of shared strings on) one of the texts held
// here.  Holds references to the shared strings and the date styles, which
// must outlive it.
class SheetCells final : public SheetDataEvents {
public:
    SheetCells(const Strings& shared, const DateStyles& date_style, std::string part)
        : shared_(shared), date_style_(date_style), part_(std::move(part))
    {
    }

    StoredCells cells;
    Strings own;  // texts not among the shared strings
    // Why the reading stopped, once it has.
    std::optional<WorkbookError> failure;
    std::size_t first_row = 0;  // the first row's number, once there is one
    bool first_row_named = false;

    // A cell's text, by its number.
    std::string_view text(std::uint32_t i) const
    {
        return i < shared_.size() ? shared_[i] : own[i - shared_.size()];
    }
    // The number of the last row begun.
    std::size_t last_row() const { return row_; }

    bool row(std::optional<std::string_view> r) override;
    bool cell(std::optional<std::string_view> r, std::optional<std::string_view> t,
              std::optional<std::string_view> s) override;
    void value(std::string_view text) override
    {
        has_value_ = true;
        value_ += text;
    }
    void formula() override { has_formula_ = true; }
    void inline_text(std::string_view text) override
    {
        inline_.start("t");
        inline_.text(text);
        inline_.end("t");
    }
    bool end_cell() override
    {
        store();
        return !failure;
    }

    // For expat's events inside a cell's <is>.
    StringText& inline_string() { return inline_; }

private:
    // What a cell's t attribute says it holds.
    enum class Type { number, shared, inline_string, formula_string, error, boolean, date, other };
    static Type type_of(std::string_view t);

    bool damaged();
    void keep(CellKind kind, std::uint32_t text, double number)
    {
        cells.push_back(
            {static_cast<std::uint32_t>(row_), static_cast<std::uint32_t>(column_), kind, text, number});
    }
    std::uint32_t add(std::string_view text)
    {
        return static_cast<std::uint32_t>(shared_.size() + own.add(text));
    }
    void keep_text(std::string_view text)
    {
        if (!text.empty()) {
            keep(CellKind::text, add(text), 0);
        }
    }
    // The cell just read, if it holds a value.
    void store();

    const Strings& shared_;
    const DateStyles& date_style_;
    std::string part_;
    std::size_t row_ = 0;
    std::size_t column_ = 0;
    Type type_ = Type::number;
    bool date_ = false;
    bool has_value_ = false;
    bool has_formula_ = false;
    std::string value_;
    StringText inline_;
};

}  // namespace table::detail
