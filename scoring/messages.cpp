/*
 * Turns the results of a reading into text in the language asked for: an error into one message, a
 * list of errors into lines, and a class's figures and the account of how its file was read into
 * lines as well. The wording comes from the word tables, whose named places are filled from the
 * data, with scores and coefficients written in the caller's number format. describe picks the
 * message by the problem and hands file and workbook errors to helpers with switches of their own.
 * The line builders leave out a line whose data is absent, so callers cannot count on a fixed
 * number of lines.
 */
#include "scoring/messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "scoring/encoding_messages.hpp"
#include "scoring/detail/column_messages.hpp"
#include "words/class_words.hpp"
#include "words/key_words.hpp"
#include "words/group_words.hpp"
#include "words/layout_words.hpp"
#include "words/report_words.hpp"
#include "number_text/shortest.hpp"

namespace scoring {
namespace {

using words::fill;
using words::Lang;
// References to the tables, not copies; calling a member with a language gives its text.
constexpr const words::ClassWords& says = words::class_words;
constexpr const words::LayoutWords& layout_says = words::layout_words;

// Lines first to last of the file ("line 2", "lines 2-3"); line 1 where
// first is 0, a header that no line was given for.
std::string lines_text(std::size_t first, std::size_t last, Lang lang)
{
    first = std::max<std::size_t>(first, 1);
    if (last <= first) {
        return fill(layout_says.line_one(lang), {{"n", std::to_string(first)}});
    }
    return fill(layout_says.line_span(lang),
                {{"first", std::to_string(first)}, {"last", std::to_string(last)}});
}

// A cell's text for a one-line message: its line breaks as spaces.
std::string one_line(std::string text)
{
    // Each character is replaced by itself, so a CR LF pair becomes two spaces and the length of
    // the text stays the same.
    const auto line_break = [](char c) { return c == '\r' || c == '\n'; };
    std::replace_if(text.begin(), text.end(), line_break, ' ');
    return text;
}

// Column 0 means that the error belongs to the line as a whole; the columns given here are 1-based
// already.
std::string place(std::size_t line, std::size_t column, Lang lang)
{
    if (column == 0) {
        return fill(says.where_line(lang), {{"line", std::to_string(line)}});
    }
    return fill(says.where_cell(lang), {{"line", std::to_string(line)}, {"column", std::to_string(column)}});
}

// The place of an error: in a sheet, its cell too ("line 7, column 4 (D7): ").
std::string place(const Error& e, Lang lang)
{
    // A cell reference needs both a line and a column, so an error in a sheet that lacks either
    // falls back to the plain wording, as does every error in a text file.
    if (!e.in_sheet || e.line == 0 || e.column == 0) {
        return place(e.line, e.column, lang);
    }
    return fill(says.where_sheet_cell(lang), {{"line", std::to_string(e.line)},
                                              {"column", std::to_string(e.column)},
                                              {"cell", table::cell_reference(e.line, e.column)}});
}

std::string mebibytes(std::size_t bytes)
{
    // A shift by 20 divides by 1048576 and drops the remainder, so 1.5 MiB would read as 1: exact
    // for limits that are whole mebibytes.
    return std::to_string(bytes >> 20);
}

// The message for an error in the workbook itself, as against its cells' values. Most problems
// concern the whole file and have no place; a formula without a cached value names its cell.
std::string workbook_problem(const Error& error, Lang lang)
{
    const table::WorkbookError& e = error.workbook;
    // The sizes named below are those of a default WorkbookLimits, not figures carried in the
    // error, so they tell the truth as long as the reader runs with the defaults.
    const table::WorkbookLimits limits;
    switch (e.problem) {
        case table::WorkbookProblem::xls:
            return std::string(says.xls(lang));
        case table::WorkbookProblem::encrypted:
            return std::string(says.encrypted(lang));
        case table::WorkbookProblem::binary:
            return std::string(says.binary(lang));
        case table::WorkbookProblem::ods:
            return std::string(says.ods(lang));
        case table::WorkbookProblem::not_a_workbook:
            return std::string(says.not_a_workbook(lang));
        case table::WorkbookProblem::damaged:
            return fill(says.damaged(lang), {{"part", e.part}});
        case table::WorkbookProblem::part_too_large:
            return fill(says.part_too_large(lang), {{"part", e.part}, {"mib", mebibytes(limits.part_bytes)}});
        case table::WorkbookProblem::strings_too_large:
            return fill(says.strings_too_large(lang), {{"mib", mebibytes(limits.string_bytes)}});
        case table::WorkbookProblem::no_sheet: {
            std::string sheets;
            // The sheets that the workbook does have, so that the user can pick one; the separator
            // goes before every name but the first.
            for (const std::string& name : e.sheets) {
                sheets += (sheets.empty() ? "" : std::string(says.sheet_separator(lang))) +
                          fill(says.sheet_name(lang), {{"name", name}});
            }
            // For this problem e.part holds the name of the sheet that was asked for, where for
            // others it is a part of the file.
            return fill(says.no_sheet(lang),
                        {{"sheet", fill(says.sheet_name(lang), {{"name", e.part}})}, {"sheets", sheets}});
        }
        case table::WorkbookProblem::no_cached_value:
            return place(error, lang) + std::string(says.no_cached_value(lang));
        case table::WorkbookProblem::too_many_cells:
            return std::string(says.too_many_sheet_cells(lang));
    }
    // Reached by no enumerator listed above. The switch has no default, so a compiler that warns
    // about unhandled enumerators can point out a problem added without its message.
    return {};
}

// The texts that name the user's choices, in the wording asked for.
struct Naming {
    // The members are references into the static word tables, so a Naming can be returned and kept
    // by value without copying any text.
    const words::Text& too_many_rows;
    const words::Text& too_many_cells;
    const words::Text& not_a_mark;
    const words::Text& other_decimal;
    const words::Text& ambiguous_decimal;
    const words::Text& duplicate_items;
    const words::Text& items_take_score;
    const words::Text& items_take_id;
    const words::Text& no_reliability;
    const words::Text& give_reliability;
};

// The members are filled by position and all have the same type: two entries swapped, or a member
// moved in Naming alone, would still compile and show the wrong message. Both lists here must
// follow the order of the struct.
Naming naming(Wording wording)
{
    if (wording == Wording::fields) {
        return {says.too_many_rows_fields,    says.too_many_cells_fields,    says.not_a_mark_fields,
                says.other_decimal_fields,    says.ambiguous_decimal_fields, says.duplicate_items_fields,
                says.items_take_score_fields, says.items_take_id_fields,     says.no_reliability_fields,
                says.give_reliability_fields};
    }
    return {says.too_many_rows,     says.too_many_cells,  says.not_a_mark,       says.other_decimal,
            says.ambiguous_decimal, says.duplicate_items, says.items_take_score, says.items_take_id,
            says.no_reliability,    says.give_reliability};
}

// The limit comes in separately, from the Error that wraps e, and is used by the two messages on
// size. Those two also come from name, because they speak of the user's choices; the rest read the
// same in either wording.
std::string parse_problem(const table::ParseError& e, std::size_t limit, const Naming& name, Lang lang)
{
    switch (e.kind) {
        case table::ErrorKind::invalid_bytes:
            return fill(says.invalid_bytes(lang), {{"encoding", encoding_name(e.encoding, lang)}});
        case table::ErrorKind::unterminated_quote:
            return std::string(says.unterminated_quote(lang));
        case table::ErrorKind::text_after_quote:
            return std::string(says.text_after_quote(lang));
        case table::ErrorKind::too_many_rows:
            return fill(name.too_many_rows(lang), {{"max", std::to_string(limit)}});
        case table::ErrorKind::too_many_cells:
            return fill(name.too_many_cells(lang), {{"max", std::to_string(limit)}});
        case table::ErrorKind::cell_too_long:
            return std::string(says.cell_too_long(lang));
    }
    return {};
}

// A column in a message: its number, and its name where it has one.
std::string column_label(const Error& error, Lang lang)
{
    // error.column is 1-based already, unlike the index that column_text takes below. The name
    // goes through one_line because a header cell may hold line breaks.
    const std::string number = std::to_string(error.column);
    if (error.text.empty()) {
        return fill(says.column_numbered(lang), {{"number", number}});
    }
    return fill(says.column_named(lang), {{"number", number}, {"name", one_line(error.text)}});
}

// Gives the reason alone; describe adds the advice to give a reliability after it.
std::string alpha_undefined(estimate::AlphaStatus status, Lang lang)
{
    switch (status) {
        case estimate::AlphaStatus::too_few_items:
            return std::string(says.alpha_too_few_items(lang));
        case estimate::AlphaStatus::too_few_examinees:
            return std::string(says.alpha_too_few_examinees(lang));
        case estimate::AlphaStatus::constant_total:
            return std::string(says.alpha_constant_total(lang));
        // With alpha defined there is no reason to tell, so this leaves the switch for the general
        // text, as an unlisted value would.
        case estimate::AlphaStatus::defined:
            break;
    }
    return std::string(says.alpha_undefined(lang));
}

}  // namespace

// UTF-8 with and without a byte order mark share one name, the difference being of no use to the
// reader of a message.
std::string_view encoding_name(encoding::Encoding e, Lang lang)
{
    switch (e) {
        case encoding::Encoding::utf8:
        case encoding::Encoding::utf8_bom:
            return says.utf8(lang);
        case encoding::Encoding::utf16le:
            return says.utf16le(lang);
        case encoding::Encoding::utf16be:
            return says.utf16be(lang);
        case encoding::Encoding::cp932:
            return says.cp932(lang);
        case encoding::Encoding::euc_jp:
            return says.euc_jp(lang);
        case encoding::Encoding::windows1252:
            return says.windows1252(lang);
    }
    return {};
}

// Where a problem lies in one cell or line, its place comes first and the sentence after it.
// Problems of a choice or of the whole class have no place in front; those about a header name its
// lines inside the sentence. Text from a cell mostly passes through one_line, so that a cell with
// line breaks does not split the message.
std::string describe(const Error& error, const numbers::NumberFormat& fmt, Lang lang, Wording wording)
{
    const Naming name = naming(wording);
    switch (error.problem) {
        // Uses the overload by line and column, so no cell reference is given here even if the
        // error is marked as in a sheet.
        case Problem::file:
            return place(error.line, error.column, lang) +
                   parse_problem(error.parse_error, error.limit, name, lang);
        case Problem::empty:
            return std::string(says.empty(lang));
        case Problem::unknown_column:
            return fill(says.unknown_column(lang),
                        {{"column", error.text}, {"lines", lines_text(error.line, error.last_line, lang)}});
        case Problem::column_out_of_range:
            return fill(says.column_out_of_range(lang),
                        {{"column", error.text}, {"lines", lines_text(error.line, error.last_line, lang)}});
        case Problem::no_header:
            return fill(says.no_header(lang),
                        {{"column", error.text}, {"lines", lines_text(error.line, error.last_line, lang)}});
        case Problem::bad_items:
            return fill(says.bad_items(lang), {{"items", error.text}});
        case Problem::not_a_number:
            return place(error, lang) + fill(says.not_a_number(lang), {{"text", one_line(error.text)}});
        case Problem::not_a_mark:
            return place(error, lang) + fill(name.not_a_mark(lang), {{"text", one_line(error.text)}});
        case Problem::percent:
            return place(error, lang) + fill(says.percent(lang), {{"text", one_line(error.text)}});
        // Names both marks: the one found in the cell, carried in the error, and the one that
        // numbers are read with, taken from fmt.
        case Problem::other_decimal:
            return place(error, lang) +
                   fill(name.other_decimal(lang),
                        {{"text", one_line(error.text)}, {"decimal", error.decimal}, {"ours", fmt.decimal}});
        case Problem::ambiguous_decimal:
            return place(error, lang) + fill(name.ambiguous_decimal(lang), {{"text", one_line(error.text)}});
        case Problem::duplicate_items:
            return fill(name.duplicate_items(lang), {{"column", column_label(error, lang)}});
        case Problem::items_take_score:
            return fill(name.items_take_score(lang), {{"column", column_label(error, lang)}});
        case Problem::items_take_id:
            return fill(name.items_take_id(lang), {{"column", column_label(error, lang)}});
        // This pair of wordings lives in the report words, so the choice between them is made here
        // and not in Naming.
        case Problem::kept_taken:
            return fill((wording == Wording::fields ? words::report_words.kept_taken_fields
                                                    : words::report_words.kept_taken)(lang),
                        {{"column", column_label(error, lang)}});
        // The group of blank labels has "" for its name, which would leave a gap in the sentence,
        // so a wording for blank stands in.
        case Problem::empty_group:
            return fill(
                words::group_words.empty_group(lang),
                {{"name", error.text.empty() ? std::string(words::group_words.blank(lang)) : error.text}});
        case Problem::ambiguous_column: {
            std::string columns;
            // The columns are 1-based in the error and are listed as they are, such as "3, 5".
            for (const std::size_t c : error.columns) {
                columns += (columns.empty() ? "" : ", ") + std::to_string(c);
            }
            return fill(says.ambiguous_column(lang), {{"column", error.text}, {"columns", columns}});
        }
        case Problem::workbook:
            return workbook_problem(error, lang);
        case Problem::date_cell:
            return place(error, lang) + std::string(says.date_cell(lang));
        case Problem::boolean_cell:
            return place(error, lang) + fill(says.boolean_cell(lang), {{"text", error.text}});
        case Problem::total_too_large:
            return place(error, lang) + std::string(says.total_too_large(lang));
        case Problem::ambiguous_encoding:
            return describe_ambiguous_encoding(error, lang, wording);
        case Problem::total_mismatch:
            return place(error, lang) + describe_total(error, fmt, lang, wording);
        case Problem::unsure_score_column:
            return describe_unsure_score(error, lang, wording);
        case Problem::blanks_off_scale:
            return describe_blanks_off_scale(error, lang, wording);
        case Problem::above_maximum:
            return place(error, lang) + fill(layout_says.above_maximum(lang),
                                             {{"text", one_line(error.text)},
                                              {"max", numbers::format_shortest(error.value, fmt)}});
        case Problem::no_key_row:
            return fill(words::key_words.no_key_row(lang), {{"label", one_line(error.text)}});
        // value is the number of items in the key and limit the number of item columns, as
        // score_against_key sets them: a key of 4 answers for 5 items gives n as 4 and items as 5.
        case Problem::key_length:
            return fill(words::key_words.key_length(lang), {{"n", numbers::format_shortest(error.value, fmt)},
                                                            {"items", std::to_string(error.limit)}});
        case Problem::key_blank:
            return place(error, lang) +
                   fill(words::key_words.key_blank(lang), {{"text", one_line(error.text)}});
        case Problem::too_many_answers:
            return place(error, lang) +
                   fill(words::key_words.too_many_answers(lang), {{"text", one_line(error.text)}});
        case Problem::no_scores:
            return std::string(words::common_words.no_scores(lang));
        case Problem::too_many_examinees:
            return std::string(says.too_many_examinees(lang));
        case Problem::no_reliability:
            return std::string(name.no_reliability(lang));
        // Two texts in one message: why alpha cannot be had, then how to give a reliability
        // instead.
        case Problem::alpha_undefined:
            return alpha_undefined(error.alpha_status, lang) + std::string(name.give_reliability(lang));
        // Rounding comes before the shortest format, which would otherwise show all the digits of
        // the value: -0.12345 times 1000 rounds to -123 and is shown as -0.123.
        case Problem::alpha_out_of_range:
            // Alpha to three decimals, as reports give it.
            return fill(says.alpha_out_of_range(lang),
                        {{"alpha", numbers::format_shortest(std::round(error.value * 1000) / 1000, fmt)}}) +
                   std::string(name.give_reliability(lang));
    }
    // For a value outside the enumerators; as in workbook_problem, there is no default on purpose
    // of the compiler's warning.
    return {};
}

// One line for each error kept, in their order, then one for the number of those beyond them,
// which were counted and not kept.
std::vector<std::string> describe_all(const Errors& errors, const numbers::NumberFormat& fmt, Lang lang,
                                      Wording wording)
{
    std::vector<std::string> lines;
    // One more than the errors, for the closing line.
    lines.reserve(errors.errors.size() + 1);
    std::transform(errors.errors.begin(), errors.errors.end(), std::back_inserter(lines),
                   [&](const Error& e) {
                       // An error that stands for several cells needs a message that tells of them
                       // together; describe would name a single place.
                       return stands_for_cells(e) ? describe_cells(e, fmt, lang, wording)
                                                  : describe(e, fmt, lang, wording);
                   });
    if (errors.more > 0) {
        lines.push_back(fill(says.more_not_numbers(lang), {{"n", std::to_string(errors.more)}}));
    }
    return lines;
}

// The number of examinees and the reliability are always the first two lines. Those on alpha,
// zeroed blanks and the mean follow where the summary has them.
std::vector<std::string> summary_lines(const Summary& s, const numbers::NumberFormat& fmt, Lang lang)
{
    std::vector<std::string> lines;
    std::string n = fill(says.examinees(lang), {{"n", std::to_string(s.examinees)}});
    if (s.missing > 0) {
        n += fill(says.missing(lang), {{"n", std::to_string(s.missing)}});
    }
    lines.push_back(n);
    // For items scored 0 or 1 alpha equals KR-20, a name that is the same in every language; the
    // name is used in both the reliability line and the alpha line.
    const std::string alpha_name = s.kr20 ? std::string("KR-20") : std::string(says.alpha_name(lang));
    // r as given, or alpha's to three decimals as the line below shows it.
    std::string r = fill(says.reliability(lang), {{"r", s.source == ReliabilitySource::given
                                                            ? numbers::format_shortest(s.reliability, fmt)
                                                            : numbers::format_fixed(s.reliability, 3, fmt)}});
    // The source matters to the reader: a reliability given by the user is marked as such, and one
    // estimated from the items names its coefficient.
    r += s.source == ReliabilitySource::given ? std::string(says.given(lang))
                                              : fill(says.source(lang), {{"name", alpha_name}});
    lines.push_back(r);
    // Depends on there being items, not on the source, so alpha is shown for comparison even where
    // the user gave a reliability.
    if (s.items > 0) {
        std::string a = fill(says.alpha_items(lang), {{"name", alpha_name},
                                                      {"items", std::to_string(s.items)},
                                                      {"n", std::to_string(s.alpha_examinees)}});
        // The interval's ends are read without a test of their own, so whoever sets alpha must set
        // alpha_lower and alpha_upper with it.
        if (s.alpha) {
            a += fill(says.alpha_value(lang), {{"alpha", numbers::format_fixed(*s.alpha, 3, fmt)},
                                               {"lower", numbers::format_fixed(*s.alpha_lower, 3, fmt)},
                                               {"upper", numbers::format_fixed(*s.alpha_upper, 3, fmt)}});
        } else {
            a += says.alpha_none(lang);
        }
        lines.push_back(a);
    }
    // Tells how many blanks were counted as 0 and in how many rows, because this choice lowers
    // those pupils' totals.
    if (s.blank_items_zeroed > 0) {
        lines.push_back(fill(says.blanks_zeroed(lang), {{"n", std::to_string(s.blank_items_zeroed)},
                                                        {"rows", std::to_string(s.rows_with_blank_items)}}));
    }
    if (s.mean) {
        std::string m = fill(says.mean(lang), {{"mean", numbers::format_fixed(*s.mean, 2, fmt)}});
        // The SD is an addition to the mean's line and may be missing while the mean is there;
        // without a mean it is not shown.
        if (s.sd) {
            m += fill(says.sd(lang), {{"sd", numbers::format_fixed(*s.sd, 2, fmt)}});
        }
        lines.push_back(m);
    }
    return lines;
}

namespace {

// Column c (0-based) as its 1-based number followed by its header's name in
// the language's quotes (words::class_words.quoted), or the number alone.
std::string column_text(const ScoredClass& scored, std::size_t c, Lang lang)
{
    // Column index 3 reads as 4. An index beyond the names, as in a file without a header, gives
    // the number alone.
    std::string s = std::to_string(c + 1);
    if (c < scored.column_names.size() && !scored.column_names[c].empty()) {
        s += fill(says.quoted(lang), {{"text", one_line(scored.column_names[c])}});
    }
    return s;
}

}  // namespace

namespace {

// The rows left out as summaries, then as points, each a line naming the
// first shown and how many more.
void left_out_lines(const Layout& where, Lang lang, std::vector<std::string>& lines)
{
    // Index 0 collects the summary rows and index 1 the points rows, so each kind keeps the order
    // in which its rows were listed.
    std::string rows[2];
    for (const LeftOutRow& row : where.left_out) {
        std::string& list = rows[row.points ? 1 : 0];
        list += (list.empty() ? "" : std::string(layout_says.list_separator(lang))) +
                (row.label.empty()
                     ? fill(layout_says.left_out_unlabelled(lang), {{"line", std::to_string(row.line)}})
                     : fill(layout_says.left_out_row(lang),
                            {{"line", std::to_string(row.line)}, {"label", one_line(row.label)}}));
    }
    // left_out_count counts every row left out, while left_out holds those to be shown: 12 counted
    // and 10 held leave 2 more. The count must not be below the size, or the unsigned difference
    // would wrap to a huge number.
    const std::size_t more = where.left_out_count - where.left_out.size();
    if (more > 0) {
        // The rows beyond those shown are counted with the last kind shown.
        const std::size_t last = where.left_out.empty() || !where.left_out.back().points ? 0 : 1;
        rows[last] += std::string(layout_says.list_separator(lang)) +
                      fill(layout_says.more_rows(lang), {{"n", std::to_string(more)}});
    }
    if (!rows[0].empty()) {
        lines.push_back(fill(layout_says.summary_rows(lang), {{"rows", rows[0]}}));
    }
    if (!rows[1].empty()) {
        lines.push_back(fill(layout_says.points_rows(lang), {{"rows", rows[1]}}));
    }
}

}  // namespace

// Tells how the file was understood, so that a wrong guess can be noticed: the file and its
// header, lines skipped, the columns taken, then the absent, the rows left out and the key row.
// The number format is not used, as the numbers here are counts and positions.
std::vector<std::string> reading_lines(const ScoredClass& scored, std::string_view file,
                                       const numbers::NumberFormat& /*fmt*/, Lang lang)
{
    std::vector<std::string> lines;
    // A sheet's name is what tells a workbook from a text file here. For a text file the delimiter
    // is shown as it is, except the tab, which would be invisible and is named in words.
    const std::string layout =
        scored.format.sheet.empty()
            ? fill(says.read_csv(lang),
                   {{"encoding", encoding_read(scored.format, lang)},
                    {"delimiter", scored.format.delimiter == '\t' ? std::string(says.tab(lang))
                                                                  : std::string(1, scored.format.delimiter)}})
            : fill(says.read_sheet(lang), {{"sheet", one_line(scored.format.sheet)}});
    const Layout& where = scored.layout;
    lines.push_back(fill(
        says.read_file(lang),
        {{"file", file},
         {"layout", layout},
         {"header", scored.header ? fill(says.with_header(lang),
                                         {{"lines", lines_text(where.header_first, where.header_last, lang)}})
                                  : std::string(says.without_header(lang))}}));
    // Line numbers start at 1, so 0 means that nothing was skipped above the header.
    if (where.skipped_first > 0) {
        lines.push_back(fill(layout_says.skipped_above(lang),
                             {{"lines", lines_text(where.skipped_first, where.skipped_last, lang)},
                              {"text", one_line(where.skipped_text)}}));
    }
    // The score column, the note on its source and the id columns make up one line together.
    // Without a score column, the score is the total of the items.
    std::string columns;
    if (scored.score_column) {
        columns +=
            fill(says.score_column(lang), {{"column", column_text(scored, *scored.score_column, lang)}});
    } else {
        columns += says.score_is_total(lang);
    }
    columns += score_source_note(scored, lang);
    if (scored.id_column) {
        std::string ids = column_text(scored, *scored.id_column, lang);
        // A carried column's number is 1-based, whereas column_text takes an index from 0, hence
        // the subtraction.
        for (const CarriedColumn& more : scored.more_ids) {
            ids += std::string(says.list_separator(lang)) + column_text(scored, more.number - 1, lang);
        }
        columns += fill(says.id_column(lang), {{"column", ids}});
    }
    lines.push_back(columns);
    if (!scored.item_columns.empty()) {
        std::string items;
        for (const std::size_t c : scored.item_columns) {
            items += (items.empty() ? "" : ", ") + column_text(scored, c, lang);
        }
        lines.push_back(fill(says.item_columns(lang),
                             {{"n", std::to_string(scored.item_columns.size())}, {"columns", items}}));
    }
    // The first and last blank item columns are kept as indexes from 0, unlike the line numbers in
    // the same layout, so they go to column_text unchanged.
    if (where.absent_by_blank_items > 0) {
        lines.push_back(fill(layout_says.absent_by_items(lang),
                             {{"n", std::to_string(where.absent_by_blank_items)},
                              {"first", column_text(scored, where.blank_items_first, lang)},
                              {"last", column_text(scored, where.blank_items_last, lang)}}));
    }
    if (scored.summary.missing > 0) {
        // At most five absentees are named, to keep the line short. With 7 missing, the loop stops
        // after the fifth, and the text for more follows because 7 > 5; with 5 missing it does
        // not.
        constexpr std::size_t shown = 5;
        std::string ids;
        std::size_t listed = 0;
        for (std::size_t i = 0; i < scored.size() && listed < shown; ++i) {
            // An examinee without a score is one of the absent. Where her id is blank she is told
            // by her place among the examinees, counted from 1, which is not her line in the file.
            if (!scored.scores[i]) {
                const std::string_view id = scored.ids[i];
                ids += (ids.empty() ? "" : std::string(says.list_separator(lang))) +
                       (id.empty() ? fill(says.row_number(lang), {{"n", std::to_string(i + 1)}})
                                   : one_line(std::string(id)));
                ++listed;
            }
        }
        // Compares with the number listed and not with the cap, so the addition appears just where
        // names were held back.
        if (scored.summary.missing > listed) {
            ids += says.and_more(lang);
        }
        lines.push_back(
            fill(says.absent(lang), {{"n", std::to_string(scored.summary.missing)}, {"ids", ids}}));
    }
    left_out_lines(where, lang, lines);
    // A key_line of 0 means that there is no key row to tell of. The label is shown as the sheet
    // writes it, since take_key keeps the cell's own text.
    if (where.key_line > 0) {
        lines.push_back(fill(words::key_words.key_row(lang), {{"line", std::to_string(where.key_line)},
                                                              {"label", one_line(where.key_label)}}));
    }
    return lines;
}

}  // namespace scoring
