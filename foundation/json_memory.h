#pragma once

#include <cstddef>

namespace ovra {

// Small blocks for JSON trees (objects, arrays and long texts). A large
// reply is a hundred thousand and more such blocks that die together; the
// general-purpose allocator spends more time sorting them back into its bins
// than the reader spends reading. These come from slabs instead (see the
// .cpp). Blocks may be freed on any thread. Sizes above 128 bytes, and sizes
// that differ between allocation and release, are not allowed to mix: release
// a block with the size it was allocated with.
void* AllocateJsonBlock(std::size_t size);
void ReleaseJsonBlock(void* block, std::size_t size) noexcept;

}  // namespace ovra
