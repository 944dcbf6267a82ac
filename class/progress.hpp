#pragma once

// The progress line of a run: the phase it is in, shown on a terminal once
// the run has taken a second, from a thread of its own.

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "console/console.hpp"

namespace truescore_class {

// Shows the phase of a run on a terminal once it has taken a second, on a
// thread of its own; where the system refuses one, the run goes on without.
// phase's texts must outlive it (the words' tables do).
class Progress {
public:
    Progress(console::Console& con, std::string_view first);
    ~Progress() { stop(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void phase(std::string_view text);

    // Clears the status line; after this the console is the caller's alone.
    void stop();

private:
    void show();

    console::Console& con_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string_view phase_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace truescore_class
