#include "whole_file.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <variant>

#include "system_calls.hpp"

namespace files {
namespace {

namespace fs = std::filesystem;

// Creates a new file "<target>.<8 hex digits>.tmp" beside target: its
// descriptor, open for writing, and its name in path; -1 and the reason in
// error when none can be created.
int create_temporary(const fs::path& target, fs::path& path, std::error_code& error)
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        static constexpr char hex[] = "0123456789abcdef";
        std::string suffix = ".";
        for (unsigned bits = entropy(), i = 0; i < 8; ++i, bits >>= 4) {
            suffix.push_back(hex[bits & 0xFu]);
        }
        suffix += ".tmp";
        path = target;
        path += suffix;
        const int fd = system::create_new(path, error);
        if (fd >= 0) {
            return fd;
        }
        if (error != std::errc::file_exists) {
            return -1;
        }
    }
    return -1;
}

// A temporary file held for the signal handler (system_calls.hpp) while it
// may exist.
class Held {
public:
    explicit Held(const fs::path& path) : path_(path) { system::hold_temporary(path_); }
    ~Held() { system::release_temporary(path_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    const fs::path& path_;
};

std::optional<WriteFailure> refuse_input(const fs::path& target, const fs::path* never_over)
{
    if (never_over == nullptr) {
        return std::nullopt;
    }
    std::error_code ignored;
    if (fs::equivalent(target, *never_over, ignored)) {
        return WriteFailure{WriteError::target_is_input, {}};
    }
    return std::nullopt;
}

std::optional<WriteFailure> abandon(const fs::path& temporary, WriteError what, std::error_code error)
{
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return WriteFailure{what, error};
}

// Renames the finished temporary file over target, or removes it.
std::optional<WriteFailure> put_in_place(const fs::path& temporary, const fs::path& target)
{
    std::error_code error;
    fs::rename(temporary, target, error);
    if (!error) {
        return std::nullopt;
    }
    return abandon(temporary, WriteError::cannot_replace, system::portable(error));
}

// Where an output named target goes: through its symbolic links (the links
// stay links; their final target gets the new content), refusing a link in
// a sticky folder that everyone may write to when the link is not the
// user's own (a link planted by another user, as the kernel's
// protected_symlinks refuses it).
std::variant<fs::path, WriteFailure> destination(const fs::path& target)
{
    fs::path at = target;
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, error)); ++hops) {
        if (!system::may_follow(at)) {
            return WriteFailure{WriteError::cannot_replace,
                                std::make_error_code(std::errc::permission_denied)};
        }
        const fs::path next = fs::read_symlink(at, error);
        if (error) {
            return WriteFailure{WriteError::cannot_replace, system::portable(error)};
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

// Whether what stands at path takes the output as it comes rather than
// being replaced: a FIFO, a device such as /dev/stdout, a socket.
bool is_stream(const fs::path& path)
{
    std::error_code ignored;
    const fs::file_status s = fs::status(path, ignored);
    return fs::is_fifo(s) || fs::is_character_file(s) || fs::is_block_file(s) || fs::is_socket(s);
}

// The permission bits of the regular file at path, to give its replacement;
// nothing when there is none.
std::optional<fs::perms> permissions_of(const fs::path& path)
{
    std::error_code error;
    const fs::file_status s = fs::status(path, error);
    return !error && fs::is_regular_file(s) ? std::optional(s.permissions()) : std::nullopt;
}

// Whether a file's permission bits let no one write it: a file the user
// made read-only, which is not replaced behind their back.
bool read_only(fs::perms p)
{
    return (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
           fs::perms::none;
}

// Writes bytes to a FIFO or a device as they are, opened as it is.
std::optional<WriteFailure> write_through(const fs::path& path, std::string_view bytes)
{
    std::error_code error;
    const int fd = system::open_to_write(path, error);
    if (fd < 0) {
        return WriteFailure{WriteError::cannot_write, error};
    }
    const std::error_code failed = system::write_all(fd, bytes);
    system::close_quietly(fd);
    if (failed) {
        return WriteFailure{WriteError::cannot_write, failed};
    }
    return std::nullopt;
}

// Flushes a file that another writer has closed to the disk.
std::error_code sync_file(const fs::path& path)
{
    std::error_code error;
    const int fd = system::open_to_write(path, error);
    return fd < 0 ? error : system::sync_and_close(fd);
}

}  // namespace

std::optional<WriteFailure> write_file_whole(const fs::path& target, std::string_view bytes,
                                             const fs::path* never_over)
{
    if (auto refused = refuse_input(target, never_over)) {
        return refused;
    }
    auto to = destination(target);
    if (auto* refused = std::get_if<WriteFailure>(&to)) {
        return *refused;
    }
    const fs::path& final_target = std::get<fs::path>(to);
    if (is_stream(final_target)) {
        return write_through(final_target, bytes);
    }
    const std::optional<fs::perms> kept = permissions_of(final_target);
    if (kept && read_only(*kept)) {
        return WriteFailure{WriteError::cannot_replace, std::make_error_code(std::errc::permission_denied)};
    }
    std::error_code error;
    fs::path temporary;
    const int fd = create_temporary(final_target, temporary, error);
    if (fd < 0) {
        return WriteFailure{WriteError::cannot_create, error};
    }
    const Held held(temporary);
    if (const std::error_code failed = system::write_all(fd, bytes)) {
        system::close_quietly(fd);
        return abandon(temporary, WriteError::cannot_write, failed);
    }
    if (const std::error_code failed = system::sync_and_close(fd)) {
        return abandon(temporary, WriteError::cannot_write, failed);
    }
    if (kept) {
        std::error_code ignored;
        fs::permissions(temporary, *kept, ignored);
    }
    return put_in_place(temporary, final_target);
}

std::optional<WriteFailure> write_file_whole_by(const fs::path& target,
                                                const std::function<bool(const fs::path&)>& fill,
                                                const fs::path* never_over)
{
    if (auto refused = refuse_input(target, never_over)) {
        return refused;
    }
    auto to = destination(target);
    if (auto* refused = std::get_if<WriteFailure>(&to)) {
        return *refused;
    }
    const fs::path& final_target = std::get<fs::path>(to);
    if (is_stream(final_target)) {
        // Made in a temporary file where temporary files go, then passed
        // on as it is.
        std::error_code error;
        fs::path temporary;
        const int fd =
            create_temporary(fs::temp_directory_path(error) / final_target.filename(), temporary, error);
        if (fd < 0) {
            return WriteFailure{WriteError::cannot_create, error};
        }
        const Held held(temporary);
        system::close_quietly(fd);
        std::optional<std::string> bytes;
        try {
            if (fill(temporary)) {
                auto read = read_file(temporary);
                if (auto* content = std::get_if<std::string>(&read)) {
                    bytes = std::move(*content);
                }
            }
        } catch (...) {
            fs::remove(temporary, error);
            throw;
        }
        fs::remove(temporary, error);
        if (!bytes) {
            return WriteFailure{WriteError::cannot_write, std::make_error_code(std::errc::io_error)};
        }
        return write_through(final_target, *bytes);
    }
    const std::optional<fs::perms> kept = permissions_of(final_target);
    if (kept && read_only(*kept)) {
        return WriteFailure{WriteError::cannot_replace, std::make_error_code(std::errc::permission_denied)};
    }
    std::error_code error;
    fs::path temporary;
    const int fd = create_temporary(final_target, temporary, error);
    if (fd < 0) {
        return WriteFailure{WriteError::cannot_create, error};
    }
    const Held held(temporary);
    system::close_quietly(fd);
    bool filled = false;
    try {
        filled = fill(temporary);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    if (!filled) {
        return abandon(temporary, WriteError::cannot_write, std::make_error_code(std::errc::io_error));
    }
    if (const std::error_code failed = sync_file(temporary)) {
        return abandon(temporary, WriteError::cannot_write, failed);
    }
    if (kept) {
        std::error_code ignored;
        fs::permissions(temporary, *kept, ignored);
    }
    return put_in_place(temporary, final_target);
}

bool is_standard_input(const fs::path& path)
{
    const std::optional<system::FileId> input = system::id_of(0);
    return input && system::id_of(path) == input;
}

std::variant<std::string, ReadFailure> read_file(const fs::path& path, std::size_t limit)
{
    std::error_code error;
    const int fd = system::open_to_read(path, error);
    if (fd < 0) {
        return ReadFailure{error};
    }
    // Reads go straight into the string: room for the whole file and a byte
    // more where its size is known, so that its end is seen without growing;
    // else blocks of a megabyte, then half as much again as was read.
    constexpr std::size_t block = std::size_t{1} << 20;
    std::size_t room = block;
    if (const std::optional<std::uintmax_t> size = system::regular_size(fd); size) {
        if (*size > limit) {
            system::close_quietly(fd);
            return ReadFailure{std::make_error_code(std::errc::file_too_large)};
        }
        if (*size < std::numeric_limits<std::size_t>::max() / 2) {
            room = static_cast<std::size_t>(*size) + 1;
        }
    }
    std::string bytes;
    std::size_t used = 0;
    try {
        bytes.resize(room);
        for (;;) {
            if (used == bytes.size()) {
                const std::size_t beyond =
                    limit < std::numeric_limits<std::size_t>::max() ? limit + 1 : limit;
                bytes.resize(std::min(beyond, used + std::max(block, used / 2)));
            }
            const std::ptrdiff_t got = system::read_some(fd, bytes.data() + used, bytes.size() - used, error);
            if (got < 0) {
                system::close_quietly(fd);
                return ReadFailure{error};
            }
            if (got == 0) {
                break;
            }
            used += static_cast<std::size_t>(got);
            if (used > limit) {
                system::close_quietly(fd);
                return ReadFailure{std::make_error_code(std::errc::file_too_large)};
            }
        }
    } catch (...) {
        system::close_quietly(fd);
        throw;
    }
    system::close_quietly(fd);
    bytes.resize(used);
    return bytes;
}

}  // namespace files
