/*
 * Turns a collected line into a status and its text, using up the buffer.
 */
#include "console/detail/line_buffer.hpp"

#include <optional>
#include <utility>

#include "encoding/unicode.hpp"

namespace console {

LineStatus bytes_line(LineBuffer<char>&& line, std::string& bytes)
{
    // Read before units() moves the line out; 4097 kept bytes still fit when the last is a CR.
    const bool over = line.over();
    bytes = std::move(line).units();
    if (over || bytes.size() > max_line_bytes) {
        return LineStatus::too_long;
    }
    return LineStatus::ok;
}

LineStatus utf16_line(LineBuffer<char16_t>&& line, bool cut, std::string& utf8)
{
    if (line.over()) {
        return LineStatus::too_long;
    }
    const std::u16string units = std::move(line).units();
    std::optional<std::string> text = encoding::utf16_to_utf8(units);
    if (cut || !text) {
        return LineStatus::not_text;
    }
    // Units undercount bytes: 2000 units of three-byte characters pass over() yet make 6000 bytes.
    if (text->size() > max_line_bytes) {
        return LineStatus::too_long;
    }
    utf8 = std::move(*text);
    return LineStatus::ok;
}

}  // namespace console
