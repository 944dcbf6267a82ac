// Input lines as every console reader assembles them: the LF that ends
// them, a CR before it, and the bound of max_line_bytes, in bytes and in
// UTF-16 code units.

#include <gtest/gtest.h>

#include <string>

#include "console/detail/line_buffer.hpp"

namespace {

using console::LineBuffer;
using console::LineStatus;
using console::max_line_bytes;

// Feeds units until one ends the line, as a reader does; the rest is left.
template <typename Unit>
LineBuffer<Unit> assemble(const std::basic_string<Unit>& input)
{
    LineBuffer<Unit> line;
    for (const Unit u : input) {
        if (line.take(u)) {
            break;
        }
    }
    return line;
}

TEST(LineBuffer, BytesUpToTheBound)
{
    struct Case {
        const char* name;
        std::string input;
        LineStatus status;
        std::string bytes;
        bool ended;
    };
    const std::string longest(max_line_bytes, 'x');
    const Case cases[] = {
        {"LF", "abc\ndef", LineStatus::ok, "abc", true},
        {"CRLF", "abc\r\n", LineStatus::ok, "abc", true},
        {"end of input", "abc", LineStatus::ok, "abc", false},
        {"lone CR kept", "a\rb\r", LineStatus::ok, "a\rb", false},
        {"empty line", "\n", LineStatus::ok, "", true},
        {"longest line, CRLF", longest + "\r\n", LineStatus::ok, longest, true},
        {"a byte over", longest + "x\n", LineStatus::too_long, "", true},
        {"a CR over", longest + "\r\r\n", LineStatus::too_long, "", true},
    };
    for (const Case& c : cases) {
        LineBuffer<char> line = assemble(c.input);
        EXPECT_TRUE(line.started()) << c.name;
        EXPECT_EQ(line.ended(), c.ended) << c.name;
        std::string bytes;
        EXPECT_EQ(console::bytes_line(std::move(line), bytes), c.status) << c.name;
        if (c.status == LineStatus::ok) {
            EXPECT_EQ(bytes, c.bytes) << c.name;
        }
    }
    EXPECT_FALSE(LineBuffer<char>().started());
}

TEST(LineBuffer, Utf16BoundInUtf8)
{
    struct Case {
        const char* name;
        std::u16string input;
        bool cut;
        LineStatus status;
    };
    // あ (U+3042) is three bytes of UTF-8: 1365 of them fit, 1366 do not.
    const Case cases[] = {
        {"longest ASCII line", std::u16string(max_line_bytes, u'1') + u"\r\n", false, LineStatus::ok},
        {"a unit over", std::u16string(max_line_bytes + 1, u'1') + u"\n", false, LineStatus::too_long},
        {"kana that fit", std::u16string(1365, u'\u3042') + u"\n", false, LineStatus::ok},
        {"kana over in UTF-8", std::u16string(1366, u'\u3042') + u"\n", false, LineStatus::too_long},
        {"surrogate pair", u"\U0001F600\n", false, LineStatus::ok},
        {"unpaired surrogate", u"a\xD83D\n", false, LineStatus::not_text},
        {"half a unit at the end", u"a", true, LineStatus::not_text},
    };
    for (const Case& c : cases) {
        std::string utf8;
        EXPECT_EQ(console::utf16_line(assemble(c.input), c.cut, utf8), c.status) << c.name;
    }
    std::string utf8;
    ASSERT_EQ(console::utf16_line(assemble(std::u16string(u"\uFF10\uFF0E\uFF19\r\n")), false, utf8),
              LineStatus::ok);
    EXPECT_EQ(utf8, "０．９");
}

}  // namespace
