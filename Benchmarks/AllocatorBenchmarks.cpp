// The engine's heap and temp allocators next to glibc malloc and mimalloc, in one process so the
// ratios compare like with like. Small mixed sizes (16-256 bytes) from a fixed pseudo-random
// sequence; every benchmark runs on one thread and on four.
//
// mimalloc's shared library exports malloc itself, so plain malloc in this process is mimalloc;
// the glibc baseline calls glibc's own entry points.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Primitives/CurrentThread.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <cstdint>
#include <vector>

extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* ptr);

namespace
{
constexpr size_t kSizeCount = 4096; // a power of two: indices wrap with a mask
constexpr int kBatch = 32;          // blocks live at once in the scoped (LIFO) pattern
constexpr int kRingSlots = 512;     // blocks live at once in the replacement pattern

const std::vector<uint32_t>& MixedSizes()
{
    static const std::vector<uint32_t> sizes = []
    {
        std::vector<uint32_t> result(kSizeCount);
        uint32_t state = 0x9E3779B9u;
        for (uint32_t& size : result)
        {
            state = state * 1664525u + 1013904223u;
            size = 16 + (state >> 8) % 241;
        }
        return result;
    }();
    return sizes;
}

struct GlibcSource
{
    static void* Allocate(size_t size) { return __libc_malloc(size); }
    static void Free(void* ptr) { __libc_free(ptr); }
};

struct MimallocSource
{
    static void* Allocate(size_t size) { return mi_malloc(size); }
    static void Free(void* ptr) { mi_free(ptr); }
};

// A private heap shared by the benchmark threads, like the engine's fallback heap: 1 MiB pools,
// locking on. A heap returns a pool to the system when its last block goes; the resident block
// keeps the first pool, as the engine's long-lived allocations do, so the benchmarks measure
// the steady state rather than pool creation.
DynamicHeapAllocator<LowLevelAllocator>& BenchmarkHeap()
{
    static DynamicHeapAllocator<LowLevelAllocator> heap(0x100000, 0, true, "BENCH_HEAP");
    static void* resident = heap.Allocate(16, 16);
    benchmark::DoNotOptimize(resident);
    return heap;
}

// Made by the set-up before any benchmark runs, so that the heap's entry points are called
// directly, as mimalloc's are: no guard of a function-local static, no virtual call.
DynamicHeapAllocator<LowLevelAllocator>* g_BenchmarkHeap = nullptr;

struct HeapSource
{
    using Heap = DynamicHeapAllocator<LowLevelAllocator>;
    static void* Allocate(size_t size) { return g_BenchmarkHeap->Heap::Allocate(size, 16); }
    static void Free(void* ptr) { g_BenchmarkHeap->Heap::Deallocate(ptr); }
};

// The engine's call path: label Bootstrap is served by the fallback heap once the runtime runs.
struct ManagerHeapSource
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemBootstrap, 0, "", 0); }
    static void Free(void* ptr) { FreeWithLabel(ptr, kMemBootstrap); }
};

struct ManagerTempSource
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemTempAlloc, 0, "", 0); }
    static void Free(void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); }
};

// Allocates a batch, touches it, frees it in reverse: how temporary memory is used.
template <typename Allocate, typename Free> void RunScopedBatches(benchmark::State& state, Allocate allocate, Free free)
{
    const std::vector<uint32_t>& sizes = MixedSizes();
    size_t next = static_cast<size_t>(state.thread_index()) * 977;
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = allocate(sizes[next++ & (kSizeCount - 1)]);
            *static_cast<char*>(blocks[i]) = 1;
        }
        for (int i = kBatch - 1; i >= 0; --i)
            free(blocks[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Keeps a ring of live blocks and replaces the oldest each step: how heap memory is used.
template <typename Source> void RunRingReplacement(benchmark::State& state)
{
    const std::vector<uint32_t>& sizes = MixedSizes();
    size_t next = static_cast<size_t>(state.thread_index()) * 977;
    std::vector<void*> ring(kRingSlots);
    for (void*& slot : ring)
        slot = Source::Allocate(sizes[next++ & (kSizeCount - 1)]);
    size_t oldest = 0;
    for (auto _ : state)
    {
        Source::Free(ring[oldest]);
        ring[oldest] = Source::Allocate(sizes[next++ & (kSizeCount - 1)]);
        *static_cast<char*>(ring[oldest]) = 1;
        oldest = (oldest + 1) & (kRingSlots - 1);
    }
    for (void* slot : ring)
        Source::Free(slot);
    state.SetItemsProcessed(state.iterations());
}

// Through lambdas, so that every source costs the same: one direct call to its entry points.
template <typename Source> void BM_Scoped(benchmark::State& state)
{
    RunScopedBatches(
        state, [](size_t size) { return Source::Allocate(size); }, [](void* ptr) { Source::Free(ptr); });
}

template <typename Source> void BM_Ring(benchmark::State& state) { RunRingReplacement<Source>(state); }

// A private stack per thread, constructed directly.
void BM_Scoped_StackAllocator(benchmark::State& state)
{
    StackAllocator stack(0x100000, kMemTempOverflow, "BENCH_STACK");
    RunScopedBatches(
        state, [&stack](size_t size) { return stack.Allocate(size, 16); },
        [&stack](void* ptr) { stack.Deallocate(ptr); });
}

// Through the memory manager; every benchmark thread gets its temp stack the way engine threads do.
void BM_Scoped_ManagerTemp(benchmark::State& state)
{
    const bool ownStack = !CurrentThread::IsMainThread();
    if (ownStack)
        GetMemoryManager().SetupThreadTempAllocator(0x100000);
    BM_Scoped<ManagerTempSource>(state);
    if (ownStack)
        GetMemoryManager().ReleaseThreadTempAllocator();
}

#define ALLOCATOR_BENCHMARK(function) BENCHMARK(function)->Threads(1)->Threads(4)->UseRealTime()

ALLOCATOR_BENCHMARK(BM_Scoped<GlibcSource>);
ALLOCATOR_BENCHMARK(BM_Scoped<MimallocSource>);
ALLOCATOR_BENCHMARK(BM_Scoped<HeapSource>);
ALLOCATOR_BENCHMARK(BM_Scoped<ManagerHeapSource>);
ALLOCATOR_BENCHMARK(BM_Scoped_StackAllocator);
ALLOCATOR_BENCHMARK(BM_Scoped_ManagerTemp);

ALLOCATOR_BENCHMARK(BM_Ring<GlibcSource>);
ALLOCATOR_BENCHMARK(BM_Ring<MimallocSource>);
ALLOCATOR_BENCHMARK(BM_Ring<HeapSource>);
ALLOCATOR_BENCHMARK(BM_Ring<ManagerHeapSource>);
} // namespace

int main(int argc, char** argv)
{
    // Keeps a pool of the manager's heap alive, like the private heap's resident block.
    void* resident = nullptr;
    return RunBenchmarksInRuntime(argc, argv,
                                  {[&]
                                   {
                                       g_BenchmarkHeap = &BenchmarkHeap();
                                       resident = AllocateWithLabel(16, 16, kMemBootstrap, 0, "", 0);
                                       return true;
                                   },
                                   [&] { FreeWithLabel(resident, kMemBootstrap); }});
}
