/*
 * Reads one file for several subjects at once: the bytes are identified and decoded once, and
 * every record goes to one ClassReading per subject. The first pass lets the readings after the
 * first go without ids, and finishing them either copies the first's ids or asks for a second pass
 * in which each keeps its own. Failures travel as SubjectFailure values, and the first one met
 * ends the work. The list of subjects must not be empty, since the first one's choices stand for
 * the whole file.
 */
#include "scoring/subjects.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "encoding/decode.hpp"
#include "table/xlsx.hpp"

namespace scoring {

namespace {

// Leaves subject unset, which is how a caller tells a fault of the file from a fault of one
// subject.
SubjectFailure file_failure(Error e)
{
    SubjectFailure failure;
    failure.errors.errors.push_back(std::move(e));
    return failure;
}

}  // namespace

// Counts are compared before ids, so the id loop runs only over equally many rows. Ids 7, 8
// against 7, 9 give row 2 with id 8 and other_id 9.
std::optional<SubjectFailure> rows_disagree(const Examinees& first, std::size_t a, const Examinees& second,
                                            std::size_t b)
{
    SubjectFailure failure;
    failure.subject = a;
    failure.other = b;
    failure.rows_differ = true;
    failure.count = first.scores.size();
    failure.other_count = second.scores.size();
    if (failure.count != failure.other_count) {
        // row is still 0 here, which marks the counts as the difference.
        return failure;
    }
    // If either side has no ids, equal counts are all that can be checked, and the rows pass as
    // agreeing.
    if (first.has_id && second.has_id) {
        for (std::size_t i = 0; i < first.ids.size(); ++i) {
            if (first.ids[i] != second.ids[i]) {
                failure.row = i + 1;
                failure.id = first.ids[i];
                failure.other_id = second.ids[i];
                return failure;
            }
        }
    }
    return std::nullopt;
}

namespace {

// The subjects read from a workbook's bytes or a decoded CSV text (kind).
std::variant<std::vector<Examinees>, SubjectFailure> read_all(std::string_view bytes, table::FileKind kind,
                                                              const encoding::Text& text,
                                                              std::span<const Subject> subjects,
                                                              const numbers::NumberFormat& fmt,
                                                              const table::ShareWork& share, bool own_ids)
{
    // Stops before any reading is built. The kind is tested first because a workbook comes with a
    // text decoded from nothing, whose reason says nothing about the file.
    if (kind == table::FileKind::text && text.reason() == encoding::Reason::ambiguous) {
        Error e;
        e.problem = Problem::ambiguous_encoding;
        e.encoding = text.encoding();
        return file_failure(std::move(e));
    }
    // ClassReading holds references to its choices: each stays in place.
    std::vector<std::unique_ptr<ClassReading>> readings;
    std::transform(
        subjects.begin(), subjects.end(), std::back_inserter(readings), [&](const Subject& subject) {
            return std::make_unique<ClassReading>(subject.choices, fmt, kind == table::FileKind::zip);
        });
    // Must come before the first record is visited, as the readings decide then what to keep.
    if (!own_ids) {
        share_ids(readings);
    }
    if (kind == table::FileKind::text) {
        // An upper bound, not a count: two records ending in CRLF give 4 line end bytes and so 5.
        const std::size_t records = table::most_records(text.utf8());
        for (const std::unique_ptr<ClassReading>& reading : readings) {
            reading->reserve(records, text.utf8().size());
        }
    }
    const auto visit = [&readings](const std::vector<table::Cell>& record) {
        for (const std::unique_ptr<ClassReading>& reading : readings) {
            reading->record(record);
        }
    };
    // The first subject's choices serve for all, which holds only while subjects differ in nothing
    // but score, items and reliability.
    auto format = read_records(bytes, kind, text, subjects.front().choices, fmt, visit, share);
    if (Error* e = std::get_if<Error>(&format)) {
        return file_failure(std::move(*e));
    }
    auto read = finish_subjects(readings, std::get<table::Format>(format));
    // The second pass starts again with fresh readings, the finished ones being spent. With
    // own_ids true share_ids is skipped, so the ids themselves are compared and ids_needed does
    // not come up again.
    if (const SubjectFailure* failure = std::get_if<SubjectFailure>(&read);
        failure != nullptr && failure->ids_needed) {
        return read_all(bytes, kind, text, subjects, fmt, share, true);
    }
    return read;
}

// Whether a subject's examinees read without ids (ClassReading::keep_no_ids)
// are the rows of first, whose ids they then take; nothing where that cannot
// be told without their own ids (the same number of rows, but other records
// or another id column).
std::optional<SubjectFailure> take_ids(const Examinees& first, std::size_t a, Examinees& second,
                                       std::size_t b)
{
    if (first.scores.size() != second.scores.size()) {
        return rows_disagree(first, a, second, b);  // told by the counts alone
    }
    // Rows without ids on both sides need no mark compared: equal counts settle it, as in
    // rows_disagree.
    if (first.has_id != second.has_id ||
        (first.has_id && (first.rows_mark != second.rows_mark || first.columns.id != second.columns.id))) {
        SubjectFailure failure;
        failure.ids_needed = true;
        return failure;
    }
    // Copied rather than moved, because later subjects take the same ids from first.
    second.ids = first.ids;
    return std::nullopt;
}

}  // namespace

void share_ids(std::span<const std::unique_ptr<ClassReading>> readings)
{
    // Starts at 1: the first reading must keep its ids, being the source for the others.
    for (std::size_t s = 1; s < readings.size(); ++s) {
        readings[s]->keep_no_ids();
    }
}

std::variant<std::vector<Examinees>, SubjectFailure> finish_subjects(
    std::span<const std::unique_ptr<ClassReading>> readings, const table::Format& format)
{
    std::vector<Examinees> read;
    read.reserve(readings.size());
    for (std::size_t s = 0; s < readings.size(); ++s) {
        auto examinees = std::move(*readings[s]).finish(format);
        // Subjects are settled in order, so a row difference in the second is reported before
        // errors in the third, which is then never finished.
        if (Errors* errors = std::get_if<Errors>(&examinees)) {
            SubjectFailure failure;
            failure.subject = s;
            failure.errors = std::move(*errors);
            return failure;
        }
        read.push_back(std::get<Examinees>(std::move(examinees)));
        // For s = 0 front and back are the same examinees, so the first subject is compared with
        // itself and passes.
        if (std::optional<SubjectFailure> differ = readings[s]->keeps_ids()
                                                       ? rows_disagree(read.front(), 0, read.back(), s)
                                                       : take_ids(read.front(), 0, read.back(), s)) {
            return *std::move(differ);
        }
    }
    return read;
}

std::variant<std::vector<Examinees>, SubjectFailure> read_subjects(std::string_view bytes,
                                                                   std::span<const Subject> subjects,
                                                                   const numbers::NumberFormat& fmt,
                                                                   const table::ShareWork& share)
{
    const Choices& run = subjects.front().choices;
    const table::FileKind kind = table::identify(bytes);
    // read_all takes a Text for either kind; a workbook gets an empty one, its content being read
    // from bytes.
    const encoding::Text text = kind == table::FileKind::text
                                    ? encoding::decode(bytes, run.encoding, run.legacy)
                                    : encoding::decode(std::string_view());
    return read_all(bytes, kind, text, subjects, fmt, share, false);
}

std::variant<std::vector<Examinees>, SubjectFailure> read_subjects(const encoding::Text& text,
                                                                   std::span<const Subject> subjects,
                                                                   const numbers::NumberFormat& fmt)
{
    // The bytes handed on are the decoded UTF-8 text, with the kind fixed instead of identified.
    return read_all(text.utf8(), table::FileKind::text, text, subjects, fmt, {}, false);
}

std::string subject_heading(const RankedClass& scored, const Subject& subject)
{
    // The order of the tests matters: the column is known to be set before it is dereferenced, and
    // in range before it indexes. Column 3 of 3 names (0 to 2) falls back to the subject's own
    // name.
    if (scored.header && scored.score_column && *scored.score_column < scored.column_names.size() &&
        !scored.column_names[*scored.score_column].empty()) {
        return scored.column_names[*scored.score_column];
    }
    return subject.name;
}

}  // namespace scoring
