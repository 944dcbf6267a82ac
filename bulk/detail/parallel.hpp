#pragma once

// A parallel loop over the standard library's threads: enough for the few
// loops of scoring a large class.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace bulk {

// Calls body(begin, end) for consecutive blocks of [0, n) of at most grain
// indices, on up to threads threads (the caller's among them); returns when
// all are done.  Blocks are handed out in order, so a body that writes only
// its own indices gives the same result on any number of threads.  Where the
// system refuses a thread, the loop goes on with those it has (down to the
// caller's alone).  The first exception a body throws is rethrown here once
// the others have stopped.
template <typename Body>
void parallel_for(std::size_t n, std::size_t grain, unsigned threads, Body body)
{
    grain = std::max<std::size_t>(grain, 1);
    const std::size_t blocks = (n + grain - 1) / grain;
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    const auto work = [&] {
        for (std::size_t b = next++; b < blocks; b = next++) {
            try {
                body(b * grain, std::min(n, (b + 1) * grain));
            } catch (...) {
                const std::lock_guard lock(failure_mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
                next = blocks;
            }
        }
    };
    const std::size_t helpers =
        std::min<std::size_t>(threads, blocks) > 0 ? std::min<std::size_t>(threads, blocks) - 1 : 0;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            pool.emplace_back(work);
        } catch (...) {
            break;  // a process limit, or no memory for one: the threads started do the rest
        }
    }
    work();
    for (std::thread& t : pool) {
        t.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace bulk
