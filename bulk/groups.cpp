#include "bulk/groups.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "bulk/detail/parallel.hpp"
#include "bulk/scoring.hpp"
#include "encoding/names.hpp"
#include "table/xlsx.hpp"

namespace bulk {

namespace {

scoring::Errors one_error(scoring::Error e)
{
    return scoring::Errors{{std::move(e)}, 0};
}

bool only_empty(const scoring::Errors& errors)
{
    return errors.errors.size() == 1 && errors.errors.front().problem == scoring::Problem::empty;
}

// The header's text of column c of examinees, folded as names are
// compared; nothing where it has none.
std::optional<std::string> name_of(const scoring::Examinees& examinees, std::size_t c)
{
    if (!examinees.columns.header || c >= examinees.column_names.size() ||
        examinees.column_names[c].empty()) {
        return std::nullopt;
    }
    return encoding::fold_name_any_case(examinees.column_names[c]);
}

// Every column first's reading uses, in one list: the score, the ids, the
// items and the columns carried.
std::vector<std::size_t> used_columns(const scoring::Columns& columns)
{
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

std::optional<scoring::Error> lacking_column(const scoring::Examinees& first, const scoring::Examinees& sheet)
{
    const std::vector<std::size_t> want = used_columns(first.columns);
    const std::vector<std::size_t> got = used_columns(sheet.columns);
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::optional<std::string> name = name_of(first, want[i]);
        const bool same = i < got.size() && (name ? name == name_of(sheet, got[i]) : want[i] == got[i]);
        if (!same) {
            scoring::Error e;
            e.problem = scoring::Problem::unknown_column;
            e.text = name ? first.column_names[want[i]] : std::to_string(want[i] + 1);
            e.line = sheet.layout.header_first > 0 ? sheet.layout.header_first : 1;
            e.last_line = sheet.layout.header_last > e.line ? sheet.layout.header_last : 0;
            return e;
        }
    }
    return std::nullopt;
}

namespace {

struct SheetsRead {
    scoring::Examinees examinees;
    scoring::TextColumn labels;  // each examinee's sheet
    std::vector<std::string> sheets, empty_sheets;
};

// Every sheet of the workbook in bytes, read one after another into one
// class, each examinee labelled by her sheet (see score_groups).
std::variant<SheetsRead, SheetErrors> read_sheets(std::string_view bytes, const scoring::Choices& choices,
                                                  const numbers::NumberFormat& fmt, unsigned threads)
{
    auto names = table::sheet_names(bytes);
    if (table::WorkbookError* refused = std::get_if<table::WorkbookError>(&names)) {
        scoring::Error e;
        e.problem = scoring::Problem::workbook;
        e.workbook = std::move(*refused);
        return SheetErrors{{}, one_error(std::move(e))};
    }
    SheetsRead sheets;
    bool first = true;
    scoring::Choices each = choices;
    for (const std::string& name : std::get<std::vector<std::string>>(names)) {
        each.sheet = name;
        auto read = read_examinees(bytes, each, fmt, threads);
        if (scoring::Errors* refused = std::get_if<scoring::Errors>(&read)) {
            if (only_empty(*refused)) {
                sheets.empty_sheets.push_back(name);
                continue;
            }
            return SheetErrors{name, std::move(*refused)};
        }
        scoring::Examinees& sheet = std::get<scoring::Examinees>(read);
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
            if (std::optional<scoring::Error> e = lacking_column(sheets.examinees, sheet)) {
                return SheetErrors{name, one_error(std::move(*e))};
            }
            scoring::append_examinees(sheets.examinees, std::move(sheet));
        }
        for (std::size_t i = 0; i < n; ++i) {
            sheets.labels.push_back(name);
        }
        sheets.sheets.push_back(name);
    }
    if (first) {
        scoring::Error e;
        e.problem = scoring::Problem::empty;
        return SheetErrors{{}, one_error(std::move(e))};
    }
    return sheets;
}

}  // namespace

bool every_sheet(const scoring::Choices& choices)
{
    return choices.sheet && encoding::fold_name_any_case(*choices.sheet) == "all";
}

bool grouped(const scoring::Choices& choices, std::string_view bytes)
{
    return choices.group || (every_sheet(choices) && table::identify(bytes) == table::FileKind::zip);
}

std::variant<GroupedScoring, SheetErrors> score_groups(std::string_view bytes,
                                                       const scoring::Choices& choices,
                                                       const numbers::NumberFormat& fmt, unsigned threads)
{
    scoring::GroupSource source;
    scoring::Examinees examinees;
    scoring::TextColumn labels;
    if (every_sheet(choices) && table::identify(bytes) == table::FileKind::zip) {
        auto read = read_sheets(bytes, choices, fmt, threads);
        if (SheetErrors* refused = std::get_if<SheetErrors>(&read)) {
            return std::move(*refused);
        }
        SheetsRead& sheets = std::get<SheetsRead>(read);
        examinees = std::move(sheets.examinees);
        labels = std::move(sheets.labels);
        source.sheets = std::move(sheets.sheets);
        source.empty_sheets = std::move(sheets.empty_sheets);
    } else {
        scoring::Choices one = choices;
        if (every_sheet(choices)) {
            one.sheet.reset();
        }
        auto read = read_examinees(bytes, one, fmt, threads);
        if (scoring::Errors* refused = std::get_if<scoring::Errors>(&read)) {
            return SheetErrors{{}, std::move(*refused)};
        }
        examinees = std::get<scoring::Examinees>(std::move(read));
    }
    if (std::optional<scoring::CarriedColumn> column = scoring::take_group_column(examinees)) {
        labels = std::move(column->texts);
        source.column = column->number;
        source.header = std::move(column->header);
        source.sheets.clear();
    }
    constexpr std::size_t ranks_per_block = 256;
    auto scored = scoring::group_examinees(std::move(examinees), scoring::group_labels(labels), choices,
                                           [threads](std::size_t n, const scoring::BlockBody& body) {
                                               parallel_for(n, ranks_per_block, threads, body);
                                           });
    if (scoring::Errors* refused = std::get_if<scoring::Errors>(&scored)) {
        return SheetErrors{{}, std::move(*refused)};
    }
    return GroupedScoring{std::get<scoring::GroupedClass>(std::move(scored)), std::move(source)};
}

}  // namespace bulk
