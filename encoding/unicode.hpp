#pragma once

// Unicode text as it arrives from files, pipes and consoles: byte order
// marks, UTF-8 validity and UTF-16.  Everything here is pure: no locale, no
// platform, no state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace encoding {

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_utf8(std::string_view bytes);

// The length of the well-formed UTF-8 character at bytes[i] (i below
// bytes.size()), its code point in cp; 0 where none starts there.
std::size_t utf8_sequence(std::string_view bytes, std::size_t i, char32_t& cp);

// The length of the longest start of bytes that is well-formed UTF-8: where
// the first character that is not starts (bytes.size() when there is none).
std::size_t utf8_length(std::string_view bytes);

// Whether bytes hold anything but ASCII.
bool has_non_ascii(std::string_view bytes);

// The byte order mark that starts a text, if any.
enum class Bom { none, utf8, utf16le, utf16be };

// The mark at the start of bytes.  A text too short to hold a whole mark has
// none (so callers that read in pieces should look at three bytes or at the
// whole text when it is shorter).
Bom detect_bom(std::string_view bytes);

// The mark's length in bytes: 3 for UTF-8, 2 for UTF-16, 0 for none.
std::size_t bom_size(Bom bom);

// Appends the UTF-8 form of the code point cp to out.  cp must be a Unicode
// scalar value (at most U+10FFFF, not a surrogate).
void append_utf8(std::string& out, char32_t cp);

// UTF-16 code units to UTF-8.  Nothing when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8(std::u16string_view units);

// UTF-16 bytes in the given byte order to UTF-8.  Nothing when the byte count
// is odd or a surrogate is unpaired.  A byte order mark is not skipped: it
// becomes U+FEFF.
std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool little_endian);

// The same as far as the bytes are well-formed: appends the UTF-8 of the
// longest start of bytes that is whole code units without an unpaired
// surrogate to out, and returns its length in bytes.
std::size_t utf16_to_utf8(std::string_view bytes, bool little_endian, std::string& out);

}  // namespace encoding
