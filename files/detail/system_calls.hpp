#pragma once

// The calls on open files that differ between POSIX and Windows (the C
// runtime's descriptors on both); the rest of the library is written once
// over them.  Each failure gives the system's reason as a std::error_code
// in std::generic_category wherever the system's code has a std::errc, and
// never an empty one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "files/reason.hpp"

namespace files::system {

// Creates path as a new, empty file open for writing; -1 (and the reason in
// error) when it exists or cannot be created.
int create_new(const std::filesystem::path& path, std::error_code& error);

// Creates an unnamed file in folder, open for reading and writing, that
// is gone when closed unless named first (O_TMPFILE on Linux); -1 where the
// system or the folder's file system has no such files.
int create_unnamed(const std::filesystem::path& folder);

// Gives the unnamed file open as fd the name path, which must be new: the
// reason when it cannot (std::errc::file_exists when path is taken).
std::error_code name_unnamed(int fd, const std::filesystem::path& path);

// A name by which a library that opens files by name may open the file
// open as fd again (/proc/self/fd/N on Linux); nothing where there is none.
std::optional<std::filesystem::path> name_of_open(int fd);

// Gives the file open as fd the permission bits of the regular file at
// like, and its owner and group where the user may give them (root, or a
// group the user is in); quietly leaves what it may not.  Nothing on
// Windows, whose files keep no such bits but read-only.
void take_over(int fd, const std::filesystem::path& like);

// Sets fd's position back to the start of the file; whether it could.
bool rewind(int fd);

// Opens the existing file path for writing, as it is; -1 and error when it
// cannot be.
int open_to_write(const std::filesystem::path& path, std::error_code& error);

// Opens path for reading; -1 and error when it cannot be, with
// std::errc::is_a_directory for a folder.
int open_to_read(const std::filesystem::path& path, std::error_code& error);

// The size of the open file when it is a regular file; nothing for a pipe,
// a device or when the system does not say.
std::optional<std::uintmax_t> regular_size(int fd);

// Reads at most size bytes into buffer: how many (0 at the end of the
// file), or -1 and error.  Retries a read interrupted by a signal.
std::ptrdiff_t read_some(int fd, char* buffer, std::size_t size, std::error_code& error);

// Writes every byte, retrying short and interrupted writes; the reason when
// one fails.
std::error_code write_all(int fd, std::string_view bytes);

// Which file a regular file is, as the system tells files apart (device and
// inode on POSIX, volume and file index on Windows).
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// The open fd's file, when it is a regular file on a disk; nothing for a
// pipe, a terminal or a device.
std::optional<FileId> id_of(int fd);

// The file path names, when it is an existing regular file.
std::optional<FileId> id_of(const std::filesystem::path& path);

// Whether a symbolic link may be followed to write through it: not when it
// stands in a sticky folder that everyone may write to (/tmp) and belongs
// neither to this user nor to the folder's owner, as the kernel's
// protected_symlinks would refuse it.  Always on Windows.
bool may_follow(const std::filesystem::path& link);

// A temporary file being written, named so that SIGINT, SIGTERM or SIGHUP
// ending the run removes it before the run ends as the signal says (POSIX;
// on Windows nothing).  Released once the file is renamed or removed.  A
// few at once; names beyond that, or longer than 4 KiB, are not held.
void hold_temporary(const std::filesystem::path& path);
void release_temporary(const std::filesystem::path& path);

// Flushes fd to the disk; the reason when that fails.
std::error_code sync(int fd);

// Asks the system to start writing bytes [offset, offset + length) of fd to
// the disk now, without waiting, so that a later sync has less to do (Linux;
// elsewhere nothing).  Only a hint: nothing is reported.
void start_writeback(int fd, std::uint64_t offset, std::uint64_t length);

// Closes fd; the reason when that fails (a write the system delayed).
std::error_code close(int fd);

// Closes fd, whatever becomes of it.
void close_quietly(int fd);

// The error as std::generic_category's where the system's code has a
// std::errc (Win32 codes from std::filesystem on Windows); else as it is.
std::error_code portable(std::error_code error) noexcept;

// The Reason of a system's code that has no std::errc (EDQUOT, a full
// quota, on POSIX systems); nothing for any other.
std::optional<Reason> reason_beyond_errc(std::error_code error) noexcept;

}  // namespace files::system
