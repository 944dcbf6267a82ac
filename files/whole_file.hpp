#pragma once

// Files read and written whole.  Writing is all or nothing: the bytes go to
// a new temporary file beside the target, which replaces the target only
// once every byte is written and flushed.  A reader never sees half a file,
// and a failure leaves the target as it was.

#include <cstdint>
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

// A file written whole, piece by piece.  The pieces go to a new temporary
// file beside the target: on Linux an unnamed one (O_TMPFILE) where the file
// system has them, named "<target>.<8 hex digits>.tmp" only at the end, just
// before it is renamed over the target; elsewhere a file of that name from
// the start.  A run killed outright (SIGKILL, a power cut) leaves the target
// as it was and at most that temporary file: on Linux only when killed
// between those last two steps.  SIGINT, SIGTERM and SIGHUP remove it.
//
// What stands at the target is respected: a symbolic link is written through
// (the link stays; its final target is replaced the same way, in its own
// folder), except a link in a sticky folder everyone may write to that is
// neither the user's nor the folder owner's (refused, cannot_replace with
// permission_denied); a FIFO or a device (/dev/stdout) gets the bytes as
// they come, never replaced; a file replaced keeps its permission bits and,
// where the user may give them, its owner and group; a file no one may write
// is refused (cannot_replace, permission_denied).  An output naming the file
// never_over names (as far as std::filesystem::equivalent can tell: both
// must exist) is refused, target_is_input, with nothing written.
//
// Guarantees: until finish succeeds the target is as it was; a writer
// destroyed unfinished, or failing, removes its temporary file.  A reader
// opening the target meanwhile sees the old file or the new one, never a
// mix, where the file system renames in one step, as local POSIX file
// systems do.
class WholeFileWriter {
public:
    // How the content comes: through write, or from a library that writes
    // a file by its name (see name).
    enum class Via { writes, name };

    // Begins the file; failure() tells when it could not be begun.
    explicit WholeFileWriter(const std::filesystem::path& target,
                             const std::filesystem::path* never_over = nullptr, Via via = Via::writes);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // The first failure so far, if any: once there is one, writing does
    // nothing and finish gives it.
    const std::optional<WriteFailure>& failure() const { return failure_; }

    // Adds bytes, in large blocks to the disk.
    void write(std::string_view bytes);

    // With Via::name, the name of the new, empty file for a library to
    // write whole (replacing it) and close before finish; nothing when the
    // target is a FIFO or a device, which take bytes through write only.
    std::optional<std::filesystem::path> name() const;

    // Puts the file in place: flushed to the disk, given the old file's
    // permission bits and owner, renamed over the target.  The failure
    // when that, or anything before it, failed.  Once only.
    std::optional<WriteFailure> finish();

private:
    void fail(WriteError what, std::error_code error);
    void put(std::string_view bytes);
    void flush_buffer();
    std::optional<WriteFailure> name_and_rename();
    bool copy_to_named();
    void abandon();

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty while the file is unnamed
    std::optional<WriteFailure> failure_;
    std::string buffer_;
    int fd_ = -1;
    std::uint64_t written_ = 0;  // bytes written to fd_
    std::uint64_t sent_ = 0;     // of those, the ones the disk was asked to take
    bool stream_ = false;
    bool held_ = false;
    bool finished_ = false;
};

// The whole of bytes as target's new content, through a WholeFileWriter.
std::optional<WriteFailure> write_file_whole(const std::filesystem::path& target, std::string_view bytes,
                                             const std::filesystem::path* never_over = nullptr);

// The same for a library that writes a file by its name: fill gets the name
// of a new, empty temporary file (WholeFileWriter::name), writes it whole
// (replacing it), closes it and says whether it succeeded.  For a FIFO or a
// device, fill writes a temporary file where temporary files go, whose
// bytes are then passed on.  What fill throws is passed on, after the
// temporary file is removed.
//
// When fill says it failed, the failure is cannot_write with
// std::errc::io_error: fill gives no reason of its own.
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
