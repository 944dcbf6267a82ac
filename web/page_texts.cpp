/*
 * Turns the table of page texts into one JSON object with a member per language, escaping names
 * and texts through json_string.
 */
#include "page_texts.hpp"

#include "page_words.hpp"

namespace web {

std::string json_string(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string s = "\"";
    for (const char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up miss the u < 0x20 test and pass unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (c == '\n') {
            s += "\\n";
        } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
            s += "\\u00";
            s += hex[u >> 4];
            s += hex[u & 0xf];
        } else {
            s += c;
        }
    }
    return s + "\"";
}

std::string page_texts_json()
{
    std::string s = "{";
    for (const words::Lang lang : {words::Lang::ja, words::Lang::en}) {
        s += lang == words::Lang::ja ? "\"ja\":{" : ",\"en\":{";
        for (const words::PageText& t : words::page_texts) {
            // The first name must be unique: a repeat would lose its comma.
            s += t.name == words::page_texts.front().name ? "" : ",";
            s += json_string(t.name) + ":" + json_string(t.text(lang));
        }
        s += "}";
    }
    return s + "}";
}

}  // namespace web
