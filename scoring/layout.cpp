#include "scoring/detail/layout.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "encoding/names.hpp"
#include "scoring/detail/columns.hpp"
#include "words/row_names.hpp"

namespace scoring {

namespace {

enum class Shape : unsigned char { blank, number, text };

Shape shape(const std::vector<table::Cell>& record, std::size_t c, const CellReader& cells)
{
    if (c >= record.size()) {
        return Shape::blank;
    }
    const table::Cell& cell = record[c];
    if (cell.kind == table::CellKind::number) {
        return Shape::number;
    }
    const std::string_view text = trim(cell.text);
    if (cells.is_blank(text)) {
        return Shape::blank;
    }
    return cell.kind == table::CellKind::text && cells.is_number(text) ? Shape::number : Shape::text;
}

bool holds_number(const std::vector<table::Cell>& record, const CellReader& cells)
{
    for (std::size_t c = 0; c < record.size(); ++c) {
        if (shape(record, c, cells) == Shape::number) {
            return true;
        }
    }
    return false;
}

std::size_t filled(const std::vector<table::Cell>& record, const CellReader& cells)
{
    std::size_t n = 0;
    for (std::size_t c = 0; c < record.size(); ++c) {
        if (shape(record, c, cells) != Shape::blank) {
            ++n;
        }
    }
    return n;
}

std::optional<std::size_t> first_filled(const std::vector<table::Cell>& record, const CellReader& cells)
{
    for (std::size_t c = 0; c < record.size(); ++c) {
        if (shape(record, c, cells) != Shape::blank) {
            return c;
        }
    }
    return std::nullopt;
}

// Whether above holds text in a column where below holds a number.
bool text_over_number(const std::vector<table::Cell>& above, const std::vector<table::Cell>& below,
                      const CellReader& cells)
{
    for (std::size_t c = 0; c < std::min(above.size(), below.size()); ++c) {
        if (shape(above, c, cells) == Shape::text && shape(below, c, cells) == Shape::number) {
            return true;
        }
    }
    return false;
}

// Whether lower joins upper as one header over two rows, examinee being the
// record below lower (see find_header).  An upper row whose cells all lie
// at or before lower's first filled column is a title, not a header's row;
// so is one that names no column lower leaves empty over the examinee's
// data (a date line "date, 2024/12/10" over a full header): joined, it
// would name nothing.
bool joins(const std::vector<table::Cell>& upper, const std::vector<table::Cell>& lower,
           const std::vector<table::Cell>& examinee, const CellReader& cells)
{
    if (holds_number(lower, cells) || !text_over_number(lower, examinee, cells)) {
        return false;
    }
    const std::optional<std::size_t> start = first_filled(lower, cells);
    bool beyond_start = false;
    bool adds = false;
    for (std::size_t c = 0; c < std::max(upper.size(), lower.size()); ++c) {
        const Shape u = shape(upper, c, cells);
        const Shape l = shape(lower, c, cells);
        beyond_start = beyond_start || (u != Shape::blank && start && c > *start);
        if (shape(examinee, c, cells) != Shape::blank) {
            adds = adds || (u == Shape::text && l == Shape::blank);
        }
    }
    return beyond_start && adds;
}

// Whether every record above at holds no number and fewer filled cells than
// the header there, of width filled cells.
bool only_titles_above(const std::vector<std::vector<table::Cell>>& records, std::size_t at,
                       std::size_t width, const CellReader& cells)
{
    return std::all_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(at),
                       [&](const std::vector<table::Cell>& r) {
                           return !holds_number(r, cells) && filled(r, cells) < width;
                       });
}

std::vector<table::Cell> header_record(const std::vector<std::vector<table::Cell>>& records,
                                       HeaderPlace place)
{
    return place.rows == 2 ? joined_header(records[place.at], records[place.at + 1]) : records[place.at];
}

// The guessed header: the first record that holds text over a number.
HeaderPlace guessed(const std::vector<std::vector<table::Cell>>& records, const CellReader& cells)
{
    for (std::size_t h = 0; h + 1 < records.size(); ++h) {
        if (holds_number(records[h], cells)) {
            break;
        }
        if (!text_over_number(records[h], records[h + 1], cells)) {
            continue;
        }
        HeaderPlace place{h, 1};
        if (h > 0 && joins(records[h - 1], records[h], records[h + 1], cells)) {
            place = {h - 1, 2};
        }
        const std::size_t width = filled(header_record(records, place), cells);
        return only_titles_above(records, place.at, width, cells) ? place : HeaderPlace{};
    }
    return {};
}

// Whether a column choice holds a name, not only numbers and ranges of them.
bool names_a_column(const Choices& choices)
{
    const auto named = [](const std::optional<std::string>& text) {
        return text && std::any_of(text->begin(), text->end(), [](char c) {
                   return !(c >= '0' && c <= '9') && c != ',' && c != '-' && c != ' ';
               });
    };
    return named(choices.score) || named(choices.id) || named(choices.items) || named(choices.group);
}

// Whether the header at place holds every column choices name.
bool names_all(const std::vector<std::vector<table::Cell>>& records, HeaderPlace place, const Choices& stated,
               const CellReader& cells)
{
    const std::size_t below = place.at + place.rows;
    const auto chosen = choose_columns(stated, header_record(records, place),
                                       below < records.size() ? &records[below] : nullptr, cells, 0);
    const Error* e = std::get_if<Error>(&chosen);
    return e == nullptr || e->problem != Problem::unknown_column;
}

}  // namespace

std::vector<table::Cell> joined_header(const std::vector<table::Cell>& upper,
                                       const std::vector<table::Cell>& lower)
{
    std::vector<table::Cell> joined = lower;
    if (joined.size() < upper.size()) {
        joined.insert(joined.end(), upper.begin() + static_cast<std::ptrdiff_t>(joined.size()), upper.end());
    }
    for (std::size_t c = 0; c < std::min(upper.size(), lower.size()); ++c) {
        if (trim(lower[c].text).empty()) {
            joined[c] = upper[c];
        }
    }
    return joined;
}

HeaderPlace find_header(const std::vector<std::vector<table::Cell>>& records, const Choices& choices,
                        const CellReader& cells)
{
    if (records.empty() || choices.header == Choices::Header::no) {
        return {};
    }
    if (choices.header == Choices::Header::yes || choices.header_row > 0) {
        const bool two = records.size() > 2 && joins(records[0], records[1], records[2], cells);
        return {0, two ? std::size_t{2} : std::size_t{1}};
    }
    const HeaderPlace guess = guessed(records, cells);
    if (!names_a_column(choices)) {
        return guess;
    }
    Choices stated = choices;
    stated.header = Choices::Header::yes;
    if (guess.rows > 0 && names_all(records, guess, stated, cells)) {
        return guess;
    }
    for (std::size_t h = 0; h < records.size() && !holds_number(records[h], cells); ++h) {
        for (const std::size_t rows : {std::size_t{1}, std::size_t{2}}) {
            const HeaderPlace place{h, rows};
            if (rows == 2 &&
                (h + 2 >= records.size() || !joins(records[h], records[h + 1], records[h + 2], cells))) {
                continue;
            }
            if (only_titles_above(records, h, filled(header_record(records, place), cells), cells) &&
                names_all(records, place, stated, cells)) {
                return place;
            }
        }
    }
    return guess;
}

RowLabels::RowLabels()
{
    // Tab to CR and the space; U+0085 and U+00A0 (C2), U+1680 (E1), U+2000
    // to U+205F (E2), U+3000 (E3), which end in 85, A0, 80 to 8A, A8, A9, AF
    // or 9F.
    for (const unsigned b : {0x09U, 0x0AU, 0x0BU, 0x0CU, 0x0DU, 0x20U}) {
        may_be_space_.set(b);
        may_be_space_.set(256 + b);
    }
    for (const unsigned b : {0xC2U, 0xE1U, 0xE2U, 0xE3U}) {
        may_be_space_.set(b);
    }
    for (unsigned b = 0x80; b <= 0x8A; ++b) {
        may_be_space_.set(256 + b);
    }
    for (const unsigned b : {0xA0U, 0xA8U, 0xA9U, 0xAFU, 0x9FU}) {
        may_be_space_.set(256 + b);
    }
    const auto take = [this](std::string_view name, RowLabel kind) {
        const std::string folded = encoding::fold_name_any_case(name);
        const auto known =
            std::find_if(labels_.begin(), labels_.end(),
                         [&](const std::pair<std::string, RowLabel>& l) { return l.first == folded; });
        if (known != labels_.end()) {
            known->second = known->second == kind ? kind : RowLabel::either;
            return;
        }
        labels_.emplace_back(folded, kind);
        add(name);
        // The same in full-width letters (U+FF01 to U+FF5E), spaces as the
        // ideographic space, as a Japanese keyboard types them.
        std::string wide;
        for (const char c : name) {
            const auto b = static_cast<unsigned char>(c);
            if (b == ' ') {
                wide += "\xE3\x80\x80";
            } else if (b > 0x20 && b < 0x7F) {
                const unsigned code = 0xFF01U + (b - 0x21U);
                wide += static_cast<char>(0xE0 | (code >> 12));
                wide += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                wide += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                wide += c;
            }
        }
        add(wide);
    };
    for (const std::string_view name : words::summary_row_names) {
        take(name, RowLabel::summary);
    }
    for (const std::string_view name : words::points_row_names) {
        take(name, RowLabel::points);
    }
}

void RowLabels::add(std::string_view form)
{
    if (form.size() >= 2 && form.size() < longest) {
        seen_.set(key(form.size(), 0, form[0]));
        seen_.set(key(form.size(), 1, form[1]));
        if (form[0] == '\xEF') {
            // A full-width letter in either case: U+FF21 on, U+FF41 on.
            seen_.set(key(form.size(), 1, '\xBC'));
            seen_.set(key(form.size(), 1, '\xBD'));
        }
    }
}

RowLabel RowLabels::folded_label(std::string_view trimmed) const
{
    const std::string folded = encoding::fold_name_any_case(trimmed);
    const auto found =
        std::find_if(labels_.begin(), labels_.end(),
                     [&](const std::pair<std::string, RowLabel>& l) { return l.first == folded; });
    return found == labels_.end() ? RowLabel::none : found->second;
}

}  // namespace scoring
