/*
 * Checks UTF-8, recognises byte order marks and converts UTF-16 to UTF-8. The validity checks rest
 * on utf8_sequence, which accepts or refuses one character; utf8_length walks the text with it and
 * is_utf8 compares the result with the size. Both UTF-16 loops join surrogate pairs themselves and
 * write through append_utf8, which does not check its argument, so unpaired surrogates have to be
 * stopped before it.
 */
#include "encoding/unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace encoding {

bool is_utf8(std::string_view bytes)
{
    return utf8_length(bytes) == bytes.size();
}

std::size_t utf8_sequence(std::string_view bytes, std::size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // E0 9F BF would spell U+07FF, which has a two-byte form, and ED A0 80 the surrogate
        // U+D800. The second byte alone is enough to tell.
        lo = b0 == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        hi = b0 == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        lo = b0 == 0xF0 ? 0x90 : 0x80;  // no overlong forms
        hi = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Subtracting is sound because i is below bytes.size(); it keeps the loop below from reading
    // past the end.
    if (bytes.size() - i < length) {
        return 0;
    }
    char32_t value = b0 & (0x7FU >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
            return 0;
        }
        value = (value << 6) | (b & 0x3FU);
    }
    // Set only on success: where 0 is returned, cp keeps the value the caller gave it.
    cp = value;
    return length;
}

std::size_t utf8_length(std::string_view bytes)
{
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < bytes.size()) {
        // Eight ASCII bytes at a time: most of a class's file.
        constexpr std::uint64_t high_bits = 0x8080808080808080U;
        for (std::uint64_t eight = 0; i + sizeof eight <= bytes.size(); i += sizeof eight) {
            // memcpy because i may be at any alignment. The mask is the same in every byte, so the
            // test does not depend on the machine's byte order.
            std::memcpy(&eight, bytes.data() + i, sizeof eight);
            if ((eight & high_bits) != 0) {
                break;
            }
        }
        // The fast loop can end exactly at the end of the text, where bytes[i] below would be out
        // of range.
        if (i == bytes.size()) {
            break;
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8_sequence(bytes, i, cp);
        if (length == 0) {
            return i;
        }
        i += length;
    }
    return i;
}

bool has_non_ascii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

Bom detect_bom(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return Bom::utf8;
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return Bom::utf16le;
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return Bom::utf16be;
    }
    return Bom::none;
}

std::size_t bom_size(Bom bom)
{
    switch (bom) {
        case Bom::utf8:
            return 3;
        case Bom::utf16le:
        case Bom::utf16be:
            return 2;
        case Bom::none:
            break;
    }
    return 0;
}

void append_utf8(std::string& out, char32_t cp)
{
    const auto byte = [&](char32_t v) { out.push_back(static_cast<char>(static_cast<unsigned char>(v))); };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | (cp >> 6));
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, splits into 2, 0x02 and 0x2C and is written as E2 82 AC.
        byte(0xE0 | (cp >> 12));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | (cp >> 18));
        byte(0x80 | ((cp >> 12) & 0x3F));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

std::optional<std::string> utf16_to_utf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            // The test for the end comes first, as it guards the reads of units[i + 1].
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            const char32_t low = units[++i];
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, U+1F600.
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool little_endian)
{
    std::string out;
    // An odd last byte or an unpaired surrogate leaves the count short of the size, and the part
    // already converted is dropped.
    if (utf16_to_utf8(bytes, little_endian, out) != bytes.size()) {
        return std::nullopt;
    }
    return out;
}

std::size_t utf16_to_utf8(std::string_view bytes, bool little_endian, std::string& out)
{
    // Reads two bytes, so i + 1 must be in range; the size tests before each call see to that.
    const auto unit = [&](std::size_t i) -> char32_t {
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
        return little_endian ? first | (second << 8) : (first << 8) | second;
    };
    // Room for one byte a code unit, which is exact for ASCII; other text may make the string
    // grow.
    out.reserve(out.size() + bytes.size() / 2);
    std::size_t i = 0;
    while (bytes.size() - i >= 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate at the end of the bytes is left unread, so the returned length
            // stops before it. The result does not tell this from a broken pair; a caller with
            // more bytes to come can pass the rest again in front of them.
            if (bytes.size() - i < 4) {
                break;
            }
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                break;
            }
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            i += 4;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            break;
        } else {
            append_utf8(out, u);
            i += 2;
        }
    }
    return i;
}

}  // namespace encoding
