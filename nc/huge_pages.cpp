/*
 * Rounds a large buffer inward to 2 MiB boundaries and passes that range to madvise, whose result
 * is ignored.
 */
#include "nc/huge_pages.h"

#include <cstdint>

#include <sys/mman.h>

namespace ovra {

void AdviseHugePages(void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (bytes < kHugePagesFrom)
        return;
    constexpr std::uintptr_t kHugePage = 2u << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up: bytes from 1 to 7 MiB give 2 to 6 MiB.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace ovra
