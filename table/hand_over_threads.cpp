/*
 * Runs make on a second thread and take on the caller's, with a bounded queue of pieces between
 * them. One mutex guards the queue and both flags, and one condition variable wakes either side
 * when they change. Once the thread has started, both the normal end and an exception from take go
 * through finish, which stops and joins it.
 */
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "hand_over.hpp"

namespace table {

void hand_over(const std::function<void(const PieceSink&)>& make, const PieceSink& take)
{
    constexpr std::size_t most_waiting = 8;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> waiting;
    bool made = false;
    bool stop = false;

    std::thread maker;
    try {
        maker = std::thread([&] {
            make([&](std::string_view piece) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || waiting.size() < most_waiting; });
                if (stop) {
                    return false;
                }
                waiting.emplace_back(piece);
                changed.notify_all();
                return true;
            });
            const std::lock_guard lock(mutex);
            made = true;
            changed.notify_all();
        });
    } catch (const std::system_error&) {
        make(take);
        return;
    }

    const auto finish = [&] {
        {
            const std::lock_guard lock(mutex);
            // Wakes a maker blocked on a full queue, which the join would otherwise wait on for
            // ever.
            stop = true;
            changed.notify_all();
        }
        maker.join();
    };
    try {
        for (;;) {
            std::string piece;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return made || !waiting.empty(); });
                // Empty here means made is set: pieces still queued when make ends are taken
                // first.
                if (waiting.empty()) {
                    break;
                }
                piece = std::move(waiting.front());
                waiting.pop_front();
                changed.notify_all();
            }
            if (!take(piece)) {
                break;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

}  // namespace table
