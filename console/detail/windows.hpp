#pragma once

// Windows side of the console layer, visible for its tests.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/detail/codec.hpp"
#include "number_text/format.hpp"

namespace console::windows {

using numbers::NumberFormat;

// UTF-16 to UTF-8 and back; nothing when the text is not valid (a lone
// surrogate, say).
std::optional<std::string> to_utf8(std::wstring_view utf16);
std::optional<std::wstring> to_utf16(std::string_view utf8);

// Windows' digit grouping (LOCALE_SGROUPING: group sizes from the right,
// separated by ';', a final 0 repeating the size before it) in the form
// NumberFormat::grouping takes: "3;0" gives "\3", "3" (one group of three,
// then none) gives "\3\x7F", "3;2;0" gives "\3\2".  Anything unreadable
// gives no grouping.
std::string grouping_from_windows(std::string_view grouping);

// The number format of the named locale ("de-DE"); nullptr means the user's
// locale.  A locale Windows does not know gives the C locale's format.
NumberFormat number_format(const wchar_t* locale_name);

// The codec for a console that writes in code page output_cp and reads in
// input_cp.  When output_cp cannot represent must_show exactly (no best-fit
// look-alikes, no default character), or is not a code page of this system,
// output is UTF-8 instead; input that is not valid in input_cp is not text.
std::unique_ptr<const Codec> make_codec(unsigned output_cp, unsigned input_cp, std::string_view must_show);

}  // namespace console::windows
