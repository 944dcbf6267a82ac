#include "bulk/subjects.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "bulk/detail/parallel.hpp"
#include "bulk/detail/pieces.hpp"
#include "bulk/detail/subjects_in_parts.hpp"
#include "bulk/share_work.hpp"
#include "encoding/decode.hpp"
#include "report/subjects_csv.hpp"
#include "table/xlsx.hpp"
#include "scoring/ranking.hpp"

namespace bulk {

namespace {

// scoring::read_subjects's examinees: a CSV text in parts where that pays,
// a workbook's sheet unpacked on a thread of its own.
std::variant<std::vector<scoring::Examinees>, scoring::SubjectFailure> read_subjects(
    std::string_view bytes, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads)
{
    if (table::identify(bytes) != table::FileKind::text) {
        return threads > 1 ? scoring::read_subjects(bytes, subjects, fmt, share_work)
                           : scoring::read_subjects(bytes, subjects, fmt);
    }
    const scoring::Choices& run = subjects.front().choices;
    const encoding::Text text = encoding::decode(bytes, run.encoding, run.legacy);
    // A text refused for its encoding is refused by scoring::read_subjects.
    if (auto in_parts = text.reason() == encoding::Reason::ambiguous
                            ? std::nullopt
                            : read_subjects_in_parts(text, subjects, fmt, threads)) {
        return *std::move(in_parts);
    }
    return scoring::read_subjects(text, subjects, fmt);
}

}  // namespace

std::variant<std::vector<scoring::ScoredClass>, scoring::SubjectFailure> score_subjects(
    std::string_view bytes, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads)
{
    auto read = read_subjects(bytes, subjects, fmt, threads);
    if (auto* failure = std::get_if<scoring::SubjectFailure>(&read)) {
        return std::move(*failure);
    }
    std::vector<scoring::Examinees>& examinees = std::get<std::vector<scoring::Examinees>>(read);
    std::vector<std::optional<std::variant<scoring::ScoredClass, scoring::Errors>>> scored(subjects.size());
    // A subject a task: each writes its own slot alone.
    parallel_for(subjects.size(), 1, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t s = begin; s < end; ++s) {
            scored[s] = scoring::score_examinees(std::move(examinees[s]), subjects[s].choices);
        }
    });
    std::vector<scoring::ScoredClass> classes;
    classes.reserve(subjects.size());
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        if (auto* errors = std::get_if<scoring::Errors>(&*scored[s])) {
            scoring::SubjectFailure failure;
            failure.subject = s;
            failure.errors = std::move(*errors);
            return failure;
        }
        classes.push_back(std::get<scoring::ScoredClass>(std::move(*scored[s])));
    }
    return classes;
}

std::variant<SubjectGroups, scoring::SubjectFailure> score_subject_groups(
    std::string_view bytes, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads)
{
    auto read = read_subjects(bytes, subjects, fmt, threads);
    if (auto* failure = std::get_if<scoring::SubjectFailure>(&read)) {
        return std::move(*failure);
    }
    std::vector<scoring::Examinees>& examinees = std::get<std::vector<scoring::Examinees>>(read);
    SubjectGroups grouped;
    scoring::TextColumn labels;
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        // Every subject carries the group column; the first's texts serve.
        std::optional<scoring::CarriedColumn> column = scoring::take_group_column(examinees[s]);
        if (s == 0 && column) {
            labels = std::move(column->texts);
            grouped.source.column = column->number;
            grouped.source.header = std::move(column->header);
        }
    }
    const scoring::GroupLabels groups = scoring::group_labels(labels);
    std::vector<std::optional<std::variant<scoring::GroupedClass, scoring::Errors>>> scored(subjects.size());
    // A subject a task: each writes its own slot alone.
    parallel_for(subjects.size(), 1, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t s = begin; s < end; ++s) {
            scored[s] = scoring::group_examinees(std::move(examinees[s]), groups, subjects[s].choices);
        }
    });
    grouped.subjects.reserve(subjects.size());
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        if (auto* errors = std::get_if<scoring::Errors>(&*scored[s])) {
            scoring::SubjectFailure failure;
            failure.subject = s;
            failure.errors = std::move(*errors);
            return failure;
        }
        grouped.subjects.push_back(std::get<scoring::GroupedClass>(std::move(*scored[s])));
    }
    return grouped;
}

void write_subjects_csv(std::span<const scoring::ScoredClass> subjects, std::span<const std::string> names,
                        const numbers::NumberFormat& fmt, const report::CsvStyle& style, words::Lang lang,
                        unsigned threads, const std::function<void(std::string_view)>& put)
{
    put(report::subjects_csv_header(subjects, names, fmt, style, lang));
    const std::size_t rows = subjects.front().size();
    constexpr std::size_t rows_per_piece = report::csv_rows_per_piece;
    put_in_pieces((rows + rows_per_piece - 1) / rows_per_piece, threads,
                  [&](std::size_t p) {
                      const std::size_t first = p * rows_per_piece;
                      return report::subjects_csv_rows(subjects, first,
                                                       std::min(rows, first + rows_per_piece), fmt, style);
                  },
                  put);
}

}  // namespace bulk

namespace bulk {

void write_subjects_grouped_csv(std::span<const scoring::GroupedClass> subjects,
                                std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                const report::CsvStyle& style, words::Lang lang, unsigned threads,
                                const std::function<void(std::string_view)>& put)
{
    put(report::subjects_grouped_csv_header(subjects, names, fmt, style, lang));
    const std::size_t rows = subjects.front().whole.size();
    constexpr std::size_t rows_per_piece = report::csv_rows_per_piece;
    put_in_pieces((rows + rows_per_piece - 1) / rows_per_piece, threads,
                  [&](std::size_t p) {
                      const std::size_t first = p * rows_per_piece;
                      return report::subjects_grouped_csv_rows(
                          subjects, first, std::min(rows, first + rows_per_piece), fmt, style);
                  },
                  put);
}

}  // namespace bulk
