#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "console/detail/codec.hpp"
#include "console/console.hpp"

namespace console {

// text with each "\n" written as "\r\n".
std::string with_crlf(std::string_view text);

// Where a console's streams lead, for the layout of messages on a screen.
struct Terminals {
    bool screen = false;      // output and diagnostics both go to one terminal
    bool echo = false;        // input comes from a terminal, which echoes Enter
    bool progress = false;    // diagnostics go to a terminal, which can show a passing status
    bool own_window = false;  // the terminal is a window of the program's own (see Console::own_window)
};

// Whether a screen's cursor was left on a prompt's line, so that a message
// that follows must start on a new line.
class PromptLine {
public:
    explicit PromptLine(Terminals terminals = {}) : terminals_(terminals) {}

    // After text was written to the output.
    void wrote(std::string_view text);
    // After an input line was read; ended tells whether it ended with a line
    // break (which the terminal echoed) rather than with the end of input.
    void read(bool ended);
    // What to write before a message: "\n" when the cursor is on a prompt's
    // line on a screen, else nothing.  Assumes the message is then written.
    std::string_view before_message();

private:
    Terminals terminals_;
    bool mid_line_ = false;
};

// A console over byte streams: input and output in the codec's encoding,
// diagnostics on a separate stream.  With crlf, line breaks are written as
// CRLF.  The streams must outlive the console.
//
// Input as editors and shells save it: a UTF-8 byte order mark at the start
// is skipped; input that starts with a UTF-16 byte order mark is read as
// UTF-16 (either byte order); and where the console's encoding is not UTF-8,
// a line that is valid UTF-8 and holds non-ASCII text is taken as UTF-8.
class StreamConsole final : public Console {
public:
    StreamConsole(std::istream& in, std::ostream& out, std::ostream& err, NumberFormat numbers,
                  std::unique_ptr<const Codec> codec = std::make_unique<Utf8Codec>(), bool crlf = false,
                  Terminals terminals = {});

    void write(std::string_view text) override;
    void report(std::string_view line) override;
    LineStatus read_line(std::string& line) override;
    const NumberFormat& numbers() const override;
    std::optional<std::string> read_all(std::size_t limit) override;
    void progress(std::string_view status) override;
    std::vector<std::string> arguments(int argc, char** argv) const override;
    std::filesystem::path path(std::string_view utf8) const override;
    bool interactive() const override { return terminals_.echo; }
    bool own_window() const override { return terminals_.own_window; }

private:
    enum class Input { unknown, bytes, utf16le, utf16be };

    // Writes text in the console's encoding; false when the stream failed.
    bool put(std::ostream& to, std::string_view text);
    // The next input byte, or EOF.
    std::char_traits<char>::int_type next_byte();
    // The same, straight from the stream.
    std::char_traits<char>::int_type raw_byte();
    // Reads a byte order mark, if the input starts with one.
    void detect_input();
    LineStatus read_bytes_line(std::string& line);
    LineStatus read_utf16_line(std::string& line);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    NumberFormat numbers_;
    std::unique_ptr<const Codec> codec_;
    bool crlf_;
    Terminals terminals_;
    PromptLine prompt_line_;
    bool status_shown_ = false;
    Input input_ = Input::unknown;
    std::string lookahead_;  // bytes read while looking for a byte order mark
    std::size_t lookahead_used_ = 0;
};

}  // namespace console
