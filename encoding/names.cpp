/*
 * Recognises Unicode white space at the ends of UTF-8 text and folds names to a form that can be
 * compared byte by byte. Text is decoded one character at a time through decode_at, and trimming
 * peels one blank after another off each end. Folding drops blanks, appends the compatibility form
 * of what is left, then looks back at the end of its own output to join a sound mark to its kana.
 * Bytes that are not well-formed are copied unchanged and never count as blanks.
 */
#include "encoding/names.hpp"

#include <algorithm>
#include <iterator>
#include <array>
#include <cstdint>

#include "encoding/unicode.hpp"

namespace encoding {

namespace {

bool is_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The code point at s[i] and its length; a byte that does not start a
// well-formed character stands for itself (length 1, as U+FFFD would not
// give back its byte).
struct Decoded {
    char32_t cp;
    std::size_t length;
    // When false, cp is just the raw byte and must not be classified: a stray byte 0xA0 would
    // otherwise pass for the no-break space U+00A0.
    bool valid;
};

Decoded decode_at(std::string_view s, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        return {b0, 1, true};
    }
    // A guess from the first byte alone: 0x80-0xC1 and 0xF5-0xFF get a length too, though no
    // character starts with them. The utf8_length check below turns those away, so the bit work
    // after it needs no checks.
    const std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    if (i + length > s.size() || utf8_length(s.substr(i, length)) != length) {
        return {b0, 1, false};
    }
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. E3 82 AB gives 3, then 0xC2, then 0x30AB.
    char32_t cp = b0 & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    }
    return {cp, length, true};
}

// Half-width katakana U+FF61 to U+FF9F as full-width (the sound marks as
// their combining forms).
constexpr std::array<char16_t, 63> half_width_kana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x3099, 0x309A};

constexpr char32_t voiced_mark = 0x3099;
constexpr char32_t semi_voiced_mark = 0x309A;

// The kana that base and a combining sound mark compose to, or 0.
char32_t compose(char32_t base, char32_t mark)
{
    // Katakana whose voiced form follows them; hiragana lie 0x60 below.
    static constexpr char16_t voiced_follows[] = {0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7,
                                                  0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6,
                                                  0x30C8, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB};
    // Hiragana are looked up as katakana and moved back at the end: U+304B becomes 0x30AB, its
    // voiced form is 0x30AC, and less 0x60 that is U+304C.
    const bool hiragana = base >= 0x3041 && base <= 0x309F;
    const char32_t k = hiragana ? base + 0x60 : base;
    const char32_t shift = hiragana ? 0x60 : 0;
    for (const char16_t v : voiced_follows) {
        if (k == v) {
            const bool ha_row = v >= 0x30CF;
            if (mark == voiced_mark) {
                return k + 1 - shift;
            }
            // In the ha row the semi-voiced form comes right after the voiced one: 0x30CF, 0x30D0,
            // 0x30D1. Other kana have none, and 0 tells the caller to leave the mark standing on
            // its own.
            return ha_row ? k + 2 - shift : 0;
        }
    }
    if (mark != voiced_mark) {
        return 0;
    }
    switch (k) {
        case 0x30A6:  // ウ, う
            return hiragana ? 0x3094 : 0x30F4;
        case 0x30FD:  // ヽ, ゝ
            return hiragana ? 0x309E : 0x30FE;
        case 0x30EF:  // ワヰヱヲ: katakana only
        case 0x30F0:
        case 0x30F1:
        case 0x30F2:
            // The voiced forms of these four lie 8 above them, 0x30EF to 0x30F7 and so on; their
            // hiragana have no composed form.
            return hiragana ? 0 : k + 8;
        default:
            return 0;
    }
}

// Writes n in decimal without a leading zero. n must be below 100, as there are at most two
// digits; the callers here go up to 50.
void append_number(std::string& out, unsigned n)
{
    if (n >= 10) {
        out.push_back(static_cast<char>('0' + n / 10));
    }
    out.push_back(static_cast<char>('0' + n % 10));
}

// Appends the compatibility form of cp where this file knows one; false
// where it keeps cp as it is.
bool append_compatible(std::string& out, char32_t cp)
{
    static constexpr std::string_view roman[] = {"I",  "II", "III", "IV",  "V", "VI", "VII", "VIII",
                                                 "IX", "X",  "XI",  "XII", "L", "C",  "D",   "M"};
    if (cp >= 0xFF01 && cp <= 0xFF5E) {
        out.push_back(static_cast<char>(cp - 0xFF01 + 0x21));
    } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
        // The last two table entries turn the half-width sound marks into U+3099 and U+309A, so
        // fold_name has one pair of marks to look for, however they were typed.
        append_utf8(out, half_width_kana[cp - 0xFF61]);
    } else if (cp >= 0x2460 && cp <= 0x2473) {  // ① to ⑳
        append_number(out, static_cast<unsigned>(cp - 0x2460 + 1));
    } else if (cp >= 0x2474 && cp <= 0x2487) {  // ⑴ to ⒇
        out.push_back('(');
        append_number(out, static_cast<unsigned>(cp - 0x2474 + 1));
        out.push_back(')');
    } else if (cp >= 0x2488 && cp <= 0x249B) {  // ⒈ to ⒛
        append_number(out, static_cast<unsigned>(cp - 0x2488 + 1));
        out.push_back('.');
    } else if (cp >= 0x3251 && cp <= 0x325F) {  // ㉑ to ㉟
        append_number(out, static_cast<unsigned>(cp - 0x3251 + 21));
    } else if (cp >= 0x32B1 && cp <= 0x32BF) {  // ㊱ to ㊿
        append_number(out, static_cast<unsigned>(cp - 0x32B1 + 36));
    } else if (cp == 0x24EA) {  // ⓪
        out.push_back('0');
    } else if (cp >= 0x24B6 && cp <= 0x24CF) {  // Ⓐ to Ⓩ
        out.push_back(static_cast<char>('A' + (cp - 0x24B6)));
    } else if (cp >= 0x24D0 && cp <= 0x24E9) {  // ⓐ to ⓩ
        out.push_back(static_cast<char>('a' + (cp - 0x24D0)));
    } else if (cp >= 0x2160 && cp <= 0x216F) {
        out += roman[cp - 0x2160];
    } else if (cp >= 0x2170 && cp <= 0x217F) {
        const std::string_view upper = roman[cp - 0x2170];
        std::transform(upper.begin(), upper.end(), std::back_inserter(out),
                       [](char c) { return static_cast<char>(c - 'A' + 'a'); });
    } else if (cp == 0x2070 || (cp >= 0x2074 && cp <= 0x2079)) {  // superscript digits
        out.push_back(static_cast<char>('0' + (cp - 0x2070)));
    } else if (cp == 0xB9 || cp == 0xB2 || cp == 0xB3) {
        out.push_back(cp == 0xB9 ? '1' : cp == 0xB2 ? '2' : '3');
    } else if (cp >= 0x2080 && cp <= 0x2089) {  // subscript digits
        out.push_back(static_cast<char>('0' + (cp - 0x2080)));
    } else {
        return false;
    }
    return true;
}

// The last code point of out, which is UTF-8 this file wrote, and where it
// starts.
Decoded last_of(const std::string& out, std::size_t& start)
{
    start = out.size();
    while (start > 0 && (static_cast<unsigned char>(out[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    // Nothing but continuation bytes, or nothing at all: there is no first byte to decode.
    if (start == 0) {
        return {0, 0, false};
    }
    --start;
    return decode_at(out, start);
}

}  // namespace

std::size_t space_at_start(std::string_view s)
{
    if (s.empty()) {
        return 0;
    }
    if (static_cast<unsigned char>(s.front()) < 0x80) {
        return is_space(static_cast<unsigned char>(s.front())) ? 1 : 0;
    }
    const Decoded d = decode_at(s, 0);
    return d.valid && is_space(d.cp) ? d.length : 0;
}

std::size_t space_at_end(std::string_view s)
{
    if (s.empty()) {
        return 0;
    }
    if (static_cast<unsigned char>(s.back()) < 0x80) {
        return is_space(static_cast<unsigned char>(s.back())) ? 1 : 0;
    }
    std::size_t start = s.size() - 1;
    // Steps back over continuation bytes to the first byte of the last character, three steps at
    // most, since no UTF-8 character is longer than four bytes.
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
    }
    const Decoded d = decode_at(s, start);
    // The character must end exactly where s ends. In C2 A0 80 the no-break space is followed by a
    // stray byte; without this test trim_spaces would cut two bytes from the end and leave a lone
    // C2.
    return d.valid && start + d.length == s.size() && is_space(d.cp) ? d.length : 0;
}

std::string_view trim_spaces(std::string_view s)
{
    while (const std::size_t n = space_at_start(s)) {
        s.remove_prefix(n);
    }
    while (const std::size_t n = space_at_end(s)) {
        s.remove_suffix(n);
    }
    return s;
}

std::string fold_name(std::string_view s)
{
    std::string out;
    // An estimate, not a limit: U+2487 takes three bytes and becomes the four of "(20)".
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decode_at(s, i);
        if (!d.valid) {
            out.push_back(s[i]);
            ++i;
            continue;
        }
        i += d.length;
        // Blanks leave no trace in out, so a sound mark typed after a space still joins the kana
        // before that space.
        if (is_space(d.cp)) {
            continue;
        }
        const std::size_t before = out.size();
        if (!append_compatible(out, d.cp)) {
            out.append(s.substr(i - d.length, d.length));
        }
        // A sound mark joins the kana before it where the two compose.
        std::size_t mark_start = 0;
        const Decoded mark = last_of(out, mark_start);
        // before is where the output of this character starts, so the test holds only when that
        // output is a single sound mark. A mark at the very start has no base and stays as it is.
        if (mark_start == before && (mark.cp == voiced_mark || mark.cp == semi_voiced_mark) && before > 0) {
            std::size_t base_start = 0;
            const std::string head = out.substr(0, before);
            const Decoded base = last_of(head, base_start);
            if (const char32_t composed = compose(base.cp, mark.cp)) {
                // Cuts off the base and the mark after it together, then writes the one composed
                // kana: half-width U+FF8A U+FF9F passes through 0x30CF 0x309A and ends as U+30D1.
                out.resize(base_start);
                append_utf8(out, composed);
            }
        }
    }
    return out;
}

std::string fold_name_any_case(std::string_view s)
{
    std::string folded = fold_name(s);
    // Done after folding, so that full-width letters and Roman numerals, ASCII by now, are lowered
    // too: U+2167 becomes "VIII", then "viii".
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

}  // namespace encoding
