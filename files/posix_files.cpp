// POSIX side of the files library: descriptors from open(2), the C locale
// through uselocale, file names as their bytes.

#include <fcntl.h>
#include <signal.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <clocale>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "files/c_library.hpp"
#include "files/detail/system_calls.hpp"

namespace files {
namespace system {
namespace {

namespace fs = std::filesystem;

// The reason errno gives; never an empty code.
std::error_code last_error()
{
    const int e = errno;
    return e != 0 ? std::error_code(e, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// Transfers are at most a gigabyte at a time, which every system takes.
constexpr std::size_t most = std::size_t{1} << 30;

// The temporary files held, for the signal handler: their names as bytes,
// each slot marked in use only once its name is complete.
constexpr std::size_t held_slots = 4;
constexpr std::size_t held_name_size = 4096;
char held_names[held_slots][held_name_size];         // NOLINT: read by the signal handler
volatile std::sig_atomic_t held_in_use[held_slots];  // NOLINT
std::once_flag handlers_installed;

extern "C" void remove_held_and_end(int signal)
{
    for (std::size_t i = 0; i < held_slots; ++i) {
        if (held_in_use[i] != 0) {
            ::unlink(held_names[i]);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The handler for the signals that end a run, where the run has left them
// at their default (a shell's background job ignores SIGINT: left so).
void install_handlers()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ours {};
            ours.sa_handler = remove_held_and_end;
            sigemptyset(&ours.sa_mask);
            ::sigaction(signal, &ours, nullptr);
        }
    }
}

}  // namespace

void hold_temporary(const fs::path& path)
{
    std::call_once(handlers_installed, install_handlers);
    const std::string& name = path.native();
    if (name.size() >= held_name_size) {
        return;
    }
    for (std::size_t i = 0; i < held_slots; ++i) {
        if (held_in_use[i] == 0) {
            std::memcpy(held_names[i], name.c_str(), name.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            held_in_use[i] = 1;
            return;
        }
    }
}

void release_temporary(const fs::path& path)
{
    for (std::size_t i = 0; i < held_slots; ++i) {
        if (held_in_use[i] != 0 && path.native() == held_names[i]) {
            held_in_use[i] = 0;
            return;
        }
    }
}

int create_new(const fs::path& path, std::error_code& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = last_error();
    }
    return fd;
}

int create_unnamed(const fs::path& folder)
{
#if defined(__linux__) && defined(O_TMPFILE)
    const fs::path at = folder.empty() ? fs::path(".") : folder;
    return ::open(at.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#else
    static_cast<void>(folder);
    return -1;
#endif
}

std::error_code name_unnamed(int fd, const fs::path& path)
{
#if defined(__linux__) && defined(O_TMPFILE)
    // Through /proc, which any user may; else by the descriptor itself,
    // which older kernels allow only to a privileged user.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return {};
    }
    if (errno == EEXIST) {
        return last_error();
    }
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
        return {};
    }
    return last_error();
#else
    static_cast<void>(fd);
    static_cast<void>(path);
    return std::make_error_code(std::errc::not_supported);
#endif
}

std::optional<fs::path> name_of_open(int fd)
{
#if defined(__linux__)
    fs::path self = "/proc/self/fd/" + std::to_string(fd);
    struct stat by_name {};
    struct stat open {};
    if (::stat(self.c_str(), &by_name) == 0 && ::fstat(fd, &open) == 0 && by_name.st_dev == open.st_dev &&
        by_name.st_ino == open.st_ino) {
        return self;
    }
#endif
    static_cast<void>(fd);
    return std::nullopt;
}

void take_over(int fd, const fs::path& like)
{
    struct stat old {};
    struct stat now {};
    if (::stat(like.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || ::fstat(fd, &now) != 0) {
        return;
    }
    // The owner first: giving a file away clears its set-user-ID bits.
    if (old.st_uid != now.st_uid || old.st_gid != now.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
        }
    }
    static_cast<void>(::fchmod(fd, old.st_mode & 07777));
}

bool rewind(int fd)
{
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

int open_to_write(const fs::path& path, std::error_code& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = last_error();
    }
    return fd;
}

int open_to_read(const fs::path& path, std::error_code& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = last_error();
        return -1;
    }
    // A folder opens for reading; its reads would fail with EISDIR on Linux
    // and give its entries elsewhere.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = std::make_error_code(std::errc::is_a_directory);
        return -1;
    }
    return fd;
}

std::optional<std::uintmax_t> regular_size(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(st.st_size);
}

bool may_follow(const fs::path& link)
{
    struct stat own {};
    struct stat folder {};
    const fs::path parent = link.has_parent_path() ? link.parent_path() : fs::path(".");
    if (::lstat(link.c_str(), &own) != 0 || ::stat(parent.c_str(), &folder) != 0) {
        return true;  // nothing to go by: the writing says what fails
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || own.st_uid == ::geteuid() || own.st_uid == folder.st_uid;
}

std::optional<FileId> id_of(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileId> id_of(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::ptrdiff_t read_some(int fd, char* buffer, std::size_t size, std::error_code& error)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size < most ? size : most);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            error = last_error();
            return -1;
        }
    }
}

std::error_code write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size() < most ? bytes.size() : most);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return last_error();
        }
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
    return ::fsync(fd) == 0 ? std::error_code() : last_error();
}

void start_writeback([[maybe_unused]] int fd, [[maybe_unused]] std::uint64_t offset,
                     [[maybe_unused]] std::uint64_t length)
{
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
    // Refused (a FIFO, a device, a file system without it): the sync at the
    // end does all.
    (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                            SYNC_FILE_RANGE_WRITE);
#endif
}

std::error_code close(int fd)
{
    return ::close(fd) == 0 ? std::error_code() : last_error();
}

void close_quietly(int fd)
{
    ::close(fd);
}

std::error_code portable(std::error_code error) noexcept
{
    // std::system_category holds errno values here, as generic does.
    if (error.category() == std::system_category()) {
        return {error.value(), std::generic_category()};
    }
    return error;
}

std::optional<Reason> reason_beyond_errc(std::error_code error) noexcept
{
#ifdef EDQUOT
    const bool errno_value =
        error.category() == std::generic_category() || error.category() == std::system_category();
    if (errno_value && error.value() == EDQUOT) {
        return Reason::no_space;
    }
#endif
    static_cast<void>(error);
    return std::nullopt;
}

}  // namespace system

std::optional<std::string> library_file_name(const std::filesystem::path& path)
{
    return path.string();
}

// The thread's locale before the scope, and the C locale made for it.
struct CLocaleScope::Locales {
    locale_t c = static_cast<locale_t>(nullptr);
    locale_t previous = static_cast<locale_t>(nullptr);
};

CLocaleScope::CLocaleScope()
{
    // The room first: once the thread's locale is changed, nothing throws.
    auto locales = std::make_unique<Locales>();
    locales->c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (locales->c != static_cast<locale_t>(nullptr)) {
        locales->previous = uselocale(locales->c);
        locales_ = std::move(locales);
    }
}

CLocaleScope::~CLocaleScope()
{
    if (locales_) {
        uselocale(locales_->previous);
        freelocale(locales_->c);
    }
}

}  // namespace files
