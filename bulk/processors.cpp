/*
 * Counts the processors open to the calling thread: the machine's count, lowered on Linux to its
 * affinity mask's.
 */
#include "bulk/processors.hpp"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace bulk {

unsigned usable_processors()
{
    // hardware_concurrency may give 0 where it cannot tell.
    const unsigned machine = std::max(1U, std::thread::hardware_concurrency());
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0) {
            return std::min(machine, static_cast<unsigned>(allowed));
        }
    }
#endif
    return machine;
}

}  // namespace bulk
