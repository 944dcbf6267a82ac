#include "numeric/lanes.hpp"

#if TRUESCORE_WIDE_LANES
#include <algorithm>
#include <cstdlib>
#include <string_view>
#endif

namespace numeric {

#if TRUESCORE_WIDE_LANES

namespace {

int lanes_of_processor()
{
    // Also checks that the system saves the wide registers (XGETBV).
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) {
        return 8;
    }
    if (__builtin_cpu_supports("avx2")) {
        return 4;
    }
    return 2;
}

int quickest_lanes(int widest)
{
    if (widest == 8 && __builtin_cpu_is("intel")) {
        return 4;
    }
    return widest;
}

// The width TRUESCORE_LANES names, or 0.
int lanes_named()
{
    // Read once, under the guard of default_lanes's static; nothing in the
    // program sets the environment.
    const char* setting = std::getenv("TRUESCORE_LANES");  // NOLINT(concurrency-mt-unsafe)
    const std::string_view text = setting == nullptr ? "" : setting;
    if (text == "2") {
        return 2;
    }
    if (text == "4") {
        return 4;
    }
    if (text == "8") {
        return 8;
    }
    return 0;
}

}  // namespace

int widest_lanes()
{
    static const int widest = lanes_of_processor();
    return widest;
}

int default_lanes()
{
    static const int lanes = [] {
        const int widest = widest_lanes();
        const int named = lanes_named();
        return named == 0 ? quickest_lanes(widest) : std::min(named, widest);
    }();
    return lanes;
}

#else

// Two lanes only, whatever the environment says.
int widest_lanes()
{
    return 2;
}

int default_lanes()
{
    return 2;
}

#endif

}  // namespace numeric
