// The temporary render-texture pool: taking a pooled texture and giving it back, in ns per pair,
// with the memory manager's allocators watched for general-heap use. The peer is a plain loop
// that moves a node between two intrusive lists, the least such a pair can cost.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<ScopedMainRecordingDevice> g_Device;

void RegisterClasses(TypeRegistry& registry)
{
    RegisterTextureClasses(registry);
    RegisterRenderTextureClasses(registry);
}

// Live blocks and peak bytes over every allocator the memory manager routes labels to.
struct HeapUse
{
    int64_t blocks = 0;
    uint64_t peak = 0;
};

HeapUse MeasureHeap()
{
    HeapUse use;
    MemoryManager& memory = GetMemoryManager();
    for (int i = 0; i < memory.GetAllocatorCount(); ++i)
    {
        const BaseAllocator* allocator = memory.GetAllocator(i);
        use.blocks += allocator->GetAllocationCount();
        use.peak += allocator->GetPeakBytes();
    }
    return use;
}

void BM_PoolGetAndRelease(benchmark::State& state)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTextureDesc desc;
    desc.width = desc.height = 256;
    desc.depthFormat = 1;
    // The first request creates the texture; every later one reuses it.
    RenderTextureDesc first = desc;
    pool.ReleaseTempBuffer(pool.GetTempBuffer(first));
    const HeapUse before = MeasureHeap();
    for (auto _ : state)
    {
        RenderTextureDesc request = desc;
        RenderTexture* texture = pool.GetTempBuffer(request);
        benchmark::DoNotOptimize(texture);
        pool.ReleaseTempBuffer(texture);
    }
    const HeapUse after = MeasureHeap();
    state.counters["heap_blocks_delta"] = double(after.blocks - before.blocks);
    state.counters["heap_peak_delta"] = double(after.peak - before.peak);
    pool.Cleanup();
}
BENCHMARK(BM_PoolGetAndRelease);

struct Node
{
    Node* previous = nullptr;
    Node* next = nullptr;
};

void BM_PeerListMovePair(benchmark::State& state)
{
    Node node;
    Node* free = &node;
    Node* taken = nullptr;
    for (auto _ : state)
    {
        taken = free;
        free = nullptr;
        benchmark::DoNotOptimize(taken);
        free = taken;
        taken = nullptr;
        benchmark::DoNotOptimize(free);
    }
}
BENCHMARK(BM_PeerListMovePair);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        InitializeObjectModel(&RegisterClasses);
        g_Device = std::make_unique<ScopedMainRecordingDevice>();
        g_Device->Get().SetLogging(false);
        GraphicsCaps& caps = GetGraphicsCaps();
        for (uint32_t& word : caps.formatCaps)
            word |= kGraphicsFormatCapRender;
        return true;
    };
    hooks.tearDown = []
    {
        RenderBufferManager::Destroy();
        g_Device.reset();
        CleanupObjectModel();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}
