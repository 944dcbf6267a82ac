/*
 * Turns encoding labels and locale names into Encoding values by folding the text and searching
 * two fixed tables. legacy_encoding cuts the codeset out of the locale and asks encoding_named
 * about it first; the language decides when that gives no legacy encoding. Both searches compare
 * whole folded strings, so a new table entry must be written already folded, or it is never found.
 */
#include "encoding/legacy.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace encoding {

namespace {

// A name folded for comparison: lower case, without '-' and '_'.
std::string folded(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        if (c == '-' || c == '_') {
            continue;
        }
        // Only ASCII letters change, by hand rather than with std::tolower, whose result depends
        // on the C locale.
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

// The names, folded, and what they stand for.
constexpr std::pair<std::string_view, Encoding> labels[] = {
    {"utf8", Encoding::utf8},
    {"utf16", Encoding::utf16le},
    {"cp932", Encoding::cp932},
    {"shiftjis", Encoding::cp932},
    {"sjis", Encoding::cp932},
    {"windows31j", Encoding::cp932},
    {"ms932", Encoding::cp932},
    {"eucjp", Encoding::euc_jp},
    {"ujis", Encoding::euc_jp},  // glibc's old name for it
    {"windows1252", Encoding::windows1252},
    {"cp1252", Encoding::windows1252},
    {"latin1", Encoding::windows1252},
    {"iso88591", Encoding::windows1252},
};

// The languages whose Windows code page is 1252.
constexpr std::string_view western[] = {"af", "br", "ca", "co", "cy", "da", "de", "en", "es", "eu", "fi",
                                        "fo", "fr", "fy", "ga", "gd", "gl", "id", "is", "it", "lb", "ms",
                                        "nb", "nl", "nn", "no", "oc", "pt", "rm", "sq", "sv", "sw"};

}  // namespace

std::optional<Encoding> encoding_named(std::string_view name)
{
    const std::string key = folded(name);
    // The whole key must match: "ISO-8859-15" folds to "iso885915", which is not "iso88591", and
    // so gives nothing.
    const auto* found =
        std::find_if(std::begin(labels), std::end(labels), [&](const auto& l) { return l.first == key; });
    return found == std::end(labels) ? std::nullopt : std::optional<Encoding>(found->second);
}

Encoding legacy_encoding(std::string_view locale)
{
    const std::size_t modifier = locale.find('@');
    const std::string_view name = locale.substr(0, modifier);
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
        // A Unicode codeset does not say what the older files are in, so "de_DE.UTF-8" goes on to
        // its language, "de", and gives Windows-1252. An unknown codeset goes the same way.
        if (const std::optional<Encoding> e = encoding_named(name.substr(dot + 1));
            e && *e != Encoding::utf8 && *e != Encoding::utf16le) {
            return *e;
        }
    }
    const std::string language = folded(name.substr(0, std::min(name.find_first_of("_-."), name.size())));
    const bool is_western = std::find(std::begin(western), std::end(western), language) != std::end(western);
    return is_western ? Encoding::windows1252 : Encoding::cp932;
}

}  // namespace encoding
