/*
 * Turns the figures of a year group that is already ranked into lines of text in one language.
 * Each group's line is built up piece by piece, the parts on items being added only where its
 * summary has them. The number format shapes the figures, while the wording comes from the word
 * tables, so nothing is computed here.
 */
#include "scoring/group_messages.hpp"

#include <utility>

#include "number_text/shortest.hpp"
#include "words/class_words.hpp"
#include "words/group_words.hpp"

namespace scoring {

namespace {

using words::fill;
using words::Lang;
constexpr const words::GroupWords& says = words::group_words;

// A figure that could not be had shows as "-", so a group without a mean or SD still gets its full
// line.
std::string fixed(const std::optional<double>& v, int decimals, const numbers::NumberFormat& fmt)
{
    return v ? numbers::format_fixed(*v, decimals, fmt) : std::string("-");
}

std::string group_line(const std::string& name, const Summary& s, const numbers::NumberFormat& fmt, Lang lang)
{
    std::string line = fill(says.line(lang), {{"name", name.empty() ? std::string(says.blank(lang)) : name},
                                              {"n", std::to_string(s.examinees)},
                                              {"mean", fixed(s.mean, 2, fmt)},
                                              {"sd", fixed(s.sd, 2, fmt)}});
    // Without items the line ends after the SD. With items but no alpha, a wording that still
    // names the coefficient takes its place, and the SEM is added on its own test.
    if (s.items > 0) {
        const std::string alpha_name =
            s.kr20 ? std::string("KR-20") : std::string(words::class_words.alpha_name(lang));
        line += s.alpha ? fill(says.line_alpha(lang), {{"alpha_name", alpha_name},
                                                       {"alpha", numbers::format_fixed(*s.alpha, 3, fmt)}})
                        : fill(says.line_no_alpha(lang), {{"alpha_name", alpha_name}});
        if (const std::optional<double> sem = sem_points(s)) {
            line += fill(says.line_sem(lang), {{"sem", numbers::format_fixed(*sem, 2, fmt)}});
        }
    }
    return line;
}

// The sheets' names, each quoted, in a list.
std::string sheet_list(const std::vector<std::string>& sheets, Lang lang)
{
    std::string list;
    for (const std::string& sheet : sheets) {
        // The separator goes before each name but the first, known by the list still being empty.
        list += (list.empty() ? "" : std::string(words::class_words.sheet_separator(lang))) +
                fill(words::class_words.sheet_name(lang), {{"name", sheet}});
    }
    return list;
}

}  // namespace

std::optional<double> sem_points(const Summary& summary)
{
    // Nothing comes back either where there was no item analysis or where the analysis itself
    // holds no SEM.
    return summary.item_analysis ? summary.item_analysis->test.sem : std::nullopt;
}

std::vector<std::string> group_lines(const GroupedClass& grouped, const numbers::NumberFormat& fmt,
                                     words::Lang lang)
{
    std::vector<std::string> lines;
    for (std::size_t g = 0; g < grouped.groups.size(); ++g) {
        // Names and groups run in parallel: the same g must mean the same group in both.
        lines.push_back(group_line(grouped.names[g], grouped.groups[g].summary, fmt, lang));
    }
    const Summary& whole = grouped.whole.summary;
    // A reliability the user gave is shown in its shortest form, so 0.9 is not padded to 0.900;
    // any other is rounded to three decimals.
    lines.push_back(
        fill(says.reliability_note(lang), {{"r", whole.source == ReliabilitySource::given
                                                     ? numbers::format_shortest(whole.reliability, fmt)
                                                     : numbers::format_fixed(whole.reliability, 3, fmt)}}));
    return lines;
}

std::vector<std::string> group_source_lines(const GroupSource& source, words::Lang lang)
{
    std::vector<std::string> lines;
    if (source.column > 0) {
        std::string column = std::to_string(source.column);
        if (!source.header.empty()) {
            column += fill(words::class_words.quoted(lang), {{"text", source.header}});
        }
        lines.push_back(fill(says.column(lang), {{"column", column}}));
    }
    // Each list is paired with its own wording, and an empty list gives no line.
    for (const auto& [sheets, text] :
         {std::pair(&source.sheets, &says.sheets), std::pair(&source.empty_sheets, &says.empty_sheets)}) {
        if (!sheets->empty()) {
            lines.push_back(fill((*text)(lang), {{"sheets", sheet_list(*sheets, lang)}}));
        }
    }
    return lines;
}

}  // namespace scoring
