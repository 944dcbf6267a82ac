#include "scoring/detail/cell_reader.hpp"

#include <algorithm>
#include <iterator>

#include "encoding/names.hpp"
#include "number_text/reader.hpp"

namespace scoring {

namespace {

numbers::NumberFormat convention(char decimal)
{
    return decimal == ',' ? numbers::NumberFormat{",", ".", "\3"} : numbers::NumberFormat{".", ",", "\3"};
}

// Whether text holds sep, or its full-width form where sep is '.' or ','.
bool holds(std::string_view text, const std::string& sep)
{
    if (sep.empty()) {
        return false;
    }
    if (text.find(sep) != std::string_view::npos) {
        return true;
    }
    if (sep == ".") {
        return text.find("\xEF\xBC\x8E") != std::string_view::npos;  // U+FF0E
    }
    if (sep == ",") {
        return text.find("\xEF\xBC\x8C") != std::string_view::npos;  // U+FF0C
    }
    return false;
}

bool holds_digit(std::string_view text)
{
    // ASCII digits, and the full-width ones (EF BC 90 to 99).
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] >= '0' && text[i] <= '9') || (text.substr(i, 2) == "\xEF\xBC" && i + 2 < text.size() &&
                                                   static_cast<unsigned char>(text[i + 2]) >= 0x90 &&
                                                   static_cast<unsigned char>(text[i + 2]) <= 0x99)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string_view trim(std::string_view s)
{
    return encoding::trim_spaces(s);
}

CellReader::CellReader(const Choices& choices, const numbers::NumberFormat& user)
    : format_(choices.decimal ? convention(*choices.decimal) : user), check_grouping_(!choices.decimal)
{
    if (format_.decimal == "." || format_.decimal == ",") {
        other_ = convention(format_.decimal == "." ? ',' : '.');
        has_other_ = true;
    }
    std::transform(choices.absent.begin(), choices.absent.end(), std::back_inserter(absent_),
                   [](const std::string& mark) { return std::string(trim(mark)); });
    digits_read_at_once_ = std::none_of(absent_.begin(), absent_.end(), [](const std::string& mark) {
        return !mark.empty() &&
               std::all_of(mark.begin(), mark.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
}

bool CellReader::is_blank(std::string_view text) const
{
    return text.empty() ||
           (!absent_.empty() && std::find(absent_.begin(), absent_.end(), text) != absent_.end());
}

CellReader::Read CellReader::read(std::string_view text) const
{
    if (is_blank(text)) {
        return {};
    }
    if (const std::optional<double> v = numbers::parse_decimal(text, format_)) {
        // A number read with digit groups reads as another number where the
        // separators mean the other thing (12.250 is 12250 in German and
        // 12.25 in English): unless the file's separator was given, that
        // cell is not a number the program can be sure of.
        if (check_grouping_ && has_other_ && holds(text, format_.group)) {
            if (const std::optional<double> w = numbers::parse_decimal(text, other_); w && *w != *v) {
                return {std::nullopt, Problem::ambiguous_decimal};
            }
        }
        return {v, std::nullopt};
    }
    if (text.ends_with("%") || text.ends_with("\xEF\xBC\x85")) {  // U+FF05 too
        return {std::nullopt, Problem::percent};
    }
    if (has_other_ && numbers::parse_decimal(text, other_)) {
        return {std::nullopt, Problem::other_decimal};
    }
    return {std::nullopt, holds_digit(text) ? Problem::not_a_number : Problem::not_a_mark};
}

}  // namespace scoring
