#include "report/summary_json.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

#include "encoding/unicode.hpp"
#include "number_text/shortest.hpp"

namespace report {
namespace {

const numbers::NumberFormat json_format{".", "", ""};

std::string number(const std::optional<double>& v)
{
    if (!v || !std::isfinite(*v)) {
        return "null";
    }
    if (*v == 0 && std::signbit(*v)) {
        return "-0.0";  // "-0" reads back as the whole number 0
    }
    return numbers::format_shortest(*v, json_format, numbers::Notation::general);
}

std::string count(std::size_t n)
{
    return std::to_string(n);
}

std::string string(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string s = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t ignored = 0;
        const std::size_t len = encoding::utf8_sequence(text, i, ignored);
        if (len == 0) {
            s += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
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

std::string item_object(const estimate::ItemFigures& item, std::string_view name)
{
    std::string frequencies;
    for (const estimate::Frequency& f : item.frequencies) {
        frequencies += (frequencies.empty() ? "[" : ", [") + number(f.value) + ", " + count(f.count) + "]";
    }
    std::string flags;
    for (const auto& [on, flag] : {std::pair(item.weak, "\"weak\""), std::pair(item.all_same, "\"all_same\""),
                                   std::pair(item.raises_alpha, "\"raises_alpha\"")}) {
        if (on) {
            flags += (flags.empty() ? "" : ", ") + std::string(flag);
        }
    }
    const bool from_points = item.maximum_source == estimate::MaximumSource::points_row;
    return "{\"column\": " + string(name) + ", \"answered\": " + count(item.answered) +
           ", \"blanks\": " + count(item.blanks) + ", \"blank_share\": " + number(item.blank_share) +
           ", \"mean\": " + number(item.mean) + ", \"sd\": " + number(item.sd) +
           ", \"maximum\": " + number(item.maximum) +
           ", \"maximum_source\": " + (from_points ? "\"points_row\"" : "\"highest_observed\"") +
           ", \"difficulty\": " + number(item.difficulty) + ", \"item_total\": " + number(item.item_total) +
           ", \"item_rest\": " + number(item.item_rest) +
           ", \"alpha_if_dropped\": " + number(item.alpha_if_dropped) +
           ", \"dichotomous\": " + (item.dichotomous ? "true" : "false") +
           ", \"upper_lower\": " + number(item.upper_lower) + ", \"frequencies\": [" + frequencies +
           "], \"flags\": [" + flags + "]}";
}

}  // namespace

std::string json_string(std::string_view text)
{
    return string(text);
}

std::string summary_json(const scoring::Summary& s, std::span<const std::string> names)
{
    std::string json =
        "{\n  \"examinees\": " + count(s.examinees) + ",\n  \"reliability\": " + number(s.reliability) +
        ",\n  \"alpha\": " + number(s.alpha) + ",\n  \"alpha_lower\": " + number(s.alpha_lower) +
        ",\n  \"alpha_upper\": " + number(s.alpha_upper) + ",\n  \"mean\": " + number(s.mean) +
        ",\n  \"sd\": " + number(s.sd) + ",\n  \"test\": ";
    if (!s.item_analysis) {
        return json + "null,\n  \"items\": []\n}\n";
    }
    json += test_object(s.item_analysis->test) + ",\n  \"items\": [";
    const std::vector<estimate::ItemFigures>& items = s.item_analysis->items;
    for (std::size_t j = 0; j < items.size(); ++j) {
        json += (j == 0 ? "\n    " : ",\n    ") + item_object(items[j], j < names.size() ? names[j] : "");
    }
    return json + (items.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace report
