#pragma once

// Blanks and names in UTF-8 text as people type them into spreadsheets: a
// cell of only spaces is empty whatever the spaces are, and a column's name
// is the same name in full-width or half-width letters, with or without the
// spaces between its words.  Pure: no locale, no platform, no state.

#include <cstddef>
#include <string>
#include <string_view>

namespace encoding {

// The length in bytes of the white space character (Unicode's White_Space:
// tab to CR, the space, U+0085, the no-break spaces, U+1680, U+2000 to
// U+200A, the line and paragraph separators, U+205F and the ideographic
// space U+3000) that starts s, or 0 when s does not start with one.
std::size_t space_at_start(std::string_view s);

// The same for the white space character that ends s.
std::size_t space_at_end(std::string_view s);

// s without the white space at either end.
std::string_view trim_spaces(std::string_view s);

// The form in which column names are compared: Unicode's NFKC for what
// names in spreadsheets hold, and no white space at all.  "問１" and "問1",
// "氏　名" and "氏名", "ﾃｽﾄ" and "テスト" fold to the same text.  The part of
// NFKC done here: full-width ASCII (U+FF01 to U+FF5E) to ASCII; half-width
// katakana and their sound marks (U+FF61 to U+FF9F) to full-width, a sound
// mark joined to the kana before it wherever NFKC composes them (so are
// U+3099 and U+309A after a kana); circled, parenthesised and full-stop
// numbers, superscript and subscript digits, Roman numerals and circled
// Latin letters to their digits and letters.  Everything else is kept as it
// is.  s must be UTF-8.
std::string fold_name(std::string_view s);

// fold_name, and ASCII letters in lower case: how the names a teacher gives
// totals and summary rows ("Total", "AVERAGE", "Ｍａｘ") are compared.
std::string fold_name_any_case(std::string_view s);

}  // namespace encoding
