#pragma once

// Work made on one thread and done on two: a workbook's sheet unpacks and is
// cut into pieces of whole rows on one thread while both threads read the
// pieces.  Where the platform has no threads (the web page's WebAssembly),
// it all runs on the caller's thread with the same result.

#include <functional>

namespace table {

using Job = std::function<void()>;
// Hands a job over.
using GiveJob = std::function<void(Job)>;

// Calls make with a function that takes jobs.  make runs on a thread of its
// own; each job runs on the caller's thread, or on make's when several are
// waiting, in no set order and possibly two at once, so each must touch
// only what is its own.  Returns once make has returned and every job has
// run.  Where no thread can be started, make runs on the caller's thread
// and each job runs when given.  The first exception from make or a job is
// rethrown here once all is done.
void share_work(const std::function<void(const GiveJob&)>& make);

}  // namespace table
