// The particle renderer's hot loops against their limits: billboard quads for 100,000 particles
// against a plain loop writing the same 36-byte quads, and the distance sort of 100,000 particles
// against std::sort on the same unsigned keys.
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

namespace
{
constexpr size_t kParticles = 100000;

// The generator is reseeded on each call, so every benchmark gets the same particles. The draws
// share one sequence, so adding or reordering one changes the values that follow.
void FillStore(ParticleStore& store)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-50.0f, 50.0f);
    store.Resize(kParticles);
    for (size_t p = 0; p < kParticles; ++p)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][p] = spread(random);
            store.velocity[axis][p] = spread(random) * 0.1f;
            store.animatedVelocity[axis][p] = 0.0f;
        }
        // Spreads the sizes from 0 to about 1, as ±50 * 0.01 is ±0.5 around 0.5.
        store.size[0][p] = 0.5f + spread(random) * 0.01f;
        store.rotation[2][p] = spread(random) * 0.1f;
        store.agePercent[p] = 50.0f;
        store.inverseStartLifetime[p] = 0.5f;
        store.randomSeed[p] = static_cast<uint32_t>(random());
        store.color[p] = ColorRGBA32(255, 128, 64, 255);
    }
}

struct Scene
{
    ParticleStore store{kMemDefault};
    std::vector<ColorRGBA32> colors;
    ParticleFrameParameters frame;
    ParticleRendererSettings settings;
    std::vector<ParticleBillboardVertex> vertices;

    // The store is filled first because the colour copy takes its length from it. The vertex
    // buffer gets its full size here, so no allocation falls inside the timed loops.
    Scene()
    {
        FillStore(store);
        colors.assign(store.color.begin(), store.color.end());
        frame.depthRow[2] = -1.0f;
        frame.maxOrthographicSize = 1000.0f;
        vertices.resize(ParticleBillboardVertexCount(kParticles));
    }
};

void ParticleGeometry(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        // Starting again at the buffer's head makes each iteration overwrite the same vertices.
        uint8_t* cursor = reinterpret_cast<uint8_t*>(scene.vertices.data());
        GenerateBillboardParticleGeometry(cursor, scene.frame, scene.settings, scene.store, nullptr,
                                          scene.colors.data());
        benchmark::DoNotOptimize(cursor);
        // Makes the compiler treat the written vertices as read, so the stores cannot be dropped
        // as dead.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(ParticleGeometry)->Unit(benchmark::kMicrosecond);

// The limit: the same quads from the same streams with fixed camera-facing axes.
void ParticleGeometryPlainLoop(benchmark::State& state)
{
    Scene scene;
    const ParticleStore& store = scene.store;
    for (auto _ : state)
    {
        ParticleBillboardVertex* out = scene.vertices.data();
        for (size_t p = 0; p < kParticles; ++p)
        {
            const Vector3f q(store.position[0][p], store.position[1][p], store.position[2][p]);
            // The corners lie half a size from the centre, so a size of 0.6 gives offsets of ±0.3.
            // They run top left, top right, bottom right, bottom left.
            const float h = store.size[0][p] * 0.5f;
            const Vector3f corners[4] = {q + Vector3f(-h, h, 0), q + Vector3f(h, h, 0), q + Vector3f(h, -h, 0),
                                         q + Vector3f(-h, -h, 0)};
            for (int j = 0; j < 4; ++j)
            {
                out->position = corners[j];
                out->normal = Vector3f(0, 0, -1);
                out->color = scene.colors[p];
                // Follows the corner order above: the corners get (0,1), (1,1), (1,0) and (0,0),
                // so u grows to the right and v upwards.
                out->u = float(j == 1 || j == 2);
                out->v = float(j < 2);
                ++out;
            }
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(ParticleGeometryPlainLoop)->Unit(benchmark::kMicrosecond);

std::vector<ParticleSortEntry> DistanceEntries()
{
    ParticleStore store(kMemDefault);
    FillStore(store);
    Matrix4x4f identity;
    identity.SetIdentity();
    dynamic_array<ParticleSortEntry> list;
    // The entries come from the renderer's own distance sort, so both benchmarks work on the keys
    // it produces. The copy below needs at least kParticles entries in the list.
    SortParticles(identity, identity, store, kParticleSortModeDistance, list);
    std::vector<ParticleSortEntry> entries(list.begin(), list.begin() + kParticles);
    // Removes whatever order SortParticles left behind. The fixed seed hands both sorts the same
    // permutation.
    std::shuffle(entries.begin(), entries.end(), std::mt19937(3));
    return entries;
}

// Sorts a fresh copy of the shuffled distance keys each iteration.
template <typename Sort> void RunSort(benchmark::State& state, Sort sort)
{
    // Built once, outside the timed loop; it stays const because each iteration needs the shuffled
    // order back.
    const std::vector<ParticleSortEntry> source = DistanceEntries();
    std::vector<ParticleSortEntry> entries;
    for (auto _ : state)
    {
        // Sorting happens in place, so without this copy the second iteration would already
        // receive sorted input. The copy is kept out of the time, and entries lives outside the
        // loop so that its storage can be reused.
        state.PauseTiming();
        entries = source;
        state.ResumeTiming();
        sort(entries);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}

void ParticleSort(benchmark::State& state)
{
    RunSort(
        state, [](std::vector<ParticleSortEntry>& entries)
        { SortParticleEntriesDescending(entries.data(), entries.data() + entries.size(), ptrdiff_t(entries.size())); });
}
BENCHMARK(ParticleSort)->Unit(benchmark::kMicrosecond);

void ParticleSortStdSort(benchmark::State& state)
{
    RunSort(state,
            [](std::vector<ParticleSortEntry>& entries)
            {
                // Compares the keys' raw 32 bits as unsigned numbers, largest first, so a key with
                // its top bit set comes before any without it. The strict > is required by
                // std::sort, which leaves entries with equal keys in no particular order.
                std::sort(entries.begin(), entries.end(),
                          [](const ParticleSortEntry& a, const ParticleSortEntry& b)
                          { return std::bit_cast<uint32_t>(a.key) > std::bit_cast<uint32_t>(b.key); });
            });
}
BENCHMARK(ParticleSortStdSort)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
