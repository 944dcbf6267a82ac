#pragma once

// POSIX side of the console layer, visible for its tests.

#include <memory>
#include <string>
#include <string_view>

#include "codec.hpp"
#include "numbers.hpp"

namespace console::posix {

// The number format of the named locale's LC_NUMERIC, with its separators in
// UTF-8.  "" means the user's locale from the environment (LC_ALL, then
// LC_NUMERIC, then LANG).  A locale that is unknown or not installed gives
// the C locale's format.
NumberFormat number_format(const char* locale_name);

// The codeset of the named locale's LC_CTYPE ("" as above; the C locale's
// when the locale is not available).
std::string codeset(const char* locale_name);

// The codec for a console that speaks codeset.  UTF-8 passes through;
// ASCII (the C locale), an unknown codeset, or one that cannot represent
// must_show gives UTF-8; anything else converts with iconv.
std::unique_ptr<const Codec> make_codec(const std::string& codeset, std::string_view must_show);

}  // namespace console::posix
