/*
 * Converts CP932 to UTF-8 and measures UTF-8 text in CP932 bytes. The appending decoder walks the
 * bytes once, looks pairs up in a table and stops at the first byte that starts no character; the
 * optional form calls it and gives a result only when it reached the end.
 */
#include "encoding/detail/cp932.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "encoding/unicode.hpp"

namespace encoding {

namespace {

#include "cp932_table.inc"

constexpr std::size_t trail_count = 0xFC - 0x40 + 1;

bool is_lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

char32_t cp932_double_byte(unsigned char lead, unsigned char trail)
{
    if (!is_lead(lead) || trail < 0x40 || trail > 0xFC) {
        return 0;
    }
    // The two lead ranges are joined without the gap between them: 0x81-0x9F are rows 0-30 and
    // 0xE0-0xFC rows 31-59. The pair 0x88 0x9F is row 7, cell 95, so its index is 7 * 189 + 95 =
    // 1418.
    const std::size_t row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + (0x9F - 0x81 + 1);
    return double_byte[row * trail_count + (trail - 0x40u)];
}

std::optional<std::string> cp932_to_utf8(std::string_view bytes)
{
    std::string out;
    if (cp932_to_utf8(bytes, out) != bytes.size()) {
        return std::nullopt;
    }
    return out;
}

std::size_t cp932_to_utf8(std::string_view bytes, std::string& out)
{
    // Two bytes often become three. Half-width katakana turn one into three, so this is a hint and
    // the string may still grow.
    out.reserve(out.size() + bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else if (b >= 0xA1 && b <= 0xDF) {
            append_utf8(out, 0xFF61 + (b - 0xA1u));
        } else if (is_lead(b) && i + 1 < bytes.size()) {
            const char32_t cp = cp932_double_byte(b, static_cast<unsigned char>(bytes[i + 1]));
            // Leaving before i moves keeps the lead byte out of the returned length.
            if (cp == 0) {
                break;
            }
            append_utf8(out, cp);
            ++i;
        } else {
            break;
        }
    }
    return i;
}

std::size_t cp932_size(std::string_view utf8)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) == 0x80) {
            continue;  // a continuation byte: its character is counted at its lead
        }
        // U+FF61-U+FF9F is EF BD A1-BF and EF BE 80-9F.
        const bool half_width = b == 0xEF && i + 2 < utf8.size() &&
                                ((utf8[i + 1] == '\xBD' && static_cast<unsigned char>(utf8[i + 2]) >= 0xA1) ||
                                 (utf8[i + 1] == '\xBE' && static_cast<unsigned char>(utf8[i + 2]) <= 0x9F));
        size += b < 0x80 || half_width ? 1 : 2;
    }
    return size;
}

}  // namespace encoding
