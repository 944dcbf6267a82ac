#pragma once

// A class scored in several subjects on several threads: the file read once
// (scoring::read_subjects), then each subject ranked and scored on its own
// (scoring::score_examinees with its choices), the subjects side by side.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "number_text/format.hpp"
#include "report/csv_writer.hpp"
#include "scoring/group_messages.hpp"
#include "scoring/groups.hpp"
#include "scoring/scored_class.hpp"
#include "scoring/subjects.hpp"
#include "words/language.hpp"

namespace bulk {

// Each subject's scored class, in the order of subjects, the one a run of
// scoring::score_class with that subject's choices alone gives (the same
// bytes on any number of threads); or the first failure: the file's, the
// first subject's errors in the order of subjects, or rows that differ.
// Up to threads threads: a workbook's sheet unpacked on one of its own, the
// subjects scored side by side.  Assumes subjects is not empty.
std::variant<std::vector<scoring::ScoredClass>, scoring::SubjectFailure> score_subjects(
    std::string_view bytes, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads);

// Several subjects within a year group: each subject's whole and groups,
// in the order of subjects, and where the groups came from.
struct SubjectGroups {
    std::vector<scoring::GroupedClass> subjects;
    scoring::GroupSource source;
};

// Why subjects within a year group cannot be scored, and the sheet it
// concerns (empty where it concerns the file, or the whole).
struct SubjectSheetFailure {
    std::string sheet;
    scoring::SubjectFailure failure;
};

// The subjects read as score_subjects reads them, each grouped as
// bulk::score_groups groups one subject: by the group column its choices
// name (the same column in every subject: the first subject's texts label
// the groups, once, for all), or with every_sheet and a workbook by the
// sheets, each read in turn for every subject (sheets that hold no record
// skipped and named; a later sheet without a column the first sheet's
// reading of a subject uses refused, naming the column).  Each subject's
// GroupedClass is the one score_groups gives for that subject's choices
// alone.  Refuses what score_subjects refuses (in the sheet it concerns),
// and a subject with a group without a score (its errors, the subject
// named).  Assumes subjects is not empty, its subjects differing only in
// score, items and reliability, and grouped(subjects.front().choices,
// bytes).
std::variant<SubjectGroups, SubjectSheetFailure> score_subject_groups(
    std::string_view bytes, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads);

// report::write_subjects_csv's bytes handed to put in order, the rows
// formatted on up to threads threads (report::subjects_csv_rows, pieces of
// report::csv_rows_per_piece rows) while those before are put.
void write_subjects_csv(std::span<const scoring::ScoredClass> subjects, std::span<const std::string> names,
                        const numbers::NumberFormat& fmt, const report::CsvStyle& style, words::Lang lang,
                        unsigned threads, const std::function<void(std::string_view)>& put);

// report::subjects_grouped_csv_header and rows, handed to put in order as
// write_subjects_csv hands them.
void write_subjects_grouped_csv(std::span<const scoring::GroupedClass> subjects,
                                std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                const report::CsvStyle& style, words::Lang lang, unsigned threads,
                                const std::function<void(std::string_view)>& put);

}  // namespace bulk
