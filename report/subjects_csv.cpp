/*
 * Puts several subjects' results for the same examinees side by side, one CSV line per examinee.
 * The first subject supplies the ids, the kept columns and the row count, so all subjects must
 * hold the same examinees in the same order. Cells that depend on rank alone can be written ahead
 * by rank_cells and then pasted by subjects_csv_rows; where a subject has no such table, they are
 * worked out row by row. The grouped form adds the group's name once and each subject's standing
 * within the group. Header and row functions must keep the same column order.
 */
#include "report/subjects_csv.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "estimate/estimate.hpp"
#include "report/cells.hpp"
#include "report/group_csv.hpp"
#include "words/subject_words.hpp"

namespace report {
namespace {

// The columns of a subject in a one-subject table: the score, k, the six
// figures and the place.
constexpr std::size_t subject_columns = 9;

// The kept columns of wholes (a subject's class each, by whole(s) for s
// below n) that are no subject's score or items, as kept_columns gives them.
template <class Whole>
std::vector<std::size_t> kept_of(std::size_t n, Whole whole)
{
    // True for a column that any subject takes as its score or counts as an item, so a column is
    // dropped from the kept ones if even one subject uses it.
    const auto counted = [n, &whole](std::size_t column) {
        for (std::size_t s = 0; s < n; ++s) {
            const scoring::ScoredClass& c = whole(s);
            if (c.score_column == column ||
                std::find(c.item_columns.begin(), c.item_columns.end(), column) != c.item_columns.end()) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::size_t> kept;
    // Needs one subject at least. The result holds positions in the first subject's kept list, not
    // column numbers, and the callers index kept_headers and kept with them.
    const std::vector<scoring::CarriedColumn>& carried = whole(0).kept;
    for (std::size_t k = 0; k < carried.size(); ++k) {
        // number counts from 1 while score_column and item_columns count from 0: a carried column
        // numbered 4 is compared as 3.
        if (!counted(carried[k].number - 1)) {
            kept.push_back(k);
        }
    }
    return kept;
}

void append_header_row(std::string& out, const std::vector<std::string>& row,
                       const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            out.push_back(style.delimiter);
        }
        append_csv_text(out, row[i], style.delimiter, fmt);
    }
    out += style.line_end;
}

}  // namespace

std::vector<std::size_t> kept_columns(std::span<const scoring::ScoredClass> subjects)
{
    return kept_of(subjects.size(),
                   [subjects](std::size_t s) -> const scoring::ScoredClass& { return subjects[s]; });
}

std::vector<std::size_t> kept_columns(std::span<const scoring::GroupedClass> subjects)
{
    return kept_of(subjects.size(),
                   [subjects](std::size_t s) -> const scoring::ScoredClass& { return subjects[s].whole; });
}

std::vector<std::string> subjects_column_headers(std::span<const scoring::ScoredClass> subjects,
                                                 std::span<const std::string> names, words::Lang lang)
{
    const ClassReport first = class_heading(subjects.front(), lang);
    const std::vector<std::string> headers = column_headers(first);
    // The position of the score among the headers. With an id and two more id columns it is 3, and
    // the subject's nine columns are 3 to 11; without ids it is 0.
    const std::size_t ids = first.has_id ? 1 + first.more_id_headers.size() : 0;
    std::vector<std::string> row(headers.begin(), headers.begin() + static_cast<std::ptrdiff_t>(ids));
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        for (std::size_t c = ids; c < ids + subject_columns; ++c) {
            row.push_back(words::fill(words::subject_words.column(lang),
                                      {{"subject", names[s]}, {"column", headers[c]}}));
        }
    }
    const std::vector<std::size_t> kept = kept_columns(subjects);
    std::transform(kept.begin(), kept.end(), std::back_inserter(row),
                   [&first](std::size_t k) { return first.kept_headers[k]; });
    return row;
}

std::string subjects_csv_header(std::span<const scoring::ScoredClass> subjects,
                                std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                const CsvStyle& style, words::Lang lang)
{
    std::string out = style.bom ? "\xEF\xBB\xBF" : "";
    append_header_row(out, subjects_column_headers(subjects, names, lang), fmt, style);
    return out;
}

namespace {

// A subject's cells after its score text, for mid-rank k (nothing: no score).
void append_rank_cells(std::string& out, const scoring::ScoredClass& subject, std::size_t i,
                       const estimate::Spread& spread, const numbers::NumberFormat& fmt,
                       const CsvStyle& cells)
{
    const std::optional<double> k = subject.rank(i);
    estimate::Estimate figures{};
    if (k) {
        figures = subject.figures(*k, spread);
    }
    // The id and the score text are left empty, so the cells begin with a delimiter and can follow
    // directly on a score text already written.
    append_csv_row(out, RowParts{{}, {}, k, k ? &figures : nullptr, {}, subject.place(i), {}}, false, fmt,
                   cells);
}

}  // namespace

// Tables a subject's cells after the score, one text per distinct rank, so that tied examinees
// share it. slot maps a halved twice_ranks value to a text's number, counted from 1 so that 0 can
// mean none yet. This holds only while rank, figures and place are the same for everyone with the
// same rank. An empty result tells the caller to work the cells out row by row.
RankCells rank_cells(const scoring::ScoredClass& subject, const numbers::NumberFormat& fmt, char delimiter)
{
    const std::size_t n = subject.size();
    // The distinct ranks allowed: one for every most_ranks_per examinees, rounded down, so a class
    // smaller than that gets no table.
    const std::size_t most = n / most_ranks_per;
    if (most == 0) {
        return {};
    }
    const estimate::Spread spread = estimate::spread_of(subject.summary.reliability);
    const CsvStyle cells{delimiter, false, ""};
    // The mid-ranks numbered first, so that a subject of many gives up
    // before any is written.
    RankCells out;
    out.slot.assign(n + 1, 0);
    std::uint32_t ranks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Halving keeps ranks apart: a tie over positions 2 and 3 has mid-rank 2.5, held as 5, and
        // 5 / 2 gives 2, a position within that tie. Ties do not share positions, so they do not
        // share a slot, and n + 1 entries hold every index up to n.
        std::uint32_t& slot = out.slot[subject.twice_ranks[i] / 2];
        if (slot == 0) {
            // Checked before a new number is given, so exactly most ranks still pass: with most at
            // 3, a fourth distinct rank abandons the table.
            if (ranks == most) {
                return {};
            }
            slot = ++ranks;
        }
    }
    out.texts.resize(ranks);
    // The first examinee met with a rank writes its text, and the loop ends as soon as every rank
    // has one.
    for (std::size_t i = 0, written = 0; i < n && written < ranks; ++i) {
        std::string& text = out.texts[out.slot[subject.twice_ranks[i] / 2] - 1];
        if (text.empty()) {  // a subject's cells hold their delimiters at least
            append_rank_cells(text, subject, i, spread, fmt, cells);
            ++written;
        }
    }
    return out;
}

std::string subjects_csv_rows(std::span<const scoring::ScoredClass> subjects, std::size_t begin,
                              std::size_t end, const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    // Empty tables make the function below work out each subject's cells directly instead of
    // pasting them.
    const std::vector<RankCells> none(subjects.size());
    return subjects_csv_rows(subjects, none, begin, end, fmt, style);
}

std::string subjects_csv_rows(std::span<const scoring::ScoredClass> subjects,
                              std::span<const RankCells> cells, std::size_t begin, std::size_t end,
                              const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    const scoring::ScoredClass& first = subjects.front();
    std::vector<estimate::Spread> spreads;
    std::transform(
        subjects.begin(), subjects.end(), std::back_inserter(spreads),
        [](const scoring::ScoredClass& subject) { return estimate::spread_of(subject.summary.reliability); });
    // A subject's cells as a one-subject row writes them, without its ids,
    // kept columns and line end.
    const CsvStyle own{style.delimiter, false, ""};
    const char delimiter = style.delimiter;
    std::string rows;
    // Room for rows of the usual length, so that the piece seldom moves as
    // it grows.
    constexpr std::size_t usual_subject = 48;
    // An estimate, not a limit: 100 rows of 3 subjects reserve 100 * (16 + 48 * 3) = 16000 bytes,
    // and longer rows still fit because the string grows.
    rows.reserve((end - begin) * (16 + usual_subject * subjects.size()));
    // Each row's figures are fetched a few rows ahead of it, as csv_rows
    // fetches them.
    constexpr std::size_t ahead = 16;
    const std::vector<std::size_t> kept = kept_columns(subjects);
    for (std::size_t i = begin; i < end; ++i) {
        // Stays inside the piece: for rows 0 to 99, row 0 fetches row 16 and row 83 fetches the
        // last, 99. Subjects with a table are passed over, as their cells are pasted without
        // working out figures.
        if (i + ahead < end) {
            for (std::size_t s = 0; s < subjects.size(); ++s) {
                if (cells[s].empty()) {
                    subjects[s].prefetch(i + ahead);
                }
            }
        }
        if (first.has_id) {
            append_csv_text(rows, first.ids[i], delimiter, fmt);
            rows.push_back(delimiter);
            for (const scoring::CarriedColumn& column : first.more_ids) {
                append_csv_text(rows, column.texts[i], delimiter, fmt);
                rows.push_back(delimiter);
            }
        }
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            const scoring::ScoredClass& subject = subjects[s];
            if (s > 0) {
                rows.push_back(delimiter);
            }
            append_csv_text(rows, subject.score_texts[i], delimiter, fmt);
            if (cells[s].empty()) {
                append_rank_cells(rows, subject, i, spreads[s], fmt, own);
            } else {
                // The text already begins with its delimiter, so nothing goes between it and the
                // score text. It must have been made with the same delimiter and number format as
                // this row.
                rows += cells[s].texts[cells[s].slot[subject.twice_ranks[i] / 2] - 1];
            }
        }
        for (const std::size_t k : kept) {
            rows.push_back(delimiter);
            append_csv_text(rows, first.kept[k].texts[i], delimiter, fmt);
        }
        rows += style.line_end;
    }
    return rows;
}

void write_subjects_csv(std::span<const scoring::ScoredClass> subjects, std::span<const std::string> names,
                        const numbers::NumberFormat& fmt, const CsvStyle& style, words::Lang lang,
                        const std::function<void(std::string_view)>& put)
{
    put(subjects_csv_header(subjects, names, fmt, style, lang));
    // Built once for the whole class before the first piece of rows, since every piece uses the
    // same tables.
    std::vector<RankCells> cells;
    std::transform(
        subjects.begin(), subjects.end(), std::back_inserter(cells),
        [&](const scoring::ScoredClass& subject) { return rank_cells(subject, fmt, style.delimiter); });
    const std::size_t n = subjects.front().size();
    for (std::size_t first = 0; first < n; first += csv_rows_per_piece) {
        put(subjects_csv_rows(subjects, cells, first, std::min(n, first + csv_rows_per_piece), fmt, style));
    }
}

}  // namespace report

namespace report {

std::vector<std::string> subjects_grouped_column_headers(std::span<const scoring::GroupedClass> subjects,
                                                         std::span<const std::string> names, words::Lang lang)
{
    const ClassReport first = class_heading(subjects.front().whole, lang);
    const std::vector<std::string> headers = column_headers(first);
    const std::vector<std::string> group_headers = group_column_headers(lang);
    const std::size_t ids = first.has_id ? 1 + first.more_id_headers.size() : 0;
    std::vector<std::string> row(headers.begin(), headers.begin() + static_cast<std::ptrdiff_t>(ids));
    // The group's name stands once, between the ids and the subjects, which is why the second loop
    // below starts at 1. Each subject then takes 9 + 8 = 17 columns: two subjects with one id
    // column come to 1 + 1 + 34 = 36 before the kept ones.
    row.push_back(group_headers.front());
    const auto column = [&](std::size_t s, const std::string& header) {
        row.push_back(
            words::fill(words::subject_words.column(lang), {{"subject", names[s]}, {"column", header}}));
    };
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        for (std::size_t c = ids; c < ids + subject_columns; ++c) {
            column(s, headers[c]);
        }
        for (std::size_t c = 1; c < group_headers.size(); ++c) {
            column(s, group_headers[c]);
        }
    }
    const std::vector<std::size_t> kept = kept_columns(subjects);
    std::transform(kept.begin(), kept.end(), std::back_inserter(row),
                   [&first](std::size_t k) { return first.kept_headers[k]; });
    return row;
}

std::string subjects_grouped_csv_header(std::span<const scoring::GroupedClass> subjects,
                                        std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                        const CsvStyle& style, words::Lang lang)
{
    std::string out = style.bom ? "\xEF\xBB\xBF" : "";
    append_header_row(out, subjects_grouped_column_headers(subjects, names, lang), fmt, style);
    return out;
}

std::string subjects_grouped_csv_rows(std::span<const scoring::GroupedClass> subjects, std::size_t begin,
                                      std::size_t end, const numbers::NumberFormat& fmt,
                                      const CsvStyle& style)
{
    const scoring::GroupedClass& first = subjects.front();
    // Every group takes its whole's reliability, so one spread a subject
    // serves its whole and its groups.
    std::vector<estimate::Spread> spreads;
    std::transform(subjects.begin(), subjects.end(), std::back_inserter(spreads),
                   [](const scoring::GroupedClass& subject) {
                       return estimate::spread_of(subject.whole.summary.reliability);
                   });
    const CsvStyle cells{style.delimiter, false, ""};
    const char delimiter = style.delimiter;
    const std::vector<std::size_t> kept = kept_columns(subjects);
    std::string rows;
    for (std::size_t i = begin; i < end; ++i) {
        if (first.whole.has_id) {
            append_csv_text(rows, first.whole.ids[i], delimiter, fmt);
            rows.push_back(delimiter);
            for (const scoring::CarriedColumn& column : first.whole.more_ids) {
                append_csv_text(rows, column.texts[i], delimiter, fmt);
                rows.push_back(delimiter);
            }
        }
        // Taken from the first subject, so the subjects must agree on each examinee's group; the
        // figures further down still use each subject's own group_of.
        append_csv_text(rows, first.names[first.group_of[i]], delimiter, fmt);
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            const scoring::GroupedClass& subject = subjects[s];
            const scoring::ScoredClass& whole = subject.whole;
            const std::optional<double> k = whole.rank(i);
            estimate::Estimate figures{};
            if (k) {
                figures = whole.figures(*k, spreads[s]);
            }
            // Needed for the first subject too, as the group's name already stands before it
            // without a delimiter; in subjects_csv_rows the ids bring their own.
            rows.push_back(delimiter);
            append_csv_row(
                rows, RowParts{{}, whole.score_texts[i], k, k ? &figures : nullptr, {}, whole.place(i), {}},
                false, fmt, cells);
            // i counts within the whole and j within the group; i used on the group would reach
            // another examinee or run past its end.
            const scoring::ScoredClass& group = subject.groups[subject.group_of[i]];
            const std::size_t j = subject.index_in_group[i];
            const std::optional<double> kg = group.rank(j);
            estimate::Estimate within{};
            if (kg) {
                within = group.figures(*kg, spreads[s]);
            }
            // An empty first cell: the row begins with the delimiter before
            // the group's rank.
            append_csv_row(rows, RowParts{{}, {}, kg, kg ? &within : nullptr, {}, group.place(j), {}}, false,
                           fmt, cells);
        }
        for (const std::size_t c : kept) {
            rows.push_back(delimiter);
            append_csv_text(rows, first.whole.kept[c].texts[i], delimiter, fmt);
        }
        rows += style.line_end;
    }
    return rows;
}

}  // namespace report
