/*
 * Cuts a written key at its separators, commas between items and slashes between the answers of
 * one item, and puts each answer in the form that pupils' answers are matched in, so that matching
 * is plain equality of strings. A blank answer at either level refuses the whole text.
 */
#include "scoring/key.hpp"

#include <algorithm>

#include "encoding/names.hpp"

namespace scoring {

std::string answer_form(std::string_view answer)
{
    std::string form = encoding::fold_name(encoding::trim_spaces(answer));
    // Byte by byte is enough: the bytes of a multibyte UTF-8 character lie outside a to z and stay
    // as they are.
    std::transform(form.begin(), form.end(), form.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return form;
}

std::optional<std::vector<std::string>> item_key(std::string_view text)
{
    std::vector<std::string> keys;
    for (;;) {
        const std::size_t slash = text.find('/');
        std::string form = answer_form(text.substr(0, slash));
        if (form.empty()) {
            return std::nullopt;
        }
        if (std::find(keys.begin(), keys.end(), form) == keys.end()) {
            keys.push_back(std::move(form));
        }
        if (slash == std::string_view::npos) {
            return keys;
        }
        text.remove_prefix(slash + 1);
    }
}

std::optional<std::vector<std::vector<std::string>>> key_answers(std::string_view text)
{
    std::vector<std::vector<std::string>> items;
    for (;;) {
        const std::size_t comma = text.find(',');
        std::optional<std::vector<std::string>> keys = item_key(text.substr(0, comma));
        if (!keys) {
            return std::nullopt;
        }
        items.push_back(std::move(*keys));
        if (comma == std::string_view::npos) {
            return items;
        }
        text.remove_prefix(comma + 1);
        // "A,B, " ends here with two items, while "A,,B" goes on to its blank item and is refused.
        if (text.find_first_not_of(" \t") == std::string_view::npos) {
            return items;
        }
    }
}

}  // namespace scoring
