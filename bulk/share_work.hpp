#pragma once

// Work made on one thread and done on two, for table/'s readers: a
// workbook's sheet unpacks and is cut into pieces of whole rows on one
// thread while both threads read the pieces (pass bulk::share_work as the
// table::ShareWork of table::for_each_sheet_row).  The result is the same
// as on one thread.

#include <functional>

#include "table/shared_work.hpp"

namespace bulk {

// A table::ShareWork on two threads.  Calls make with a function that takes
// jobs; make runs on a thread of its own, and each job runs on the caller's
// thread, or on make's when several are waiting, in no set order and
// possibly two at once, so each must touch only what is its own.  Returns
// once make has returned and every job has run.  Where no thread can be
// started, make runs on the caller's thread and each job runs when given.
// The first exception from make or a job is rethrown here once all is done.
void share_work(const std::function<void(const table::GiveJob&)>& make);

}  // namespace bulk
