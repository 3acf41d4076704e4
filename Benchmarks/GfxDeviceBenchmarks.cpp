// Device-layer costs on the draw path: cache hits of the device object caches against
// sparsehash's own map with the same hash, immediate-mode vertices against memcpy of the same
// 88-byte vertices, and the per-instance fill of an instanced draw against a plain loop writing
// the same layout.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/InstanceDataFill.h"
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>
#include <sparsehash/dense_hash_map>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Times the same work done by device code and by a bare equivalent, reporting both as items per
// second so they compare directly. The lookup benchmarks fill their map before the timed loop, so
// the loop sees only keys that are already present. The vertex benchmarks push one million
// vertices an iteration through fixed-size storage. The two instance fills build the same
// InstanceFillSetup, whose members must outlive the loop because the job and the plain loop hold
// pointers and references into them.
constexpr int kTextureCount = 1000;
constexpr int kVertexCount = 1000000;

using LockedTextureCache = GfxDoubleCache<TextureID, intptr_t, TextureIDHash, std::equal_to<TextureID>,
                                          GfxDoubleCacheConcurrencyPolicy::LockedGet>;

template <typename Cache> void FillCache(Cache& cache)
{
    // The ids run from 11 to 1010 and each is stored as 16 times itself, so 11 gives 176 and 1010
    // gives 16160. BM_DenseHashMapFind stores the same pairs and the lookup loops rebuild the same
    // ids, so a change to the range has to be made in all of them.
    for (int i = 0; i < kTextureCount; ++i)
        cache.Get(TextureID(11 + i), [](const TextureID& id) { return static_cast<intptr_t>(id.m_ID) * 16; });
}

template <typename Cache> void LookUpAll(benchmark::State& state)
{
    Cache cache;
    FillCache(cache);
    // Get takes a creator, but FillCache has already entered each id asked for below, so there is
    // nothing left to create. With hits alone, a pass sums to 16 * 510500 = 8168000.
    auto never = [](const TextureID&) { return intptr_t(0); };
    for (auto _ : state)
    {
        intptr_t sum = 0;
        for (int i = 0; i < kTextureCount; ++i)
            sum += cache.Get(TextureID(11 + i), never);
        // The sum is the only result of the lookups; without this the compiler could drop the
        // loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTextureCount);
    // Outside the timed loop, so the callbacks' cost is not measured, and before the cache goes
    // out of scope.
    ExecuteDeferredMainThreadCallbacks();
    ExecuteDeferredMainThreadCallbacks();
}

void BM_GfxDoubleCacheLocklessHit(benchmark::State& state) { LookUpAll<TextureIdMap>(state); }
void BM_GfxDoubleCacheLockedHit(benchmark::State& state) { LookUpAll<LockedTextureCache>(state); }

void BM_DenseHashMapFind(benchmark::State& state)
{
    google::dense_hash_map<TextureID, intptr_t, TextureIDHash> map;
    // dense_hash_map needs its empty key before the first insertion. The empty and deleted keys
    // must differ, and neither may be inserted as an ordinary key.
    map.set_empty_key(GfxDoubleCacheDefaultEmptyDeletedGenerator<TextureID>::EmptyKey());
    map.set_deleted_key(GfxDoubleCacheDefaultEmptyDeletedGenerator<TextureID>::DeletedKey());
    for (int i = 0; i < kTextureCount; ++i)
        map[TextureID(11 + i)] = static_cast<intptr_t>(11 + i) * 16;
    for (auto _ : state)
    {
        intptr_t sum = 0;
        // The result of find is dereferenced without comparing it to end(), which holds only
        // because the loop above inserted every one of these ids.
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
            // Wrapping here keeps memcpy inside the vector. One million vertices fill the
            // 768-vertex chunk 1302 times and leave 64 in it at the end of an iteration.
            if (++inChunk == ImmediateModeState::kChunkVertices)
            {
                write = chunk.data();
                inChunk = 0;
            }
        }
        benchmark::DoNotOptimize(chunk.data());
        // Together with the escaped pointer above, this makes the compiler treat the chunk as
        // read, so the copies have to be carried out.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
// 511 instances of the matrix group and one float4 from the material, as one fill job writes them.
struct InstanceFillSetup
{
    static constexpr uint32_t kInstances = 511;
    // 64 bytes of world matrix, 64 of its inverse and 16 of colour, at offsets 0, 64 and 128. The
    // block is therefore 511 * 144 = 73584 bytes.
    static constexpr uint32_t kStride = 144;

    // The order matters: the parameters are filled before the layout is built from them, and the
    // layout supplies the mask that the nodes are created with. Only the first program slot is
    // set; the others are null.
    InstanceFillSetup() : block(kInstances * kStride)
    {
        AddMatrixAndColorArray(params, kInstances);
        const GpuProgramParameters* programs[kShaderTypeCount] = {&params};
        layout.InitFromProgramParameters(programs);
        material.SetVector(FastPropertyName("_Color"), Vector4f(0.5f, 0.25f, 1, 1));
        layout.SetDefaultSheet(&material);
        nodes = std::make_unique<InstancedRenderNodes>(layout.GetBuiltinMask());
        for (uint32_t i = 0; i < kInstances; ++i)
            nodes->Add();
    }

    GpuProgramParameters params;
    InstancingProps layout;
    ShaderPropertySheet material;
    std::unique_ptr<InstancedRenderNodes> nodes;
    std::vector<uint8_t> block;
};

void BM_FillInstancesFromRenderNodes(benchmark::State& state)
{
    InstanceFillSetup setup;
    InstanceFillJob job(setup.layout);
    job.blocks.push_back(setup.block.data());
    job.instanceCount = InstanceFillSetup::kInstances;
    job.instances = setup.nodes->GetList();
    job.listLayout = setup.nodes->GetListLayout();
    job.queue = &setup.nodes->GetQueue();
    for (auto _ : state)
    {
        FillInstancesFromRenderNodes(job);
        benchmark::DoNotOptimize(setup.block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * InstanceFillSetup::kInstances);
}

void BM_PlainLoopInstanceFill(benchmark::State& state)
{
    InstanceFillSetup setup;
    const RenderNodeQueue& queue = setup.nodes->GetQueue();
    const uint8_t* color = setup.material.GetValueBytes(0);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < InstanceFillSetup::kInstances; ++i)
        {
            const Matrix4x4f& world = queue.GetNode(i).worldMatrix;
            // Instance 2 starts at byte 288, with its inverse at 352 and its colour at 416. The
            // matrix is inverted again for each instance on every pass, so that cost is part of
            // the baseline.
            uint8_t* instance = setup.block.data() + i * InstanceFillSetup::kStride;
            Matrix4x4f inverse;
            InvertMatrix4x4Affine(world, inverse);
            std::memcpy(instance, world.GetPtr(), sizeof(Matrix4x4f));
            std::memcpy(instance + 64, inverse.GetPtr(), sizeof(Matrix4x4f));
            std::memcpy(instance + 128, color, sizeof(Vector4f));
        }
        benchmark::DoNotOptimize(setup.block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * InstanceFillSetup::kInstances);
}
} // namespace

BENCHMARK(BM_FillInstancesFromRenderNodes);
BENCHMARK(BM_PlainLoopInstanceFill);
BENCHMARK(BM_GfxDoubleCacheLocklessHit);
BENCHMARK(BM_GfxDoubleCacheLockedHit);
BENCHMARK(BM_DenseHashMapFind);
// Milliseconds, because one iteration of either vertex benchmark handles a million vertices.
BENCHMARK(BM_ImmediateVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyImmediateVertices)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
