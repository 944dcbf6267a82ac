/*
 * Reads the shared strings part into Strings, numbered in the order of their <si> elements. The
 * handler passes the events inside an <si> to one reused StringText and adds its text when the
 * element ends, undoing the escapes through unescape.
 */
#include "table/detail/shared_strings.hpp"

#include <charconv>
#include <system_error>

#include "table/detail/xml.hpp"

namespace table::detail {

namespace {

// A code point of the Basic Multilingual Plane (not a surrogate) as UTF-8.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes hold 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class SharedStringsHandler : public XmlHandler {
public:
    SharedStringsHandler(Strings& strings, std::size_t limit) : strings_(strings), limit_(limit) {}

    void start(std::string_view name, const Attributes& /*attrs*/) override
    {
        if (name == "si") {
            in_item_ = true;
        } else if (in_item_) {
            item_.start(name);
        }
    }
    void end(std::string_view name) override
    {
        if (name == "si") {
            in_item_ = false;
            // An <si> without text still adds an empty string; skipping it would shift the number
            // of every string after it. take also clears item_ for the next one.
            strings_.add(item_.take());
        } else if (in_item_) {
            item_.end(name);
        }
    }
    void text(std::string_view s) override
    {
        if (in_item_) {
            item_.text(s);
            // Checked at each piece of text, counting the unfinished item too, so one huge string
            // cannot grow unnoticed until its end.
            if (strings_.bytes() + item_.size() > limit_) {
                failure = problem(WorkbookProblem::strings_too_large);
            }
        }
    }

private:
    Strings& strings_;
    std::size_t limit_;
    StringText item_;
    bool in_item_ = false;
};

}  // namespace

std::string unescape(std::string text)
{
    // Most strings hold no escape and go back unchanged, without a second buffer.
    if (text.find("_x") == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape is 7 bytes, "_x", four hex digits and "_"; the size test keeps text[i + 6]
        // inside the string.
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            unsigned code = 0;
            const auto [end, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
            // from_chars stops at the first character that is no hex digit, so end shows whether
            // all four were read: "_x00G0_" stays as it is.
            if (ec == std::errc() && end == text.data() + i + 6 && (code < 0xD800 || code > 0xDFFF)) {
                append_utf8(out, static_cast<char32_t>(code));
                // With the loop's own step this passes all 7 bytes. The character made is not
                // looked at again, so "_x005F_x000D_" gives the literal "_x000D_" and not a CR.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<WorkbookError> read_shared_strings(Zip& zip, const std::string& part,
                                                 const WorkbookLimits& limits, Strings& strings)
{
    if (part.empty()) {
        return std::nullopt;
    }
    SharedStringsHandler shared(strings, limits.string_bytes);
    return parse_part(zip, part, limits.part_bytes, shared);
}

}  // namespace table::detail
