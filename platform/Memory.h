#pragma once

#include <cstddef>

/// How the process's allocator treats what it frees.
namespace memory {

/// Has the allocator keep freed blocks of up to `bytes` for the next ones, where by default it hands blocks of a
/// few hundred kilobytes back to the system as soon as they are freed: work that needs a few megabytes for a moment,
/// again and again (a page of a search, a file's probe), otherwise pays the page faults of filling them anew each
/// time. `mappedFrom` is the size from which a block is mapped apart, and given back at once when freed. Set once per
/// process: later calls change nothing.
void keepFreedBlocks(std::size_t bytes = 8 * 1024 * 1024, std::size_t mappedFrom = 8 * 1024 * 1024);

/// Has the allocator join each small block that it frees to its free neighbours at once, where by default it piles
/// them up and joins them all in one pass when a large block is next freed or asked for. Once the values of a large
/// reply (a few hundred thousand small blocks) are freed, that pass walks every one of them again, scattered across
/// the heap, and took about as long as reading the reply. The blocks that each thread keeps at hand for the next of
/// the same size are untouched. Set once per process.
void joinFreedBlocksAtOnce();

} // namespace memory
