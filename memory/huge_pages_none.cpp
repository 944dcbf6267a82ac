#include "memory/huge_pages.hpp"

namespace memory {

// Where the system offers no such hint (Windows, the page's WebAssembly),
// the buffers stay as they are.
void prefer_huge_pages(const void* /*data*/, std::size_t /*bytes*/) {}

}  // namespace memory
