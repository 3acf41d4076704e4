// Welding 300 000 positions, a third of them duplicates of others, against meshoptimizer's
// vertex remap over the same positions (Debian's libmeshoptimizer) in the same run.
#include "Runtime/Geometry/WeldVertices.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <random>
#include <vector>

namespace
{
constexpr size_t kVertexCount = 300000;

// Built once, on the first call, from a fixed seed, so both benchmarks of a run work on the same
// positions.
const std::vector<Vector3f>& Positions()
{
    static const std::vector<Vector3f> s_Positions = []
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        std::vector<Vector3f> positions;
        positions.reserve(kVertexCount);
        for (size_t i = 0; i < kVertexCount; ++i)
        {
            // Indices 2, 5, 8 and so on copy an earlier entry, 100 000 in all. Index 2 picks from
            // 0 and 1; a later pick may itself land on a copy, so one position can occur more than
            // twice.
            if (i % 3 == 2)
                positions.push_back(positions[std::uniform_int_distribution<size_t>(0, i - 1)(random)]);
            else
                positions.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        }
        return positions;
    }();
    return s_Positions;
}

void BM_WeldVertices(benchmark::State& state)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint32_t> indices;
    dynamic_array<int32_t> remap;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Refilled outside the timed part, so that every weld starts from all 300 000 positions,
        // whatever the call before left in the array.
        positions.assign(Positions().data(), Positions().data() + Positions().size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(WeldVertices(positions, indices, remap));
        benchmark::DoNotOptimize(remap.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount));
}

void BM_MeshoptGenerateVertexRemap(benchmark::State& state)
{
    std::vector<unsigned int> remap(kVertexCount);
    for (auto _ : state)
    {
        // Null indices mean unindexed input, for which the index count equals the vertex count;
        // remap needs one slot per vertex. Vertices match when all their sizeof(Vector3f) bytes
        // are equal.
        benchmark::DoNotOptimize(meshopt_generateVertexRemap(remap.data(), nullptr, kVertexCount, Positions().data(),
                                                             kVertexCount, sizeof(Vector3f)));
        benchmark::DoNotOptimize(remap.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount));
}
} // namespace

BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshoptGenerateVertexRemap)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
