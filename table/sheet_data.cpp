#include "table/detail/sheet_data.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "encoding/unicode.hpp"

namespace table {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// ASCII letters, '_' and ':' begin a name; digits, '-' and '.' go on one.
bool is_name_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

constexpr std::array<bool, 256> name_chars = [] {
    std::array<bool, 256> chars{};
    for (int c = 0; c < 256; ++c) {
        chars[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
                                             c == ':';
    }
    return chars;
}();

bool is_name_char(char c)
{
    return name_chars[static_cast<unsigned char>(c)];
}

// Characters an attribute's value holds as they are: not a control
// character (a parser normalises white space), '<', '&' (a reference) or
// a byte of a multi-byte character (checked on its own).
constexpr std::array<bool, 256> plain_value_chars = [] {
    std::array<bool, 256> chars{};
    for (int c = 0x20; c < 0x80; ++c) {
        chars[static_cast<std::size_t>(c)] = c != '<' && c != '&';
    }
    return chars;
}();

// Whether code is a character XML 1.0 allows in a document.
bool xml_char(std::uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The length of the well-formed UTF-8 sequence at p (p < end, *p >= 0x80)
// of a character XML allows, or 0.
std::size_t utf8_length(const char* p, const char* end)
{
    char32_t code = 0;
    const std::size_t n =
        encoding::utf8_sequence(std::string_view(p, static_cast<std::size_t>(end - p)), 0, code);
    return n > 0 && xml_char(code) ? n : 0;
}

class Reader {
public:
    Reader(std::string_view text, std::size_t begin, SheetDataEvents& events)
        : p_(text.data() + begin), end_(text.data() + text.size()), begin_(text.data()), events_(events)
    {
    }

    SheetDataRead read()
    {
        for (;;) {
            skip_space();
            const auto offset = static_cast<std::size_t>(p_ - begin_);
            if (p_ == end_) {
                return {SheetDataRead::End::text, offset};
            }
            if (take("<row") && p_ < end_ && !is_name_char(*p_)) {
                if (!row()) {
                    return {SheetDataRead::End::unsupported, offset};
                }
            } else if (take("</sheetData>")) {
                return {SheetDataRead::End::sheet_data, offset};
            } else {
                return {SheetDataRead::End::unsupported, offset};
            }
        }
    }

private:
    struct Tag {
        std::optional<std::string_view> r;
        std::optional<std::string_view> t;
        std::optional<std::string_view> s;
        bool empty = false;  // ended with "/>"
    };

    void skip_space()
    {
        while (p_ < end_ && is_space(*p_)) {
            ++p_;
        }
    }

    // The literal s next, passed over if it is there.  Its length is known
    // here, so the comparison is a few instructions, not a call.
    template <std::size_t N>
    bool take(const char (&s)[N])
    {
        constexpr std::size_t size = N - 1;
        if (static_cast<std::size_t>(end_ - p_) < size || *p_ != s[0]) {
            return false;
        }
        for (std::size_t i = 1; i < size; ++i) {
            if (p_[i] != s[i]) {
                return false;
            }
        }
        p_ += size;
        return true;
    }

    // An attribute's value in its quotes, passed over.  False when it
    // leaves the plain form.
    bool quoted_value(std::string_view& value)
    {
        if (p_ >= end_ || (*p_ != '"' && *p_ != '\'')) {
            return false;
        }
        const char quote = *p_++;
        const char* value_begin = p_;
        while (p_ < end_ && *p_ != quote) {
            const auto c = static_cast<unsigned char>(*p_);
            if (plain_value_chars[c]) {
                ++p_;
                continue;
            }
            if (c >= 0x80) {
                const std::size_t n = utf8_length(p_, end_);
                if (n == 0) {
                    return false;
                }
                p_ += n;
                continue;
            }
            // References and white space other than a blank are normalised
            // by an XML parser: left to one.
            if (c < 0x20 || c == '<' || c == '&') {
                return false;
            }
            ++p_;
        }
        if (p_ >= end_) {
            return false;
        }
        value = std::string_view(value_begin, static_cast<std::size_t>(p_ - value_begin));
        ++p_;
        return true;
    }

    // The attributes and end of a start tag whose name has been read.
    // False when they leave the plain form.
    bool attributes(Tag& tag)
    {
        // The names so far, to refuse one given twice as a parser does;
        // only the first count are set.
        constexpr std::size_t most = 16;
        const char* name_at[most];    // NOLINT: filled as names are read
        std::size_t name_size[most];  // NOLINT
        std::size_t count = 0;
        for (;;) {
            const bool spaced = p_ < end_ && is_space(*p_);
            skip_space();
            if (p_ >= end_) {
                return false;
            }
            if (*p_ == '>') {
                ++p_;
                return true;
            }
            if (*p_ == '/') {
                ++p_;
                tag.empty = true;
                return take(">");
            }
            if (!spaced) {
                return false;
            }
            const char* name_begin = p_;
            while (p_ < end_ && is_name_char(*p_)) {
                ++p_;
            }
            const std::string_view name(name_begin, static_cast<std::size_t>(p_ - name_begin));
            if (name.empty() || !is_name_start(name.front()) || count == most) {
                return false;
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (name_size[i] == name.size() && name_at[i][0] == name[0] &&
                    std::memcmp(name_at[i], name.data(), name.size()) == 0) {
                    return false;
                }
            }
            name_at[count] = name.data();
            name_size[count] = name.size();
            ++count;
            skip_space();
            if (!take("=")) {
                return false;
            }
            skip_space();
            std::string_view value;
            if (!quoted_value(value)) {
                return false;
            }
            if (name.size() == 1) {
                if (name[0] == 'r') {
                    tag.r = value;
                } else if (name[0] == 't') {
                    tag.t = value;
                } else if (name[0] == 's') {
                    tag.s = value;
                }
            }
        }
    }

    // Character data up to the next '<', references resolved, into text_.
    // False when it holds what the plain form leaves to an XML parser.
    bool characters()
    {
        const char* start = p_;
        bool plain = true;  // text_ not used yet: the text is [start, p_)
        while (p_ < end_ && *p_ != '<') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c >= 0x20 && c < 0x80 && c != '&' && c != ']') {
                if (!plain) {
                    text_ += *p_;
                }
                ++p_;
                continue;
            }
            if (plain) {
                text_.assign(start, p_);
                plain = false;
            }
            if (c >= 0x80) {
                const std::size_t n = utf8_length(p_, end_);
                if (n == 0) {
                    return false;
                }
                text_.append(p_, n);
                p_ += n;
            } else if (c == '&') {
                if (!reference()) {
                    return false;
                }
            } else if (c == ']') {
                if (static_cast<std::size_t>(end_ - p_) >= 3 && p_[1] == ']' && p_[2] == '>') {
                    return false;  // "]]>" may not appear in character data
                }
                text_ += *p_++;
            } else if (c == '\t' || c == '\n') {
                text_ += *p_++;
            } else {
                return false;  // a carriage return (normalised by a parser) or a control character
            }
        }
        if (p_ >= end_) {
            return false;
        }
        text_view_ =
            plain ? std::string_view(start, static_cast<std::size_t>(p_ - start)) : std::string_view(text_);
        return true;
    }

    // A reference at p_ ('&'), its character appended to text_.
    bool reference()
    {
        const std::size_t room = std::min<std::size_t>(12, static_cast<std::size_t>(end_ - p_));
        const char* semicolon = static_cast<const char*>(std::memchr(p_, ';', room));
        if (semicolon == nullptr) {
            return false;
        }
        const std::string_view name(p_ + 1, static_cast<std::size_t>(semicolon - p_ - 1));
        std::uint32_t code = 0;
        if (name == "lt") {
            code = '<';
        } else if (name == "gt") {
            code = '>';
        } else if (name == "amp") {
            code = '&';
        } else if (name == "quot") {
            code = '"';
        } else if (name == "apos") {
            code = '\'';
        } else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty()) {
                return false;
            }
            for (const char d : digits) {
                const bool ok =
                    hex ? ((d >= '0' && d <= '9') || (d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F'))
                        : (d >= '0' && d <= '9');
                if (!ok) {
                    return false;
                }
            }
            const auto [last, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (ec != std::errc() || last != digits.data() + digits.size() || !xml_char(code)) {
                return false;
            }
        } else {
            return false;
        }
        encoding::append_utf8(text_, static_cast<char32_t>(code));
        p_ = semicolon + 1;
        return true;
    }

    // A simple element's text, its start tag "<name" already read:
    // attributes, then text up to "</name>".  Sets text_view_.
    template <std::size_t N>
    bool simple(const char (&end_tag)[N], bool& empty)
    {
        Tag tag;
        if (!attributes(tag)) {
            return false;
        }
        empty = tag.empty;
        if (tag.empty) {
            text_view_ = {};
            return true;
        }
        return characters() && take(end_tag);
    }

    bool row()
    {
        Tag tag;
        if (!attributes(tag) || !events_.row(tag.r)) {
            return false;
        }
        if (tag.empty) {
            return true;
        }
        for (;;) {
            skip_space();
            if (take("<c") && p_ < end_ && !is_name_char(*p_)) {
                if (!cell()) {
                    return false;
                }
            } else {
                return take("</row>");
            }
        }
    }

    bool cell()
    {
        Tag tag;
        if (!attributes(tag) || !events_.cell(tag.r, tag.t, tag.s)) {
            return false;
        }
        if (!tag.empty) {
            for (;;) {
                skip_space();
                bool empty = false;
                if (take("<v") && p_ < end_ && !is_name_char(*p_)) {
                    if (!simple("</v>", empty)) {
                        return false;
                    }
                    events_.value(text_view_);
                } else if (take("<f") && p_ < end_ && !is_name_char(*p_)) {
                    if (!simple("</f>", empty)) {
                        return false;
                    }
                    events_.formula();
                } else if (take("<is>")) {
                    skip_space();
                    if (!take("<t") || p_ >= end_ || is_name_char(*p_) || !simple("</t>", empty)) {
                        return false;
                    }
                    skip_space();
                    if (!take("</is>")) {
                        return false;
                    }
                    events_.inline_text(text_view_);
                } else if (take("</c>")) {
                    break;
                } else {
                    return false;
                }
            }
        }
        return events_.end_cell();
    }

    const char* p_;
    const char* end_;
    const char* begin_;
    SheetDataEvents& events_;
    std::string text_;
    std::string_view text_view_;
};

}  // namespace

SheetDataRead read_sheet_data(std::string_view text, std::size_t begin, SheetDataEvents& events)
{
    if (begin > text.size()) {
        return {SheetDataRead::End::unsupported, begin};
    }
    return Reader(text, begin, events).read();
}

}  // namespace table
