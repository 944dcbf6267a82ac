/*
 * Puts into words, in the language asked for, which encoding a CSV file was read in and why, or
 * which two code pages a refused file could be in. Both functions pick a text of
 * words::encoding_words and fill its named places with encoding names; they keep no state.
 */
#include "scoring/encoding_messages.hpp"

#include "words/encoding_words.hpp"

namespace scoring {

namespace {

constexpr const words::EncodingWords& says = words::encoding_words;

}  // namespace

std::string encoding_read(const table::Format& format, words::Lang lang)
{
    const std::string_view name = encoding_name(format.encoding, lang);
    switch (format.encoding_reason) {
        case encoding::Reason::japanese_text:
            return words::fill(says.by_japanese_text(lang), {{"encoding", name}});
        case encoding::Reason::latin_text:
            return words::fill(says.by_latin_text(lang), {{"encoding", name}});
        case encoding::Reason::only_one_reads:
            return words::fill(says.only_one_reads(lang), {{"encoding", name}});
        // Both reasons get the text for the user's code page.
        case encoding::Reason::users_code_page:
        case encoding::Reason::ambiguous:
            return words::fill(says.users_code_page(lang), {{"encoding", name}});
        // These need no explanation, so they leave the switch for the bare name below.
        case encoding::Reason::byte_order_mark:
        case encoding::Reason::utf8:
        case encoding::Reason::given:
            break;
    }
    return std::string(name);
}

std::string describe_ambiguous_encoding(const Error& error, words::Lang lang, Wording wording)
{
    // The doubt lies between two code pages, so the one not in error.encoding is the other.
    const encoding::Encoding other = error.encoding == encoding::Encoding::windows1252
                                         ? encoding::Encoding::cp932
                                         : encoding::Encoding::windows1252;
    const words::Text& text = wording == Wording::fields ? says.ambiguous_fields : says.ambiguous;
    return words::fill(
        text(lang), {{"legacy", encoding_name(error.encoding, lang)}, {"other", encoding_name(other, lang)}});
}

}  // namespace scoring
