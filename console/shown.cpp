/*
 * Turns control characters, bidirectional formatting characters and malformed UTF-8 bytes into
 * visible backslash escapes, and copies other text unchanged.
 */
#include "console/detail/shown.hpp"

#include <cstdint>

#include "encoding/unicode.hpp"

namespace console {

namespace {

void escape(std::string& out, char kind, std::uint32_t value, int digits)
{
    constexpr std::string_view hex = "0123456789abcdef";
    out += '\\';
    out += kind;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += hex[(value >> shift) & 0xFU];
    }
}

}  // namespace

std::string shown(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) {
                escape(out, 'x', b, 2);
            } else {
                out += line[i];
            }
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = encoding::utf8_sequence(line, i, c);
        if (n == 0) {
            // Only one byte is consumed, so a valid character right after a bad byte is still
            // kept.
            escape(out, 'x', b, 2);
            ++i;
        } else if (c >= 0x80 && c <= 0x9F) {
            escape(out, 'x', c, 2);
            i += n;
        } else if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
            // These reorder the text displayed around them, so a message could read differently
            // from its bytes.
            escape(out, 'u', c, 4);
            i += n;
        } else {
            out.append(line.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace console
