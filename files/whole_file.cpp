#include "files/whole_file.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <variant>

#include "memory/huge_pages.hpp"
#include "files/detail/system_calls.hpp"

namespace files {
namespace {

namespace fs = std::filesystem;

// A fresh name "<target>.<8 hex digits>.tmp" beside target.
fs::path temporary_name(const fs::path& target)
{
    static constexpr char hex[] = "0123456789abcdef";
    thread_local std::random_device entropy;
    std::string suffix = ".";
    for (unsigned bits = entropy(), i = 0; i < 8; ++i, bits >>= 4) {
        suffix.push_back(hex[bits & 0xFu]);
    }
    suffix += ".tmp";
    fs::path path = target;
    path += suffix;
    return path;
}

// Creates a new file "<target>.<8 hex digits>.tmp" beside target: its
// descriptor, open for writing, and its name in path; -1 and the reason in
// error when none can be created.
int create_temporary(const fs::path& target, fs::path& path, std::error_code& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = temporary_name(target);
        const int fd = system::create_new(path, error);
        if (fd >= 0 || error != std::errc::file_exists) {
            return fd;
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

}  // namespace

WholeFileWriter::WholeFileWriter(const fs::path& target, const fs::path* never_over, Via via)
{
    if (auto refused = refuse_input(target, never_over)) {
        failure_ = refused;
        return;
    }
    auto to = destination(target);
    if (auto* refused = std::get_if<WriteFailure>(&to)) {
        failure_ = *refused;
        return;
    }
    target_ = std::get<fs::path>(std::move(to));
    std::error_code error;
    if (is_stream(target_)) {
        stream_ = true;
        fd_ = system::open_to_write(target_, error);
        if (fd_ < 0) {
            fail(WriteError::cannot_write, error);
        }
        return;
    }
    if (const std::optional<fs::perms> kept = permissions_of(target_); kept && read_only(*kept)) {
        fail(WriteError::cannot_replace, std::make_error_code(std::errc::permission_denied));
        return;
    }
    fd_ = system::create_unnamed(target_.has_parent_path() ? target_.parent_path() : fs::path("."));
    if (fd_ >= 0 && via == Via::name && !system::name_of_open(fd_)) {
        system::close_quietly(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        return;
    }
    fd_ = create_temporary(target_, temporary_, error);
    if (fd_ < 0) {
        fail(WriteError::cannot_create, error);
        return;
    }
    system::hold_temporary(temporary_);
    held_ = true;
    if (via == Via::name) {
        // Closed while the library writes it: Windows lets no two writers
        // share a file.
        system::close_quietly(fd_);
        fd_ = -1;
    }
}

WholeFileWriter::~WholeFileWriter()
{
    if (!finished_) {
        abandon();
    }
}

void WholeFileWriter::fail(WriteError what, std::error_code error)
{
    if (!failure_) {
        failure_ = WriteFailure{what, error};
    }
}

void WholeFileWriter::put(std::string_view bytes)
{
    if (const std::error_code failed = system::write_all(fd_, bytes)) {
        fail(WriteError::cannot_write, failed);
        return;
    }
    // What is written goes to the disk while more is made, in steps of
    // 8 MiB, so that the sync at the end waits for little.
    constexpr std::uint64_t step = std::uint64_t{8} << 20;
    written_ += bytes.size();
    if (written_ - sent_ >= step) {
        system::start_writeback(fd_, sent_, written_ - sent_);
        sent_ = written_;
    }
}

void WholeFileWriter::flush_buffer()
{
    if (!buffer_.empty() && !failure_) {
        put(buffer_);
    }
    buffer_.clear();
}

void WholeFileWriter::write(std::string_view bytes)
{
    // Small writes are gathered into blocks; large ones (a piece of a
    // class's rows) go straight to the file, not copied again.
    constexpr std::size_t block = std::size_t{1} << 20;
    constexpr std::size_t large = std::size_t{1} << 16;
    if (failure_ || fd_ < 0) {
        return;
    }
    if (bytes.size() < large && buffer_.size() + bytes.size() < block) {
        buffer_.append(bytes);
        return;
    }
    flush_buffer();
    if (bytes.size() < large) {
        buffer_.assign(bytes);
    } else if (!failure_) {
        put(bytes);
    }
}

std::optional<fs::path> WholeFileWriter::name() const
{
    if (failure_ || stream_) {
        return std::nullopt;
    }
    return temporary_.empty() ? system::name_of_open(fd_) : std::optional(temporary_);
}

std::optional<WriteFailure> WholeFileWriter::finish()
{
    if (finished_) {
        return failure_;
    }
    flush_buffer();
    if (stream_) {
        finished_ = true;
        if (fd_ >= 0) {
            if (const std::error_code failed = system::close(fd_); failed) {
                fail(WriteError::cannot_write, failed);
            }
            fd_ = -1;
        }
        return failure_;
    }
    if (!failure_ && fd_ < 0) {
        // The library has written and closed it: open again to flush it.
        std::error_code error;
        fd_ = system::open_to_write(temporary_, error);
        if (fd_ < 0) {
            fail(WriteError::cannot_write, error);
        }
    }
    if (!failure_) {
        if (const std::error_code failed = system::sync(fd_)) {
            fail(WriteError::cannot_write, failed);
        }
    }
    if (failure_) {
        abandon();
        finished_ = true;
        return failure_;
    }
    system::take_over(fd_, target_);
    auto result = name_and_rename();
    finished_ = true;
    return result;
}

// The temporary file, flushed and given its bits, takes a name (when it
// has none yet) and is renamed over the target.
std::optional<WriteFailure> WholeFileWriter::name_and_rename()
{
    std::error_code error;
    if (temporary_.empty()) {
        fs::path candidate;
        for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            candidate = temporary_name(target_);
            system::hold_temporary(candidate);
            error = system::name_unnamed(fd_, candidate);
            if (!error) {
                temporary_ = candidate;
                held_ = true;
            } else {
                system::release_temporary(candidate);
                if (error != std::errc::file_exists) {
                    break;
                }
            }
        }
        if (temporary_.empty() && !copy_to_named()) {
            abandon();
            return failure_;
        }
    }
    if (const std::error_code failed = system::close(fd_)) {
        fd_ = -1;
        fail(WriteError::cannot_write, failed);
        abandon();
        return failure_;
    }
    fd_ = -1;
    fs::rename(temporary_, target_, error);
    if (error) {
        fail(WriteError::cannot_replace, system::portable(error));
        abandon();
        return failure_;
    }
    system::release_temporary(temporary_);
    held_ = false;
    return std::nullopt;
}

// Where the unnamed file cannot be named (no /proc, say): its bytes copied
// to a named temporary file, which takes its place.  Whether that worked;
// else the failure is set.
bool WholeFileWriter::copy_to_named()
{
    std::error_code error;
    fs::path named;
    const int to = create_temporary(target_, named, error);
    if (to < 0) {
        fail(WriteError::cannot_create, error);
        return false;
    }
    system::hold_temporary(named);
    const auto give_up = [&](std::error_code why) {
        system::close_quietly(to);
        fs::remove(named, error);
        system::release_temporary(named);
        fail(WriteError::cannot_write, why);
        return false;
    };
    if (!system::rewind(fd_)) {
        return give_up(std::make_error_code(std::errc::io_error));
    }
    std::string block(std::size_t{1} << 20, '\0');
    for (;;) {
        const std::ptrdiff_t got = system::read_some(fd_, block.data(), block.size(), error);
        if (got < 0) {
            return give_up(error);
        }
        if (got == 0) {
            break;
        }
        if (const std::error_code failed =
                system::write_all(to, std::string_view(block.data(), static_cast<std::size_t>(got)))) {
            return give_up(failed);
        }
    }
    system::take_over(to, target_);
    if (const std::error_code failed = system::sync(to)) {
        return give_up(failed);
    }
    system::close_quietly(fd_);
    fd_ = to;
    temporary_ = named;
    held_ = true;
    return true;
}

void WholeFileWriter::abandon()
{
    if (fd_ >= 0) {
        system::close_quietly(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty() && !stream_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
    if (held_) {
        system::release_temporary(temporary_);
        held_ = false;
    }
    temporary_.clear();
}

std::optional<WriteFailure> write_file_whole(const fs::path& target, std::string_view bytes,
                                             const fs::path* never_over)
{
    WholeFileWriter out(target, never_over);
    out.write(bytes);
    return out.finish();
}

std::optional<WriteFailure> write_file_whole_by(const fs::path& target,
                                                const std::function<bool(const fs::path&)>& fill,
                                                const fs::path* never_over)
{
    WholeFileWriter out(target, never_over, WholeFileWriter::Via::name);
    if (out.failure()) {
        return out.failure();
    }
    if (const std::optional<fs::path> name = out.name()) {
        if (!fill(*name)) {
            return WriteFailure{WriteError::cannot_write, std::make_error_code(std::errc::io_error)};
        }
        return out.finish();
    }
    // A FIFO or a device: made in a temporary file where temporary files
    // go, then passed on as it is.
    std::error_code error;
    fs::path temporary;
    const int fd = create_temporary(fs::temp_directory_path(error) / target.filename(), temporary, error);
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
    out.write(*bytes);
    return out.finish();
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
        memory::reserve_large(bytes, room);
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
