#pragma once

// Work made in pieces and done as it is made: a workbook's sheet unpacks and
// is cut into pieces of whole rows, each read as a job.  Who runs the jobs,
// and on which thread, is the caller's choice: a ShareWork.  table/ itself
// starts no thread; its own way runs everything on the caller's thread.

#include <functional>

namespace table {

using Job = std::function<void()>;
// Hands a job over.
using GiveJob = std::function<void(Job)>;

// A way of sharing work: called with make, it calls make with a function
// that takes jobs.  Each job runs once, in no set order and possibly two at
// once, on make's thread or another, so each must touch only what is its
// own.  It returns (or throws the first exception that make or a job threw)
// only once make has returned and no job is left to run.
using ShareWork = std::function<void(const std::function<void(const GiveJob&)>&)>;

// The one-thread way: make runs on the caller's thread, and each job at
// once, when it is given; an exception goes straight out through make.
void share_work_inline(const std::function<void(const GiveJob&)>& make);

}  // namespace table
