/*
 * Builds the messages about a class's columns and cells from the templates of the word tables, in
 * the language asked for. The describe functions join a statement of what was found with advice on
 * what to do, the latter worded by Wording for fields or otherwise. stands_for_cells tells whether
 * an Error speaks for several cells, the case describe_cells lists. The members of Error carry
 * different things by kind of error, so each function reads them in its own way. score_source_note
 * works from a finished ScoredClass instead and says where its scores came from.
 */
#include "scoring/detail/column_messages.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "number_text/shortest.hpp"
#include "table/xlsx.hpp"
#include "words/class_words.hpp"
#include "words/column_words.hpp"

namespace scoring {
namespace {

using words::fill;
using words::Lang;
// Called with a language, a member of these tables gives that language's text; where the text is a
// template, fill puts values in its named places.
constexpr const words::ClassWords& says = words::class_words;
constexpr const words::ColumnWords& column_says = words::column_words;

// A cell's or header's text for a one-line message: its line breaks as spaces.
std::string one_line(std::string text)
{
    // Works on its own copy, since text is passed by value. Each character is replaced by itself,
    // so "\r\n" becomes two spaces.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

// Column number (1-based) with its header where it has one, as messages
// name columns ("column 4 ("Test date")").
std::string column_label(std::size_t number, const std::string& header, Lang lang)
{
    // The test is on the header as it stands; one made of a line break alone still counts as a
    // name and shows as a space.
    if (header.empty()) {
        return fill(says.column_numbered(lang), {{"number", std::to_string(number)}});
    }
    return fill(says.column_named(lang), {{"number", std::to_string(number)}, {"name", one_line(header)}});
}

// One refused cell in a list: its line (and cell, in a sheet) and text, or
// for a total both numbers.
std::string one_cell(const Error& e, const numbers::NumberFormat& fmt, Lang lang)
{
    const std::string line = std::to_string(e.line);
    // Tested before the sheet form, so a differing total is named by its line even in a workbook.
    // e.text is the total as the file has it, e.value the sum it was compared with.
    if (e.problem == Problem::total_mismatch) {
        return fill(
            column_says.total_cell(lang),
            {{"line", line}, {"total", one_line(e.text)}, {"sum", numbers::format_shortest(e.value, fmt)}});
    }
    // A cell reference needs a line and a column that both count from 1; where either is 0 the
    // message falls back to the line and the text.
    if (e.in_sheet && e.line > 0 && e.column > 0) {
        return fill(
            column_says.sheet_cell(lang),
            {{"line", line}, {"cell", table::cell_reference(e.line, e.column)}, {"text", one_line(e.text)}});
    }
    return fill(column_says.cell(lang), {{"line", line}, {"text", one_line(e.text)}});
}

// Returns the table's entry, not a string, so the caller still has to pick the language.
const words::Text& reason(Problem problem)
{
    switch (problem) {
        case Problem::percent:
            return column_says.percents;
        case Problem::ambiguous_decimal:
            return column_says.ambiguous;
        case Problem::date_cell:
            return column_says.dates;
        case Problem::boolean_cell:
            return column_says.booleans;
        case Problem::total_too_large:
            return column_says.totals_too_large;
        case Problem::total_mismatch:
            return column_says.totals_differ;
        // Takes in not_a_number, not_a_mark and other_decimal: they share one reason, and advice
        // tells the last two apart.
        default:
            return column_says.not_numbers;
    }
}

// What to do about the cells of e, as their reason suggests.
std::string advice(const Error& e, const numbers::NumberFormat& fmt, Lang lang, Wording wording)
{
    const bool fields = wording == Wording::fields;
    switch (e.problem) {
        case Problem::not_a_mark:
            return std::string((fields ? column_says.marks_fields : column_says.marks)(lang));
        case Problem::percent:
            return std::string(column_says.remove_percent(lang));
        case Problem::other_decimal:
            // The message sets two separators side by side: the one recorded in the error and the
            // one in use from fmt.
            return fill((fields ? column_says.give_decimal_fields : column_says.give_decimal)(lang),
                        {{"decimal", e.decimal}, {"ours", fmt.decimal}});
        case Problem::ambiguous_decimal:
            return std::string(
                (fields ? column_says.either_decimal_fields : column_says.either_decimal)(lang));
        case Problem::total_mismatch:
            return std::string((fields ? column_says.fix_totals_fields : column_says.fix_totals)(lang));
        // Dates, booleans, totals too large and plain non-numbers get no advice, and the message
        // then ends with the list of cells.
        default:
            return {};
    }
}

}  // namespace

// True just for problems of cells, and for these only when more than one cell is counted. A new
// Problem falls to false until it is listed here, and would also need its entry in reason and, if
// there is something to do, in advice.
bool stands_for_cells(const Error& e)
{
    switch (e.problem) {
        case Problem::not_a_number:
        case Problem::not_a_mark:
        case Problem::percent:
        case Problem::other_decimal:
        case Problem::ambiguous_decimal:
        case Problem::date_cell:
        case Problem::boolean_cell:
        case Problem::total_too_large:
        case Problem::total_mismatch:
            return e.cells > 1;
        default:
            return false;
    }
}

std::string describe_cells(const Error& e, const numbers::NumberFormat& fmt, Lang lang, Wording wording)
{
    // e is itself the first refused cell; next_cells holds those that follow it, without e.
    std::string cells = one_cell(e, fmt, lang);
    for (const Error& next : e.next_cells) {
        cells += std::string(column_says.separator(lang)) + one_cell(next, fmt, lang);
    }
    // e.cells counts the refused cells and the list shows next_cells plus e. With 7 counted and 4
    // in next_cells, 5 are shown and the ending is added; with 5 counted it is not.
    if (e.cells > e.next_cells.size() + 1) {
        cells += column_says.and_more(lang);
    }
    std::string line = fill((e.whole_column ? column_says.all_cells : column_says.cells)(lang),
                            {{"column", column_label(e.column, e.header, lang)},
                             {"n", std::to_string(e.cells)},
                             {"reason", reason(e.problem)(lang)},
                             {"cells", cells}});
    // When the whole column is refused, the message speaks of the choice of column, not of mending
    // cells. The two total problems are left out of this and go on to advice, which has a text for
    // a mismatch and none for a total too large.
    if (e.whole_column && e.problem != Problem::total_mismatch && e.problem != Problem::total_too_large) {
        const bool fields = wording == Wording::fields;
        const words::Text& what =
            e.item_column ? (fields ? column_says.not_an_item_fields : column_says.not_an_item)
                          : (fields ? column_says.not_the_score_fields : column_says.not_the_score);
        return line + std::string(what(lang));
    }
    return line + advice(e, fmt, lang, wording);
}

// The form for one row's total, without line or column. The sum is written with fmt's separators,
// while the total keeps the file's own text.
std::string describe_total(const Error& e, const numbers::NumberFormat& fmt, Lang lang, Wording wording)
{
    return fill(column_says.total_differs(lang),
                {{"total", one_line(e.text)}, {"sum", numbers::format_shortest(e.value, fmt)}}) +
           advice(e, fmt, lang, wording);
}

// Here e.text holds the header of the doubted column, where describe_cells takes it from e.header.
// e.columns and e.names are the candidates to offer in its place, matched by index.
std::string describe_unsure_score(const Error& e, Lang lang, Wording wording)
{
    const words::Text& why = e.doubt == ScoreDoubt::dates        ? column_says.doubt_dates
                             : e.doubt == ScoreDoubt::text       ? column_says.doubt_text
                             : e.doubt == ScoreDoubt::grade_name ? column_says.doubt_grade_name
                                                                 : column_says.doubt_grade_values;
    // At most eight candidates are named: ten columns give eight and the ending that says there
    // are more, exactly eight give no ending.
    constexpr std::size_t shown = 8;
    std::string columns;
    for (std::size_t i = 0; i < e.columns.size() && i < shown; ++i) {
        // names may be shorter than columns; a candidate without a name is shown by its number
        // alone.
        columns += (columns.empty() ? "" : std::string(column_says.separator(lang))) +
                   column_label(e.columns[i], i < e.names.size() ? e.names[i] : std::string(), lang);
    }
    if (e.columns.size() > shown) {
        columns += column_says.and_more(lang);
    }
    // Without candidates an empty text fills the place, so the sentence that asks for the score
    // column serves both cases.
    const std::string candidates =
        columns.empty() ? std::string() : fill(column_says.candidates(lang), {{"columns", columns}});
    return fill(column_says.unsure_score(lang),
                {{"column", column_label(e.column, e.text, lang)}, {"why", why(lang)}}) +
           fill((wording == Wording::fields ? column_says.give_score_fields : column_says.give_score)(lang),
                {{"candidates", candidates}});
}

std::string describe_blanks_off_scale(const Error& e, Lang lang, Wording wording)
{
    // e.names carries the ends of the scale, low then high. With one name both ends are the same,
    // and with none both are empty. Below, e.cells gives the count n and e.limit the number of
    // rows.
    const std::string low = !e.names.empty() ? e.names.front() : std::string();
    const std::string high = e.names.size() > 1 ? e.names[1] : low;
    return fill(column_says.blanks_off_scale(lang), {{"low", low},
                                                     {"high", high},
                                                     {"n", std::to_string(e.cells)},
                                                     {"rows", std::to_string(e.limit)}}) +
           std::string((wording == Wording::fields ? column_says.give_blank_items_fields
                                                   : column_says.give_blank_items)(lang));
}

std::string score_source_note(const ScoredClass& scored, Lang lang)
{
    // total_columns counts from 0 and readers count from 1, so c = 3 is shown as 4. The size test
    // covers a column beyond the names held, which is then shown by its number only.
    const auto text = [&](std::size_t c) {
        std::string s = std::to_string(c + 1);
        if (c < scored.column_names.size() && !scored.column_names[c].empty()) {
            s += fill(says.quoted(lang), {{"text", one_line(scored.column_names[c])}});
        }
        return s;
    };
    std::string columns;
    for (const std::size_t c : scored.total_columns) {
        columns += (columns.empty() ? "" : std::string(column_says.separator(lang))) + text(c);
    }
    // A total found by name still has a sentence when no columns are listed; a total of items has
    // none without them. A given score and the last column add no note. Naming these two cases
    // rather than using default lets a compiler warn when a ScoreSource is added.
    switch (scored.score_source) {
        case ScoreSource::total_name:
            return columns.empty() ? std::string(column_says.named_total(lang))
                                   : fill(column_says.named_totals(lang), {{"columns", columns}});
        case ScoreSource::items_total:
            return columns.empty() ? std::string()
                                   : fill(column_says.items_total(lang), {{"columns", columns}});
        case ScoreSource::given:
        case ScoreSource::last_column:
            break;
    }
    return {};
}

}  // namespace scoring
