/*
 * Draws the status line on a second thread: the run's thread sets the phase and the stop flag
 * under one mutex, and the drawing thread sleeps on the flag and redraws until it is set.
 */
#include "class/progress.hpp"

#include <chrono>
#include <system_error>

namespace truescore_class {

Progress::Progress(console::Console& con, std::string_view first) : con_(con), phase_(first)
{
    try {
        thread_ = std::thread([this] { show(); });
    } catch (const std::system_error&) {
        // With no thread started, this makes stop() return at once.
        done_ = true;
    }
}

void Progress::phase(std::string_view text)
{
    const std::lock_guard lock(mutex_);
    phase_ = text;
}

void Progress::stop()
{
    {
        const std::lock_guard lock(mutex_);
        if (done_) {
            return;
        }
        done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void Progress::show()
{
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
        return;
    }
    while (!done_) {
        con_.progress(phase_);
        wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; });
    }
    con_.progress("");
}

}  // namespace truescore_class
