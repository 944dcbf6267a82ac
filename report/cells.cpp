/*
 * Prepares the text and figures that go into the cells of the results table. One part assembles
 * the header row and the order of the six figures beneath it. The other scans UTF-8 text, either
 * to make it fit for XML or to estimate its width on screen. Both scans walk the bytes by index
 * and step past a bad byte singly, so they end on malformed input too.
 */
#include "report/cells.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "words/report_words.hpp"
#include "encoding/unicode.hpp"

namespace report {

std::string xml_text(std::string_view text)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = encoding::utf8_sequence(text, i, c);
        const bool allowed =
            n > 0 && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xFFFE && c != 0xFFFF;
        if (allowed) {
            out.append(text.substr(i, n));
        } else {
            out += replacement;
        }
        // A count of 0 from utf8_sequence still moves on one byte, so the loop ends and the
        // following byte gets its own try as the start of a character.
        i += n > 0 ? n : 1;
    }
    return out;
}

std::vector<std::string> column_headers(const ClassReport& report)
{
    std::vector<std::string> h;
    const words::ReportWords& w = words::report_words;
    const words::Lang lang = report.lang;
    if (report.has_id) {
        h.push_back(report.id_header.empty() ? std::string(w.examinee(lang)) : report.id_header);
        h.insert(h.end(), report.more_id_headers.begin(), report.more_id_headers.end());
    }
    // This order has to match figure_values, which gives T and the uniform bounds, then M and the
    // normal bounds; a change to one alone would put figures under the wrong headers.
    const std::initializer_list<const words::Text*> rest = {
        &w.score,         &w.rank,        &w.uniform_mean, &w.uniform_lower,
        &w.uniform_upper, &w.normal_mean, &w.normal_lower, &w.normal_upper};
    std::transform(rest.begin(), rest.end(), std::back_inserter(h),
                   [lang](const words::Text* text) { return std::string((*text)(lang)); });
    h.emplace_back(w.place(lang));
    h.insert(h.end(), report.kept_headers.begin(), report.kept_headers.end());
    return h;
}

std::array<double, 6> figure_values(const estimate::Estimate& e)
{
    return {e.T, e.uniform_lower, e.uniform_upper, e.M, e.normal_lower, e.normal_upper};
}

namespace {

bool is_wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::size_t display_width(std::string_view text)
{
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        char32_t c = b0;
        if (b0 >= 0xC2 && b0 <= 0xF4) {
            len = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
            // The mask keeps the lead byte's payload bits: for E3 81 82 it is 0x0F, which leaves
            // 3, and the two later bytes bring c to 0x3042, a wide character.
            c = b0 & (0x3Fu >> (len - 1));
        }
        // A lone byte is valid only as ASCII, and a longer sequence must fit in the text before
        // its later bytes are read.
        bool valid = len == 1 ? b0 < 0x80 : i + len <= text.size();
        for (std::size_t j = 1; valid && j < len; ++j) {
            const auto b = static_cast<unsigned char>(text[i + j]);
            valid = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3Fu);
        }
        if (!valid) {
            width += 1;
            i += 1;
            continue;
        }
        width += is_wide(c) ? 2u : 1u;
        i += len;
    }
    return width;
}

}  // namespace report
