/*
 * Replaces a file in one step by filling a temporary file in the same folder and renaming it over
 * the target. Both public functions run the same course: refuse the input file, create the
 * temporary, fill it, flush and close it, then rename. They differ in who fills it:
 * write_file_whole writes through the descriptor it holds, while write_file_whole_by closes that
 * and hands over the name. Once the temporary exists, each failure goes through code that removes
 * it. An empty optional means success.
 */
#include "output_file.hpp"

#include <cerrno>
#include <cstddef>
#include <random>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace report {
namespace {

namespace fs = std::filesystem;

// Reads errno, so it has to be called straight after the failing call, before another one can
// change it.
std::error_code last_error()
{
    return {errno, std::generic_category()};
}

// Creates path as a new file for writing; -1 (and errno) when it exists or
// cannot be created.
int create_new(const fs::path& path)
{
#ifdef _WIN32
    // _O_BINARY keeps the C runtime from turning each LF into CR LF.
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes the check for an existing file and the creation a single step, so two processes
    // cannot both get the same name. The umask still narrows 0666.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // A single call takes at most 1 GiB, since _write has an unsigned count and an int result.
        // The loop also carries on after a short write.
        const std::size_t chunk = bytes.size() < (std::size_t{1} << 30) ? bytes.size() : std::size_t{1} << 30;
#ifdef _WIN32
        const int written = _write(fd, bytes.data(), static_cast<unsigned>(chunk));
#else
        const ssize_t written = ::write(fd, bytes.data(), chunk);
        // A signal arrived before anything was written, so the same chunk is tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
#endif
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Flushes fd to the disk and closes it; false when either fails.
bool sync_and_close(int fd)
{
#ifdef _WIN32
    const bool synced = _commit(fd) == 0;
    return _close(fd) == 0 && synced;
#else
    const bool synced = ::fsync(fd) == 0;
    // close stands first in the condition so that it runs even when the flush failed; the other
    // way round, the descriptor would leak.
    return ::close(fd) == 0 && synced;
#endif
}

void close_quietly(int fd)
{
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
}

// Flushes a file that another writer has closed to the disk.
bool sync_file(const fs::path& path)
{
#ifdef _WIN32
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
#else
    // Without O_CREAT, a temporary file that has vanished makes this fail instead of being
    // replaced by an empty one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
#endif
    return fd >= 0 && sync_and_close(fd);
}

// Creates a new file "<target>.<8 hex digits>.tmp" beside target: its
// descriptor, open for writing, and its name in path; -1 and the reason in
// error when none can be created.
int create_temporary(const fs::path& target, fs::path& path, std::error_code& error)
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        static constexpr char hex[] = "0123456789abcdef";
        std::string suffix = ".";
        // Eight digits use 32 random bits, the lowest four first: 0x1234abcd gives "dcba4321".
        for (unsigned bits = entropy(), i = 0; i < 8; ++i, bits >>= 4) {
            suffix.push_back(hex[bits & 0xFu]);
        }
        suffix += ".tmp";
        path = target;
        // += extends the file name itself, where /= would add a folder level. Staying in the
        // target's folder keeps the later rename within one directory.
        path += suffix;
        const int fd = create_new(path);
        if (fd >= 0) {
            return fd;
        }
        error = last_error();
        // Only a name already taken is worth another draw; a missing folder or a denied permission
        // would fail each time.
        if (error != std::errc::file_exists) {
            return -1;
        }
    }
    return -1;
}

std::optional<WriteFailure> refuse_input(const fs::path& target, const fs::path* never_over)
{
    if (never_over == nullptr) {
        return std::nullopt;
    }
    std::error_code ignored;
    // This compares the files and not the spelling of their paths, so a link to the input is
    // caught too. When the comparison fails, as for a target that does not exist yet, the result
    // is false and writing goes ahead.
    if (fs::equivalent(target, *never_over, ignored)) {
        return WriteFailure{WriteError::target_is_input, {}};
    }
    return std::nullopt;
}

// Renames the finished temporary file over target, or removes it.
std::optional<WriteFailure> put_in_place(const fs::path& temporary, const fs::path& target)
{
    std::error_code error;
    fs::rename(temporary, target, error);
    if (!error) {
        return std::nullopt;
    }
    // The removal reports into a separate variable, so the caller still gets the reason the rename
    // failed.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return WriteFailure{WriteError::cannot_replace, error};
}

std::optional<WriteFailure> abandon(const fs::path& temporary, WriteError what, std::error_code error)
{
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return WriteFailure{what, error};
}

}  // namespace

std::optional<WriteFailure> write_file_whole(const fs::path& target, std::string_view bytes,
                                             const fs::path* never_over)
{
    if (auto refused = refuse_input(target, never_over)) {
        return refused;
    }
    std::error_code error;
    fs::path temporary;
    const int fd = create_temporary(target, temporary, error);
    if (fd < 0) {
        return WriteFailure{WriteError::cannot_create, error};
    }
    if (!write_all(fd, bytes)) {
        // The reason is saved first because closing and removing may overwrite errno.
        error = last_error();
        close_quietly(fd);
        return abandon(temporary, WriteError::cannot_write, error);
    }
    if (!sync_and_close(fd)) {
        return abandon(temporary, WriteError::cannot_write, last_error());
    }
    return put_in_place(temporary, target);
}

std::optional<WriteFailure> write_file_whole_by(const fs::path& target,
                                                const std::function<bool(const fs::path&)>& fill,
                                                const fs::path* never_over)
{
    if (auto refused = refuse_input(target, never_over)) {
        return refused;
    }
    std::error_code error;
    fs::path temporary;
    const int fd = create_temporary(target, temporary, error);
    if (fd < 0) {
        return WriteFailure{WriteError::cannot_create, error};
    }
    // fill opens the file by name, so this descriptor is closed first. The empty file stays behind
    // to hold the name.
    close_quietly(fd);
    bool filled = false;
    try {
        filled = fill(temporary);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    if (!filled) {
        // fill answers only yes or no, so a general I/O error stands in for the reason.
        return abandon(temporary, WriteError::cannot_write, std::make_error_code(std::errc::io_error));
    }
    // fill's own writer may have closed the file without flushing it, and the rename must not come
    // before the data is on the disk.
    if (!sync_file(temporary)) {
        return abandon(temporary, WriteError::cannot_write, last_error());
    }
    return put_in_place(temporary, target);
}

}  // namespace report
