// 100,000 particles placed on the surface of a 10,000-triangle mesh by the shape module's mesh
// emission (size-weighted choice through the element table, barycentric placement and the start
// directions), against a plain loop doing a binary search over cumulative areas and a barycentric
// point, the limit the emission can reach.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Particles per iteration in both benchmarks, so their item rates compare directly.
constexpr size_t kParticles = 100000;
constexpr uint32_t kColumns = 100;
constexpr uint32_t kRows = 50; // 2 x 100 x 50 = 10,000 triangles

// A grid of uneven heights, so that the triangles differ in area.
void MakeGrid(std::vector<Vector3f>& positions, std::vector<uint32_t>& indices)
{
    // The inclusive bounds give 51 rows of 101 vertices, 5,151 in all. The sideways shift changes
    // by +0.6 or -0.9 from one column to the next, so neighbours stay at least 0.1 apart in x and
    // no triangle collapses to zero area.
    for (uint32_t y = 0; y <= kRows; ++y)
        for (uint32_t x = 0; x <= kColumns; ++x)
            positions.emplace_back(float(x) + 0.3f * float((x * 7 + y * 3) % 5), float(y),
                                   0.5f * float((x * 13 + y * 11) % 7));
    for (uint32_t y = 0; y < kRows; ++y)
        for (uint32_t x = 0; x < kColumns; ++x)
        {
            // A row holds kColumns + 1 vertices, so the vertex above is 101 further on. For x = 2,
            // y = 1 the corners are a = 103, b = 104, c = 204 and d = 205.
            const uint32_t a = y * (kColumns + 1) + x, b = a + 1, c = a + kColumns + 1, d = c + 1;
            // Two triangles share the diagonal from b to c and wind the same way.
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
}

void ParticleMeshEmission(benchmark::State& state)
{
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    MakeGrid(positions, indices);
    Mesh& mesh =
        *static_cast<Mesh*>(Object::Produce(nullptr, Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    // The 32-bit flag has to match the uint32_t elements of indices.
    mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, 0, kSetIndices32Bit, 0);

    ParticleSystemObject made;
    ShapeModule& shape = made.system.GetModules().shapeModule;
    shape.type = 6;
    shape.placementMode = 2;
    shape.m_Mesh = mesh.GetInstanceID();
    // Runs after m_Mesh is set, since it is that id which gets resolved.
    shape.ResolveMesh(made.system);
    ParticleStore& store = made.system.GetParticles();
    store.Reserve(kParticles);
    store.Resize(kParticles);
    Matrix4x4f identity;
    identity.SetIdentity();
    const ParticlePlaybackState& playback = made.system.GetState();
    for (auto _ : state)
    {
        // Each emission starts from the same zeroed positions and white colours; the refill is not
        // timed.
        state.PauseTiming();
        for (int axis = 0; axis < 3; ++axis)
            std::fill(store.position[axis].begin(), store.position[axis].end(), 0.0f);
        std::fill(store.color.begin(), store.color.end(), ColorRGBA32(255, 255, 255, 255));
        // Has to come before Emit and is paired with ReleaseMeshData below. Both run with the
        // timer paused, leaving Emit as the measured work.
        shape.UpdateMeshAndTexture(made.system, identity);
        state.ResumeTiming();
        shape.Emit(playback, store, 0, kParticles, 0.0f, 0.0f, identity, false);
        benchmark::DoNotOptimize(store.position[0].data());
        state.PauseTiming();
        shape.ReleaseMeshData();
        // The timer must be running again here, because the next iteration begins by pausing it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
    DestroySingleObject(&mesh);
}

void ParticleMeshEmissionPlainLoop(benchmark::State& state)
{
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    MakeGrid(positions, indices);
    const size_t triangles = indices.size() / 3;
    // Running sums of the triangle areas. They never decrease, which the binary search below
    // relies on, and the last one equals total.
    std::vector<float> cumulative(triangles);
    float total = 0.0f;
    for (size_t t = 0; t < triangles; ++t)
    {
        const Vector3f& p0 = positions[indices[3 * t]];
        total += 0.5f * Magnitude(Cross(positions[indices[3 * t + 1]] - p0, positions[indices[3 * t + 2]] - p0));
        cumulative[t] = total;
    }
    std::vector<float> out[3] = {std::vector<float>(kParticles), std::vector<float>(kParticles),
                                 std::vector<float>(kParticles)};
    // Must not be zero: the shifts and xors would then yield zero for ever. The state carries over
    // between iterations, so each one places different particles.
    uint32_t x = 123456789u;
    const auto draw = [&x]
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Keeps 23 bits and scales by 2^-23, giving values from 0 up to 8388607/8388608, never 1.
        // A float holds each of them exactly.
        return float(x & 0x7FFFFFu) * 1.1920930e-07f;
    };
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float target = draw() * total;
            // Picks triangles in proportion to area. With areas 2, 3 and 5 the sums are 2, 5 and
            // 10; a draw of 0.4 gives target 4, and the first sum not below it is 5, so triangle 1
            // is chosen. The cap keeps an end result from indexing past the last triangle.
            const size_t t =
                std::min<size_t>(static_cast<size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), target) -
                                                     cumulative.begin()),
                                 triangles - 1);
            float a = draw(), b = draw();
            // Folds the outer half of the unit square back into the triangle, which keeps the
            // points evenly spread without drawing again. For example, a = 0.8 and b = 0.6 become
            // 0.2 and 0.4, leaving 0.4 for the third corner.
            if (a + b > 1.0f)
            {
                a = 1.0f - a;
                b = 1.0f - b;
            }
            const Vector3f p = positions[indices[3 * t]] * a + positions[indices[3 * t + 1]] * b +
                               positions[indices[3 * t + 2]] * (1.0f - a - b);
            // Written to one array per axis, the same layout as the store's positions.
            for (int axis = 0; axis < 3; ++axis)
                out[axis][i] = p[axis];
        }
        benchmark::DoNotOptimize(out[0].data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

BENCHMARK(ParticleMeshEmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleMeshEmissionPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // Registers both classes that the emission benchmark needs
                                       // before any benchmark body produces a mesh or a particle
                                       // system.
                                       InitializeObjectModel(
                                           [](TypeRegistry& registry)
                                           {
                                               RegisterMeshClass(registry);
                                               RegisterParticleSystemClass(registry);
                                           });
                                       return true;
                                   },
                                   [] { CleanupObjectModel(); }});
}
