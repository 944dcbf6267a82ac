#include "encoding/detail/euc_jp.hpp"

#include "encoding/detail/cp932.hpp"
#include "encoding/unicode.hpp"

namespace encoding {

namespace {

bool is_euc_byte(unsigned char b)
{
    return b >= 0xA1 && b <= 0xFE;
}

// The JIS X 0208 character at EUC-JP bytes lead, trail (each 0xA1-0xFE), 0
// if none: its row and cell moved to where Shift_JIS keeps them, and looked
// up in CP932.
char32_t jis_char(unsigned char lead, unsigned char trail)
{
    const unsigned row = lead - 0xA0u;  // 1-94
    const unsigned cell = trail - 0xA0u;
    if (row > 84) {
        return 0;  // user-defined, or the IBM extensions where Windows alone puts them
    }
    const unsigned sjis_lead = (row + 1) / 2 + (row <= 62 ? 0x80u : 0xC0u);
    unsigned sjis_trail = 0;
    if (row % 2 == 1) {
        sjis_trail = cell + 0x3F + (cell >= 0x40 ? 1 : 0);  // 0x40-0x9E, skipping 0x7F
    } else {
        sjis_trail = cell + 0x9E;  // 0x9F-0xFC
    }
    return cp932_double_byte(static_cast<unsigned char>(sjis_lead), static_cast<unsigned char>(sjis_trail));
}

}  // namespace

std::size_t euc_jp_to_utf8(std::string_view bytes, std::string& out)
{
    out.reserve(out.size() + bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        if (i + 1 == bytes.size()) {
            break;
        }
        const auto next = static_cast<unsigned char>(bytes[i + 1]);
        if (b == 0x8E && next >= 0xA1 && next <= 0xDF) {
            append_utf8(out, 0xFF61 + (next - 0xA1u));
        } else if (const char32_t cp = is_euc_byte(b) && is_euc_byte(next) ? jis_char(b, next) : 0; cp != 0) {
            append_utf8(out, cp);
        } else {
            break;
        }
        ++i;
    }
    return i;
}

}  // namespace encoding
