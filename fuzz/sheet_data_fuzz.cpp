// The plain reader of a sheet's rows against expat: for any content, what
// the plain reader accepts, expat reads as well-formed into the same events.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tests/sheet_data_events.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto plain = sheet_events::plain_events(content);
    if (plain && sheet_events::expat_events(content) != plain) {
        std::abort();
    }
    return 0;
}
