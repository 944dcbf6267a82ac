/*
 * Scores several subjects from one file, and writes their results as one table. The reading yields
 * one set of examinees a subject; the sets are then scored side by side, each task moving its own
 * set out and filling its own slot. For groups, the labels are settled once, from the sheets or
 * from a group column, and shared by every subject. Results are gathered in subject order after
 * the parallel step, so the failure reported does not depend on which thread finished first. The
 * writers put a header and then pieces of rows in order.
 */
#include "bulk/subjects.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "bulk/detail/parallel.hpp"
#include "bulk/detail/pieces.hpp"
#include "bulk/detail/subjects_in_parts.hpp"
#include "bulk/groups.hpp"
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
    // The first subject's encoding choices decode the file for all, so there must be at least one
    // subject.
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

// Subjects are the unit of sharing here: score_examinees gets no block runner, so a single subject
// is scored in one task whatever threads is.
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
    // Only the first failure in subject order is returned: if subjects 1 and 3 were refused, the
    // caller hears of 1, and the classes gathered so far are dropped.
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

namespace {

// Exactly one error, and that one for emptiness: an empty sheet with a further complaint must
// still be refused, not skipped.
bool only_empty(const scoring::Errors& errors)
{
    return errors.errors.size() == 1 && errors.errors.front().problem == scoring::Problem::empty;
}

// Without a subject the failure concerns the file as a whole, such as a workbook that cannot be
// opened.
scoring::SubjectFailure failure_of(scoring::Error e, std::optional<std::size_t> subject = std::nullopt)
{
    scoring::SubjectFailure failure;
    failure.subject = subject;
    failure.errors.errors.push_back(std::move(e));
    return failure;
}

// Every subject's examinees over every sheet of a workbook, each examinee
// labelled by her sheet (see score_subject_groups).
struct SubjectSheets {
    // One entry a subject, in the order asked for; labels holds one text for each examinee of the
    // first, in the order in which the sheets were appended.
    std::vector<scoring::Examinees> subjects;
    scoring::TextColumn labels;
    std::vector<std::string> sheets, empty_sheets;
};

// Reads the workbook once a sheet, with all subjects together, and appends each sheet's examinees
// to those before. The first sheet that holds records sets the columns that later ones are checked
// against. A refusal ends the reading at once and carries the sheet's name, or none where it
// concerns the whole workbook.
std::variant<SubjectSheets, SubjectSheetFailure> read_subject_sheets(
    std::string_view bytes, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads)
{
    auto names = table::sheet_names(bytes);
    if (table::WorkbookError* refused = std::get_if<table::WorkbookError>(&names)) {
        scoring::Error e;
        e.problem = scoring::Problem::workbook;
        e.workbook = std::move(*refused);
        return SubjectSheetFailure{{}, failure_of(std::move(e))};
    }
    // A copy, because the sheet choice is overwritten for every sheet while the caller's subjects
    // are read-only.
    std::vector<scoring::Subject> each(subjects.begin(), subjects.end());
    SubjectSheets read;
    for (const std::string& name : std::get<std::vector<std::string>>(names)) {
        for (scoring::Subject& subject : each) {
            subject.choices.sheet = name;
        }
        auto sheet = read_subjects(bytes, each, fmt, threads);
        if (auto* failure = std::get_if<scoring::SubjectFailure>(&sheet)) {
            // Differing rows between subjects are a refusal even if the errors beside them say no
            // more than empty.
            if (!failure->rows_differ && only_empty(failure->errors)) {
                read.empty_sheets.push_back(name);
                continue;
            }
            return SubjectSheetFailure{name, std::move(*failure)};
        }
        std::vector<scoring::Examinees>& got = std::get<std::vector<scoring::Examinees>>(sheet);
        // Counted before got is moved from below. The first subject's count stands for all of
        // them.
        const std::size_t n = got.front().scores.size();
        if (read.subjects.empty()) {
            read.subjects = std::move(got);
        } else {
            for (std::size_t s = 0; s < got.size(); ++s) {
                // Checked before this subject's examinees are appended. Earlier subjects may
                // already have taken in the sheet, which does no harm as read is dropped on the
                // return.
                if (std::optional<scoring::Error> e = lacking_column(read.subjects[s], got[s])) {
                    return SubjectSheetFailure{name, failure_of(std::move(*e), s)};
                }
                scoring::append_examinees(read.subjects[s], std::move(got[s]));
            }
        }
        // Keeps labels in step with the examinees: sheets of 30 and 25 give 55 labels, the first
        // 30 with the first sheet's name.
        for (std::size_t i = 0; i < n; ++i) {
            read.labels.push_back(name);
        }
        read.sheets.push_back(name);
    }
    // No sheet gave a record, so there are no examinees to group and the workbook is refused as
    // empty.
    if (read.subjects.empty()) {
        scoring::Error e;
        e.problem = scoring::Problem::empty;
        return SubjectSheetFailure{{}, failure_of(std::move(e))};
    }
    return read;
}

}  // namespace

// Works in three steps: read the examinees with any sheet labels, let a group column replace those
// labels, then score each subject against the one grouping. Like the readers, it needs at least
// one subject.
std::variant<SubjectGroups, SubjectSheetFailure> score_subject_groups(
    std::string_view bytes, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads)
{
    SubjectGroups result;
    scoring::TextColumn labels;
    std::vector<scoring::Examinees> examinees;
    // The first subject's choice decides for all. Asking for every sheet of a file that is not a
    // zip falls to the other branch.
    if (every_sheet(subjects.front().choices) && table::identify(bytes) == table::FileKind::zip) {
        auto read = read_subject_sheets(bytes, subjects, fmt, threads);
        if (auto* failure = std::get_if<SubjectSheetFailure>(&read)) {
            return std::move(*failure);
        }
        SubjectSheets& sheets = std::get<SubjectSheets>(read);
        examinees = std::move(sheets.subjects);
        labels = std::move(sheets.labels);
        result.source.sheets = std::move(sheets.sheets);
        result.source.empty_sheets = std::move(sheets.empty_sheets);
    } else {
        std::vector<scoring::Subject> one(subjects.begin(), subjects.end());
        for (scoring::Subject& subject : one) {
            if (every_sheet(subject.choices)) {
                // With the choice cleared the file is read as though no sheet had been named. A
                // choice of one particular sheet is kept.
                subject.choices.sheet.reset();
            }
        }
        auto read = read_subjects(bytes, one, fmt, threads);
        if (auto* failure = std::get_if<scoring::SubjectFailure>(&read)) {
            return SubjectSheetFailure{{}, std::move(*failure)};
        }
        examinees = std::get<std::vector<scoring::Examinees>>(std::move(read));
    }
    // The column is taken from every subject's examinees, not just the first's, before any of them
    // is scored.
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        // Every subject carries the group column; the first's texts serve.
        std::optional<scoring::CarriedColumn> column = scoring::take_group_column(examinees[s]);
        // A group column wins over the sheets: the labels by sheet are replaced and the list of
        // sheets emptied, so source describes the groups actually used. The empty sheets stay
        // listed, since they were still skipped.
        if (s == 0 && column) {
            labels = std::move(column->texts);
            result.source.column = column->number;
            result.source.header = std::move(column->header);
            result.source.sheets.clear();
        }
    }
    // Built once and only read by the tasks, so all subjects are divided into the same groups.
    const scoring::GroupLabels groups = scoring::group_labels(labels);
    std::vector<std::optional<std::variant<scoring::GroupedClass, scoring::Errors>>> scored(subjects.size());
    // A subject a task: each writes its own slot alone.
    parallel_for(subjects.size(), 1, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t s = begin; s < end; ++s) {
            scored[s] = scoring::group_examinees(std::move(examinees[s]), groups, subjects[s].choices);
        }
    });
    result.subjects.reserve(subjects.size());
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        if (auto* errors = std::get_if<scoring::Errors>(&*scored[s])) {
            // The sheet's name stays empty: the subject is scored over all sheets together, so no
            // single one is to blame.
            SubjectSheetFailure failure;
            failure.failure.subject = s;
            failure.failure.errors = std::move(*errors);
            return failure;
        }
        result.subjects.push_back(std::get<scoring::GroupedClass>(std::move(*scored[s])));
    }
    return result;
}

// Puts the header on the caller's thread, then the rows through put_in_pieces, which may call put
// from another thread but one call at a time. The row count comes from the first subject, so
// subjects must not be empty and each must have the same examinees.
void write_subjects_csv(std::span<const scoring::ScoredClass> subjects, std::span<const std::string> names,
                        const numbers::NumberFormat& fmt, const report::CsvStyle& style, words::Lang lang,
                        unsigned threads, const std::function<void(std::string_view)>& put)
{
    put(report::subjects_csv_header(subjects, names, fmt, style, lang));
    std::vector<report::RankCells> cells(subjects.size());
    // Finished before any rows are formatted, because every piece reads the cells of all subjects.
    parallel_for(subjects.size(), 1, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t s = begin; s < end; ++s) {
            cells[s] = report::rank_cells(subjects[s], fmt, style.delimiter);
        }
    });
    const std::size_t rows = subjects.front().size();
    constexpr std::size_t rows_per_piece = report::csv_rows_per_piece;
    // Rounds up, so a short last piece is not lost: at 1000 rows a piece, 2500 rows would make 3
    // pieces, the last from 2000 to 2500. No rows make no pieces, which leaves the header alone.
    put_in_pieces((rows + rows_per_piece - 1) / rows_per_piece, threads,
                  [&](std::size_t p) {
                      const std::size_t first = p * rows_per_piece;
                      return report::subjects_csv_rows(subjects, cells, first,
                                                       std::min(rows, first + rows_per_piece), fmt, style);
                  },
                  put);
}

// The same course as write_subjects_csv, without a step for rank cells: the row formatter works
// from the grouped classes directly. Rows are counted in the whole year group, not group by group.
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
