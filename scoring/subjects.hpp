#pragma once

// A class scored in several subjects: a score column each (国語, 数学, 英語),
// each with its own items and reliability, all read from one pass over the
// file.  Each subject is a one-subject class of its own: the same
// ClassReading with that subject's Choices, fed the same records, so that
// its figures are the ones a run with its column alone gives.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "encoding/decode.hpp"
#include "number_text/format.hpp"
#include "scoring/examinees.hpp"
#include "scoring/scoring.hpp"
#include "table/shared_work.hpp"

namespace scoring {

// One subject: its name as the user gave it in --score, and the choices of
// a run that scores its column alone (score: its column; items and
// reliability: its own; every other choice the run's).
struct Subject {
    std::string name;
    Choices choices;

    friend bool operator==(const Subject&, const Subject&) = default;
};

// Why subjects could not be read together: the file's own fault (no
// subject), a subject's errors, or subject and other (later in the list)
// reading different records as examinees: their counts, and where the
// counts agree the first examinee (from 1) whose ids differ, with both ids.
struct SubjectFailure {
    std::optional<std::size_t> subject;
    Errors errors;
    bool rows_differ = false;
    std::size_t other = 0;
    std::size_t count = 0, other_count = 0;
    std::size_t row = 0;  // 0: the counts differ
    std::string id, other_id;
    // The rows of readings that kept no ids (share_ids) could not be
    // compared: the file is to be read again with every subject's ids.  Never
    // given by read_subjects.
    bool ids_needed = false;
};

// The examinees of each subject, in the order of subjects, from one pass
// over bytes (a workbook's sheet unpacked by share, or a CSV text decoded
// once with the first subject's encoding choices): each subject's
// ClassReading is given every record in turn, so each reading is the one
// read_examinees gives for that subject's choices alone.  Then checks that
// the subjects agree on the rows: as many examinees each, the same id in
// each row where the class has ids.  Assumes subjects is not empty and the
// subjects differ only in score, items and reliability.
std::variant<std::vector<Examinees>, SubjectFailure> read_subjects(
    std::string_view bytes, std::span<const Subject> subjects, const numbers::NumberFormat& fmt,
    const table::ShareWork& share = table::share_work_inline);

// The same for a CSV file's text, decoded, in one pass.
std::variant<std::vector<Examinees>, SubjectFailure> read_subjects(const encoding::Text& text,
                                                                   std::span<const Subject> subjects,
                                                                   const numbers::NumberFormat& fmt);

// Makes every reading after the first keep no ids (ClassReading::keep_no_ids):
// finish_subjects gives them the first's ids where they read its rows.
// Before the first record.
void share_ids(std::span<const std::unique_ptr<ClassReading>> readings);

// Each subject's reading finished (ClassReading::finish, readings left
// spent) in order, checked as read_subjects checks the rows: the examinees,
// or the first subject's errors, or the first subject whose rows differ from
// the first's.  A reading that kept no ids takes the first's where its rows
// are the first's (Examinees::rows_mark, the id column); where that cannot
// be told, a failure with ids_needed.  Assumes readings is not empty and
// each read the same records.
std::variant<std::vector<Examinees>, SubjectFailure> finish_subjects(
    std::span<const std::unique_ptr<ClassReading>> readings, const table::Format& format);

// Whether two subjects' examinees are the same rows (see read_subjects); a
// failure naming subjects a and b where they are not.
std::optional<SubjectFailure> rows_disagree(const Examinees& first, std::size_t a, const Examinees& second,
                                            std::size_t b);

// The name a subject's columns are headed by: the header's text of its
// score column where the file has a header and it is not empty, else the
// name as given.
std::string subject_heading(const RankedClass& scored, const Subject& subject);

}  // namespace scoring
