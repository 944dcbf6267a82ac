/*
 * Scores a year group in the whole and in its groups, while the rules of reading and scoring stay
 * in scoring/. score_groups lends that layer two callbacks, one that reads a table on several
 * threads and one that shares out blocks of ranks. A refusal from either step leaves as
 * SheetErrors.
 */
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
    auto read =
        scoring::read_grouped(bytes, choices, [&fmt, threads](std::string_view b, const scoring::Choices& c) {
            return read_examinees(b, c, fmt, threads);
        });
    if (SheetErrors* refused = std::get_if<SheetErrors>(&read)) {
        return std::move(*refused);
    }
    // A reference into read, whose parts are moved out one at a time: the examinees here, the
    // source at the end.
    scoring::GroupedRead& read_class = std::get<scoring::GroupedRead>(read);
    constexpr std::size_t ranks_per_block = 256;
    auto scored =
        scoring::group_examinees(std::move(read_class.examinees), scoring::group_labels(read_class.labels),
                                 choices, [threads](std::size_t n, const scoring::BlockBody& body) {
                                     parallel_for(n, ranks_per_block, threads, body);
                                 });
    if (scoring::Errors* refused = std::get_if<scoring::Errors>(&scored)) {
        // Named for no sheet: by now the sheets' examinees are scored together.
        return SheetErrors{{}, std::move(*refused)};
    }
    return GroupedScoring{std::get<scoring::GroupedClass>(std::move(scored)), std::move(read_class.source)};
}

}  // namespace bulk
