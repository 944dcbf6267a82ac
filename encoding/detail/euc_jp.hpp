#pragma once

// EUC-JP, the Japanese encoding of older Unix systems and web pages, decoded
// to UTF-8.  Pure: no locale, no platform converter.

#include <cstddef>
#include <string>
#include <string_view>

namespace encoding {

// Appends the UTF-8 of the longest start of bytes that is whole characters
// to out, and returns its length in bytes.  The characters are ASCII, the
// half-width katakana (0x8E then 0xA1-0xDF) and JIS X 0208 in rows 1-84
// (two bytes 0xA1-0xFE), with the NEC special characters of row 13; they
// are mapped as CP932 maps the same characters, which is how glibc's
// "EUC-JP-MS" and Windows decode them (0xA1C1 is U+FF5E, not U+301C), so a
// class reads the same from either encoding.  The supplementary kanji of
// JIS X 0212 (0x8F and two bytes) and the user-defined rows 85-94 are not
// characters here.
std::size_t euc_jp_to_utf8(std::string_view bytes, std::string& out);

}  // namespace encoding
