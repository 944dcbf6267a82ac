#pragma once

// Which encoding a name means, and which code page a user's files are in
// when they are not Unicode: the one the user's language wrote before
// UTF-8.  Pure: console/ finds the platform's names, the page the browser's.

#include <optional>
#include <string_view>

#include "encoding/decode.hpp"

namespace encoding {

// The encoding a name stands for, in any case: utf-8 (utf8); utf-16
// (utf16), whose byte order its mark says (Encoding::utf16le stands for
// both); cp932 (shift_jis, sjis, windows-31j); euc-jp (eucjp);
// windows-1252 (cp1252, and latin1 and iso-8859-1, which files so labelled
// mean, as browsers read them).  Nothing for any other name.
std::optional<Encoding> encoding_named(std::string_view name);

// The legacy code page of a user with the given locale name or language
// tag ("ja_JP.eucJP", "de_DE.UTF-8", "fr-FR", "C"; on Windows the console
// adds the system's code page: "de-DE.CP1252"):
// - the locale's codeset, when it is one of the code pages read here: EUC-JP,
//   CP932 (SJIS), Windows-1252, and ISO-8859-1, whose characters Windows-1252
//   holds in the same places;
// - else Windows-1252 for English and the Western European languages that
//   Windows writes in code page 1252 (de, fr, es, it, nl, pt, the Nordic
//   languages, ca...);
// - else CP932: for Japanese, where no language is known (C, POSIX, empty)
//   and for the languages whose own code pages are not read here.
Encoding legacy_encoding(std::string_view locale);

}  // namespace encoding
