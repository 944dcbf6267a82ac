#pragma once

// Pieces of an output formatted side by side and handed on in order.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bulk/detail/parallel.hpp"

namespace bulk {

// Hands put format(0), format(1), ... format(pieces - 1) in that order, the
// pieces formatted on up to threads threads a window at a time while the
// window before is put (on the caller's thread or another, one put at a
// time, in order).  format(p) must touch only what is its own; at most two
// windows of 4 * threads pieces are held at once.
template <typename Format, typename Put>
void put_in_pieces(std::size_t pieces, unsigned threads, const Format& format, const Put& put)
{
    const std::size_t window = 4 * static_cast<std::size_t>(std::max(1U, threads));
    std::vector<std::string> formatting;
    std::vector<std::string> formatted;
    for (std::size_t first = 0; first < pieces || !formatted.empty(); first += window) {
        const std::size_t count = first < pieces ? std::min(window, pieces - first) : 0;
        formatting.assign(count, std::string());
        // Task 0 puts the window before; task 1 + p formats piece p of this
        // one.  Tasks are handed out in order, so the putting starts first.
        parallel_for(count + 1, 1, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t task = begin; task < end; ++task) {
                if (task == 0) {
                    for (const std::string& piece : formatted) {
                        put(std::string_view(piece));
                    }
                    continue;
                }
                formatting[task - 1] = format(first + task - 1);
            }
        });
        formatted.swap(formatting);
    }
}

}  // namespace bulk
