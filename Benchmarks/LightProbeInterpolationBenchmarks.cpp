// FindTetrahedronWeights for 10,000 renderers in a written set of 1,000 probes: (a) each moved a
// little from last frame's cell, with its kept cell as the hint, against a plain loop computing
// the inner-cell weights of an already known cell (one 3 x 3 product each, the limit); (b) from
// hint -1 against a plain loop that tests every cell.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/LightProbes/LightProbeInterpolation.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Tools/DataWriter/ProbeTetrahedralization.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
// The probes fill a box of 100 x 20 x 100 units, and BuildScene draws the renderers from a smaller
// box of 80 x 16 x 80 inside it, so that they tend to fall within the probes' hull.
constexpr int kProbeCount = 1000;
constexpr int kRendererCount = 10000;

// Fixed positions from a seeded generator.
class Sequence
{
  public:
    explicit Sequence(uint32_t seed) : m_Engine(seed) {}
    // A new distribution is made per call, so the engine holds the sequence's whole state: adding
    // or reordering draws in BuildScene changes every position drawn after them.
    float Between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_Engine); }

  private:
    std::mt19937 m_Engine;
};

// The vectors are parallel: index i in both position sets, in hints and in knownCells refers to
// the same renderer.
struct Scene
{
    LightProbeData data;
    // Two positions per renderer, a little apart: frames alternate between them.
    std::vector<Vector3f> positions[2];
    // The cell found for each renderer's first position, used as the starting point of the search
    // with a hint.
    std::vector<int32_t> hints;
    // The inner cell each renderer's first position lies in, for the limit loop.
    std::vector<int32_t> knownCells;
};

Scene* g_Scene = nullptr;

// Fills g_Scene and returns false with a message in error when the probes cannot be
// tetrahedralized or a renderer's first position has no inner cell.
bool BuildScene(std::string& error)
{
    g_Scene = new Scene();
    Sequence sequence(0x5eed);
    for (int i = 0; i < kProbeCount; ++i)
        g_Scene->data.m_Positions.push_back(Vector3f(sequence.Between(-50.0f, 50.0f), sequence.Between(-10.0f, 10.0f),
                                                     sequence.Between(-50.0f, 50.0f)));
    if (!TetrahedralizeProbes(g_Scene->data.m_Positions, g_Scene->data.m_Tetrahedralization, error))
        return false;
    for (int i = 0; i < kRendererCount; ++i)
    {
        const Vector3f p(sequence.Between(-40.0f, 40.0f), sequence.Between(-8.0f, 8.0f),
                         sequence.Between(-40.0f, 40.0f));
        // At most 0.1 per axis, which is about 0.17 in length, so the second position is in the
        // same cell or close to it.
        const Vector3f step(sequence.Between(-0.1f, 0.1f), sequence.Between(-0.1f, 0.1f),
                            sequence.Between(-0.1f, 0.1f));
        g_Scene->positions[0].push_back(p);
        g_Scene->positions[1].push_back(p + step);
        // -1 stands for no kept cell; the call replaces it with the cell it found, which is used
        // as an index just below.
        int32_t hint = -1;
        float w[4];
        FindTetrahedronWeights(g_Scene->data, p, hint, w);
        g_Scene->hints.push_back(hint);
        const Tetrahedron& cell = g_Scene->data.m_Tetrahedralization.m_Tetrahedra[size_t(hint)];
        // A negative fourth index marks a cell without a fourth probe. The known-cell loop
        // subscripts m_Positions with that index, so such a cell must not reach knownCells.
        if (cell.indices[3] < 0)
        {
            error = "a renderer lies outside the hull";
            return false;
        }
        g_Scene->knownCells.push_back(hint);
    }
    return true;
}

void BM_FindTetrahedronWeightsFromKeptCell(benchmark::State& state)
{
    // The search updates the hints it is given, and the library may run this function several
    // times with different iteration counts. Working on a copy starts each run from the same
    // cells.
    std::vector<int32_t> hints = g_Scene->hints;
    int frame = 0;
    for (auto _ : state)
    {
        // The increment comes first, so frame 1 uses the second positions, frame 2 the first and
        // so on. The first frame thus already moves away from the positions the hints were found
        // for.
        const std::vector<Vector3f>& positions = g_Scene->positions[++frame & 1];
        for (int i = 0; i < kRendererCount; ++i)
        {
            float w[4];
            FindTetrahedronWeights(g_Scene->data, positions[size_t(i)], hints[size_t(i)], w);
            benchmark::DoNotOptimize(w);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_FindTetrahedronWeightsFromKeptCell);

// The cell of the first position serves both position sets. A weight may therefore come out
// slightly negative on odd frames, which does not matter because the arithmetic is the same.
void BM_KnownCellWeightsLoop(benchmark::State& state)
{
    const LightProbeData& data = g_Scene->data;
    int frame = 0;
    for (auto _ : state)
    {
        const std::vector<Vector3f>& positions = g_Scene->positions[++frame & 1];
        for (int i = 0; i < kRendererCount; ++i)
        {
            const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[size_t(g_Scene->knownCells[size_t(i)])];
            // Relative to the cell's fourth probe, the matrix gives the weights of the other
            // three. A point exactly on that probe has d = 0 and gets the weights 0, 0, 0, 1.
            const Vector3f d = positions[size_t(i)] - data.m_Positions[size_t(cell.indices[3])];
            float w[4];
            for (int r = 0; r < 3; ++r)
                w[r] = cell.matrix.Get(r, 0) * d.x + cell.matrix.Get(r, 1) * d.y + cell.matrix.Get(r, 2) * d.z;
            // The four weights sum to one: 0.2, 0.3 and 0.1 leave 0.4 for the fourth probe.
            w[3] = 1.0f - w[0] - w[1] - w[2];
            benchmark::DoNotOptimize(w);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_KnownCellWeightsLoop);

void BM_FindTetrahedronWeightsWithoutHint(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kRendererCount; ++i)
        {
            // Reset for each renderer, so that no search profits from the previous one's result.
            int32_t hint = -1;
            float w[4];
            FindTetrahedronWeights(g_Scene->data, g_Scene->positions[0][size_t(i)], hint, w);
            benchmark::DoNotOptimize(w);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_FindTetrahedronWeightsWithoutHint);

// Every inner cell's weights until one holds the point.
void BM_EveryCellLoop(benchmark::State& state)
{
    const LightProbeData& data = g_Scene->data;
    const auto& cells = data.m_Tetrahedralization.m_Tetrahedra;
    for (auto _ : state)
    {
        for (int i = 0; i < kRendererCount; ++i)
        {
            const Vector3f& p = g_Scene->positions[0][size_t(i)];
            int32_t found = -1;
            float w[4];
            // Stops at the first match, so the cost for a renderer depends on how far along the
            // array its cell lies.
            for (size_t c = 0; c < cells.size() && found < 0; ++c)
            {
                const Tetrahedron& cell = cells[c];
                if (cell.indices[3] < 0)
                    continue;
                const Vector3f d = p - data.m_Positions[size_t(cell.indices[3])];
                for (int r = 0; r < 3; ++r)
                    w[r] = cell.matrix.Get(r, 0) * d.x + cell.matrix.Get(r, 1) * d.y + cell.matrix.Get(r, 2) * d.z;
                w[3] = 1.0f - w[0] - w[1] - w[2];
                // The point is inside when no weight is negative. Weights of 0.5, 0.4 and 0.3
                // leave -0.2 for the fourth, so that cell is rejected. A point on a shared face
                // goes to whichever cell comes first.
                if (w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f)
                    found = int32_t(c);
            }
            benchmark::DoNotOptimize(found);
            benchmark::DoNotOptimize(w);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_EveryCellLoop);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       std::string error;
                                       if (BuildScene(error))
                                           return true;
                                       std::fprintf(stderr, "light probes: %s\n", error.c_str());
                                       return false;
                                   },
                                   [] { delete g_Scene; }});
}
