#include "foundation/json_memory.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define OVRA_JSON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVRA_JSON_ASAN 1
#endif
#endif

#ifdef OVRA_JSON_ASAN
#include <sanitizer/asan_interface.h>
#define OVRA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define OVRA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define OVRA_POISON(p, n) ((void)(p), (void)(n))
#define OVRA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Small blocks are cut in order from aligned slabs of 32 KiB. A slab counts
// its live blocks and is recycled as a whole once the last one is freed and
// no thread cuts from it any more. So a tree gets its blocks in the order it
// is built (walking it later stays as fast as on a fresh heap, which
// per-block free lists lose), allocation is a pointer bump, and freeing is one
// atomic decrement, from whichever thread frees.
//
// The price: a block that outlives the rest of its slab keeps the slab's
// 32 KiB alive. JSON trees are built, read and dropped, so this stays small.

namespace ovra {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargestBlock = 128;
constexpr std::size_t kSlabBytes = std::size_t{32} << 10;
constexpr std::size_t kHeaderBytes = 16;
// Empty slabs a thread keeps for reuse; more go back to the system allocator.
constexpr std::size_t kMaxSpareSlabs = 32;
// The cutting thread's hold on its current slab: counted down by the blocks
// it did not hand out when it moves on, so the count reaches 0 exactly when
// the thread has left the slab and every block cut from it is free.
constexpr std::uint32_t kHold = std::uint32_t{1} << 30;

struct Slab {
    std::atomic<std::uint32_t> live;
};
static_assert(sizeof(Slab) <= kHeaderBytes);

char* AsBytes(Slab* slab)
{
    return reinterpret_cast<char*>(slab);
}

// Plain thread-locals stay usable to the very end of the thread; only the
// closer has a destructor. After it ran, recycled slabs go straight back to
// the system allocator.
thread_local Slab* t_current;
thread_local char* t_next;
thread_local char* t_limit;
thread_local std::uint32_t t_handed;
thread_local Slab* t_spare[kMaxSpareSlabs];
thread_local std::size_t t_spare_count;
thread_local bool t_armed;
thread_local bool t_closed;

void FreeSlab(Slab* slab)
{
    OVRA_UNPOISON(slab, kSlabBytes);
    slab->~Slab();
    ::operator delete(slab, std::align_val_t(kSlabBytes));
}

void ArmCloser();

void RecycleSlab(Slab* slab)
{
    if (!t_closed && t_spare_count < kMaxSpareSlabs) {
        ArmCloser();
        t_spare[t_spare_count++] = slab;
        return;
    }
    FreeSlab(slab);
}

void LeaveCurrentSlab()
{
    if (t_current == nullptr)
        return;
    const std::uint32_t release = kHold - t_handed;
    if (t_current->live.fetch_sub(release, std::memory_order_acq_rel) == release)
        RecycleSlab(t_current);
    t_current = nullptr;
    t_next = t_limit = nullptr;
}

struct Closer {
    void Arm() {}
    ~Closer()
    {
        t_closed = true;
        LeaveCurrentSlab();
        while (t_spare_count > 0)
            FreeSlab(t_spare[--t_spare_count]);
    }
};

thread_local Closer t_closer;

// Registers the closer's destructor for this thread before the thread keeps
// any slab of its own.
void ArmCloser()
{
    if (!t_armed && !t_closed) {
        t_armed = true;
        t_closer.Arm();
    }
}

void StartNewSlab()
{
    LeaveCurrentSlab();
    Slab* slab;
    if (t_spare_count > 0) {
        slab = t_spare[--t_spare_count];
    } else {
        void* memory = ::operator new(kSlabBytes, std::align_val_t(kSlabBytes));
        slab = new (memory) Slab();
        OVRA_POISON(AsBytes(slab) + kHeaderBytes, kSlabBytes - kHeaderBytes);
    }
    slab->live.store(kHold, std::memory_order_relaxed);
    ArmCloser();
    t_current = slab;
    t_handed = 0;
    t_next = AsBytes(slab) + kHeaderBytes;
    t_limit = AsBytes(slab) + kSlabBytes;
}

}  // namespace

void* AllocateJsonBlock(std::size_t size)
{
    if (size == 0 || size > kLargestBlock)
        return ::operator new(size);
    const std::size_t bytes = (size + kGranule - 1) & ~(kGranule - 1);
    if (t_current == nullptr || static_cast<std::size_t>(t_limit - t_next) < bytes)
        StartNewSlab();
    char* block = t_next;
    t_next += bytes;
    ++t_handed;
    OVRA_UNPOISON(block, size);
    return block;
}

void ReleaseJsonBlock(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size == 0 || size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    OVRA_POISON(block, size);
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
    if (slab->live.fetch_sub(1, std::memory_order_acq_rel) == 1)
        RecycleSlab(slab);
}

}  // namespace ovra
