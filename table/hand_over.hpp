#pragma once

// Pieces of bytes made on one thread and taken on another: a workbook's
// sheet unpacks while the pieces already unpacked are parsed.  Where the
// platform has no threads (the web page's WebAssembly), the two run as
// one pass on the caller's thread, with the same result.

#include <functional>
#include <string_view>

namespace table {

// Takes a piece; false to stop.
using PieceSink = std::function<bool(std::string_view)>;

// Calls make with a sink that hands each piece to take, in order.  make runs
// on a thread of its own while take runs on the caller's, a few pieces
// ahead at most; once take returns false, the sink returns false to make,
// which should then stop.  Returns when both are done.  Where no thread can
// be started, make runs on the caller's thread and calls take directly.  An
// exception from take is rethrown here once make has stopped; make must not
// throw.
void hand_over(const std::function<void(const PieceSink&)>& make, const PieceSink& take);

}  // namespace table
