#pragma once

// Windows code page 1252, the "ANSI" code page of Windows in English and the
// Western European languages, decoded to UTF-8.  Pure: no locale, no
// platform converter.

#include <cstddef>
#include <string>
#include <string_view>

namespace encoding {

// Appends the UTF-8 of the longest start of bytes that is whole characters
// to out, and returns its length in bytes.  Every byte is a character
// (0xA0-0xFF are U+00A0-U+00FF, 0x80-0x9F the typographic characters
// Windows puts there: the euro sign, curly quotes, dashes, Š, Ž, Œ, Ÿ...)
// except 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page leaves
// undefined.
std::size_t windows1252_to_utf8(std::string_view bytes, std::string& out);

}  // namespace encoding
