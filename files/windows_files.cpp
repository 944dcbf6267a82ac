// Windows side of the files library: descriptors from the C runtime's
// _wopen, Win32 codes as std::errc, file names in the ANSI code page.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "files/c_library.hpp"
#include "files/detail/system_calls.hpp"
#include "files/detail/windows_files.hpp"

namespace files {
namespace system {
namespace {

namespace fs = std::filesystem;

// The reason errno gives; never an empty code.
std::error_code last_error()
{
    // A failed call that left errno at 0 becomes io_error, because a zero code would read as
    // success to whoever tests it.
    const int e = errno;
    return e != 0 ? std::error_code(e, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// Transfers are at most a gigabyte at a time, which the C runtime's
// unsigned counts take.
constexpr std::size_t most = std::size_t{1} << 30;

}  // namespace

// _O_EXCL makes the call fail with EEXIST when the name is taken, so an existing file is never
// opened or overwritten. _O_BINARY keeps the C runtime from turning "\n" into "\r\n". error is set
// only when -1 is returned.
int create_new(const fs::path& path, std::error_code& error)
{
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        error = last_error();
    }
    return fd;
}

// Always -1, so a caller has to fall back on a named file from create_new.
int create_unnamed(const fs::path& /*folder*/)
{
    return -1;
}

std::error_code name_unnamed(int /*fd*/, const fs::path& /*path*/)
{
    return std::make_error_code(std::errc::not_supported);
}

std::optional<fs::path> name_of_open(int /*fd*/)
{
    return std::nullopt;
}

void take_over(int /*fd*/, const fs::path& /*like*/) {}

// _lseeki64 returns the new offset, so 0 is success and -1 a failure, as on a pipe.
bool rewind(int fd)
{
    return _lseeki64(fd, 0, SEEK_SET) == 0;
}

// Without _O_CREAT or _O_TRUNC, this opens only what already exists and leaves its content alone.
int open_to_write(const fs::path& path, std::error_code& error)
{
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        error = last_error();
    }
    return fd;
}

int open_to_read(const fs::path& path, std::error_code& error)
{
    const int fd = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0) {
        return fd;
    }
    error = last_error();
    // The C runtime refuses to open a folder as EACCES.
    std::error_code ignored;
    // is_directory takes an error code so that it cannot throw; if it fails, the permission error
    // stands.
    if (error == std::errc::permission_denied && fs::is_directory(path, ignored)) {
        error = std::make_error_code(std::errc::is_a_directory);
    }
    return -1;
}

// Nothing means the size is unknown: a pipe, a device or a failed query.
std::optional<std::uintmax_t> regular_size(int fd)
{
    struct _stati64 st {};
    if (_fstati64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG || st.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(st.st_size);
}

namespace {

// The file of a handle on a disk file, by its volume and index (the C
// runtime's st_ino is always 0 on Windows).
std::optional<FileId> id_of_handle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    // A folder is refused here because id_of for a path can open one.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        GetFileInformationByHandle(handle, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

bool may_follow(const fs::path& /*link*/)
{
    return true;
}

void hold_temporary(const fs::path& /*path*/) {}

void release_temporary(const fs::path& /*path*/) {}

// The handle still belongs to fd, so it is not closed here, unlike in the overload for a path.
std::optional<FileId> id_of(int fd)
{
    return id_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

std::optional<FileId> id_of(const fs::path& path)
{
    // Asking for attributes only, and sharing everything, lets this succeed while others have the
    // file open. FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder. A symbolic link is
    // followed, so the id is its target's.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const std::optional<FileId> id = id_of_handle(handle);
    CloseHandle(handle);
    return id;
}

// May give fewer bytes than asked, so callers loop: 0 is the end and -1 a failure, with error set.
// A request for 3 GiB reads at most 1 GiB.
std::ptrdiff_t read_some(int fd, char* buffer, std::size_t size, std::error_code& error)
{
    const int got = _read(fd, buffer, static_cast<unsigned>(size < most ? size : most));
    if (got < 0) {
        error = last_error();
        return -1;
    }
    return got;
}

std::error_code write_all(int fd, std::string_view bytes)
{
    // Each pass drops what _write took: 2.5 GiB goes as 1, 1 and 0.5 GiB when every write is
    // complete. Empty bytes succeed without a call.
    while (!bytes.empty()) {
        const int written =
            _write(fd, bytes.data(), static_cast<unsigned>(bytes.size() < most ? bytes.size() : most));
        if (written < 0) {
            return last_error();
        }
        // Without this check the loop would never end, as bytes would not shrink.
        if (written == 0) {
            // Nothing written, and no reason given.
            return std::make_error_code(std::errc::io_error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code sync(int fd)
{
    return _commit(fd) == 0 ? std::error_code() : last_error();
}

void start_writeback(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) {}

std::error_code close(int fd)
{
    return _close(fd) == 0 ? std::error_code() : last_error();
}

// _close may change errno, so take last_error() before calling this.
void close_quietly(int fd)
{
    _close(fd);
}

// Only system_category codes are translated, because the same number means something else as an
// errno: ERROR_PATH_NOT_FOUND is 3, which is ESRCH there. The results are in generic_category, so
// a second call changes nothing.
std::error_code portable(std::error_code error) noexcept
{
    if (error.category() != std::system_category()) {
        return error;
    }
    switch (error.value()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_ACCESS_DENIED:
            return std::make_error_code(std::errc::permission_denied);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case ERROR_WRITE_PROTECT:
            return std::make_error_code(std::errc::read_only_file_system);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::make_error_code(std::errc::file_exists);
        case ERROR_DIRECTORY:
            return std::make_error_code(std::errc::not_a_directory);
        case ERROR_DIR_NOT_EMPTY:
            return std::make_error_code(std::errc::directory_not_empty);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::make_error_code(std::errc::device_or_resource_busy);
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return std::make_error_code(std::errc::not_enough_memory);
        // An unlisted code keeps its category, and so its system message.
        default:
            return error;
    }
}

std::optional<Reason> reason_beyond_errc(std::error_code) noexcept
{
    return std::nullopt;
}

}  // namespace system

namespace windows {

// The first call measures and the second converts. WC_NO_BEST_FIT_CHARS prevents lookalike
// letters, which could name another file; a character the code page lacks sets lossy and gives
// nothing. Empty input also gives nothing, as the measured size is 0.
std::optional<std::string> to_ansi(std::wstring_view wide)
{
    BOOL lossy = FALSE;
    const int size = static_cast<int>(wide.size());
    const int n =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr, &lossy);
    return lossy ? std::nullopt : std::optional<std::string>(std::move(out));
}

}  // namespace windows

std::optional<std::string> library_file_name(const std::filesystem::path& path)
{
    // UTF-8 must be handled before to_ansi: WideCharToMultiByte fails for CP_UTF8 when given a
    // pointer such as &lossy.
    if (GetACP() == CP_UTF8) {
        const std::u8string utf8 = path.u8string();
        return std::string(utf8.begin(), utf8.end());
    }
    if (std::optional<std::string> ansi = windows::to_ansi(path.native())) {
        return ansi;
    }
    // The short 8.3 name may fit the code page where the long one does not. It can be had only for
    // an existing path.
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring short_name(size, L'\0');
    // The measured size counts the terminating null, but the second call's result does not: for
    // "C:\A.TXT", 9 and then 8. Resizing cuts the null off, and a failure, 0, leaves the name
    // empty.
    short_name.resize(GetShortPathNameW(path.c_str(), short_name.data(), size));
    return short_name.empty() ? std::nullopt : windows::to_ansi(short_name);
}

// Nothing to keep: the scope changes nothing here.
struct CLocaleScope::Locales {};

CLocaleScope::CLocaleScope() = default;

CLocaleScope::~CLocaleScope() = default;

}  // namespace files
