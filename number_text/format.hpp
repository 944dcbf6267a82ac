#pragma once

#include <string>

namespace numbers {

// How numbers are written in the user's locale, for the reader and the
// writers alike.  All texts are UTF-8; a separator may take several bytes
// (U+202F, say).  The default is the C locale's: "." and no grouping.
struct NumberFormat {
    std::string decimal = ".";
    // Empty when the locale does not group digits.
    std::string group;
    // Group sizes from the right, one byte each, as POSIX localeconv() gives
    // them: the last size repeats; 0 or CHAR_MAX ends grouping.
    std::string grouping;
};

}  // namespace numbers
