#pragma once

// A workbook's strings: the shared strings part, each string's text as its
// runs joined without its phonetic guide, and Excel's escapes of
// characters XML cannot hold undone; the texts packed in one buffer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/detail/zip.hpp"
#include "table/xlsx.hpp"

namespace table::detail {

// Texts packed in one buffer, each known by its number in the order added.
class Strings {
public:
    // Adds a text; returns its number.  Assumes fewer than 2^32 texts.
    std::uint32_t add(std::string_view text)
    {
        chars_ += text;
        ends_.push_back(chars_.size());
        return static_cast<std::uint32_t>(ends_.size() - 1);
    }
    // The text numbered i (i < size()).
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(chars_).substr(begin, ends_[i] - begin);
    }
    std::size_t size() const { return ends_.size(); }
    // The bytes of all the texts.
    std::size_t bytes() const { return chars_.size(); }

private:
    std::string chars_;
    std::vector<std::size_t> ends_;
};

// A string's text with Excel's escapes of characters XML cannot hold
// ("_x000D_" for a CR, "_x005F_" for "_") made the characters again, as
// UTF-8; an escape of a surrogate is left as it is.
std::string unescape(std::string text);

// The text of an <si> or <is> from the events inside it: the <t> directly
// inside it or inside its runs (<r>), never a phonetic guide's (<rPh>).
class StringText {
public:
    void start(std::string_view name)
    {
        if (name == "rPh") {
            ++phonetic_;
        } else if (name == "t" && phonetic_ == 0) {
            in_text_ = true;
        }
    }
    void end(std::string_view name)
    {
        if (name == "rPh") {
            --phonetic_;
        } else if (name == "t") {
            in_text_ = false;
        }
    }
    void text(std::string_view s)
    {
        if (in_text_) {
            text_ += s;
        }
    }
    // The bytes of text so far, escapes not yet undone.
    std::size_t size() const { return text_.size(); }
    void clear()
    {
        text_.clear();
        phonetic_ = 0;
        in_text_ = false;
    }
    // The text, unescaped; ready for the next string.
    std::string take()
    {
        std::string s = unescape(std::move(text_));
        clear();
        return s;
    }

private:
    std::string text_;
    int phonetic_ = 0;
    bool in_text_ = false;
};

// Adds the strings of the shared strings part (none where part is empty)
// to strings, in order; or why they cannot be read: strings_too_large once
// their text passes limits.string_bytes, or the part's error.
std::optional<WorkbookError> read_shared_strings(Zip& zip, const std::string& part,
                                                 const WorkbookLimits& limits, Strings& strings);

}  // namespace table::detail
