/*
 * Settles which column a class's scores are read from when the choices name neither a score column
 * nor items, or returns an Error that says why the candidate is in doubt. A header that is exactly
 * a total's name decides at once; otherwise the last filled column is the candidate, and look_at's
 * tally of its cells can still refuse it. A refusal also lists the other columns that may hold the
 * score. Separately, columns_of_sum finds the columns that repeat the items' sum row by row.
 * Column indices are 0-based here, and 1-based only inside an Error.
 */
#include "scoring/detail/score_column.hpp"

#include <algorithm>
#include <string>

#include "encoding/names.hpp"
#include "scoring/detail/columns.hpp"
#include "number_text/shortest.hpp"
#include "words/column_names.hpp"

namespace scoring {

namespace {

// Only the header is folded, so the names must be in folded form already to match.
template <class Names>
bool is_one_of(std::string_view header, const Names& names)
{
    const std::string s = encoding::fold_name_any_case(header);
    return std::find(names.begin(), names.end(), s) != names.end();
}

// Whether a trimmed text starts as a date is written: digits in groups split
// by '/' (two groups or three), or by '-' or '.' (three), a time may follow.
bool looks_like_date(std::string_view text)
{
    // Cutting at the first space leaves the date of "2024-05-01 09:30", whose groups 2024, 05 and
    // 01 make three.
    text = text.substr(0, text.find(' '));
    std::size_t groups = 0;
    char split = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        if (at == begin || at - begin > 4) {
            return false;
        }
        ++groups;
        if (at == text.size()) {
            break;
        }
        const char c = text[at];
        // The first separator binds the later ones: 1/2-3 is turned down at the '-'.
        if ((c != '/' && c != '-' && c != '.') || (split != 0 && c != split)) {
            return false;
        }
        split = c;
        ++at;
    }
    // Two groups pass with '/' alone: 3/4 counts as a date, while 3.4 may be a decimal number.
    return at == text.size() && (groups == 3 || (groups == 2 && split == '/'));
}

// What the cells of a column hold in the records below the header.
struct Look {
    std::size_t numbers = 0, dates = 0, texts = 0;
    bool small_whole = true;  // every number a whole one from 0 to 6
};

// Blank cells and rows too short to reach column c enter no tally, so a column without data keeps
// its counts at 0 and small_whole true.
Look look_at(std::span<const std::vector<table::Cell>> rows, std::size_t c, const CellReader& cells)
{
    Look look;
    for (const std::vector<table::Cell>& row : rows) {
        if (c >= row.size()) {
            continue;
        }
        const table::Cell& cell = row[c];
        const std::string_view text = trim(cell.text);
        if (cells.is_blank(text)) {
            continue;
        }
        std::optional<double> v;
        if (cell.kind == table::CellKind::number) {
            v = cell.number;
        } else if (cell.kind == table::CellKind::text) {
            v = cells.read(text).value;
        }
        if (v) {
            ++look.numbers;
            // The range is tested first, so the cast to int meets only values it can hold; 2.5
            // becomes 2, differs and clears the flag.
            look.small_whole = look.small_whole && *v >= 0 && *v <= 6 && *v == static_cast<int>(*v);
        } else if (cell.kind == table::CellKind::date || looks_like_date(text)) {
            ++look.dates;
        } else {
            ++look.texts;
        }
    }
    return look;
}

std::string header_of(const std::vector<table::Cell>& first, std::size_t c)
{
    return c < first.size() ? std::string(trim(first[c].text)) : std::string();
}

// The refusal of column last, with the columns that may hold the score.
Error unsure(const std::vector<table::Cell>& first, std::span<const std::vector<table::Cell>> rows,
             std::size_t last, std::size_t width, ScoreDoubt doubt, bool header, const CellReader& cells)
{
    Error e;
    e.problem = Problem::unsure_score_column;
    e.column = last + 1;
    e.text = header ? header_of(first, last) : std::string();
    e.doubt = doubt;
    for (std::size_t c = 0; c < width; ++c) {
        const Look look = look_at(rows, c, cells);
        // Numbers need a strict majority: 3 against 2 texts and 1 date are too few, though a
        // header holding a total's name still gets the column listed.
        const bool numbers = look.numbers > 0 && look.numbers > look.dates + look.texts;
        if (c != last && (numbers || (header && holds_total_name(header_of(first, c))))) {
            e.columns.push_back(c + 1);
            e.names.push_back(header ? header_of(first, c) : std::string());
        }
    }
    return e;
}

}  // namespace

bool names_total(std::string_view header)
{
    return is_one_of(header, words::total_names);
}

// Looser than names_total: a total's name anywhere inside the folded header is enough. In this
// file it raises a doubt or suggests a column, but does not pick one.
bool holds_total_name(std::string_view header)
{
    const std::string s = encoding::fold_name_any_case(header);
    return std::any_of(words::total_names.begin(), words::total_names.end(),
                       [&](std::string_view name) { return s.find(name) != std::string::npos; });
}

bool names_grade(std::string_view header)
{
    return is_one_of(header, words::grade_names);
}

std::variant<ScorePick, Error> pick_score_column(const Choices& choices,
                                                 const std::vector<table::Cell>& first,
                                                 std::span<const std::vector<table::Cell>> below,
                                                 const CellReader& cells)
{
    ScorePick pick;
    if (choices.score) {
        return pick;
    }
    if (choices.items) {
        pick.source = ScoreSource::items_total;
        return pick;
    }
    // A guessed header counts as one here, so the first record is searched for names unless the
    // choices rule a header out.
    const bool header = choices.header != Choices::Header::no;
    if (header) {
        for (std::size_t c = 0; c < first.size(); ++c) {
            if (names_total(trim(first[c].text))) {
                pick.totals.push_back(c);
            }
        }
    }
    // The furthest filled cell of the records below counts, so a final cell left blank in some
    // rows does not move the choice to the left.
    std::size_t last = 0;
    std::size_t width = first.size();
    for (const std::vector<table::Cell>& row : below) {
        last = std::max(last, last_filled(row).value_or(0));
        width = std::max(width, row.size());
    }
    if (below.empty()) {
        last = last_filled(first).value_or(0);
    }
    if (!pick.totals.empty()) {
        // Where the one total is the last column too, the rule of the last
        // column says as much.
        pick.column = pick.totals.back();
        // Totals in columns 2 and 5 give column 5 and leave 2 in totals, so the source is
        // total_name even where 5 is also the last.
        pick.totals.pop_back();
        pick.source =
            pick.totals.empty() && *pick.column == last ? ScoreSource::last_column : ScoreSource::total_name;
        return pick;
    }
    pick.source = ScoreSource::last_column;
    pick.column = last;
    if (below.empty()) {
        return pick;
    }
    const Look look = look_at(below, last, cells);
    const auto refuse = [&](ScoreDoubt doubt) {
        return unsure(first, below, last, width, doubt, header, cells);
    };
    if (header && names_grade(header_of(first, last))) {
        return refuse(ScoreDoubt::grade_name);
    }
    // An even split passes: 3 numbers beside 3 texts are accepted, beside 4 refused. A tie between
    // dates and texts is reported as dates.
    if (look.dates + look.texts > look.numbers) {
        return refuse(look.dates >= look.texts ? ScoreDoubt::dates : ScoreDoubt::text);
    }
    bool total_elsewhere = false;
    for (std::size_t c = 0; header && c < first.size(); ++c) {
        total_elsewhere = total_elsewhere || (c != last && holds_total_name(trim(first[c].text)));
    }
    // The count is needed because small_whole starts out true. Small whole scores alone are no
    // ground for refusal; another header must also hold a total's name.
    if (look.numbers > 0 && look.small_whole && total_elsewhere) {
        return refuse(ScoreDoubt::grade_values);
    }
    return pick;
}

std::vector<std::size_t> columns_of_sum(std::span<const std::vector<table::Cell>> rows,
                                        const std::vector<std::size_t>& items, const CellReader& cells)
{
    const auto number = [&](const std::vector<table::Cell>& row, std::size_t c) -> std::optional<double> {
        if (c >= row.size()) {
            return std::nullopt;
        }
        if (row[c].kind == table::CellKind::number) {
            return row[c].number;
        }
        return row[c].kind == table::CellKind::text ? cells.read(trim(row[c].text)).value : std::nullopt;
    };
    std::size_t width = 0;
    for (const std::vector<table::Cell>& row : rows) {
        width = std::max(width, row.size());
    }
    // Per column: whether every value compared is the sum, and how many were.
    std::vector<bool> holds(width, true);
    std::vector<std::size_t> compared(width, 0);
    for (const std::vector<table::Cell>& row : rows) {
        double sum = 0;
        bool all = true;
        for (const std::size_t c : items) {
            const std::optional<double> v = number(row, c);
            all = all && v.has_value();
            // The 0 for an unread item never reaches a comparison, as all is false by then and the
            // row is passed over.
            sum += v.value_or(0);
        }
        for (std::size_t c = 0; all && c < width; ++c) {
            if (c >= row.size() || cells.is_blank(trim(row[c].text))) {
                continue;  // an absent total
            }
            const std::optional<double> v = number(row, c);
            // A filled cell that gives no number rules its column out for good. The sides are
            // compared in tie_form because 0.1 + 0.2 is not equal to 0.3 in doubles.
            holds[c] = holds[c] && v && numbers::tie_form(*v) == numbers::tie_form(sum);
            ++compared[c];
        }
    }
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < width; ++c) {
        // A column with nothing compared would hold vacuously, hence the count. Items are excluded
        // since one can equal the sum itself: 5 and 0 add up to 5.
        if (holds[c] && compared[c] > 0 && std::find(items.begin(), items.end(), c) == items.end()) {
            found.push_back(c);
        }
    }
    return found;
}

}  // namespace scoring
