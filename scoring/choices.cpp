/*
 * Turns the texts a user typed into one Choices, or into the first refusal met. read_choices
 * starts from a default Choices and hands it by reference to the group readers in turn: file
 * bounds, layout, cells and, after reliability and bins, the key. A group reader returns nothing
 * when all went well, so a value coming back means stop. Members are filled as the reading goes,
 * and a refusal drops the half-filled Choices. A text not given leaves its member at the default,
 * and the texts stored are copied, so the result does not lean on the caller's buffers.
 */
#include "scoring/choices.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/legacy.hpp"
#include "scoring/detail/cell_reader.hpp"
#include "scoring/key.hpp"
#include "estimate/answers.hpp"
#include "number_text/reader.hpp"

namespace scoring {
namespace {

using What = ChoiceRefusal::What;

// A column given as a number must count from 1: refused when blank (spaces
// and tabs) or all zeros ("0", " 00 ").  Anything else is a name or a number
// for choose_columns.
bool column_ok(std::string_view text)
{
    // For " 00 " begin is 1 and end is 2, the part left is "00", and finding nothing but zeros
    // refuses it. "10" passes by its 1, and so does a name such as "0a".
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return false;
    }
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1).find_first_not_of('0') != std::string_view::npos;
}

// Each column of a list separated by commas as column_ok takes it.
bool columns_ok(std::string_view text)
{
    // An empty piece is refused as blank, so "3,,5" fails at its second column and "3," at the
    // empty text after the comma.
    for (;;) {
        const std::size_t comma = text.find(',');
        if (!column_ok(text.substr(0, comma))) {
            return false;
        }
        // The last piece has been checked by now. This return must stay before remove_prefix: npos
        // + 1 wraps to 0, nothing would be removed and the loop would never end.
        if (comma == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(comma + 1);
    }
}

// A text's own copy.
std::optional<std::string> owned(const std::optional<std::string_view>& text)
{
    // An empty text that was given stays a given, empty string, distinct from nothing. The type is
    // spelled out because a string is made from a view only explicitly.
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// A whole number from 1, as a size.
std::optional<std::size_t> count(std::string_view text)
{
    const std::optional<std::int32_t> n = numbers::parse_int32(text);
    // The test for less than 1 comes before the cast, which would turn a negative number into a
    // huge size. The largest count accepted is that of an int32, 2147483647.
    if (!n || *n < 1) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*n);
}

// The marks between the commas, each trimmed; nothing when one is empty.
std::optional<std::vector<std::string>> marks(std::string_view text)
{
    std::vector<std::string> all;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view mark = trim(text.substr(0, comma));
        // Tested after trimming, so a mark of spaces alone refuses the whole list: "abs, ,x" gives
        // nothing, while " abs ,x" gives "abs" and "x".
        if (mark.empty()) {
            return std::nullopt;
        }
        all.emplace_back(mark);
        if (comma == std::string_view::npos) {
            return all;
        }
        text.remove_prefix(comma + 1);
    }
}

// The bounds of a CSV file's reading, and its encoding.
std::optional<ChoiceRefusal> read_file_bounds(const ChoiceTexts& texts, Choices& choices)
{
    if (texts.max_rows) {
        const std::optional<std::size_t> n = count(*texts.max_rows);
        if (!n) {
            return ChoiceRefusal{What::max_rows, std::string(*texts.max_rows)};
        }
        choices.limits.rows = *n;
    }
    if (texts.max_cells) {
        const std::optional<std::size_t> n = count(*texts.max_cells);
        if (!n) {
            return ChoiceRefusal{What::max_cells, std::string(*texts.max_cells)};
        }
        choices.limits.cells = *n;
    }
    if (texts.encoding) {
        // Stored before it is tested: an unknown name leaves the member empty, and the refusal
        // below then discards choices.
        choices.encoding = encoding::encoding_named(*texts.encoding);
        if (!choices.encoding) {
            return ChoiceRefusal{What::encoding, std::string(*texts.encoding)};
        }
    }
    return std::nullopt;
}

// The columns, and what the first rows are.
std::optional<ChoiceRefusal> read_layout(const ChoiceTexts& texts, Choices& choices)
{
    // All five are copied as typed, spaces included; the checks below look at the texts and change
    // nothing. items and sheet have no check here.
    choices.score = owned(texts.score);
    choices.id = owned(texts.id);
    choices.items = owned(texts.items);
    choices.sheet = owned(texts.sheet);
    choices.keep = owned(texts.keep);
    if (texts.score && !column_ok(*texts.score)) {
        return ChoiceRefusal{What::score, std::string(*texts.score)};
    }
    if (texts.id && !columns_ok(*texts.id)) {
        return ChoiceRefusal{What::id, std::string(*texts.id)};
    }
    if (texts.keep && !columns_ok(*texts.keep)) {
        return ChoiceRefusal{What::keep, std::string(*texts.keep)};
    }
    // "guess" acts like no text at all: the default stays, and a header row may be given beside
    // it. With "yes" or "no" a row is refused before it is read, so even a row that is not a
    // number is reported as header_and_row.
    if (texts.header && *texts.header != "guess") {
        if (*texts.header != "yes" && *texts.header != "no") {
            return ChoiceRefusal{What::header, std::string(*texts.header)};
        }
        if (texts.header_row) {
            return ChoiceRefusal{What::header_and_row, std::string(*texts.header_row)};
        }
        choices.header = *texts.header == "yes" ? Choices::Header::yes : Choices::Header::no;
    }
    if (texts.header_row) {
        const std::optional<std::size_t> row = count(*texts.header_row);
        if (!row) {
            return ChoiceRefusal{What::header_row, std::string(*texts.header_row)};
        }
        choices.header_row = *row;
    }
    // An optional without a value compares unequal to "yes", so no text gives false, as does any
    // other text; nothing is refused here.
    choices.all_rows = texts.all_rows == "yes";
    return std::nullopt;
}

// How the cells read: blank items, the decimal separator, absence marks.
std::optional<ChoiceRefusal> read_cells(const ChoiceTexts& texts, Choices& choices)
{
    if (texts.blank_items) {
        if (*texts.blank_items != "zero" && *texts.blank_items != "missing") {
            return ChoiceRefusal{What::blank_items, std::string(*texts.blank_items)};
        }
        choices.blank_items =
            *texts.blank_items == "zero" ? Choices::BlankItems::zero : Choices::BlankItems::missing;
        // Kept apart because the value alone could not tell a choice the user made from a default
        // that happens to be the same.
        choices.blank_items_given = true;
    }
    if (texts.decimal) {
        if (*texts.decimal != "." && *texts.decimal != ",") {
            return ChoiceRefusal{What::decimal, std::string(*texts.decimal)};
        }
        // The text is exactly "." or "," here, so its first character is the whole of it.
        choices.decimal = texts.decimal->front();
    }
    if (texts.absent) {
        std::optional<std::vector<std::string>> read = marks(*texts.absent);
        if (!read) {
            return ChoiceRefusal{What::absent, std::string(*texts.absent)};
        }
        choices.absent = std::move(*read);
    }
    return std::nullopt;
}

// A class width: a number written with '.' or as fmt writes it, finite and
// above 0.
std::optional<double> width(std::string_view text, const numbers::NumberFormat& fmt)
{
    // The default format goes first, so a text that both formats can read takes its value from
    // this one; fmt is tried only when this reading fails.
    std::optional<double> w = numbers::parse_decimal(text, numbers::NumberFormat{});
    if (!w) {
        w = numbers::parse_decimal(text, fmt);
    }
    // isfinite turns away infinities and NaN, and the comparison turns away 0 and negative widths.
    if (!w || !std::isfinite(*w) || !(*w > 0)) {
        return std::nullopt;
    }
    return w;
}

// The key: its answers, or the label of its row.
std::optional<ChoiceRefusal> read_key(const ChoiceTexts& texts, Choices& choices)
{
    if (!texts.key) {
        return std::nullopt;
    }
    const std::string_view key = *texts.key;
    // These two tests look at the typed texts, not at choices, and come before the key itself is
    // read: a blank key without items is reported as key_no_items.
    if (!texts.items) {
        return ChoiceRefusal{What::key_no_items, std::string(key)};
    }
    if (texts.score) {
        return ChoiceRefusal{What::key_and_score, std::string(*texts.score)};
    }
    // The comma alone decides what the key is. "A,C,B/D,D" is a list of answers, "Key" the label
    // of a row, and "B/D" without a comma is taken as a label too.
    if (key.find(',') == std::string_view::npos) {
        if (trim(key).empty()) {
            return ChoiceRefusal{What::key, std::string(key)};
        }
        choices.key_row = std::string(trim(key));
        return std::nullopt;
    }
    std::optional<std::vector<std::vector<std::string>>> answers = key_answers(key);
    if (!answers) {
        return ChoiceRefusal{What::key, std::string(key)};
    }
    choices.key_answers = std::move(*answers);
    return std::nullopt;
}

}  // namespace

// The order of the steps decides which refusal the user sees when several texts are wrong: with a
// bad max_rows and a bad bins, max_rows is reported and bins is never read.
std::variant<Choices, ChoiceRefusal> read_choices(const ChoiceTexts& texts, const numbers::NumberFormat& fmt)
{
    Choices choices;
    if (std::optional<ChoiceRefusal> refused = read_file_bounds(texts, choices)) {
        return std::move(*refused);
    }
    if (std::optional<ChoiceRefusal> refused = read_layout(texts, choices)) {
        return std::move(*refused);
    }
    if (std::optional<ChoiceRefusal> refused = read_cells(texts, choices)) {
        return std::move(*refused);
    }
    if (texts.reliability) {
        // As with the encoding, the result is stored first and its emptiness is the sign of a
        // refusal; the value refused is the text as typed.
        choices.reliability = estimate::read_r_either(*texts.reliability, fmt);
        if (!choices.reliability) {
            return ChoiceRefusal{What::reliability, std::string(*texts.reliability)};
        }
    }
    if (texts.bins) {
        choices.bins = width(*texts.bins, fmt);
        if (!choices.bins) {
            return ChoiceRefusal{What::bins, std::string(*texts.bins)};
        }
    }
    // Comes last, so a score column of "0" given together with a key is refused as a score, in
    // read_layout, before the clash with the key is looked at.
    if (std::optional<ChoiceRefusal> refused = read_key(texts, choices)) {
        return std::move(*refused);
    }
    return choices;
}

}  // namespace scoring
