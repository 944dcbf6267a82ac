/*
 * Sets each examinee's standing within her group beside her standing in the whole class, once as a
 * report structure and once as CSV text. Row i of the whole finds its group through group_of[i]
 * and its row there through index_in_group[i], so the output keeps the whole's order. The CSV goes
 * out as a header and then pieces of rows, and each line is written in two halves by the same row
 * writer, the first left without a line end.
 */
#include "report/group_csv.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <cstdint>
#include <optional>
#include <utility>

#include "report/class_report.hpp"
#include "words/group_words.hpp"

namespace report {

// The order matters: the name first, then rank, six figures and place, as the rows write them.
// subjects_grouped_column_headers relies on it too, writing the first header once and repeating
// the other eight for each subject.
std::vector<std::string> group_column_headers(words::Lang lang)
{
    const words::GroupWords& w = words::group_words;
    const std::initializer_list<const words::Text*> texts = {
        &w.group,       &w.rank,         &w.uniform_mean, &w.uniform_lower, &w.uniform_upper,
        &w.normal_mean, &w.normal_lower, &w.normal_upper, &w.place};
    std::vector<std::string> headers;
    std::transform(texts.begin(), texts.end(), std::back_inserter(headers),
                   [lang](const words::Text* text) { return std::string((*text)(lang)); });
    return headers;
}

ClassReport grouped_report(const scoring::GroupedClass& grouped, words::Lang lang)
{
    ClassReport report = class_report(grouped.whole, lang);
    report.group_rows.reserve(grouped.whole.size());
    for (std::size_t i = 0; i < grouped.whole.size(); ++i) {
        const std::uint32_t g = grouped.group_of[i];
        const scoring::ScoredClass& group = grouped.groups[g];
        const std::size_t j = grouped.index_in_group[i];
        // An examinee without a rank still gets a row, with its figures left unset, so that
        // group_rows[i] stays in step with row i of the whole.
        scoring::Row row;
        row.score_text = grouped.names[g];
        row.rank = group.rank(j);
        if (row.rank) {
            row.figures = group.figures(*row.rank);
        }
        row.place = group.place(j);
        report.group_rows.push_back(std::move(row));
    }
    report.group_names = grouped.names;
    for (const scoring::ScoredClass& group : grouped.groups) {
        report.group_summaries.push_back(group.summary);
    }
    return report;
}

std::string grouped_csv_header(const scoring::GroupedClass& grouped, const numbers::NumberFormat& fmt,
                               const CsvStyle& style, words::Lang lang)
{
    // The empty line end leaves the header open for the group's columns; style.line_end is added
    // after the last of them.
    std::string out =
        csv_header(class_heading(grouped.whole, lang), fmt, CsvStyle{style.delimiter, style.bom, ""});
    for (const std::string& header : group_column_headers(lang)) {
        out.push_back(style.delimiter);
        append_csv_text(out, header, style.delimiter, fmt);
    }
    out += style.line_end;
    return out;
}

std::string grouped_csv_rows(const scoring::GroupedClass& grouped, std::size_t begin, std::size_t end,
                             const numbers::NumberFormat& fmt, const CsvStyle& style)
{
    const scoring::ScoredClass& whole = grouped.whole;
    // Every group takes the whole's reliability, so one spread serves all.
    const estimate::Spread spread = estimate::spread_of(whole.summary.reliability);
    const CsvStyle unended{style.delimiter, false, ""};
    std::string rows;
    // Sized once and refilled for every row with views of the texts that whole holds.
    std::vector<std::string_view> more_ids(whole.more_ids.size());
    std::vector<std::string_view> kept(whole.kept.size());
    for (std::size_t i = begin; i < end; ++i) {
        const std::optional<double> k = whole.rank(i);
        estimate::Estimate figures{};
        // Without a rank there is nothing to work figures out from, and the row writer gets a null
        // pointer in their place.
        if (k) {
            figures = whole.figures(*k, spread);
        }
        for (std::size_t c = 0; c < more_ids.size(); ++c) {
            more_ids[c] = whole.more_ids[c].texts[i];
        }
        for (std::size_t c = 0; c < kept.size(); ++c) {
            kept[c] = whole.kept[c].texts[i];
        }
        append_csv_row(rows,
                       RowParts{whole.ids[i], whole.score_texts[i], k, k ? &figures : nullptr, more_ids,
                                whole.place(i), kept},
                       whole.has_id, fmt, unended);
        rows.push_back(style.delimiter);
        const scoring::ScoredClass& group = grouped.groups[grouped.group_of[i]];
        const std::size_t j = grouped.index_in_group[i];
        const std::optional<double> kg = group.rank(j);
        estimate::Estimate within{};
        if (kg) {
            within = group.figures(*kg, spread);
        }
        // The group's name stands where a row's score text stands.
        append_csv_row(
            rows,
            RowParts{
                {}, grouped.names[grouped.group_of[i]], kg, kg ? &within : nullptr, {}, group.place(j), {}},
            false, fmt, style);
    }
    return rows;
}

void write_grouped_csv(const scoring::GroupedClass& grouped, const numbers::NumberFormat& fmt,
                       const CsvStyle& style, words::Lang lang,
                       const std::function<void(std::string_view)>& put)
{
    put(grouped_csv_header(grouped, fmt, style, lang));
    const std::size_t n = grouped.whole.size();
    // With no examinees only the header goes out. The last piece is cut at n: for 2500 rows,
    // pieces of 1000 would cover [0, 1000), [1000, 2000) and [2000, 2500).
    for (std::size_t first = 0; first < n; first += csv_rows_per_piece) {
        put(grouped_csv_rows(grouped, first, std::min(n, first + csv_rows_per_piece), fmt, style));
    }
}

}  // namespace report
