#include "scoring/group_messages.hpp"

#include "number_text/shortest.hpp"
#include "words/class_words.hpp"
#include "words/group_words.hpp"

namespace scoring {

namespace {

using words::fill;
using words::Lang;
constexpr const words::GroupWords& says = words::group_words;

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
    if (s.items > 0) {
        const std::string alpha_name =
            s.kr20 ? std::string("KR-20") : std::string(words::class_words.alpha_name(lang));
        line += s.alpha ? fill(says.line_alpha(lang),
                               {{"alpha_name", alpha_name}, {"alpha", numbers::format_fixed(*s.alpha, 3, fmt)}})
                        : fill(says.line_no_alpha(lang), {{"alpha_name", alpha_name}});
        if (const std::optional<double> sem = sem_points(s)) {
            line += fill(says.line_sem(lang), {{"sem", numbers::format_fixed(*sem, 2, fmt)}});
        }
    }
    return line;
}

}  // namespace

std::optional<double> sem_points(const Summary& summary)
{
    return summary.item_analysis ? summary.item_analysis->test.sem : std::nullopt;
}

std::vector<std::string> group_lines(const GroupedClass& grouped, std::span<const std::string> empty_sheets,
                                     const numbers::NumberFormat& fmt, words::Lang lang)
{
    std::vector<std::string> lines;
    for (std::size_t g = 0; g < grouped.groups.size(); ++g) {
        lines.push_back(group_line(grouped.names[g], grouped.groups[g].summary, fmt, lang));
    }
    const Summary& whole = grouped.whole.summary;
    lines.push_back(fill(says.reliability_note(lang),
                         {{"r", whole.source == ReliabilitySource::given
                                    ? numbers::format_shortest(whole.reliability, fmt)
                                    : numbers::format_fixed(whole.reliability, 3, fmt)}}));
    if (!empty_sheets.empty()) {
        std::string sheets;
        for (const std::string& sheet : empty_sheets) {
            sheets += (sheets.empty() ? "" : std::string(words::class_words.sheet_separator(lang))) +
                      fill(words::class_words.sheet_name(lang), {{"name", sheet}});
        }
        lines.push_back(fill(says.empty_sheets(lang), {{"sheets", sheets}}));
    }
    return lines;
}

}  // namespace scoring
