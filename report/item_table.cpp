/*
 * Picks out the items that carry a flag and sets them as a plain-text table for a terminal, then
 * adds one line on the test as a whole. Cells are first built as text, the column widths are taken
 * from the heading and all rows together, and then the names column alone gives way to make the
 * line fit. Widths are counted in display columns, not bytes, so measuring, cutting and padding
 * all go through shown_width.
 */
#include "report/item_table.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

#include "number_text/shortest.hpp"
#include "report/cells.hpp"
#include "words/item_words.hpp"
#include "words/key_words.hpp"
#include "words/report_words.hpp"

namespace report {
namespace {

using words::Lang;
constexpr const words::ItemWords& says = words::item_words;
constexpr std::size_t columns = 6;
constexpr std::size_t gap = 2;

using Cells = std::array<std::string, columns>;

std::string figure(const std::optional<double>& v, int decimals, const numbers::NumberFormat& fmt, Lang lang)
{
    return v ? numbers::format_fixed(*v, decimals, fmt) : std::string(says.none(lang));
}

// Swaps one character for one, so a CR LF pair becomes two spaces; a line break or tab left in a
// name would upset the table's columns.
std::string one_line(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    return text;
}

// Joins the flags in a fixed order, with the separator before each but the first; an item that is
// weak and miskeyed gives those two texts with one separator between.
std::string flag_text(const estimate::ItemFigures& item, Lang lang)
{
    std::string s;
    for (const auto& [on, text] : {std::pair(item.weak, &says.weak), std::pair(item.all_same, &says.all_same),
                                   std::pair(item.raises_alpha, &says.raises_alpha),
                                   std::pair(item.miskeyed, &words::key_words.miskeyed)}) {
        if (on) {
            s += (s.empty() ? "" : std::string(says.flag_separator(lang))) + std::string((*text)(lang));
        }
    }
    return s;
}

// The columns text takes on a terminal (cells.hpp: display_width), the
// ellipsis counted 2, as a terminal of East Asian width shows it.
std::size_t shown_width(std::string_view text)
{
    const std::string_view ellipsis = words::report_words.ellipsis(Lang::ja);
    std::size_t width = display_width(text);
    for (std::size_t at = text.find(ellipsis); at != std::string_view::npos;
         at = text.find(ellipsis, at + 1)) {
        ++width;
    }
    return width;
}

// text's first characters that fit width columns, ending in an ellipsis
// where text is cut.
std::string cut_to(const std::string& text, std::size_t width)
{
    if (shown_width(text) <= width) {
        return text;
    }
    const std::string ellipsis(words::report_words.ellipsis(Lang::ja));
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        // Takes a whole UTF-8 character at a time: bytes of the form 10xxxxxx continue the one
        // before, so a name is not cut inside a character.
        std::size_t len = 1;
        while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) {
            ++len;
        }
        std::string more = kept + text.substr(i, len);
        // Room for the ellipsis is kept at every step. With width 10 and an ellipsis of 2, a name
        // of 12 Latin letters keeps its first 8.
        if (shown_width(more) + shown_width(ellipsis) > width) {
            break;
        }
        kept = std::move(more);
        i += len;
    }
    return kept + ellipsis;
}

// cells as one line, each column padded to widths: the first and last to
// the left, the numbers to the right; no spaces at the end.
std::string table_line(const Cells& cells, const std::array<std::size_t, columns>& widths)
{
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
        // std::min keeps the unsigned subtraction from wrapping to a huge count where a cell is
        // wider than its column.
        const std::string pad(widths[c] - std::min(widths[c], shown_width(cells[c])), ' ');
        const bool left = c == 0 || c + 1 == columns;
        line += (c == 0 ? "" : std::string(gap, ' ')) + (left ? cells[c] + pad : pad + cells[c]);
    }
    // A line of spaces alone gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> flagged_table(const estimate::ItemAnalysis& analysis,
                                       std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                       Lang lang)
{
    std::vector<Cells> rows;
    bool all_dichotomous = true;
    for (std::size_t j = 0; j < analysis.items.size(); ++j) {
        const estimate::ItemFigures& item = analysis.items[j];
        if (item.weak || item.all_same || item.raises_alpha || item.miskeyed) {
            // Only flagged items decide the heading: one flagged item that is not dichotomous
            // switches the column to difficulty_points, while unflagged ones have no say.
            all_dichotomous = all_dichotomous && item.dichotomous;
            rows.push_back(Cells{j < names.size() ? one_line(names[j]) : std::string(),
                                 figure(item.difficulty, 2, fmt, lang), figure(item.item_rest, 2, fmt, lang),
                                 figure(item.alpha_if_dropped, 3, fmt, lang), std::to_string(item.blanks),
                                 flag_text(item, lang)});
        }
    }
    if (rows.empty()) {
        return {std::string(says.none_flagged(lang))};
    }
    const Cells head{std::string(says.column(lang)),
                     std::string((all_dichotomous ? says.difficulty_correct : says.difficulty_points)(lang)),
                     std::string(says.item_rest(lang)),
                     std::string(says.alpha_if_dropped(lang)),
                     std::string(says.blanks(lang)),
                     std::string(says.flags(lang))};
    std::array<std::size_t, columns> widths{};
    const auto fit = [&widths](const Cells& cells) {
        for (std::size_t c = 0; c < columns; ++c) {
            widths[c] = std::max(widths[c], shown_width(cells[c]));
        }
    };
    fit(head);
    std::for_each(rows.begin(), rows.end(), fit);
    // The names take what the other columns leave.
    const std::size_t others =
        std::accumulate(widths.begin() + 1, widths.end(), std::size_t{0}) + gap * (columns - 1);
    // Comparing before subtracting avoids unsigned wrap-around, and the names get 4 columns at
    // least. If the others take 50, room is 30; if they take 76 or more, it is 4.
    const std::size_t room = item_table_width > others + 4 ? item_table_width - others : 4;
    // Short names keep their own width; the column is not stretched to fill the room.
    widths[0] = std::min(widths[0], room);
    std::vector<std::string> lines{words::fill(says.flagged(lang), {{"n", std::to_string(rows.size())}}),
                                   table_line(head, widths)};
    for (Cells& row : rows) {
        // Names are cut before the line is built, because table_line pads cells but does not
        // shorten them.
        row[0] = cut_to(row[0], widths[0]);
        lines.push_back(table_line(row, widths));
    }
    return lines;
}

}  // namespace

std::vector<std::string> item_names(const scoring::ScoredClass& scored, Lang lang)
{
    std::vector<std::string> names;
    names.reserve(scored.item_columns.size());
    for (const std::size_t c : scored.item_columns) {
        // c counts from 0 but the number shown counts from 1: an unnamed column at index 2 is
        // filled in as 3.
        const bool named = c < scored.column_names.size() && !scored.column_names[c].empty();
        names.push_back(named
                            ? scored.column_names[c]
                            : words::fill(words::report_words.column(lang), {{"n", std::to_string(c + 1)}}));
    }
    return names;
}

std::vector<std::string> item_lines(const estimate::ItemAnalysis& analysis,
                                    std::span<const std::string> names, const numbers::NumberFormat& fmt,
                                    Lang lang)
{
    std::vector<std::string> lines = flagged_table(analysis, names, fmt, lang);
    const estimate::TestFigures& t = analysis.test;
    const auto as_is = [&](const std::optional<double>& v) {
        return v ? numbers::format_shortest(*v, fmt) : std::string(says.none(lang));
    };
    lines.push_back(words::fill(says.test(lang), {{"sem", figure(t.sem, 2, fmt, lang)},
                                                  {"mean", figure(t.mean, 2, fmt, lang)},
                                                  {"sd", figure(t.sd, 2, fmt, lang)},
                                                  {"lowest", as_is(t.lowest)},
                                                  {"highest", as_is(t.highest)},
                                                  {"split", figure(t.split_half, 3, fmt, lang)}}));
    return lines;
}

}  // namespace report
