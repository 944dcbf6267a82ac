#pragma once

// One input line assembled as its units arrive (bytes, or UTF-16 code
// units), for every console reader alike: the line ends at LF, a CR before
// the LF is not part of it, and a line over max_line_bytes is skipped
// without being held in memory.  Platform-free.

#include <cstddef>
#include <string>

#include "console/console.hpp"

namespace console {

template <typename Unit>
class LineBuffer {
public:
    // Takes the next unit of input; true when it is the LF that ends the
    // line (which is not kept).
    bool take(Unit unit)
    {
        started_ = true;
        if (unit == Unit('\n')) {
            ended_ = true;
            return true;
        }
        // A unit is at least one byte of UTF-8, so this keeps enough to tell
        // a line over the bound in any encoding.
        if (units_.size() < max_line_bytes + 1) {
            units_.push_back(unit);
        } else {
            over_ = true;
        }
        return false;
    }

    // Whether any unit was taken: a line that ends with the input without
    // one is no line at all.
    bool started() const { return started_; }
    // Whether the line ended with LF, rather than with the end of input.
    bool ended() const { return ended_; }
    // Whether the line had more units than are kept: it is too long.
    bool over() const { return over_; }

    // The units kept, without a CR at their end.
    std::basic_string<Unit> units() &&
    {
        if (!units_.empty() && units_.back() == Unit('\r')) {
            units_.pop_back();
        }
        return std::move(units_);
    }

private:
    std::basic_string<Unit> units_;
    bool started_ = false;
    bool ended_ = false;
    bool over_ = false;
};

// A line of bytes in a console's encoding, over the bound or not: too_long,
// or ok with its bytes (not yet decoded) in bytes.
LineStatus bytes_line(LineBuffer<char>&& line, std::string& bytes);

// A line of UTF-16 code units as UTF-8 in utf8: too_long over the bound
// (counted in UTF-8), not_text where a surrogate is unpaired or half a code
// unit was left at the end of the input (cut), else ok.
LineStatus utf16_line(LineBuffer<char16_t>&& line, bool cut, std::string& utf8);

}  // namespace console
