/*
 * Joins the sheets of a workbook into one class, with a group label kept for each examinee.
 * read_grouped chooses the path: read_sheets where every sheet of a workbook is wanted, otherwise
 * a single call of the caller's reader. In read_sheets the first sheet that isn't skipped sets the
 * columns, and lacking_column checks each later one against them before it is appended. A refusal
 * ends the reading, except that of a merely empty sheet. Whichever path was taken, the group
 * column is looked for last, since its texts replace the labels made from sheet names.
 */
#include "scoring/sheets.hpp"

#include <cstddef>
#include <utility>

#include "encoding/names.hpp"
#include "table/xlsx.hpp"

namespace scoring {

namespace {

Errors one_error(Error e)
{
    return Errors{{std::move(e)}, 0};
}

// Exactly one error is asked for, so that a sheet refused for emptiness together with something
// else is not skipped.
bool only_empty(const Errors& errors)
{
    return errors.errors.size() == 1 && errors.errors.front().problem == Problem::empty;
}

// The header's text of column c of examinees, folded as names are
// compared; nothing where it has none.
std::optional<std::string> name_of(const Examinees& examinees, std::size_t c)
{
    if (!examinees.columns.header || c >= examinees.column_names.size() ||
        examinees.column_names[c].empty()) {
        return std::nullopt;
    }
    return encoding::fold_name_any_case(examinees.column_names[c]);
}

// Every column first's reading uses, in one list: the score, the ids, the
// items and the columns carried.
std::vector<std::size_t> used_columns(const Columns& columns)
{
    // The order is fixed because lacking_column compares two such lists place by place: score 3,
    // id 0 and items 4 and 5 give 3, 0, 4, 5.
    std::vector<std::size_t> used;
    for (const std::optional<std::size_t>& one : {columns.score, columns.id}) {
        if (one) {
            used.push_back(*one);
        }
    }
    for (const std::vector<std::size_t>* list : {&columns.more_ids, &columns.items, &columns.kept}) {
        used.insert(used.end(), list->begin(), list->end());
    }
    return used;
}

}  // namespace

std::optional<Error> lacking_column(const Examinees& first, const Examinees& sheet)
{
    const std::vector<std::size_t> want = used_columns(first.columns);
    const std::vector<std::size_t> got = used_columns(sheet.columns);
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::optional<std::string> name = name_of(first, want[i]);
        // With a header's text the position may differ: column 2 here matches column 4 there if
        // the folded texts agree, and a column without text there never does. Without one, the
        // numbers themselves must be equal.
        const bool same = i < got.size() && (name ? name == name_of(sheet, got[i]) : want[i] == got[i]);
        if (!same) {
            Error e;
            e.problem = Problem::unknown_column;
            // The header is quoted as written, not folded; a column without one is given by its
            // number from 1, so index 2 becomes 3.
            e.text = name ? first.column_names[want[i]] : std::to_string(want[i] + 1);
            e.line = sheet.layout.header_first > 0 ? sheet.layout.header_first : 1;
            e.last_line = sheet.layout.header_last > e.line ? sheet.layout.header_last : 0;
            return e;
        }
    }
    return std::nullopt;
}

std::variant<SheetsRead, SheetErrors> read_sheets(std::string_view bytes, const Choices& choices,
                                                  const SheetReader& read_sheet)
{
    auto names = table::sheet_names(bytes);
    if (table::WorkbookError* refused = std::get_if<table::WorkbookError>(&names)) {
        Error e;
        e.problem = Problem::workbook;
        e.workbook = std::move(*refused);
        return SheetErrors{{}, one_error(std::move(e))};
    }
    SheetsRead sheets;
    bool first = true;
    // A copy, since the sheet's name changes on each turn, and the score column set from the first
    // sheet read must last for the ones after it.
    Choices each = choices;
    for (const std::string& name : std::get<std::vector<std::string>>(names)) {
        each.sheet = name;
        auto read = read_sheet(bytes, each);
        if (Errors* refused = std::get_if<Errors>(&read)) {
            // Skipped while first is still set, so an empty sheet at the front does not decide the
            // columns.
            if (only_empty(*refused)) {
                sheets.empty_sheets.push_back(name);
                continue;
            }
            return SheetErrors{name, std::move(*refused)};
        }
        Examinees& sheet = std::get<Examinees>(read);
        // Counted now because sheet is moved from before the labels are written.
        const std::size_t n = sheet.scores.size();
        if (first) {
            // The score column, where it was found rather than named, is
            // looked for in the other sheets by its header's text.
            if (const auto score = sheet.columns.score; score && name_of(sheet, *score)) {
                each.score = sheet.column_names[*score];
            }
            sheets.examinees = std::move(sheet);
            first = false;
        } else {
            // Checked before appending, so that rows are joined only where the columns used have
            // the same meaning.
            if (std::optional<Error> e = lacking_column(sheets.examinees, sheet)) {
                return SheetErrors{name, one_error(std::move(*e))};
            }
            append_examinees(sheets.examinees, std::move(sheet));
        }
        // Keeps labels in step with the joined examinees: sheets A and B of 2 and 3 records give A
        // A B B B.
        for (std::size_t i = 0; i < n; ++i) {
            sheets.labels.push_back(name);
        }
        sheets.sheets.push_back(name);
    }
    // Still set only if no sheet was taken in, so the error concerns the file and names no sheet.
    if (first) {
        Error e;
        e.problem = Problem::empty;
        return SheetErrors{{}, one_error(std::move(e))};
    }
    return sheets;
}

bool every_sheet(const Choices& choices)
{
    return choices.sheet && encoding::fold_name_any_case(*choices.sheet) == "all";
}

bool every_sheet_of(const Choices& choices, std::string_view bytes)
{
    // The bytes are looked at only once every sheet has been asked for.
    return every_sheet(choices) && table::identify(bytes) == table::FileKind::zip;
}

std::variant<GroupedRead, SheetErrors> read_grouped(std::string_view bytes, const Choices& choices,
                                                    const SheetReader& read_sheet)
{
    GroupedRead grouped;
    if (every_sheet_of(choices, bytes)) {
        auto read = read_sheets(bytes, choices, read_sheet);
        if (SheetErrors* refused = std::get_if<SheetErrors>(&read)) {
            return std::move(*refused);
        }
        SheetsRead& sheets = std::get<SheetsRead>(read);
        grouped.examinees = std::move(sheets.examinees);
        grouped.labels = std::move(sheets.labels);
        grouped.source.sheets = std::move(sheets.sheets);
        grouped.source.empty_sheets = std::move(sheets.empty_sheets);
    } else {
        Choices one = choices;
        if (every_sheet(choices)) {
            // The word asks for every sheet and is not the name of one, so the reader must not be
            // given it to look up.
            one.sheet.reset();
        }
        auto read = read_sheet(bytes, one);
        if (Errors* refused = std::get_if<Errors>(&read)) {
            return SheetErrors{{}, std::move(*refused)};
        }
        grouped.examinees = std::get<Examinees>(std::move(read));
    }
    // Done after either path, so a group column wins over sheet names even when several sheets
    // were joined.
    if (std::optional<CarriedColumn> column = take_group_column(grouped.examinees)) {
        grouped.labels = std::move(column->texts);
        grouped.source.column = column->number;
        grouped.source.header = std::move(column->header);
        grouped.source.sheets.clear();
    }
    return grouped;
}

}  // namespace scoring
