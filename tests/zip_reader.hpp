#pragma once

// Reads one member of a ZIP archive held in memory, for the tests that look
// inside the workbooks written, and writes a small one.  Stored and deflated
// members only; no ZIP64.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ziptest {

// The names of the members, in central directory order; nothing when the
// archive's end record or central directory is not where it says.
std::optional<std::vector<std::string>> member_names(std::string_view archive);

// The uncompressed bytes of the member called name; nothing when there is no
// such member or it cannot be read (a damaged archive, an unknown method, a
// size or CRC-32 that does not match).
std::optional<std::string> read_member(std::string_view archive, std::string_view name);

// An archive of the given members (name, bytes), stored without
// compression, for the tests that read workbooks put together by hand.
std::string stored_archive(const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace ziptest
