/*
 * Tunes the process-wide allocator through glibc's `mallopt`, guarding each group of settings with
 * its own once flag.
 */
#include "platform/Memory.h"

#include <malloc.h>

#include <mutex>

namespace memory {

void keepFreedBlocks(std::size_t bytes, std::size_t mappedFrom)
{
    static std::once_flag kept;
    std::call_once(kept, [&] {
        // Setting either threshold also stops glibc from adjusting them by itself.
        mallopt(M_MMAP_THRESHOLD, int(mappedFrom));
        mallopt(M_TRIM_THRESHOLD, int(bytes));
    });
}

void joinFreedBlocksAtOnce()
{
    static std::once_flag joined;
    // Zero turns the fastbins off.
    std::call_once(joined, [] { mallopt(M_MXFAST, 0); });
}

} // namespace memory
