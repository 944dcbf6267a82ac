#pragma once

// Large buffers that a run fills once: a year group's columns take a hundred
// megabytes, which a fresh process first touches one 4 KiB page at a time,
// each a fault.

#include <cstddef>

namespace memory {

// Asks the system to back the whole 2 MiB pages inside [data, data + bytes)
// with huge pages (Linux's transparent huge pages, where they are on
// "always" or "madvise"), so that the buffer is first touched at one fault
// per 2 MiB.  Call it before the buffer is first written.  Only a hint: the
// contents are never changed, and where the system has no such pages or
// refuses, nothing happens.  Buffers under 4 MiB are left alone.
void prefer_huge_pages(const void* data, std::size_t bytes);

// v.reserve(n), the room then hinted as above.
template <typename Container>
void reserve_large(Container& v, std::size_t n)
{
    v.reserve(n);
    prefer_huge_pages(v.data(), v.capacity() * sizeof(*v.data()));
}

}  // namespace memory
