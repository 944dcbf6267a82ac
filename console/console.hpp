#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/decode.hpp"
#include "number_text/format.hpp"

namespace console {

using numbers::NumberFormat;

enum class LineStatus {
    ok,        // a line was read
    too_long,  // the line was longer than max_line_bytes; it has been skipped
    not_text,  // the line is not valid in the console's encoding
    end,       // no more input
};

// The longest input line, in bytes of the console's encoding, that is read;
// a longer one is skipped without being held in memory.
inline constexpr std::size_t max_line_bytes = 4096;

// Thrown when the output refuses text (a full disk, a closed stream, a
// broken pipe): what the user should have seen is lost.
class OutputError : public std::runtime_error {
public:
    OutputError() : std::runtime_error("the output could not be written") {}
};

// Line-oriented text I/O with the user.  All text is UTF-8 with "\n" line
// breaks; an implementation converts to and from what the console speaks.
class Console {
public:
    virtual ~Console() = default;

    // Writes text to the user and makes sure it is on screen.  Throws
    // OutputError when the output refuses it.
    virtual void write(std::string_view text) = 0;
    // Writes one line of diagnostics (no line break in text) to the error
    // stream; on a screen, starting on a new line when a prompt left the
    // cursor on its line.  A diagnostic that cannot be written is dropped.
    virtual void report(std::string_view line) = 0;
    // Reads the next line, without its line terminator (LF or CRLF), into
    // line.  line holds the text only when the status is ok.
    virtual LineStatus read_line(std::string& line) = 0;
    // How the user writes numbers.
    virtual const NumberFormat& numbers() const = 0;

    // The rest of the input, as the bytes it holds (a file piped in): no
    // conversion, no line handling.  Text typed in a console window arrives
    // as UTF-8.  Nothing once more than limit bytes have come (the rest is
    // left unread).
    virtual std::optional<std::string> read_all(std::size_t limit) = 0;
    // Shows a passing status line on the error stream when that is a
    // terminal, in place of the one before; an empty status clears it.
    // Nothing otherwise.
    virtual void progress(std::string_view status) = 0;
    // The program's arguments (argv[1] on) in UTF-8.
    virtual std::vector<std::string> arguments(int argc, char** argv) const = 0;
    // The file system's name for a path given in UTF-8.
    virtual std::filesystem::path path(std::string_view utf8) const = 0;
    // Whether the input is typed by the user (a terminal or a console
    // window) rather than read from a file or a pipe.
    virtual bool interactive() const = 0;
    // Whether the console is a window of the program's own, opened when it
    // was started from the desktop (double-clicked, or a file dropped on
    // it), which closes as the program ends.  Never on POSIX.
    virtual bool own_window() const = 0;
};

// The language the user reads, as the platform names it: on POSIX the
// locale of LC_MESSAGES as the environment selects it (LC_ALL, then
// LC_MESSAGES, then LANG; "C" when none is set), on Windows the user's
// display language as a tag ("ja-JP").
std::string user_language();

// The code page the user's files are in when they are not Unicode
// (encoding::legacy_encoding): on POSIX that of the locale of LC_CTYPE as
// the environment selects it (LC_ALL, then LC_CTYPE, then LANG), its codeset
// as its name gives it or, for a name without one ("ja_JP"), as the locale
// says; on Windows the system's ANSI code page (GetACP) when it is 932 or
// 1252, else the one of the user's display language.
encoding::Encoding legacy_encoding();

// The process's console, as the platform provides it: its standard streams,
// its encoding and the user's number format.  must_show is every text the
// program will write; when the console's encoding cannot represent it, the
// console writes UTF-8 for the whole run instead.  The user's number
// separators are checked along with it.
std::unique_ptr<Console> open_system_console(std::string_view must_show);

}  // namespace console
