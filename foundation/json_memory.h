#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace ovra {

// Small blocks for JSON trees (map nodes, the heap parts of values). A large
// reply is hundreds of thousands of such blocks that die together; the
// general-purpose allocator spends more time sorting them back into its bins
// than the reader spends reading. These come from slabs instead (see the
// .cpp). Blocks may be freed on any thread. Sizes above 128 bytes, and sizes
// that differ between allocation and release, are not allowed to mix: release
// a block with the size it was allocated with.
void* AllocateJsonBlock(std::size_t size);
void ReleaseJsonBlock(void* block, std::size_t size) noexcept;

template <class T, class... Args>
T* NewJsonBlock(Args&&... args)
{
    void* block = AllocateJsonBlock(sizeof(T));
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        ReleaseJsonBlock(block, sizeof(T));
        throw;
    }
}

template <class T>
void DeleteJsonBlock(T* object) noexcept
{
    object->~T();
    ReleaseJsonBlock(object, sizeof(T));
}

template <class T>
struct JsonAllocator {
    using value_type = T;

    JsonAllocator() noexcept = default;
    template <class U>
    JsonAllocator(const JsonAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateJsonBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ReleaseJsonBlock(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const JsonAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace ovra
