#include "bulk/groups.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "bulk/detail/parallel.hpp"
#include "bulk/scoring.hpp"

namespace bulk {

bool grouped(const scoring::Choices& choices, std::string_view bytes)
{
    return choices.group || scoring::every_sheet_of(choices, bytes);
}

std::variant<GroupedScoring, SheetErrors> score_groups(std::string_view bytes,
                                                       const scoring::Choices& choices,
                                                       const numbers::NumberFormat& fmt, unsigned threads)
{
    scoring::GroupSource source;
    scoring::Examinees examinees;
    scoring::TextColumn labels;
    if (scoring::every_sheet_of(choices, bytes)) {
        auto read = scoring::read_sheets(bytes, choices,
                                         [&fmt, threads](std::string_view b, const scoring::Choices& c) {
                                             return read_examinees(b, c, fmt, threads);
                                         });
        if (SheetErrors* refused = std::get_if<SheetErrors>(&read)) {
            return std::move(*refused);
        }
        scoring::SheetsRead& sheets = std::get<scoring::SheetsRead>(read);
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
