/*
 * Hands out aligned pieces of one fixed static buffer by advancing a shared atomic offset, and
 * takes nothing back.
 */
#include "Runtime/Allocator/MemoryManagerStaticArena.h"

#include <atomic>
#include <cstdint>

namespace
{
alignas(64) unsigned char g_StaticArena[MemoryManagerDetail::kStaticArenaSize];
std::atomic<size_t> g_StaticArenaUsed{0};
} // namespace

namespace MemoryManagerDetail
{
void* StaticArenaAllocate(size_t size, size_t align)
{
    size_t used = g_StaticArenaUsed.load(std::memory_order_relaxed);
    for (;;)
    {
        // Needs a power-of-two align: used 100 at align 64 starts at 128.
        const size_t start = (used + align - 1) & ~(align - 1);
        const size_t end = start + size;
        // The first test catches a size so large that the sum wraps.
        if (end < start || end > kStaticArenaSize)
            __builtin_trap();
        // A failed exchange reloads used, so the next round starts from the other thread's end.
        if (g_StaticArenaUsed.compare_exchange_weak(used, end, std::memory_order_relaxed))
            return g_StaticArena + start;
    }
}

size_t GetStaticArenaUsedBytes() { return g_StaticArenaUsed.load(std::memory_order_relaxed); }
} // namespace MemoryManagerDetail
