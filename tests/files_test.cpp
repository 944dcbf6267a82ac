// Files read whole, and the system's reasons when reading or writing fails.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "files/reason.hpp"
#include "files/detail/system_calls.hpp"
#include "files/whole_file.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the system's temporary one. The test's name and the
// process id are both in the folder's name, so tests running at the same time in several processes
// do not touch each other's files.
class ReadFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("truescore-files-" + std::string(info->name()) + "-" + std::to_string(process_id()));
        // Process ids are used again, and create_directories accepts a folder that exists, so
        // files left by a run that was cut short would otherwise still be there.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error_code does not throw, so a folder that cannot be removed does
        // not fail a test that has passed.
        fs::remove_all(dir_, ignored);
    }
    static long process_id()
    {
#ifdef _WIN32
        return static_cast<long>(GetCurrentProcessId());
#else
        return static_cast<long>(getpid());
#endif
    }
    static void put(const fs::path& p, std::string_view bytes)
    {
        // Binary mode keeps Windows from writing LF as CR LF. The temporary stream is closed at
        // the end of the statement, so the bytes are in the file before the caller reads it.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The error read_file gives for path, or none when it reads.
    static std::error_code failure(const fs::path& path)
    {
        const auto read = files::read_file(path);
        const auto* failed = std::get_if<files::ReadFailure>(&read);
        // A default error_code has the value 0 and tests as false, which is how callers see that
        // the read succeeded.
        return failed != nullptr ? failed->error : std::error_code();
    }
    fs::path dir_;
};

TEST_F(ReadFile, GivesEveryByteAsItIs)
{
    // Beyond the first block of a megabyte, with CR, LF, NUL and bytes that
    // are not UTF-8, and an empty file.
    std::string bytes;
    // The size is three blocks of 1048576 bytes and 7 more, so the last block is a short one. The
    // term i / 251 keeps the blocks from being alike: byte 0 is 0, while byte 1048576 is (7 *
    // 1048576 + 4177) & 0xFF = 81. With i * 7 alone every block would be the same, and blocks read
    // in the wrong order would go unnoticed.
    for (std::size_t i = 0; i < 3 * (1u << 20) + 7; ++i) {
        bytes.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
    }
    put(dir_ / "big.csv", bytes);
    put(dir_ / "empty.csv", "");
    EXPECT_EQ(std::get<std::string>(files::read_file(dir_ / "big.csv")), bytes);
    EXPECT_EQ(std::get<std::string>(files::read_file(dir_ / "empty.csv")), "");
#ifdef __linux__
    // A file whose size says 0 although it has content: read to its end.
    const std::string status = std::get<std::string>(files::read_file("/proc/self/status"));
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // the name.
    EXPECT_EQ(status.rfind("Name:", 0), 0u);
    EXPECT_NE(status.find("\nPid:"), std::string::npos);
#endif

    // A bound: exactly as many bytes are read; one more is refused, before
    // reading where the size is known, as the bytes come where it is not.
    EXPECT_EQ(std::get<std::string>(files::read_file(dir_ / "big.csv", bytes.size())), bytes);
    auto over = files::read_file(dir_ / "big.csv", bytes.size() - 1);
    ASSERT_TRUE(std::holds_alternative<files::ReadFailure>(over));
    EXPECT_EQ(std::get<files::ReadFailure>(over).error, std::errc::file_too_large);
#ifndef _WIN32
    // This device never ends and has no size to look at beforehand, so the call returns only
    // because the bytes are counted against the bound as they arrive.
    over = files::read_file("/dev/zero", 5 << 20);
    ASSERT_TRUE(std::holds_alternative<files::ReadFailure>(over));
    EXPECT_EQ(std::get<files::ReadFailure>(over).error, std::errc::file_too_large);
#endif
}

TEST_F(ReadFile, SaysWhyItCannotRead)
{
    put(dir_ / "scores.csv", "id,score\n");
    fs::create_directory(dir_ / "folder.csv");
    struct Case {
        fs::path path;
        std::errc error;
        files::Reason reason;
    };
    const std::vector<Case> cases = {
        {dir_ / "absent.csv", std::errc::no_such_file_or_directory, files::Reason::not_found},
        {dir_ / "absent" / "scores.csv", std::errc::no_such_file_or_directory, files::Reason::not_found},
        {dir_ / "folder.csv", std::errc::is_a_directory, files::Reason::is_a_folder},
    };
    for (const Case& c : cases) {
        const std::error_code error = failure(c.path);
        // Comparing with std::errc goes through the code's own category, so a system code that
        // means the same condition is equal too.
        EXPECT_EQ(error, c.error) << c.path << ": " << error.message();
        EXPECT_EQ(files::reason_of(error), c.reason) << c.path;
    }
    // A folder on the way that is a file.
    const std::error_code through_file = failure(dir_ / "scores.csv" / "x.csv");
    // The code itself is left open because systems differ: POSIX says that a part of the path is
    // not a directory, Windows may say that the path is not found. Only the reason has to be the
    // same.
    EXPECT_TRUE(through_file) << "read through a file";
    EXPECT_EQ(files::reason_of(through_file), files::Reason::not_found) << through_file.message();
}

#ifndef _WIN32
// What the probe says of the file as the unprivileged user 65534 ("nobody"),
// or nothing when it cannot be run as that user.
std::optional<std::string> read_as_nobody(const fs::path& path)
{
    // TRUESCORE_READ_PROBE has to be a string literal, since it is joined to its neighbours at
    // compile time. Clearing the groups matters: a supplementary group kept from the superuser
    // could still grant access to the file.
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" TRUESCORE_READ_PROBE
                                "' '" +
                                path.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char block[256];
    // The output is read to its end before pclose, which waits for the command to finish.
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) {
        out.append(block, n);
    }
    const int status = pclose(pipe);
    // A shell that cannot find setpriv exits with a status other than 0, which gives nothing here.
    // The probe therefore has to exit with 0 even when the file is refused, and report the refusal
    // in its output.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return out;
}
#endif

TEST_F(ReadFile, SaysWhenTheUserMayNotRead)
{
#ifdef _WIN32
    GTEST_SKIP() << "no second user to read as";
#else
    const fs::path secret = dir_ / "secret.csv";
    put(secret, "id,score\n");
    if (geteuid() != 0) {
        // An owner without the read permission is refused like anyone else. The folder keeps its
        // own permissions, so TearDown can still remove the file.
        fs::permissions(secret, fs::perms::none);
        const std::error_code error = failure(secret);
        EXPECT_EQ(error, std::errc::permission_denied) << error.message();
        EXPECT_EQ(files::reason_of(error), files::Reason::permission_denied);
        return;
    }
    // The superuser reads every file: the probe reads as another user, a
    // file it may read first, to know that it runs at all.
    const fs::path open = dir_ / "open.csv";
    put(open, "id,score\n");
    // Reaching a file takes the execute permission on its folder, so the folder is opened to
    // others before the probe runs.
    const auto all_read = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir_, all_read);
    fs::permissions(open, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const std::optional<std::string> control = read_as_nobody(open);
    // The 9 is the length of the text written above, line feed included. An empty optional is
    // unequal to it as well, so a probe that did not run leads to the skip.
    if (control != "read 9\n") {
        GTEST_SKIP() << "cannot read as user 65534 here (setpriv, or a folder on the way closed to it)";
    }
    // Both files lie in the same folder and were made by the same user, so after the control has
    // passed only the mode of this one can explain the refusal.
    EXPECT_EQ(read_as_nobody(secret), "permission_denied\n");
#endif
}

// On Linux /dev/full opens like any file and fails each write for want of space, so the error
// comes from a real system call without a disk being filled.
TEST(WriteFailure, CarriesTheSystemsReason)
{
#ifdef _WIN32
    GTEST_SKIP() << "no full device";
#else
    std::error_code error;
    const int fd = files::system::open_to_write("/dev/full", error);
    if (fd < 0) {
        GTEST_SKIP() << "/dev/full: " << error.message();
    }
    error = files::system::write_all(fd, "id,score\n");
    // The error of the write is already kept in its own variable, so closing cannot replace it.
    files::system::close_quietly(fd);
    EXPECT_EQ(error, std::errc::no_space_on_device) << error.message();
    EXPECT_EQ(files::reason_of(error), files::Reason::no_space);
#endif
}

TEST(Reason, SortsTheSystemsCodes)
{
    using files::Reason;
    // Codes made this way are in the generic category; those in the system category are added
    // below for each platform.
    const auto generic = [](std::errc e) { return std::make_error_code(e); };
    struct Case {
        std::error_code error;
        Reason reason;
    };
    std::vector<Case> cases = {
        {generic(std::errc::no_such_file_or_directory), Reason::not_found},
        {generic(std::errc::not_a_directory), Reason::not_found},
        {generic(std::errc::permission_denied), Reason::permission_denied},
        {generic(std::errc::operation_not_permitted), Reason::permission_denied},
        {generic(std::errc::is_a_directory), Reason::is_a_folder},
        {generic(std::errc::no_space_on_device), Reason::no_space},
        {generic(std::errc::read_only_file_system), Reason::read_only},
        {generic(std::errc::file_too_large), Reason::too_large},
        {generic(std::errc::io_error), Reason::other},
        {generic(std::errc::file_exists), Reason::other},
        {std::error_code(), Reason::other},
    };
#ifdef _WIN32
    // Win32 codes, as std::filesystem gives them.
    for (const auto& [code, reason] : std::vector<std::pair<int, Reason>>{
             {ERROR_FILE_NOT_FOUND, Reason::not_found},
             {ERROR_PATH_NOT_FOUND, Reason::not_found},
             {ERROR_ACCESS_DENIED, Reason::permission_denied},
             {ERROR_DISK_FULL, Reason::no_space},
             {ERROR_HANDLE_DISK_FULL, Reason::no_space},
             {ERROR_WRITE_PROTECT, Reason::read_only},
             {ERROR_SHARING_VIOLATION, Reason::other},
         }) {
        // The category has to be taken into account as well as the number: on Windows 5 is access
        // denied in the system category but an input/output error in the generic one.
        cases.push_back({std::error_code(code, std::system_category()), reason});
    }
#else
    // errno values, in either category, and a full quota.
    cases.push_back({std::error_code(ENOENT, std::system_category()), Reason::not_found});
    cases.push_back({std::error_code(EROFS, std::system_category()), Reason::read_only});
    // std::errc has no name for a full quota, so a comparison with no_space_on_device does not
    // match it, yet for the user it is the same lack of space.
    cases.push_back({std::error_code(EDQUOT, std::generic_category()), Reason::no_space});
    cases.push_back({std::error_code(EDQUOT, std::system_category()), Reason::no_space});
#endif
    for (const Case& c : cases) {
        // The category is printed with the number, since the same number can stand in the table
        // under both categories.
        EXPECT_EQ(files::reason_of(c.error), c.reason) << c.error.category().name() << " " << c.error.value();
    }
}

}  // namespace
