/*
 * Runs a maker of jobs on one thread and its jobs on the caller's, with a short queue between
 * them. The mutex guards the queue, the flag that ends the caller's loop and the first exception.
 * When the queue is full the maker works too, which bounds the jobs held.
 */
#include "bulk/share_work.hpp"

#include <cstddef>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace bulk {

using table::GiveJob;
using table::Job;

void share_work(const std::function<void(const GiveJob&)>& make)
{
    // Past this many jobs waiting, the maker does one itself.
    constexpr std::size_t most_waiting = 3;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> waiting;
    bool made = false;
    std::exception_ptr failure;

    const auto run = [&](const Job& job) {
        try {
            job();
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    const GiveJob give = [&](Job job) {
        std::unique_lock lock(mutex);
        if (waiting.size() < most_waiting) {
            waiting.push_back(std::move(job));
            changed.notify_one();
            return;
        }
        // With three jobs waiting, a fourth takes the place of the oldest, which the maker then
        // runs itself.
        Job oldest = std::move(waiting.front());
        waiting.pop_front();
        waiting.push_back(std::move(job));
        // Unlocked first: run takes the same mutex when a job throws, and the caller could fetch
        // nothing meanwhile.
        lock.unlock();
        run(oldest);
    };

    std::thread maker;
    try {
        maker = std::thread([&] {
            try {
                make(give);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            // Set even when make threw, or the caller would wait for ever.
            const std::lock_guard lock(mutex);
            made = true;
            changed.notify_one();
        });
    } catch (const std::system_error&) {
        make([](const Job& job) { job(); });
        return;
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return made || !waiting.empty(); });
            // Empty after the wait means that made is set, so no further job can come.
            if (waiting.empty()) {
                break;
            }
            job = std::move(waiting.front());
            waiting.pop_front();
        }
        run(job);
    }
    maker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace bulk
