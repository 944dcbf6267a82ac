#include "columns.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

namespace scoring {

namespace {

bool all_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A 1-based column number, if text is one that fits.
std::optional<std::size_t> column_number(std::string_view text)
{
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

// Resolves one column against the first record: a number, or a name that
// the first record holds (which makes it a header).
std::variant<std::size_t, Error> resolve(std::string_view spec, const std::vector<table::Cell>& first,
                                         bool& named)
{
    const std::string_view s = trim(spec);
    if (const std::optional<std::size_t> n = column_number(s)) {
        if (*n < 1 || *n > first.size()) {
            return error(Problem::column_out_of_range, std::string(s));
        }
        return *n - 1;
    }
    for (std::size_t c = 0; c < first.size(); ++c) {
        if (trim(first[c].text) == s) {
            named = true;
            return c;
        }
    }
    return error(Problem::unknown_column, std::string(s));
}

std::variant<std::vector<std::size_t>, Error> resolve_items(std::string_view spec,
                                                            const std::vector<table::Cell>& first,
                                                            bool& named)
{
    std::vector<std::size_t> items;
    while (true) {
        const std::size_t comma = spec.find(',');
        const std::string_view token = trim(spec.substr(0, comma));
        const std::size_t dash = token.find('-');
        if (dash != std::string_view::npos && all_digits(token.substr(0, dash)) &&
            all_digits(token.substr(dash + 1))) {
            const auto from = resolve(token.substr(0, dash), first, named);
            const auto to = resolve(token.substr(dash + 1), first, named);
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
            return error(Problem::bad_items, std::string(spec));
        } else {
            const auto column = resolve(token, first, named);
            if (const Error* e = std::get_if<Error>(&column)) {
                return *e;
            }
            items.push_back(std::get<std::size_t>(column));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        spec.remove_prefix(comma + 1);
    }
    return items;
}

}  // namespace

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::variant<Columns, Error> choose_columns(const Choices& choices, const std::vector<table::Cell>& first,
                                            const numbers::NumberFormat& fmt)
{
    Columns columns;
    bool named = false;
    if (choices.items) {
        auto items = resolve_items(*choices.items, first, named);
        if (const Error* e = std::get_if<Error>(&items)) {
            return *e;
        }
        columns.items = std::get<std::vector<std::size_t>>(std::move(items));
    }
    if (choices.score) {
        const auto score = resolve(*choices.score, first, named);
        if (const Error* e = std::get_if<Error>(&score)) {
            return *e;
        }
        columns.score = std::get<std::size_t>(score);
    } else if (columns.items.empty()) {
        columns.score = first.size() - 1;
    }
    if (choices.id) {
        const auto id = resolve(*choices.id, first, named);
        if (const Error* e = std::get_if<Error>(&id)) {
            return *e;
        }
        columns.id = std::get<std::size_t>(id);
    } else if (first.size() >= 2 && columns.score != 0 &&
               std::find(columns.items.begin(), columns.items.end(), 0) == columns.items.end()) {
        columns.id = 0;
    }
    // The first record is a header when a column was named in it, or when
    // the cell that should hold the first score (or item) is not a number.
    const std::size_t probe = columns.score ? *columns.score : columns.items.front();
    const std::string_view cell = trim(first[probe].text);
    columns.header = named || cell.empty() || !numbers::parse_decimal(cell, fmt);
    return columns;
}

}  // namespace scoring
