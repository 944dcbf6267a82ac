#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <utility>

#include "console/detail/line_buffer.hpp"
#include "console/detail/shown.hpp"
#include "encoding/legacy.hpp"
#include "console/stream_console.hpp"
#include "encoding/unicode.hpp"
#include "console/detail/windows.hpp"

namespace console::windows {
namespace {

// Code pages whose conversions must be called without flags (and without
// the used-default-character flag): the ISO-2022 and ISCII families, UTF-7
// and Symbol.
bool takes_no_flags(UINT cp)
{
    return cp == 42 || cp == 50220 || cp == 50221 || cp == 50222 || cp == 50225 || cp == 50227 ||
           cp == 50229 || cp == 65000 || (cp >= 57002 && cp <= 57011);
}

std::optional<std::wstring> decode_cp(UINT cp, std::string_view bytes)
{
    if (bytes.empty()) {
        return std::wstring();
    }
    if (bytes.size() > INT_MAX) {
        return std::nullopt;
    }
    const DWORD flags = takes_no_flags(cp) ? 0 : MB_ERR_INVALID_CHARS;
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(cp, flags, bytes.data(), size, nullptr, 0);
    if (n <= 0) {
        return std::nullopt;
    }
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(cp, flags, bytes.data(), size, text.data(), n) != n) {
        return std::nullopt;
    }
    return text;
}

// text in code page cp, or nothing unless every character has its own
// bytes there: no best-fit look-alike, no default character.
std::optional<std::string> encode_cp(UINT cp, std::wstring_view text)
{
    if (text.empty()) {
        return std::string();
    }
    if (text.size() > INT_MAX) {
        return std::nullopt;
    }
    const bool plain = takes_no_flags(cp);
    const DWORD flags = cp == CP_UTF8 ? WC_ERR_INVALID_CHARS : plain ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL used_default = FALSE;
    BOOL* const used = cp == CP_UTF8 || plain ? nullptr : &used_default;
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(cp, flags, text.data(), size, nullptr, 0, nullptr, used);
    if (n <= 0 || used_default) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(cp, flags, text.data(), size, bytes.data(), n, nullptr, used) != n ||
        used_default) {
        return std::nullopt;
    }
    // Where the flags are not allowed, a substitution only shows in the round
    // trip; it costs little elsewhere too.
    if (cp != CP_UTF8) {
        const std::optional<std::wstring> back = decode_cp(cp, bytes);
        if (!back || *back != text) {
            return std::nullopt;
        }
    }
    return bytes;
}

class CodePageCodec final : public Codec {
public:
    CodePageCodec(UINT output_cp, UINT input_cp) : output_cp_(output_cp), input_cp_(input_cp) {}

    std::optional<std::string> encode(std::string_view utf8) const override
    {
        if (output_cp_ == CP_UTF8) {
            return Utf8Codec().encode(utf8);
        }
        const std::optional<std::wstring> text = to_utf16(utf8);
        if (!text) {
            return std::nullopt;
        }
        return encode_cp(output_cp_, *text);
    }

    std::optional<std::string> decode(std::string_view bytes) const override
    {
        if (input_cp_ == CP_UTF8) {
            return Utf8Codec().decode(bytes);
        }
        const std::optional<std::wstring> text = decode_cp(input_cp_, bytes);
        if (!text) {
            return std::nullopt;
        }
        return to_utf8(*text);
    }

    bool is_utf8() const override { return input_cp_ == CP_UTF8; }

private:
    UINT output_cp_;
    UINT input_cp_;
};

// The value of one locale setting in UTF-8, without its terminating NUL.
std::optional<std::string> locale_info(const wchar_t* locale_name, LCTYPE type)
{
    const int n = GetLocaleInfoEx(locale_name, type, nullptr, 0);
    if (n <= 0) {
        return std::nullopt;
    }
    std::wstring value(static_cast<std::size_t>(n), L'\0');
    if (GetLocaleInfoEx(locale_name, type, value.data(), n) != n) {
        return std::nullopt;
    }
    value.resize(static_cast<std::size_t>(n - 1));
    return to_utf8(value);
}

}  // namespace

std::optional<std::string> to_utf8(std::wstring_view utf16)
{
    return encode_cp(CP_UTF8, utf16);
}

std::optional<std::wstring> to_utf16(std::string_view utf8)
{
    if (!encoding::is_utf8(utf8)) {
        return std::nullopt;
    }
    return decode_cp(CP_UTF8, utf8);
}

std::string grouping_from_windows(std::string_view grouping)
{
    std::string sizes;
    bool repeats = false;
    while (!grouping.empty()) {
        const std::size_t end = std::min(grouping.find(';'), grouping.size());
        const std::string_view field = grouping.substr(0, end);
        if (field.empty() || field.size() > 2 ||
            !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return {};
        }
        const int size = field.size() == 1 ? field[0] - '0' : (field[0] - '0') * 10 + (field[1] - '0');
        if (size == 0) {
            // The size before repeats; nothing after it counts.
            repeats = true;
            break;
        }
        sizes.push_back(static_cast<char>(size));
        grouping.remove_prefix(std::min(end + 1, grouping.size()));
    }
    if (!sizes.empty() && !repeats) {
        sizes.push_back(CHAR_MAX);
    }
    return sizes;
}

NumberFormat number_format(const wchar_t* locale_name)
{
    const std::optional<std::string> decimal = locale_info(locale_name, LOCALE_SDECIMAL);
    if (!decimal || decimal->empty()) {
        return NumberFormat{};
    }
    const std::optional<std::string> group = locale_info(locale_name, LOCALE_STHOUSAND);
    const std::optional<std::string> grouping = locale_info(locale_name, LOCALE_SGROUPING);
    return NumberFormat{*decimal, group.value_or(std::string()),
                        grouping ? grouping_from_windows(*grouping) : std::string()};
}

std::unique_ptr<const Codec> make_codec(unsigned output_cp, unsigned input_cp, std::string_view must_show)
{
    if (input_cp != CP_UTF8 && !IsValidCodePage(input_cp)) {
        input_cp = CP_UTF8;
    }
    if (output_cp != CP_UTF8 &&
        (!IsValidCodePage(output_cp) || !CodePageCodec(output_cp, input_cp).encode(must_show))) {
        output_cp = CP_UTF8;
    }
    return std::make_unique<CodePageCodec>(output_cp, input_cp);
}

namespace {

// The standard handle when it is a console window's, else nullptr (a file, a
// pipe, or no handle at all).
HANDLE console_handle(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    if (h == nullptr || h == INVALID_HANDLE_VALUE || GetConsoleMode(h, &mode) == 0) {
        return nullptr;
    }
    return h;
}

// The code page the console uses, or the OEM code page when the process has
// no console (the console functions then return 0).
UINT console_code_page(UINT cp)
{
    return cp != 0 ? cp : GetOEMCP();
}

// Writes to a console window in UTF-16, whatever its code page; line breaks
// become CRLF.  False when the console refused the text.
bool write_console(HANDLE h, std::string_view text)
{
    const std::optional<std::wstring> wide = to_utf16(with_crlf(text));
    if (!wide) {
        return true;  // the program's own texts are UTF-8
    }
    std::wstring_view rest = *wide;
    while (!rest.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
        if (chunk < rest.size() && IS_HIGH_SURROGATE(rest[chunk - 1])) {
            --chunk;  // keep a surrogate pair together
        }
        DWORD written = 0;
        if (WriteConsoleW(h, rest.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        rest.remove_prefix(written);
    }
    return true;
}

// Lines typed in a console window, read in UTF-16 whatever the code page.
class ConsoleInput {
public:
    explicit ConsoleInput(HANDLE h) : h_(h) {}

    // Whether the last line read ended with Enter (echoed on the screen).
    bool line_ended() const { return line_ended_; }

    LineStatus read_line(std::string& line)
    {
        line.clear();
        line_ended_ = false;
        if (ended_) {
            return LineStatus::end;
        }
        LineBuffer<char16_t> buffer;
        for (;;) {
            if (next_ == buffer_.size() && !fill()) {
                ended_ = true;
                if (!buffer.started()) {
                    return LineStatus::end;
                }
                break;
            }
            const wchar_t c = buffer_[next_++];
            if (!buffer.started() && c == 0x1A) {
                // Ctrl+Z at the start of a line ends the input, as it does
                // for the C runtime.
                ended_ = true;
                return LineStatus::end;
            }
            if (buffer.take(static_cast<char16_t>(c))) {
                break;
            }
        }
        line_ended_ = buffer.ended();
        return utf16_line(std::move(buffer), false, line);
    }

private:
    // Reads what the console has; false when it has nothing more to give.
    bool fill()
    {
        buffer_.resize(1024);
        DWORD got = 0;
        if (ReadConsoleW(h_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr) == 0 ||
            got == 0) {
            buffer_.clear();
            next_ = 0;
            return false;
        }
        buffer_.resize(got);
        next_ = 0;
        return true;
    }

    HANDLE h_;
    std::wstring buffer_;
    std::size_t next_ = 0;
    bool ended_ = false;
    bool line_ended_ = false;
};

// A console window where there is one (UTF-16 both ways); the standard
// streams in the console's code pages, with CRLF line breaks, where they are
// redirected.
class WindowsConsole final : public Console {
public:
    WindowsConsole(std::string_view must_show, NumberFormat numbers)
        : out_(console_handle(STD_OUTPUT_HANDLE)),
          err_(console_handle(STD_ERROR_HANDLE)),
          in_(console_input()),
          prompt_line_(Terminals{out_ != nullptr && err_ != nullptr, in_.has_value()}),
          streams_(std::cin, std::cout, std::cerr, numbers,
                   make_codec(console_code_page(GetConsoleOutputCP()), console_code_page(GetConsoleCP()),
                              std::string(must_show) + numbers.decimal + numbers.group),
                   true)
    {
    }

    void write(std::string_view text) override
    {
        if (out_ != nullptr) {
            if (!write_console(out_, text)) {
                throw OutputError();
            }
            prompt_line_.wrote(text);
        } else {
            streams_.write(text);
        }
    }

    void report(std::string_view line) override
    {
        if (err_ != nullptr) {
            progress("");
            // A message that cannot be shown has nowhere else to go.
            write_console(err_, std::string(prompt_line_.before_message()) + shown(line) + "\n");
        } else {
            streams_.report(line);
        }
    }

    LineStatus read_line(std::string& line) override
    {
        if (in_.has_value()) {
            const LineStatus status = in_->read_line(line);
            prompt_line_.read(in_->line_ended());
            return status;
        }
        return streams_.read_line(line);
    }

    const NumberFormat& numbers() const override { return streams_.numbers(); }

    std::optional<std::string> read_all(std::size_t limit) override
    {
        if (!in_.has_value()) {
            return streams_.read_all(limit);
        }
        std::string text;
        std::string line;
        for (LineStatus status = in_->read_line(line); status != LineStatus::end;
             status = in_->read_line(line)) {
            text += line;
            text += '\n';
            if (text.size() > limit) {
                return std::nullopt;
            }
        }
        return text;
    }

    void progress(std::string_view status) override
    {
        if (err_ == nullptr) {
            streams_.progress(status);
            return;
        }
        if (status.empty() && status_size_ == 0) {
            return;
        }
        // Over the last status, blanks where it was longer.
        std::string text = "\r";
        text += status;
        if (status.size() < status_size_) {
            text.append(status_size_ - status.size(), ' ');
            text += '\r';
            text += status;
        }
        status_size_ = status.size();
        write_console(err_, text);
    }

    std::vector<std::string> arguments(int /*argc*/, char** /*argv*/) const override
    {
        // The C runtime's argv is in the ANSI code page, which loses what it
        // cannot hold: take the command line in UTF-16 instead.
        std::vector<std::string> args;
        int count = 0;
        LPWSTR* const wide = CommandLineToArgvW(GetCommandLineW(), &count);
        if (wide == nullptr) {
            return args;
        }
        for (int i = 1; i < count; ++i) {
            args.push_back(to_utf8(wide[i]).value_or(std::string()));
        }
        LocalFree(wide);
        return args;
    }

    bool interactive() const override { return in_.has_value() || streams_.interactive(); }

    bool own_window() const override
    {
        // A console that no other process shares was made for this program:
        // started from Explorer, not from a command prompt.
        DWORD processes[2] = {};
        return in_.has_value() && GetConsoleProcessList(processes, 2) == 1;
    }

    std::filesystem::path path(std::string_view utf8) const override
    {
        return std::filesystem::path(to_utf16(utf8).value_or(std::wstring()));
    }

private:
    static std::optional<ConsoleInput> console_input()
    {
        const HANDLE h = console_handle(STD_INPUT_HANDLE);
        if (h == nullptr) {
            return std::nullopt;
        }
        return ConsoleInput(h);
    }

    HANDLE out_;
    HANDLE err_;
    std::optional<ConsoleInput> in_;
    PromptLine prompt_line_;
    std::size_t status_size_ = 0;
    StreamConsole streams_;
};

}  // namespace
}  // namespace console::windows

namespace console {

std::string user_language()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH,
                         0) == 0) {
        return {};
    }
    return windows::to_utf8(name).value_or(std::string());
}

encoding::Encoding legacy_encoding()
{
    const unsigned acp = GetACP();
    return encoding::legacy_encoding(acp == 932 || acp == 1252 ? user_language() + ".CP" + std::to_string(acp)
                                                               : user_language());
}

std::unique_ptr<Console> open_system_console(std::string_view must_show)
{
    // Redirected streams carry the console's bytes exactly: no CRLF
    // translation, no Ctrl+Z as end of file.
    for (FILE* const f : {stdin, stdout, stderr}) {
        const int fd = _fileno(f);
        if (fd >= 0) {
            _setmode(fd, _O_BINARY);
        }
    }
    std::ios::sync_with_stdio(false);
    return std::make_unique<windows::WindowsConsole>(must_show, windows::number_format(nullptr));
}

}  // namespace console
