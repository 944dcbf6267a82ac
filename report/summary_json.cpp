/*
 * Builds the JSON by plain string concatenation: the small helpers each return finished JSON text,
 * and the two summary_json overloads join it with literal keys, commas and line breaks. The
 * overload for groups calls the plain one for the whole class, takes off its closing characters
 * and goes on writing in the same object, so the end that one writes and the cut the other makes
 * must change together. Text from outside goes through string and figures through number, which
 * keeps quoting, escaping and null in one place each.
 */
#include "report/summary_json.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

#include "encoding/unicode.hpp"
#include "report/class_label.hpp"
#include "number_text/shortest.hpp"
#include "scoring/group_messages.hpp"

namespace report {
namespace {

// Shared by number and the class labels, so that a label's bounds show the same '.' as the figures
// beside it.
const numbers::NumberFormat json_format{".", "", ""};

// A plain double converts to the optional parameter, so one helper serves the figures that may be
// absent and those that are there.
std::string number(const std::optional<double>& v)
{
    // JSON has no literal for NaN or infinity, so they take the same null as an absent figure.
    if (!v || !std::isfinite(*v)) {
        return "null";
    }
    // Both zeros compare equal to 0, so only the sign bit tells them apart; a positive zero goes
    // on to format_shortest.
    if (*v == 0 && std::signbit(*v)) {
        return "-0.0";  // "-0" reads back as the whole number 0
    }
    return numbers::format_shortest(*v, json_format, numbers::Notation::general);
}

std::string count(std::size_t n)
{
    return std::to_string(n);
}

// Walks the text by whole UTF-8 sequences rather than bytes, so that a character of several bytes
// is either copied entire or replaced.
std::string string(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string s = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t ignored = 0;
        const std::size_t len = encoding::utf8_sequence(text, i, ignored);
        // A length of 0 means that no valid sequence starts here. One U+FFFD stands for this one
        // byte and the next byte is tried afresh: the bytes FF 41 give U+FFFD and then "A".
        if (len == 0) {
            s += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        // b is the first byte of the sequence; for a character of several bytes it is 0x80 or
        // more, so the tests here and below catch ASCII characters only.
        if (b == '"' || b == '\\') {
            s += '\\';
            s += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F) {
            s += "\\u00";
            s += hex[b >> 4];
            s += hex[b & 0xF];
        } else {
            s.append(text, i, len);
        }
        i += len;
    }
    return s + "\"";
}

std::string test_object(const estimate::TestFigures& t)
{
    return "{\"examinees\": " + count(t.examinees) + ", \"mean\": " + number(t.mean) +
           ", \"sd\": " + number(t.sd) + ", \"lowest\": " + number(t.lowest) +
           ", \"highest\": " + number(t.highest) + ", \"sem\": " + number(t.sem) +
           ", \"split_half\": " + number(t.split_half) + "}";
}

// The names carry their JSON quotes already, so the caller must not pass them through string
// again.
std::string_view source_name(estimate::MaximumSource source)
{
    switch (source) {
        case estimate::MaximumSource::points_row:
            return "\"points_row\"";
        case estimate::MaximumSource::key:
            return "\"key\"";
        case estimate::MaximumSource::highest_observed:
            break;
    }
    // Placed after the switch, so that the function returns a name for highest_observed and for a
    // value outside the cases alike.
    return "\"highest_observed\"";
}

// An item's key (null without one) and options, as "key" and "options".
std::string key_members(const estimate::ItemFigures& item)
{
    std::string key = "null";
    // The "null" is cleared first because the loop takes an empty key to mean the first answer,
    // which opens the bracket: answers A and C give ["A", "C"].
    if (!item.key.empty()) {
        key.clear();
        for (const std::string& answer : item.key) {
            key += (key.empty() ? "[" : ", ") + string(answer);
        }
        key += "]";
    }
    std::string options;
    for (const estimate::OptionFigures& o : item.options) {
        // The conditional yields a char pointer, to which a literal cannot be added, hence the
        // std::string around it.
        options += std::string(options.empty() ? "" : ", ") + "{\"answer\": " + string(o.answer) +
                   ", \"count\": " + count(o.count) + ", \"share\": " + number(o.share) +
                   ", \"mean_total\": " + number(o.mean_total) + ", \"upper\": " + count(o.upper) +
                   ", \"lower\": " + count(o.lower) + ", \"key\": " + (o.key ? "true" : "false") + "}";
    }
    // Starts with a comma because this is a run of members to go inside the item's object, not a
    // value of its own.
    return ", \"key\": " + key + ", \"options\": [" + options + "]";
}

std::string item_object(const estimate::ItemFigures& item, std::string_view name)
{
    std::string frequencies;
    for (const estimate::Frequency& f : item.frequencies) {
        // Each pair brings its own brackets and the outer ones are added below, so values 0 and 1
        // counted 3 and 17 times read [0, 3], [1, 17].
        frequencies += (frequencies.empty() ? "[" : ", [") + number(f.value) + ", " + count(f.count) + "]";
    }
    std::string flags;
    // The order of this list is the order of the flags in the output. std::pair turns the literals
    // into char pointers, which gives the elements the one type a braced list needs.
    for (const auto& [on, flag] :
         {std::pair(item.weak, "\"weak\""), std::pair(item.all_same, "\"all_same\""),
          std::pair(item.raises_alpha, "\"raises_alpha\""), std::pair(item.miskeyed, "\"miskeyed\"")}) {
        if (on) {
            flags += (flags.empty() ? "" : ", ") + std::string(flag);
        }
    }
    return "{\"column\": " + string(name) + ", \"answered\": " + count(item.answered) +
           ", \"blanks\": " + count(item.blanks) + ", \"blank_share\": " + number(item.blank_share) +
           ", \"mean\": " + number(item.mean) + ", \"sd\": " + number(item.sd) +
           ", \"maximum\": " + number(item.maximum) +
           ", \"maximum_source\": " + std::string(source_name(item.maximum_source)) +
           ", \"difficulty\": " + number(item.difficulty) + ", \"item_total\": " + number(item.item_total) +
           ", \"item_rest\": " + number(item.item_rest) +
           ", \"alpha_if_dropped\": " + number(item.alpha_if_dropped) +
           ", \"dichotomous\": " + (item.dichotomous ? "true" : "false") +
           ", \"upper_lower\": " + number(item.upper_lower) + ", \"frequencies\": [" + frequencies + "]" +
           key_members(item) + ", \"flags\": [" + flags + "]}";
}

// The frequency table: its width and its classes, a line each.
std::string distribution_object(const std::optional<estimate::Distribution>& d)
{
    if (!d) {
        return "null";
    }
    std::string json = "{\"width\": " + number(d->width) + ", \"classes\": [";
    for (std::size_t c = 0; c < d->classes.size(); ++c) {
        const estimate::ScoreClass& k = d->classes[c];
        // The separator goes before each class, so no comma is left after the last one.
        json += (c == 0 ? "\n    " : ",\n    ");
        json += "{\"lower\": " + number(k.lower) + ", \"upper\": " + number(k.upper) +
                ", \"label\": " + string(class_label(*d, c, json_format)) + ", \"count\": " + count(k.count) +
                ", \"share\": " + number(k.share) + ", \"cumulative\": " + count(k.cumulative) +
                ", \"cumulative_share\": " + number(k.cumulative_share) + "}";
    }
    // Without classes no line was broken, so the brackets close on the same line.
    return json + (d->classes.empty() ? "]}" : "\n  ]}");
}

// A group's frequency table in the whole's classes (estimate::recount),
// its lines indented as the group's object is; null where the whole has none.
std::string group_distribution(const std::optional<estimate::Distribution>& whole,
                               std::span<const std::optional<double>> scores)
{
    if (!whole) {
        return "null";
    }
    std::string json = distribution_object(estimate::recount(*whole, scores));
    // string escapes line feeds, so each one found here is layout. The search resumes just after
    // it, and the inserted spaces hold none, so each line is indented once: a class line goes from
    // 4 spaces to 8.
    for (std::size_t at = json.find('\n'); at != std::string::npos; at = json.find('\n', at + 1)) {
        json.insert(at + 1, "    ");
    }
    return json;
}

}  // namespace

std::string json_string(std::string_view text)
{
    return string(text);
}

std::string summary_json(const scoring::Summary& s, std::span<const std::string> names,
                         const std::optional<estimate::Distribution>& distribution)
{
    std::string json =
        "{\n  \"examinees\": " + count(s.examinees) + ",\n  \"reliability\": " + number(s.reliability) +
        ",\n  \"alpha\": " + number(s.alpha) + ",\n  \"alpha_lower\": " + number(s.alpha_lower) +
        ",\n  \"alpha_upper\": " + number(s.alpha_upper) + ",\n  \"mean\": " + number(s.mean) +
        ",\n  \"sd\": " + number(s.sd) + ",\n  \"test\": ";
    if (!s.item_analysis) {
        json += "null,\n  \"items\": []";
    } else {
        json += test_object(s.item_analysis->test) + ",\n  \"items\": [";
        const std::vector<estimate::ItemFigures>& items = s.item_analysis->items;
        for (std::size_t j = 0; j < items.size(); ++j) {
            // Where names is shorter than the items, the column is written as an empty string
            // instead of reading past the end.
            json += (j == 0 ? "\n    " : ",\n    ") + item_object(items[j], j < names.size() ? names[j] : "");
        }
        json += items.empty() ? "]" : "\n  ]";
    }
    // The overload for groups cuts exactly the last three characters written here, a line feed,
    // the brace and a line feed.
    return json + ",\n  \"distribution\": " + distribution_object(distribution) + "\n}\n";
}

std::string summary_json(const scoring::GroupedClass& grouped, std::span<const std::string> names,
                         const std::optional<estimate::Distribution>& distribution)
{
    std::string json = summary_json(grouped.whole.summary, names, distribution);
    // In place of the closing "\n}\n".
    json.resize(json.size() - 3);
    // The text now ends right after the distribution's value, so the next member begins with a
    // comma.
    json += ",\n  \"group_reliability\": \"whole\",\n  \"groups\": [";
    for (std::size_t g = 0; g < grouped.groups.size(); ++g) {
        const scoring::Summary& s = grouped.groups[g].summary;
        // Names and groups are matched by index, so grouped.names must hold a name for each group.
        // The group's scores are counted in the whole's classes, which lets the groups' tables be
        // compared line by line.
        json += (g == 0 ? "\n    " : ",\n    ") + std::string("{\"name\": ") + string(grouped.names[g]) +
                ", \"examinees\": " + count(s.examinees) + ", \"missing\": " + count(s.missing) +
                ", \"mean\": " + number(s.mean) + ", \"sd\": " + number(s.sd) +
                ", \"reliability\": " + number(s.reliability) + ", \"alpha\": " + number(s.alpha) +
                ", \"alpha_lower\": " + number(s.alpha_lower) +
                ", \"alpha_upper\": " + number(s.alpha_upper) +
                ", \"sem_points\": " + number(scoring::sem_points(s)) +
                ", \"distribution\": " + group_distribution(distribution, grouped.groups[g].scores) + "}";
    }
    // Puts back the ending cut off above, after closing the list of groups.
    return json + (grouped.groups.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace report
