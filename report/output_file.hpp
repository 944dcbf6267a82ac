#pragma once

// Files written whole or not at all: the bytes go to a new temporary file
// beside the target, which replaces the target only once every byte is
// written and flushed.  A reader never sees half a file, and a failure
// leaves the target as it was.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace report {

enum class WriteError {
    target_is_input,  // the target is the file the results were read from
    cannot_create,    // no temporary file could be created in the target's folder
    cannot_write,     // writing or flushing the temporary file failed (a full disk, say)
    cannot_replace,   // the temporary file could not be renamed to the target
};

struct WriteFailure {
    WriteError what;
    std::error_code error;  // the system's reason, when there is one
};

// Writes bytes to target whole: to a temporary file "<target>.<hex>.tmp" in
// the same folder (created new, never an existing file), flushed to the disk,
// then renamed over target, replacing a file already there.  Refuses, writing
// nothing, when never_over is given and names the same file as target (as far
// as std::filesystem::equivalent can tell: both must exist).
//
// Guarantees: on failure the temporary file is removed and target is as it
// was; on success target holds exactly bytes.  The new file has the default
// permissions, not those of a file it replaces.
std::optional<WriteFailure> write_file_whole(const std::filesystem::path& target, std::string_view bytes,
                                             const std::filesystem::path* never_over = nullptr);

// The same for a library that writes a file by its name: fill gets the name
// of a new, empty temporary file beside target, writes it whole (replacing
// it) and says whether it succeeded.  What fill throws is passed on, after
// the temporary file is removed.
std::optional<WriteFailure> write_file_whole_by(const std::filesystem::path& target,
                                                const std::function<bool(const std::filesystem::path&)>& fill,
                                                const std::filesystem::path* never_over = nullptr);

}  // namespace report
