// The ways of sharing a sheet's work (table/shared_work.hpp): table's own on
// the caller's thread, bulk::share_work on two.  Every job given runs once,
// and nothing is left running when the call returns or throws.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bulk/share_work.hpp"
#include "table/shared_work.hpp"

namespace {

TEST(ShareWork, EveryJobRunsOnceBeforeTheCallReturns)
{
    const std::pair<const char*, table::ShareWork> shares[] = {{"inline", table::share_work_inline},
                                                               {"bulk", bulk::share_work}};
    for (const auto& [name, share] : shares) {
        std::vector<int> runs(1000, 0);
        const std::thread::id caller = std::this_thread::get_id();
        bool made_here = false;
        share([&](const table::GiveJob& give) {
            made_here = std::this_thread::get_id() == caller;
            for (int& slot : runs) {
                give([&slot] { ++slot; });
            }
        });
        EXPECT_EQ(runs, std::vector<int>(1000, 1)) << name;
        // The one-thread way makes on the caller's thread; the other on a
        // thread of its own wherever one can be started.
        EXPECT_EQ(made_here, name == std::string_view("inline")) << name;
    }
}

TEST(ShareWork, TheFirstFailureComesBackOnceAllHaveRun)
{
    std::atomic<int> ran = 0;
    // A hundred jobs, the eleventh of which fails.
    const auto make = [&ran](const table::GiveJob& give) {
        for (int i = 0; i < 100; ++i) {
            give([&ran, i] {
                ++ran;
                if (i == 10) {
                    throw std::runtime_error("job");
                }
            });
        }
    };
    EXPECT_THROW(bulk::share_work(make), std::runtime_error);
    EXPECT_EQ(ran, 100);
    EXPECT_THROW(bulk::share_work([](const table::GiveJob& /*give*/) { throw std::logic_error("make"); }),
                 std::logic_error);
    // On the caller's thread, a failing job stops make at once.
    ran = 0;
    EXPECT_THROW(table::share_work_inline(make), std::runtime_error);
    EXPECT_EQ(ran, 11);
}

}  // namespace
