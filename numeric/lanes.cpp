#include "lanes.hpp"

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
    const char* setting =
        std::getenv("TRUESCORE_LANES");  // NOLINT(concurrency-mt-unsafe): read once, at start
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
    static const int widest = lanes_of_processor() < lanes_allowed() ? lanes_of_processor() : lanes_allowed();
    return widest;
}

}  // namespace numeric
