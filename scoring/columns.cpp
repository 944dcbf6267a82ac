/*
 * Turns the user's column choices into 0-based indices into the records and decides whether the
 * first record is a header. choose_columns drives it with one Resolver, which score and group go
 * through directly and the lists of items, ids and kept columns through read_list and
 * resolve_items. The Resolver remembers whether a lookup succeeded by name, and the header guess
 * depends on that, so the choices are resolved before the header is decided. The checks for
 * clashing columns come after it, because their errors quote the header's text. Failures travel
 * back as Error values, and the first one met ends the work.
 */
#include "scoring/detail/columns.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string>
#include <utility>

#include "encoding/names.hpp"

namespace scoring {

namespace {

// ASCII digits only. Empty text does not count, so "-5" or "3-" is not taken for a numeric range
// in resolve_items.
bool all_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A 1-based column number, if text is one that fits.
std::optional<std::size_t> column_number(std::string_view text)
{
    // Nine digits give at most 999,999,999, which a 32-bit std::size_t still holds, so the sum
    // below cannot overflow. A longer run of digits is looked up as a name instead.
    if (!all_digits(text) || text.size() > 9) {
        return std::nullopt;
    }
    return std::accumulate(text.begin(), text.end(), std::size_t{0},
                           [](std::size_t n, char c) { return n * 10 + static_cast<std::size_t>(c - '0'); });
}

Error error(Problem problem, std::string text)
{
    Error e;
    e.problem = problem;
    e.text = std::move(text);
    return e;
}

// Columns named against the first record: a number within width, or a name
// that the first record holds once (which makes it a header).
class Resolver {
public:
    // Keeps a reference to first, so the record must outlive the resolver. width can exceed
    // first.size(): choose_columns passes the longer of the first two records.
    Resolver(const std::vector<table::Cell>& first, std::size_t width) : first_(first), width_(width) {}

    bool named() const { return named_; }

    std::variant<std::size_t, Error> operator()(std::string_view spec)
    {
        const std::string_view s = trim(spec);
        // Numbers go before names: a header cell reading "2019" is not found by typing 2019, which
        // means column 2019.
        if (const std::optional<std::size_t> n = column_number(s)) {
            // The value is unsigned, so 0 has to be refused before 1 is subtracted. With a width
            // of 5, "5" gives index 4 and "6" is out of range.
            if (*n < 1 || *n > width_) {
                return error(Problem::column_out_of_range, std::string(s));
            }
            return *n - 1;
        }
        // Folding waits for the first lookup by name and is then reused. Entry i stays the name of
        // column i, as blank cells are kept too.
        if (names_.empty()) {
            std::transform(first_.begin(), first_.end(), std::back_inserter(names_),
                           [](const table::Cell& cell) { return encoding::fold_name(cell.text); });
        }
        const std::string name = encoding::fold_name(s);
        std::vector<std::size_t> found;
        for (std::size_t c = 0; c < names_.size(); ++c) {
            // A blank spec matches nothing, even where the header has blank cells; it ends as
            // unknown_column.
            if (!name.empty() && names_[c] == name) {
                // Positions are collected 1-based because an ambiguous name hands them to the
                // error's columns; a single hit is turned back to 0-based on return.
                found.push_back(c + 1);
            }
        }
        if (found.empty()) {
            return error(Problem::unknown_column, std::string(s));
        }
        if (found.size() > 1) {
            Error e = error(Problem::ambiguous_column, std::string(s));
            e.columns = std::move(found);
            e.in_choices = true;
            return e;
        }
        // Set for a unique match by name and never cleared, so one named column among many numbers
        // is enough to make the first record a header.
        named_ = true;
        return found.front() - 1;
    }

private:
    const std::vector<table::Cell>& first_;
    std::size_t width_;
    std::vector<std::string> names_;  // folded, when a name was looked up
    bool named_ = false;
};

// The columns from a to b (0-based, a <= b) of a range "A-B" whose ends
// resolve to columns a and b: a number or a name each ("Q1-Q20",
// "3-Q20"), split at the first '-' or full-width hyphen-minus (U+FF0D)
// where both sides do.  Nothing when no split does; an error for ends in the
// wrong order.
std::optional<std::variant<std::pair<std::size_t, std::size_t>, Error>> name_range(std::string_view token,
                                                                                   Resolver& resolve)
{
    // The splits at '-' are tried from left to right, then those at the full-width mark. With
    // headers "Pre-Q1" and "Pre-Q3", the token "Pre-Q1-Pre-Q3" fails at its first dash, as "Pre"
    // is no column, and succeeds at the second.
    for (const std::string_view dash : {std::string_view("-"), std::string_view("\xEF\xBC\x8D")}) {
        for (std::size_t at = token.find(dash); at != std::string_view::npos; at = token.find(dash, at + 1)) {
            const std::string_view left = trim(token.substr(0, at));
            const std::string_view right = trim(token.substr(at + dash.size()));
            if (left.empty() || right.empty()) {
                continue;
            }
            const auto from = resolve(left);
            const auto to = resolve(right);
            // A failed side, whether unknown, ambiguous or out of range, just moves on to the next
            // split. The caller then reports its own error for the whole token.
            if (!std::holds_alternative<std::size_t>(from) || !std::holds_alternative<std::size_t>(to)) {
                continue;
            }
            const std::size_t a = std::get<std::size_t>(from);
            const std::size_t b = std::get<std::size_t>(to);
            // Equal ends are fine and give one column. Reversed ends stop the search, since both
            // sides did name columns.
            if (b < a) {
                return error(Problem::bad_items, std::string(token));
            }
            return std::pair{a, b};
        }
    }
    return std::nullopt;
}

// Expands a comma-separated list in the order written: "1,3-5" gives 0, 2, 3, 4. Repeats stay in,
// for choose_columns to refuse among items and keep_columns to drop among kept columns. A
// successful result is never empty, which choose_columns relies on when it takes the first id.
std::variant<std::vector<std::size_t>, Error> resolve_items(std::string_view spec, Resolver& resolve)
{
    std::vector<std::size_t> items;
    while (true) {
        const std::size_t comma = spec.find(',');
        const std::string_view token = trim(spec.substr(0, comma));
        const std::size_t dash = token.find('-');
        // Tested before names, so "3-22" is a range even if a header cell reads the same. Spaces
        // around the dash fail this test, and "3 - 22" reaches name_range, which trims both sides,
        // unless a column has that name.
        if (dash != std::string_view::npos && all_digits(token.substr(0, dash)) &&
            all_digits(token.substr(dash + 1))) {
            const auto from = resolve(token.substr(0, dash));
            const auto to = resolve(token.substr(dash + 1));
            if (const Error* e = std::get_if<Error>(&from)) {
                return *e;
            }
            if (const Error* e = std::get_if<Error>(&to)) {
                return *e;
            }
            const std::size_t a = std::get<std::size_t>(from);
            const std::size_t b = std::get<std::size_t>(to);
            if (b < a) {
                return error(Problem::bad_items, std::string(token));
            }
            for (std::size_t c = a; c <= b; ++c) {
                items.push_back(c);
            }
        } else if (token.empty()) {
            // Reached for an empty list, a doubled comma and a trailing comma.
            return error(Problem::bad_items, std::string(spec));
        } else {
            // A column of that name, else a range of names ("Q1-Q20").
            const auto column = resolve(token);
            // The whole token is tried as one name first, so a header such as "Post-test" is not
            // cut at its dash. Only an unknown name is retried as a range; an ambiguous one is
            // reported at once.
            if (const Error* e = std::get_if<Error>(&column)) {
                if (e->problem != Problem::unknown_column) {
                    return *e;
                }
                const auto range = name_range(token, resolve);
                if (!range) {
                    return *e;
                }
                if (const Error* bad = std::get_if<Error>(&*range)) {
                    return *bad;
                }
                const auto [a, b] = std::get<std::pair<std::size_t, std::size_t>>(*range);
                for (std::size_t c = a; c <= b; ++c) {
                    items.push_back(c);
                }
            } else {
                items.push_back(std::get<std::size_t>(column));
            }
        }
        if (comma == std::string_view::npos) {
            break;
        }
        spec.remove_prefix(comma + 1);
    }
    return items;
}

// The columns of list (resolve_items) into out, where it is given; what is
// wrong with it.
std::optional<Error> read_list(const std::optional<std::string>& list, Resolver& resolve,
                               std::vector<std::size_t>& out)
{
    // A list that was not given is no error and leaves out as it was. For the items that means
    // empty, which choose_columns reads as no items chosen.
    if (!list) {
        return std::nullopt;
    }
    auto columns = resolve_items(*list, resolve);
    if (Error* e = std::get_if<Error>(&columns)) {
        return std::move(*e);
    }
    out = std::get<std::vector<std::size_t>>(std::move(columns));
    return std::nullopt;
}

// Whether first holds text that is not a number where next holds a number.
bool text_over_number(const std::vector<table::Cell>& first, const std::vector<table::Cell>& next,
                      const CellReader& cells)
{
    // Compares the columns both records have. A blank or an absence mark above a number is not
    // text, so it is no sign of a header.
    for (std::size_t c = 0; c < std::min(first.size(), next.size()); ++c) {
        const std::string_view above = trim(first[c].text);
        if (!cells.is_blank(above) && !cells.is_number(above) && cells.is_number(trim(next[c].text))) {
            return true;
        }
    }
    return false;
}

// A name split into its word and its number ("q" and 12 for "Q12"), after
// folding; nothing where it does not end in 1 to 4 digits after a word that
// does not end in one.
std::optional<std::pair<std::string, std::size_t>> numbered(std::string_view name)
{
    std::string folded = encoding::fold_name(name);
    std::size_t digits = 0;
    // Counting goes on to a fifth digit so that five or more can be told from four and refused
    // below.
    while (digits < folded.size() && digits < 5 && folded[folded.size() - 1 - digits] >= '0' &&
           folded[folded.size() - 1 - digits] <= '9') {
        ++digits;
    }
    // The last test refuses a bare number such as "12", which has no word before it.
    if (digits == 0 || digits > 4 || digits == folded.size()) {
        return std::nullopt;
    }
    // Dereferenced unchecked: the text is 1 to 4 ASCII digits here, which column_number accepts.
    // Leading zeros vanish, so "Q01" counts as 1.
    const std::size_t number = *column_number(std::string_view(folded).substr(folded.size() - digits));
    folded.resize(folded.size() - digits);
    return std::pair{std::move(folded), number};
}

// Whether column c is an id column.
bool is_id(const Columns& columns, std::size_t c)
{
    // An empty optional equals no index, so a class without an id column needs no separate test;
    // keep_columns relies on the same for score.
    return columns.id == c ||
           std::find(columns.more_ids.begin(), columns.more_ids.end(), c) != columns.more_ids.end();
}

// Sets columns.kept: every column up to last that is neither the score, an
// item nor an id where all, else listed in order, each once.  Gives the
// first listed column that is the score, an item or an id, kept nothing.
std::optional<std::size_t> keep_columns(Columns& columns, const std::vector<std::size_t>& listed, bool all,
                                        std::size_t last)
{
    const auto used = [&](std::size_t c) {
        return columns.score == c ||
               std::find(columns.items.begin(), columns.items.end(), c) != columns.items.end() ||
               is_id(columns, c);
    };
    std::vector<std::size_t> kept;
    // Does nothing unless all is set. choose_columns passes an empty listed in that case, so just
    // one of the two loops has work.
    for (std::size_t c = 0; all && c <= last; ++c) {
        if (!used(c)) {
            kept.push_back(c);
        }
    }
    for (const std::size_t c : listed) {
        if (used(c)) {
            return c;
        }
        if (std::find(kept.begin(), kept.end(), c) == kept.end()) {
            kept.push_back(c);
        }
    }
    columns.kept = std::move(kept);
    return std::nullopt;
}

}  // namespace

std::vector<std::size_t> numbered_run(const std::vector<table::Cell>& header, std::optional<std::size_t> skip)
{
    std::vector<std::size_t> best, run;
    std::string word;
    // Runs one step past the last cell: that step has no name and so closes a run that reaches the
    // end of the header.
    for (std::size_t c = 0; c <= header.size(); ++c) {
        const auto name = c < header.size() && c != skip ? numbered(trim(header[c].text)) : std::nullopt;
        // A run starts at number 1, so its length plus one is the next number expected. For Name,
        // Q1, Q2, Q3, Total it grows to columns 1, 2, 3 and Total closes it.
        if (name && !run.empty() && name->first == word && name->second == run.size() + 1) {
            run.push_back(c);
            continue;
        }
        // A lone "Q1" is no run, and the strict comparison keeps the earlier of two equally long
        // ones.
        if (run.size() >= 2 && run.size() > best.size()) {
            best = run;
        }
        run.clear();
        // The cell that breaks one run may begin the next: in Q1 Q2 P1 P2, P1 closes the first run
        // and opens its own.
        if (name && name->second == 1) {
            word = name->first;
            run.push_back(c);
        }
    }
    return best;
}

std::optional<std::size_t> last_filled(const std::vector<table::Cell>& record)
{
    // Tests before decrementing, so the unsigned index never wraps: three cells are visited as 2,
    // 1, 0, and an empty record not at all. An absence mark counts as filled, since only trimmed
    // emptiness is tested.
    for (std::size_t c = record.size(); c-- > 0;) {
        if (!trim(record[c].text).empty()) {
            return c;
        }
    }
    return std::nullopt;
}

std::variant<Columns, Error> choose_columns(const Choices& choices, const std::vector<table::Cell>& first,
                                            const std::vector<table::Cell>* next, const CellReader& cells,
                                            std::optional<std::size_t> last_column)
{
    Columns columns;
    // The wider of the two records sets the limit, so a number may point at a column that first is
    // too short to hold. Later reads of first therefore check its size.
    Resolver resolve(first, std::max(first.size(), next != nullptr ? next->size() : 0));
    // Items come first because the default score depends on whether there are any, and the default
    // id on both.
    if (std::optional<Error> e = read_list(choices.items, resolve, columns.items)) {
        return *std::move(e);
    }
    if (choices.score) {
        const auto score = resolve(*choices.score);
        if (const Error* e = std::get_if<Error>(&score)) {
            return *e;
        }
        columns.score = std::get<std::size_t>(score);
    } else if (columns.items.empty()) {
        // Without items the score always gets a column here, falling back to column 0 when both
        // records are blank.
        if (!last_column) {
            last_column = std::max(last_filled(first).value_or(0),
                                   next != nullptr ? last_filled(*next).value_or(0) : 0);
        }
        columns.score = *last_column;
    }
    if (choices.id) {
        if (std::optional<Error> e = read_list(choices.id, resolve, columns.more_ids)) {
            return *std::move(e);
        }
        columns.id = columns.more_ids.front();
        columns.more_ids.erase(columns.more_ids.begin());
    } else if (columns.score != 0 &&
               std::find(columns.items.begin(), columns.items.end(), 0) == columns.items.end()) {
        // An absent score also differs from 0, so a class scored by its items still gets the first
        // column as id unless an item uses it. In a one-column class the score is column 0 and
        // there is no id.
        columns.id = 0;
    }

    std::vector<std::size_t> listed;  // the columns choices.keep lists
    // "all" is matched exactly after trimming and then bypasses the list reader; "all,2" is read
    // as an ordinary list, with "all" as a name.
    const bool keep_all = choices.keep && trim(*choices.keep) == "all";
    if (std::optional<Error> e = read_list(keep_all ? std::nullopt : choices.keep, resolve, listed)) {
        return *std::move(e);
    }
    if (choices.group) {
        const auto group = resolve(*choices.group);
        if (const Error* e = std::get_if<Error>(&group)) {
            return *e;
        }
        columns.group = std::get<std::size_t>(group);
    }

    const bool stated = choices.header != Choices::Header::guess || choices.header_row > 0;
    if (stated) {
        if (resolve.named() && choices.header == Choices::Header::no) {
            // A name can only have been found through one of the five choices, so when the other
            // four are absent, group is set and can be dereferenced.
            return error(Problem::no_header, std::string(choices.score   ? *choices.score
                                                         : choices.id    ? *choices.id
                                                         : choices.items ? *choices.items
                                                         : choices.keep  ? *choices.keep
                                                                         : *choices.group));
        }
        columns.header = choices.header != Choices::Header::no;
    } else {
        // Without a score there are items, as the fallback above would otherwise have filled the
        // score, so front() has an element.
        const std::size_t probe = columns.score ? *columns.score : columns.items.front();
        // The probed column may lie beyond first; it then counts as blank, which by itself does
        // not make a header.
        const std::string_view cell = probe < first.size() ? trim(first[probe].text) : std::string_view();
        columns.header = resolve.named() || (!cells.is_blank(cell) && !cells.is_number(cell)) ||
                         (next != nullptr && text_over_number(first, *next, cells));
    }

    // The same column twice among the items, or as an item and the score or
    // the id, would count it twice or score the total as an item.
    const auto refuse = [&](Problem problem, std::size_t c) {
        // Quotes the cell above the column only when first is a header, since otherwise it would
        // be an examinee's data. The column is reported 1-based, as the user counts.
        Error e = error(problem, columns.header && c < first.size() ? std::string(trim(first[c].text)) : "");
        e.column = c + 1;
        e.in_choices = true;
        return e;
    };
    // A sorted copy, so that columns.items keeps the user's order. It serves the duplicate test
    // and both binary searches below.
    std::vector<std::size_t> sorted = columns.items;
    std::sort(sorted.begin(), sorted.end());
    // Reports the lowest repeated column: items "4,2,4,2" sort to 1, 1, 3, 3, and the error names
    // column 2.
    if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end()) {
        return refuse(Problem::duplicate_items, *twice);
    }
    if (columns.score && std::binary_search(sorted.begin(), sorted.end(), *columns.score)) {
        return refuse(Problem::items_take_score, *columns.score);
    }
    // The ids in their order: the first, then the others.
    for (std::size_t i = 0; choices.id && i <= columns.more_ids.size(); ++i) {
        // Step 0 is the first id and step i is more_ids[i - 1]. The loop runs only for ids the
        // user gave, as the default id is set only where no item holds column 0.
        const std::size_t id = i == 0 ? *columns.id : columns.more_ids[i - 1];
        if (std::binary_search(sorted.begin(), sorted.end(), id)) {
            return refuse(Problem::items_take_id, id);
        }
    }
    if (choices.keep) {
        const std::size_t last =
            std::max(last_filled(first).value_or(0), next != nullptr ? last_filled(*next).value_or(0) : 0);
        if (const std::optional<std::size_t> taken = keep_columns(columns, listed, keep_all, last)) {
            return refuse(Problem::kept_taken, *taken);
        }
    }
    // Has to follow keep_columns, which replaces kept as a whole and would drop a group added
    // earlier.
    if (columns.group) {
        columns.kept.push_back(*columns.group);
    }
    return columns;
}

}  // namespace scoring
