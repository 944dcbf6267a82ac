#include "report/subjects_csv.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "estimate/estimate.hpp"
#include "report/cells.hpp"
#include "words/subject_words.hpp"

namespace report {
namespace {

// The columns of a subject in a one-subject table: the score, k, the six
// figures and the place.
constexpr std::size_t subject_columns = 9;

}  // namespace

std::vector<std::size_t> kept_columns(std::span<const scoring::ScoredClass> subjects)
{
    const auto counted = [subjects](std::size_t column) {
        return std::any_of(subjects.begin(), subjects.end(), [column](const scoring::ScoredClass& s) {
            return s.score_column == column ||
                   std::find(s.item_columns.begin(), s.item_columns.end(), column) != s.item_columns.end();
        });
    };
    std::vector<std::size_t> kept;
    const std::vector<scoring::CarriedColumn>& carried = subjects.front().kept;
    for (std::size_t k = 0; k < carried.size(); ++k) {
        if (!counted(carried[k].number - 1)) {
            kept.push_back(k);
        }
    }
    return kept;
}

std::vector<std::string> subjects_column_headers(std::span<const scoring::ScoredClass> subjects,
                                                 std::span<const std::string> names, words::Lang lang)
{
    const ClassReport first = class_heading(subjects.front(), lang);
    const std::vector<std::string> headers = column_headers(first);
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
    const std::vector<std::string> row = subjects_column_headers(subjects, names, lang);
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            out.push_back(style.delimiter);
        }
        append_csv_text(out, row[i], style.delimiter, fmt);
    }
    out += style.line_end;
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
    append_csv_row(out, RowParts{{}, {}, k, k ? &figures : nullptr, {}, subject.place(i), {}}, false, fmt,
                   cells);
}

}  // namespace

RankCells rank_cells(const scoring::ScoredClass& subject, const numbers::NumberFormat& fmt, char delimiter)
{
    const std::size_t n = subject.size();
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
        std::uint32_t& slot = out.slot[subject.twice_ranks[i] / 2];
        if (slot == 0) {
            if (ranks == most) {
                return {};
            }
            slot = ++ranks;
        }
    }
    out.texts.resize(ranks);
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
    rows.reserve((end - begin) * (16 + usual_subject * subjects.size()));
    // Each row's figures are fetched a few rows ahead of it, as csv_rows
    // fetches them.
    constexpr std::size_t ahead = 16;
    const std::vector<std::size_t> kept = kept_columns(subjects);
    for (std::size_t i = begin; i < end; ++i) {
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
