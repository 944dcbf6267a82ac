#pragma once

// The processors a run may use.

namespace bulk {

// How many processors this process may run on: on Linux the ones in its
// affinity mask (taskset, a container's cpuset), which may be fewer than
// the machine has; elsewhere what std::thread::hardware_concurrency says.
// At least 1.
unsigned usable_processors();

}  // namespace bulk
