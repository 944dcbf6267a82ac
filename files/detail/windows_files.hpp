#pragma once

// Windows side of the files library, visible for its tests.

#include <optional>
#include <string>
#include <string_view>

namespace files::windows {

// The wide text in the ANSI code page, or nothing when a character has no
// exact form there (no best-fit look-alike, no default character).
std::optional<std::string> to_ansi(std::wstring_view wide);

}  // namespace files::windows
