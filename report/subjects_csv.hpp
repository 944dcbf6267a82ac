#pragma once

// A class scored in several subjects as one CSV table: a row per examinee,
// the ids once, then each subject's columns side by side.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "number_text/format.hpp"
#include "report/csv_writer.hpp"
#include "scoring/groups.hpp"
#include "scoring/scored_class.hpp"
#include "words/language.hpp"

namespace report {

// The columns the first subject keeps (--keep) that are no subject's score
// or items, as indices of its kept columns: those the table already holds
// are not repeated at its end.
std::vector<std::size_t> kept_columns(std::span<const scoring::ScoredClass> subjects);

std::vector<std::size_t> kept_columns(std::span<const scoring::GroupedClass> subjects);

// The texts of subjects_csv_header's cells, in order.
std::vector<std::string> subjects_column_headers(std::span<const scoring::ScoredClass> subjects,
                                                 std::span<const std::string> names, words::Lang lang);

// The header row (after the byte order mark where style has one): the id
// columns as write_csv heads them (from the first subject), then for each
// subject in order its columns from the score to the place, each headed
// "<name> <header>" (words::subject_words.column) with the header a
// one-subject table gives it, then the columns kept (the first subject's,
// but for any subject's score and item columns, which the table holds).
// names: each subject's name, in the order of subjects.
std::string subjects_csv_header(std::span<const scoring::ScoredClass> subjects,
                                std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                const CsvStyle& style, words::Lang lang);

// Examinees [begin, end)'s rows: each subject's cells in the bytes the
// subject's own table (csv_rows) gives them, empty where the examinee has no
// score in it.  Assumes every subject holds the same examinees in the same
// order, at least end of them (scoring::read_subjects).
std::string subjects_csv_rows(std::span<const scoring::ScoredClass> subjects, std::size_t begin,
                              std::size_t end, const numbers::NumberFormat& fmt, const CsvStyle& style);

// A subject's cells after its score text (its k, figures and place, which
// depend on the examinee's mid-rank alone) in the bytes a row of
// subjects_csv_rows gives them, written once for each mid-rank the subject
// holds and for a missing score; none where the subject holds more than
// one mid-rank for every most_ranks_per examinees (a class of distinct
// scores), whose rows are written one by one.
struct RankCells {
    // By floor(k), 0 for a missing score: 1 + the index of its cells in
    // texts (mid-ranks are whole or halves and never a half apart, so that
    // floor(k) tells them apart); 0 where no examinee holds it.
    std::vector<std::uint32_t> slot;
    std::vector<std::string> texts;

    bool empty() const { return texts.empty(); }
};

inline constexpr std::size_t most_ranks_per = 4;

RankCells rank_cells(const scoring::ScoredClass& subject, const numbers::NumberFormat& fmt, char delimiter);

// subjects_csv_rows's bytes, each subject's cells after its score text taken
// from its cells (rank_cells of the same fmt and style's delimiter) where
// they are not empty.  Assumes cells holds one for each subject.
std::string subjects_csv_rows(std::span<const scoring::ScoredClass> subjects,
                              std::span<const RankCells> cells, std::size_t begin, std::size_t end,
                              const numbers::NumberFormat& fmt, const CsvStyle& style);

// The header, then the rows csv_rows_per_piece at a time, handed to put in
// order, on the caller's thread.
void write_subjects_csv(std::span<const scoring::ScoredClass> subjects, std::span<const std::string> names,
                        const numbers::NumberFormat& fmt, const CsvStyle& style, words::Lang lang,
                        const std::function<void(std::string_view)>& put);

// Several subjects within a year group as one CSV table, a row per
// examinee: the ids once (from the first subject), the group's name once
// (the same in every subject: the labels are read once), then for each
// subject in order its whole's columns from the score to the place and its
// group's from the rank k to the place, each headed "<name> <header>" with
// the header a one-subject --group table gives it, then the columns kept as
// subjects_csv_header keeps them.  Each subject's cells are the bytes of
// that subject's one-subject --group table (grouped_csv_rows), but for the
// group's name, which stands once.
std::vector<std::string> subjects_grouped_column_headers(std::span<const scoring::GroupedClass> subjects,
                                                         std::span<const std::string> names,
                                                         words::Lang lang);
std::string subjects_grouped_csv_header(std::span<const scoring::GroupedClass> subjects,
                                        std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                        const CsvStyle& style, words::Lang lang);
std::string subjects_grouped_csv_rows(std::span<const scoring::GroupedClass> subjects, std::size_t begin,
                                      std::size_t end, const numbers::NumberFormat& fmt,
                                      const CsvStyle& style);

}  // namespace report
