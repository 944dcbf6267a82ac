#pragma once

// The page's texts (words::page_texts) as the build writes them into the
// page: a JSON object {"ja": {name: text, ...}, "en": {...}}.  Needs only
// the tables of words, so that a build for WebAssembly can compile it for
// the machine it runs on.

#include <string>
#include <string_view>

namespace web {

// text as a JSON string, quotes included.  Besides what JSON requires, '<',
// '>' and '&' are written as \u escapes, so that the text can stand inside
// an HTML <script> element as it is.
std::string json_string(std::string_view text);

// Every text of the page in both languages, on one line.
std::string page_texts_json();

}  // namespace web
