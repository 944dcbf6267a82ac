#pragma once

// The page's texts (words::page_texts) as the build writes them into the
// page: a JSON object {"ja": {name: text, ...}, "en": {...}}.  Header-only
// and needing only the tables of words, so that a build for WebAssembly can
// compile the program that writes them for the machine it runs on, from one
// source file.

#include <string>
#include <string_view>

#include "words/page_words.hpp"

namespace web {

// text as a JSON string, quotes included.  Besides what JSON requires, '<',
// '>' and '&' are written as \u escapes, so that the text can stand inside
// an HTML <script> element as it is.
inline std::string json_string(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string s = "\"";
    for (const char c : text) {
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

// Every text of the page in both languages, on one line.
inline std::string page_texts_json()
{
    std::string s = "{";
    for (const words::Lang lang : {words::Lang::ja, words::Lang::en}) {
        s += lang == words::Lang::ja ? "\"ja\":{" : ",\"en\":{";
        for (const words::PageText& t : words::page_texts) {
            s += t.name == words::page_texts.front().name ? "" : ",";
            s += json_string(t.name) + ":" + json_string(t.text(lang));
        }
        s += "}";
    }
    return s + "}";
}

}  // namespace web
