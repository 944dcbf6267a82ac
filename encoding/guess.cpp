/*
 * Chooses between CP932 and Windows-1252 for bytes whose encoding is not known. choose_code_page
 * asks whether each code page can hold every byte, which settles it when just one can. When both
 * can, the two scores from weigh_content, taken from a prefix, are compared, and a difference too
 * small to be clear leaves the user's code page in place, with a reason telling whether the
 * content leaned the other way.
 */
#include "encoding/guess.hpp"

#include <algorithm>

#include "encoding/detail/cp932.hpp"

namespace encoding {

namespace {

unsigned char at(std::string_view bytes, std::size_t i)
{
    return static_cast<unsigned char>(bytes[i]);
}

bool ascii_letter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Whether byte i exists and is an ASCII letter.
bool ascii_letter_at(std::string_view bytes, std::size_t i)
{
    return i < bytes.size() && ascii_letter(at(bytes, i));
}

bool half_width_katakana(unsigned char b)
{
    return b >= 0xA1 && b <= 0xDF;
}

bool cp932_lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The bytes that Windows-1252 leaves undefined.
bool undefined_in_windows1252(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// A letter in Windows-1252 above ASCII: the Latin-1 letters and those of
// 0x80-0x9F (S, Z, OE with marks, Y with diaeresis).
bool latin_letter(unsigned char b)
{
    return (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A ||
           b == 0x9C || b == 0x9E || b == 0x9F;
}

bool letter(unsigned char b)
{
    return ascii_letter(b) || latin_letter(b);
}

// The sign of a double-byte CP932 character at bytes[i], i + 1 (lead, trail),
// as evidence of Japanese text: 1, 0 or -1.
int cp932_pair_weight(std::string_view bytes, std::size_t i, char32_t cp)
{
    // "Käse" in Windows-1252 is K, E4, s, e: the bytes E4 73 also form a CP932 pair, but K before
    // and e after mark it as part of a Latin word, so it counts -1.
    if (i > 0 && ascii_letter(at(bytes, i - 1)) && ascii_letter_at(bytes, i + 2)) {
        return -1;  // inside a Latin word
    }
    const unsigned code = at(bytes, i) * 0x100u + at(bytes, i + 1);
    const bool kana_or_punctuation = cp >= 0x3000 && cp <= 0x30FF;
    const bool full_width = cp >= 0xFF01 && cp <= 0xFF5E;
    const bool level1_kanji = code >= 0x889F && code <= 0x9872;
    if (kana_or_punctuation || full_width || level1_kanji) {
        return 1;
    }
    // Private use characters, which the user-defined area decodes to, count against Japanese; what
    // is left, such as the rarer kanji, counts nothing.
    return cp >= 0xE000 && cp <= 0xF8FF ? -1 : 0;
}

// The count of Evidence::japanese for bytes.
long weigh_cp932(std::string_view bytes)
{
    long weight = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = at(bytes, i);
        if (b < 0x80) {
            ++i;
        } else if (half_width_katakana(b)) {
            std::size_t end = i;
            while (end < bytes.size() && half_width_katakana(at(bytes, end))) {
                ++end;
            }
            const auto run = static_cast<long>(end - i);
            const bool beside_letter =
                (i > 0 && ascii_letter(at(bytes, i - 1))) || ascii_letter_at(bytes, end);
            // A run of three alone adds 3, the same run touching an ASCII letter takes off 3, and
            // a single katakana with no letter beside it adds 0, as one accented Latin byte looks
            // the same.
            weight += beside_letter ? -run : run >= 2 ? run : 0;
            i = end;
        } else if (cp932_lead(b) && i + 1 < bytes.size()) {
            const char32_t cp = cp932_double_byte(b, at(bytes, i + 1));
            if (cp == 0) {
                break;
            }
            weight += cp932_pair_weight(bytes, i, cp);
            i += 2;
        } else {
            // A lead byte with nothing after it, or a byte that starts no character, ends the
            // scan, and the weight so far stands.
            break;
        }
    }
    return weight;
}

// The weight of the sign b (0x80-0x9F, not a letter) at bytes[i] in
// Windows-1252: -1 where it stands before a letter or a byte above ASCII
// as no punctuation does.
int windows1252_sign_weight(std::string_view bytes, std::size_t i)
{
    if (i + 1 >= bytes.size()) {
        return 0;
    }
    const unsigned char next = at(bytes, i + 1);
    if (!letter(next) && next < 0x80) {
        return 0;
    }
    const unsigned char b = at(bytes, i);
    const bool word_before = i > 0 && (letter(at(bytes, i - 1)) || at(bytes, i - 1) >= 0x80);
    const bool opening_quote = b == 0x84 || b == 0x8B || b == 0x91 || b == 0x93;
    // An opening quote may stand before a letter, but not straight after one: 93 41 at the start
    // of the text gives 0, while 41 93 41 gives -1.
    if (opening_quote && !word_before) {
        return 0;
    }
    if (b == 0x92 && i > 0 && ascii_letter(at(bytes, i - 1)) && ascii_letter(next)) {
        return 0;  // an apostrophe
    }
    return -1;
}

// The count of Evidence::latin for bytes.
long weigh_windows1252(std::string_view bytes)
{
    long weight = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = at(bytes, i);
        if (undefined_in_windows1252(b)) {
            break;
        }
        if (!letter(b)) {
            weight += b >= 0x80 && b <= 0x9F ? windows1252_sign_weight(bytes, i) : 0;
            ++i;
            continue;
        }
        long ascii = 0;
        long accented = 0;
        std::size_t end = i;
        for (; end < bytes.size() && letter(at(bytes, end)); ++end) {
            ++(ascii_letter(at(bytes, end)) ? ascii : accented);
        }
        // "Käse" has three ASCII letters and one accented, so it adds 1. Two accented letters
        // alone take off 2, and a lone accented letter changes nothing.
        if (accented > 0 && ascii >= accented) {
            weight += accented;
        } else if (accented >= 2 && ascii < accented) {
            weight -= accented;
        }
        i = end;
    }
    return weight;
}

bool reads_as_cp932(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = at(bytes, i);
        if (b < 0x80 || half_width_katakana(b)) {
            continue;
        }
        if (!cp932_lead(b) || i + 1 >= bytes.size() || cp932_double_byte(b, at(bytes, i + 1)) == 0) {
            return false;
        }
        ++i;
    }
    return true;
}

bool reads_as_windows1252(std::string_view bytes)
{
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char c) { return undefined_in_windows1252(static_cast<unsigned char>(c)); });
}

}  // namespace

Evidence weigh_content(std::string_view bytes)
{
    Evidence e;
    // Both readings are tested over all the bytes, not the prefix, so a single byte near the end
    // can still rule a code page out.
    e.cp932_reads = reads_as_cp932(bytes);
    e.windows1252_reads = reads_as_windows1252(bytes);
    // The prefix, and the trail byte of a double-byte character cut at its end.
    const std::size_t end = std::min(bytes.size(), weighed_prefix + 1);
    e.japanese = weigh_cp932(bytes.substr(0, end));
    e.latin = weigh_windows1252(bytes.substr(0, std::min(bytes.size(), weighed_prefix)));
    return e;
}

CodePage choose_code_page(std::string_view bytes, Encoding legacy)
{
    // Any other legacy encoding is returned without a look at the bytes.
    if (legacy != Encoding::cp932 && legacy != Encoding::windows1252) {
        return {legacy, Reason::users_code_page};
    }
    const Evidence e = weigh_content(bytes);
    if (e.cp932_reads != e.windows1252_reads) {
        return {e.cp932_reads ? Encoding::cp932 : Encoding::windows1252, Reason::only_one_reads};
    }
    // The flags are equal here, so this means neither code page holds every byte, and the scores
    // are not consulted.
    if (!e.cp932_reads) {
        return {legacy, Reason::users_code_page};
    }
    const long margin = e.japanese - e.latin;
    if (margin >= clear_margin) {
        return {Encoding::cp932, Reason::japanese_text};
    }
    if (margin <= -clear_margin) {
        return {Encoding::windows1252, Reason::latin_text};
    }
    // With legacy CP932, scores of 2 and 3 give margin -1; if that is short of clear_margin, the
    // leaning is Windows-1252 and the answer is CP932 marked ambiguous. A margin of 0 leans to
    // legacy.
    const Encoding leaning = margin > 0 ? Encoding::cp932 : margin < 0 ? Encoding::windows1252 : legacy;
    return {legacy, leaning == legacy ? Reason::users_code_page : Reason::ambiguous};
}

}  // namespace encoding
