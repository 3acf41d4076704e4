// Device-layer costs on the draw path: cache hits of the device object caches against
// sparsehash's own map with the same hash, and immediate-mode vertices against memcpy of the same
// 88-byte vertices.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <benchmark/benchmark.h>
#include <sparsehash/dense_hash_map>

#include <cstring>
#include <vector>

namespace
{
constexpr int kTextureCount = 1000;
constexpr int kVertexCount = 1000000;

using LockedTextureCache = GfxDoubleCache<TextureID, intptr_t, TextureIDHash, std::equal_to<TextureID>,
                                          GfxDoubleCacheConcurrencyPolicy::LockedGet>;

template <typename Cache> void FillCache(Cache& cache)
{
    for (int i = 0; i < kTextureCount; ++i)
        cache.Get(TextureID(11 + i), [](const TextureID& id) { return static_cast<intptr_t>(id.m_ID) * 16; });
}

template <typename Cache> void LookUpAll(benchmark::State& state)
{
    Cache cache;
    FillCache(cache);
    auto never = [](const TextureID&) { return intptr_t(0); };
    for (auto _ : state)
    {
        intptr_t sum = 0;
        for (int i = 0; i < kTextureCount; ++i)
            sum += cache.Get(TextureID(11 + i), never);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTextureCount);
    RunGfxDelayedDeletionsAtFrameEnd();
    RunGfxDelayedDeletionsAtFrameEnd();
}

void BM_GfxDoubleCacheLocklessHit(benchmark::State& state) { LookUpAll<TextureIdMap>(state); }
void BM_GfxDoubleCacheLockedHit(benchmark::State& state) { LookUpAll<LockedTextureCache>(state); }

void BM_DenseHashMapFind(benchmark::State& state)
{
    google::dense_hash_map<TextureID, intptr_t, TextureIDHash> map;
    map.set_empty_key(GfxDoubleCacheDefaultEmptyDeletedGenerator<TextureID>::EmptyKey());
    map.set_deleted_key(GfxDoubleCacheDefaultEmptyDeletedGenerator<TextureID>::DeletedKey());
    for (int i = 0; i < kTextureCount; ++i)
        map[TextureID(11 + i)] = static_cast<intptr_t>(11 + i) * 16;
    for (auto _ : state)
    {
        intptr_t sum = 0;
        for (int i = 0; i < kTextureCount; ++i)
            sum += map.find(TextureID(11 + i))->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTextureCount);
}

void BM_ImmediateVertex(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetLogging(false);
    device.SetShaderActive(kShaderVertex, true);
    device.GetRecordingDynamicVBO().SetKeepDrawnBytes(false);
    for (auto _ : state)
    {
        device.ImmediateBegin(kPrimitiveTriangles, 1);
        for (int i = 0; i < kVertexCount; ++i)
            device.ImmediateVertex(static_cast<float>(i), 1.0f, 2.0f);
        device.ImmediateEnd();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}

void BM_MemcpyImmediateVertices(benchmark::State& state)
{
    // The same bytes into the same chunk size: 768 vertices of 88 bytes, refilled.
    std::vector<uint8_t> chunk(ImmediateModeState::kChunkVertices * sizeof(ImmediateVertexData));
    ImmediateVertexData vertex{};
    for (auto _ : state)
    {
        uint8_t* write = chunk.data();
        int inChunk = 0;
        for (int i = 0; i < kVertexCount; ++i)
        {
            vertex.position[0] = static_cast<float>(i);
            std::memcpy(write, &vertex, sizeof(vertex));
            write += sizeof(vertex);
            if (++inChunk == ImmediateModeState::kChunkVertices)
            {
                write = chunk.data();
                inChunk = 0;
            }
        }
        benchmark::DoNotOptimize(chunk.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
} // namespace

BENCHMARK(BM_GfxDoubleCacheLocklessHit);
BENCHMARK(BM_GfxDoubleCacheLockedHit);
BENCHMARK(BM_DenseHashMapFind);
BENCHMARK(BM_ImmediateVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyImmediateVertices)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
