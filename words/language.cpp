/*
 * Picks Japanese or English from a locale name or a typed code, and puts values into the slots of
 * a message. Letters are compared by ASCII case only, whatever the process locale.
 */
#include "words/language.hpp"

namespace words {
namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The code must be given in lower case, for only the name is folded.
bool starts_with_language(std::string_view name, std::string_view code)
{
    if (name.size() < code.size()) {
        return false;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (lower(name[i]) != code[i]) {
            return false;
        }
    }
    // "ja", "ja_JP", "ja-JP", "ja.UTF-8", "ja@...": the code ends there.
    return name.size() == code.size() || name[code.size()] == '_' || name[code.size()] == '-' ||
           name[code.size()] == '.' || name[code.size()] == '@';
}

}  // namespace

Lang language_of(std::string_view name)
{
    // A name that tells no language gives Japanese. "C.UTF-8" matches "c" up to the dot, but
    // "cs_CZ" does not and gives English.
    if (name.empty() || name == "C" || name == "POSIX" || starts_with_language(name, "c") ||
        starts_with_language(name, "ja")) {
        return Lang::ja;
    }
    return Lang::en;
}

// Stricter than language_of: "ja_JP" is refused. On false, lang keeps its value.
bool parse_language(std::string_view text, Lang& lang)
{
    if (text.size() != 2) {
        return false;
    }
    const std::string code{lower(text[0]), lower(text[1])};
    if (code == "ja") {
        lang = Lang::ja;
        return true;
    }
    if (code == "en") {
        lang = Lang::en;
        return true;
    }
    return false;
}

// One pass: inserted values are not searched again, so braces in a user's text stay as they are.
std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto* value =
            std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        // Only the brace is passed over, so in "{x{n}" the inner {n} is still filled.
        if (value == values.end()) {
            out += text.substr(at, open + 1 - at);
            at = open + 1;
            continue;
        }
        out += text.substr(at, open - at);
        out += value->second;
        at = close + 1;
    }
    // At the very end, substr gives an empty piece.
    out += text.substr(at);
    return out;
}

}  // namespace words
