#pragma once

// POSIX side of the console layer, visible for its tests.

#include <memory>
#include <string>
#include <string_view>

#include "console/detail/codec.hpp"
#include "number_text/format.hpp"

namespace console::posix {

using numbers::NumberFormat;

// What the program takes from a locale: how numbers are written (the
// separators in UTF-8) and the console's codeset.
struct UserLocale {
    NumberFormat numbers;
    std::string codeset;
};

// LC_NUMERIC and LC_CTYPE of the named locale.  "" means the user's locale
// from the environment, as POSIX orders it (LC_ALL, then LC_NUMERIC or
// LC_CTYPE, then LANG).  A category whose locale is unknown or not installed
// is the C locale's.
// The C locales (C, POSIX, C.UTF-8) are answered without loading anything.
UserLocale user_locale(const char* locale_name);

// The same, always through the C library's locale loading.
UserLocale load_locale(const char* locale_name);

// The codec for a console that speaks codeset.  UTF-8 passes through;
// ASCII (the C locale), an unknown codeset, or one that cannot represent
// must_show gives UTF-8; anything else converts with iconv.
std::unique_ptr<const Codec> make_codec(const std::string& codeset, std::string_view must_show);

}  // namespace console::posix
