// The console over byte streams: input as editors and shells save it,
// messages on a screen, and output that cannot be written.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "console/stream_console.hpp"

namespace {

using console::LineStatus;
using console::StreamConsole;

// A stand-in for a console encoding that is not UTF-8: Latin-1, which has a
// byte for every code point up to U+00FF.
class Latin1Codec final : public console::Codec {
public:
    std::optional<std::string> encode(std::string_view utf8) const override { return std::string(utf8); }
    std::optional<std::string> decode(std::string_view bytes) const override
    {
        std::string out;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                out.push_back(c);
            } else {
                out.push_back(static_cast<char>(0xC0 | (b >> 6)));
                out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
            }
        }
        return out;
    }
};

struct Lines {
    std::vector<LineStatus> status;
    std::vector<std::string> text;
};

Lines read_all(const std::string& input,
               std::unique_ptr<const console::Codec> codec = std::make_unique<console::Utf8Codec>())
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    StreamConsole con(in, out, err, {}, std::move(codec));
    Lines lines;
    std::string line;
    for (LineStatus s = con.read_line(line); s != LineStatus::end; s = con.read_line(line)) {
        lines.status.push_back(s);
        lines.text.push_back(s == LineStatus::ok ? line : "");
    }
    return lines;
}

// UTF-16 bytes of ASCII text, little or big endian.
std::string utf16(std::string_view ascii, bool little)
{
    std::string out;
    for (const char c : ascii) {
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

TEST(StreamInput, ByteOrderMarksAreReadAsTheyAreMeant)
{
    const std::vector<std::string> expected{"0.9", "40", "1"};
    struct Case {
        const char* name;
        std::string input;
    };
    const Case cases[] = {
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF"
         "0.9\n40\n1\n"},
        {"UTF-8 with BOM, CRLF, no final break",
         "\xEF\xBB\xBF"
         "0.9\r\n40\r\n1"},
        {"UTF-16LE (PowerShell 5.1)", "\xFF\xFE" + utf16("0.9\r\n40\r\n1\r\n", true)},
        {"UTF-16BE", "\xFE\xFF" + utf16("0.9\n40\n1\n", false)},
    };
    for (const Case& c : cases) {
        const Lines lines = read_all(c.input);
        EXPECT_EQ(lines.text, expected) << c.name;
        EXPECT_EQ(lines.status, std::vector<LineStatus>(3, LineStatus::ok)) << c.name;
    }
    // Only at the very start: later, the same bytes are text like any other.
    EXPECT_EQ(read_all("0.9\n\xEF\xBB\xBF"
                       "40\n")
                  .text,
              (std::vector<std::string>{"0.9", "\uFEFF40"}));
    // A start that only looks like a mark is kept whole.
    EXPECT_EQ(read_all("\xEF\xBB"
                       "A\n")
                  .status,
              std::vector<LineStatus>{LineStatus::not_text});
    EXPECT_EQ(read_all("\xEF\n1\n").status, (std::vector<LineStatus>{LineStatus::not_text, LineStatus::ok}));
    EXPECT_EQ(read_all("\xEF\xBB\xBF").status, std::vector<LineStatus>{});
}

TEST(StreamInput, Utf16NonAsciiLongAndBrokenLines)
{
    // "０．９" and U+1F600 (a surrogate pair) in UTF-16LE, then a lone high
    // surrogate, then half a code unit at the end.
    using namespace std::string_literals;
    const std::string input =
        "\xFF\xFE"s + "\x10\xFF\x0E\xFF\x19\xFF\n\0"s + "\x3D\xD8\x00\xDE\n\0"s + "\x3D\xD8\n\0"s + "1"s;
    const Lines lines = read_all(input);
    EXPECT_EQ(lines.text, (std::vector<std::string>{"０．９", "\U0001F600", "", ""}));
    EXPECT_EQ(lines.status, (std::vector<LineStatus>{LineStatus::ok, LineStatus::ok, LineStatus::not_text,
                                                     LineStatus::not_text}));
    const Lines long_line = read_all("\xFF\xFE" + utf16(std::string(5000, '1') + "\n2\n", true));
    EXPECT_EQ(long_line.status, (std::vector<LineStatus>{LineStatus::too_long, LineStatus::ok}));
}

TEST(StreamInput, Utf8LinesOnAConsoleOfAnotherEncoding)
{
    // Valid UTF-8 holding non-ASCII text is UTF-8; anything else is in the
    // console's encoding (here "\xE9" is é in Latin-1, not UTF-8).
    const Lines lines = read_all("０．９\n\xE9\n0.9\n", std::make_unique<Latin1Codec>());
    EXPECT_EQ(lines.text, (std::vector<std::string>{"０．９", "é", "0.9"}));
}

TEST(StreamOutput, AFailedWriteThrowsAFailedReportIsDropped)
{
    std::istringstream in;
    std::ostream broken(nullptr);
    std::ostringstream fine;
    StreamConsole to_broken_out(in, broken, fine, {});
    EXPECT_THROW(to_broken_out.write("x"), console::OutputError);
    StreamConsole to_broken_err(in, fine, broken, {});
    EXPECT_NO_THROW(to_broken_err.report("message"));
    EXPECT_NO_THROW(to_broken_err.write("x"));
    EXPECT_EQ(fine.str(), "x");
}

TEST(StreamOutput, WhatTheEncodingCannotHoldBecomesAQuestionMark)
{
    // A console that holds ASCII alone: the user's data is written in it
    // with "?" for what it cannot hold, never in another encoding.
    class AsciiCodec final : public console::Codec {
    public:
        std::optional<std::string> encode(std::string_view utf8) const override
        {
            if (std::any_of(utf8.begin(), utf8.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
                return std::nullopt;
            }
            return std::string(utf8);
        }
        std::optional<std::string> decode(std::string_view bytes) const override
        {
            return std::string(bytes);
        }
    };
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    StreamConsole con(in, out, err, {}, std::make_unique<AsciiCodec>());
    con.write("id \u2460, 12\n");
    EXPECT_EQ(out.str(), "id ?, 12\n");
}

TEST(StreamOutput, OnAScreenAMessageAfterAPromptStartsOnANewLine)
{
    struct Case {
        console::Terminals terminals;
        std::string input;
        std::string err;
    };
    const Case cases[] = {
        // Typed at a terminal: Enter moved the cursor; the end of input did not.
        {{true, true}, "abc\n", "after a line\n"},
        {{true, true}, "", "\nafter a line\n"},
        // Piped into a program shown on a screen: nothing moved the cursor.
        {{true, false}, "abc\n", "\nafter a line\n"},
        // Output or messages not on a screen: nothing to lay out.
        {{false, true}, "", "after a line\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        std::ostringstream err;
        StreamConsole con(in, out, err, {}, std::make_unique<console::Utf8Codec>(), false, c.terminals);
        con.write("prompt = ");
        std::string line;
        con.read_line(line);
        con.report("after a line");
        EXPECT_EQ(err.str(), c.err) << c.input;
        // Once a message has moved the cursor, the next one needs nothing.
        con.report("again");
        EXPECT_EQ(err.str(), c.err + "again\n");
    }
}

}  // namespace

TEST(StreamOutput, WhatAFileHoldsCannotSteerTheTerminal)
{
    // A message quoting a name from a file: escape sequences, a carriage
    // return, C1 controls and bidirectional overrides are written as
    // escapes; Japanese text, a backslash and plain ASCII as they are.
    struct Case {
        std::string line;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"名前「\x1b[31m赤\x1b[0m」", "名前「\\x1b[31m赤\\x1b[0m」"},
        {"a\rb\tc\x7f", "a\\x0db\\x09c\\x7f"},
        {"\xC2\x9B"
         "2J",
         "\\x9b2J"},  // U+009B, the 8-bit CSI
        {"abc\xE2\x80\xAE"
         "fed",
         "abc\\u202efed"},                                 // RIGHT-TO-LEFT OVERRIDE
        {"\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069"},  // an isolate and its end
        {"\xFF\xC3(", "\\xff\\xc3("},                      // not UTF-8
        {"C:\\class\\名簿.csv 12,5 ①", "C:\\class\\名簿.csv 12,5 ①"},
    };
    for (const Case& c : cases) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        StreamConsole con(in, out, err, {}, std::make_unique<console::Utf8Codec>());
        con.report(c.line);
        EXPECT_EQ(err.str(), c.shown + "\n") << c.line;
    }
}
