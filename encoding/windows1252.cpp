#include "encoding/detail/windows1252.hpp"

#include <array>
#include <cstdint>

#include "encoding/unicode.hpp"

namespace encoding {

namespace {

// The characters of 0x80-0x9F, from Microsoft's code page 1252 chart; 0 where
// the code page has none.
constexpr std::array<std::uint16_t, 32> high_controls = {{
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,  // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,  // 0x98
}};

}  // namespace

std::size_t windows1252_to_utf8(std::string_view bytes, std::string& out)
{
    out.reserve(out.size() + bytes.size() + bytes.size() / 4);
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else if (b >= 0xA0) {
            append_utf8(out, b);
        } else if (const char32_t cp = high_controls[b - 0x80u]; cp != 0) {
            append_utf8(out, cp);
        } else {
            break;
        }
    }
    return i;
}

}  // namespace encoding
