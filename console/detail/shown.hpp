#pragma once

// Diagnostic lines as they may be shown.  A message quotes what the user's
// file holds (a name, a cell), and a file can hold anything: an escape
// sequence that moves the cursor or recolours the terminal, a carriage
// return that writes over the line, a bidirectional override that shows
// the rest of the line reversed.  Such characters are written as escapes
// instead, never raw.  Pure.

#include <string>
#include <string_view>

namespace console {

// line with every C0 control (tab included), DEL and C1 control written as
// \xHH, and the bidirectional embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069) as \uHHHH; a backslash stays a backslash.  Bytes
// that are not UTF-8 are written as \xHH too.  Everything else, Japanese
// text included, is left as it is.
std::string shown(std::string_view line);

}  // namespace console
