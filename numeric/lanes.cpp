#include "lanes.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace numeric {
namespace {

int lanes_of_processor()
{
#if TRUESCORE_WIDE_LANES
    // Also checks that the system saves the wide registers (XGETBV).
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) {
        return 8;
    }
    if (__builtin_cpu_supports("avx2")) {
        return 4;
    }
#endif
    return 2;
}

int lanes_allowed()
{
    // Read once, under the guard of widest_lanes's static; nothing in the
    // program sets the environment.
    const char* setting = std::getenv("TRUESCORE_LANES");  // NOLINT(concurrency-mt-unsafe)
    const std::string_view text = setting == nullptr ? "" : setting;
    if (text == "2") {
        return 2;
    }
    if (text == "4") {
        return 4;
    }
    return 8;
}

}  // namespace

int widest_lanes()
{
    static const int widest = std::min(lanes_of_processor(), lanes_allowed());
    return widest;
}

}  // namespace numeric
