/*
 * Turns a scored class into the plain report that the writers format. class_heading fills in the
 * language, the id settings and the column names; class_report starts from that and adds the
 * summary and the rows. Separately, test_maximum totals the item maxima, and score_distribution
 * hands that total to the frequency table.
 */
#include "report/class_report.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "report/item_table.hpp"
#include "words/report_words.hpp"

namespace report {

namespace {

std::vector<std::string> headers_of(const std::vector<scoring::CarriedColumn>& columns, words::Lang lang)
{
    std::vector<std::string> headers;
    headers.reserve(columns.size());
    std::transform(columns.begin(), columns.end(), std::back_inserter(headers),
                   [lang](const scoring::CarriedColumn& column) {
                       // A column without a header gets the localised wording with its own number
                       // put in for n, so that it can still be told from its neighbours.
                       return column.header.empty() ? words::fill(words::report_words.column(lang),
                                                                  {{"n", std::to_string(column.number)}})
                                                    : column.header;
                   });
    return headers;
}

}  // namespace

ClassReport class_heading(const scoring::ScoredClass& scored, words::Lang lang)
{
    ClassReport r;
    r.lang = lang;
    r.has_id = scored.has_id;
    r.id_header = scored.id_header;
    r.more_id_headers = headers_of(scored.more_ids, lang);
    r.kept_headers = headers_of(scored.kept, lang);
    r.item_names = item_names(scored, lang);
    return r;
}

std::optional<double> test_maximum(const scoring::RankedClass& scored)
{
    const std::vector<std::optional<double>>& maxima = scored.layout.item_maxima;
    // One missing maximum makes the whole total unknown: 10, none and 5 give nothing, not 15. The
    // sum below dereferences each maximum and relies on this check.
    if (maxima.empty() ||
        std::any_of(maxima.begin(), maxima.end(), [](const std::optional<double>& m) { return !m; })) {
        return std::nullopt;
    }
    const double total = std::accumulate(maxima.begin(), maxima.end(), 0.0,
                                         [](double sum, const std::optional<double>& m) { return sum + *m; });
    // Finite maxima can still add up to infinity, which counts as having no maximum.
    return std::isfinite(total) ? std::optional<double>(total) : std::nullopt;
}

std::optional<estimate::Distribution> score_distribution(const scoring::RankedClass& scored,
                                                         std::optional<double> width)
{
    return estimate::distribute(scored.scores, test_maximum(scored), width);
}

ClassReport class_report(const scoring::ScoredClass& scored, words::Lang lang)
{
    ClassReport r = class_heading(scored, lang);
    r.summary = scored.summary;
    r.rows.reserve(scored.size());
    for (std::size_t i = 0; i < scored.size(); ++i) {
        r.rows.push_back(scored.row(i));
    }
    return r;
}

}  // namespace report
