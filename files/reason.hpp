#pragma once

// Why a file could not be read or written, in the few kinds that a user can
// act on; the words for each are the program's own.

#include <system_error>

namespace files {

enum class Reason {
    not_found,          // no such file, or a folder on its way is missing or a file
    permission_denied,  // the user may not read, create or replace it
    is_a_folder,        // a folder where a file was wanted
    no_space,           // the disk, or the user's quota on it, is full
    read_only,          // the disk or its file system takes no writes
    too_large,          // more than the reader takes (std::errc::file_too_large)
    other,              // anything else, including no error at all
};

// The kind of error, from its code in std::generic_category (errno values:
// ENOENT and ENOTDIR are not_found, EACCES and EPERM permission_denied,
// EISDIR is_a_folder, ENOSPC and EDQUOT no_space, EROFS read_only) or in
// std::system_category.  On POSIX systems that category holds errno values
// too; on Windows it holds Win32 codes, of which ERROR_FILE_NOT_FOUND and
// ERROR_PATH_NOT_FOUND are not_found, ERROR_ACCESS_DENIED
// permission_denied, ERROR_DISK_FULL and ERROR_HANDLE_DISK_FULL no_space,
// ERROR_WRITE_PROTECT read_only.  Any other category gives what its
// default_error_condition says.
//
// Guarantees: never throws; the result depends on error alone.
Reason reason_of(std::error_code error) noexcept;

}  // namespace files
