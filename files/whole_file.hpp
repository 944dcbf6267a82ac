#pragma once

// Files read and written whole.  Writing is all or nothing: the bytes go to
// a new temporary file beside the target, which replaces the target only
// once every byte is written and flushed.  A reader never sees half a file,
// and a failure leaves the target as it was.

#include <filesystem>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace files {

enum class WriteError {
    target_is_input,  // the target is the file the results were read from
    cannot_create,    // no temporary file could be created in the target's folder
    cannot_write,     // writing or flushing the temporary file failed (a full disk, say)
    cannot_replace,   // the temporary file could not be renamed to the target
};

struct WriteFailure {
    WriteError what;
    // The system's reason: set for every failure but target_is_input, in
    // std::generic_category (a std::errc) wherever the system's code has
    // one; reason_of (reason.hpp) sorts it for the user.
    std::error_code error;
};

// Writes bytes to target whole: to a temporary file "<target>.<hex>.tmp" in
// the same folder (created new, never an existing file), flushed to the disk,
// then renamed over target, replacing a file already there.  Refuses, writing
// nothing, when never_over is given and names the same file as target (as far
// as std::filesystem::equivalent can tell: both must exist).
//
// What stands at target is respected: a symbolic link is written through
// (the link stays; its final target is replaced the same way, in its own
// folder), except a link in a sticky folder everyone may write to that is
// neither the user's nor the folder owner's (refused, cannot_replace with
// permission_denied); a FIFO or a device (/dev/stdout) gets the bytes as
// they are, never replaced; a file replaced keeps its permission bits; a
// file no one may write is refused (cannot_replace, permission_denied).
//
// Guarantees: on failure the temporary file is removed and target is as it
// was; on success target holds exactly bytes.
// Assumes: target's folder takes a new file (the temporary one).  A reader
// opening target meanwhile sees the old file or the new one, never a mix,
// where the file system renames in one step, as local POSIX file systems do.
std::optional<WriteFailure> write_file_whole(const std::filesystem::path& target, std::string_view bytes,
                                             const std::filesystem::path* never_over = nullptr);

// The same for a library that writes a file by its name: fill gets the name
// of a new, empty temporary file beside target, writes it whole (replacing
// it) and says whether it succeeded.  What fill throws is passed on, after
// the temporary file is removed.
//
// When fill says it failed, the failure is cannot_write with
// std::errc::io_error: fill gives no reason of its own.
// Assumes: fill has closed the file when it returns.
std::optional<WriteFailure> write_file_whole_by(const std::filesystem::path& target,
                                                const std::function<bool(const std::filesystem::path&)>& fill,
                                                const std::filesystem::path* never_over = nullptr);

// Whether path names the regular file that standard input is read from
// (redirected from it: "< in.csv"), told by the files' identities, not
// their names.  False when standard input is a terminal, a pipe or a
// device, or path names no existing file.
bool is_standard_input(const std::filesystem::path& path);

struct ReadFailure {
    // The system's reason, never empty; a std::errc wherever the system's
    // code has one.
    std::error_code error;
};

// The whole content of the file at path, its bytes as they are.
//
// Guarantees: a folder is refused with std::errc::is_a_directory, a path
// that does not lead to a file with std::errc::no_such_file_or_directory (or
// std::errc::not_a_directory when a folder on the way is a file), a file
// this user may not read with std::errc::permission_denied.  Reads in large
// blocks straight into the result, with room for the whole file reserved
// up front where its size is known.
//
// Assumes: path names something that ends (a file, or a pipe or device that
// reaches its end); the call blocks until it does.  A file growing while it
// is read gives what was read up to its end at that time.
// More than limit bytes is refused with std::errc::file_too_large: before
// reading where the file's size is known, else once limit is passed.
std::variant<std::string, ReadFailure> read_file(const std::filesystem::path& path,
                                                 std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace files
