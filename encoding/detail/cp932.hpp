#pragma once

// Windows code page 932, the Japanese "Shift_JIS" that Windows programs such
// as Excel write, decoded to UTF-8.  Pure: no locale, no platform converter.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace encoding {

// CP932 bytes to UTF-8, as Windows maps them: ASCII as is (0x5C is the
// backslash, 0x7E the tilde), half-width katakana 0xA1-0xDF, and every
// double-byte character of code page 932, including the NEC special
// characters (0x8740 is U+2460), the NEC-selected IBM extensions (0xED, 0xEE)
// and the IBM extensions (0xFA-0xFC).  The user-defined area 0xF040-0xF9FC
// becomes the private use characters U+E000-U+E757.
//
// Nothing when a byte is not part of a character: a lead byte at the end, a
// lead byte whose trail byte makes no character, or one of the single bytes
// 0x80, 0xA0 and 0xFD-0xFF.  Windows turns these last ones into U+0080 and
// private use characters; no Japanese text holds them, and bytes like these
// mean the text is in some other encoding, so they are refused.
std::optional<std::string> cp932_to_utf8(std::string_view bytes);

// The same as far as the bytes are characters: appends the UTF-8 of the
// longest start of bytes that is whole characters to out, and returns its
// length in bytes.
std::size_t cp932_to_utf8(std::string_view bytes, std::string& out);

// How many bytes the characters of utf8 take in CP932: one for ASCII and
// for the half-width katakana U+FF61-U+FF9F, two for any other character
// (what cp932_to_utf8 makes of the double-byte ones).
std::size_t cp932_size(std::string_view utf8);

// The code point of the double-byte character lead, trail in CP932, or 0
// when the pair is none.
char32_t cp932_double_byte(unsigned char lead, unsigned char trail);

}  // namespace encoding
