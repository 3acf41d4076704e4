// The managed vector and quaternion value types as compiled scripts call them, next to the
// same work on the engine's Vector3f and Quaternionf, in one process.
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Walks a fixed set of 10,000 pseudo-random points and unit quaternions through one chain of
// vector operations, once with the managed value types and once with the engine's. Both benchmarks
// read the single set SharedInputs builds, the managed one by viewing that memory as its own
// types. Each loop carries its sums from element to element, so the work runs in sequence.
constexpr int kCount = 10000;

float NextValue(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so results lie in [-1, 1): a shifted state of 0 gives
    // -1 and 8388608 gives 0.
    return static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
}

struct Inputs
{
    std::vector<Vector3f> points;
    std::vector<Quaternionf> rotations;
};

const Inputs& SharedInputs()
{
    // Built on the first call, which comes before either timed loop starts.
    static const Inputs inputs = []
    {
        Inputs made;
        uint32_t seed = 12345u;
        for (int i = 0; i < kCount; ++i)
        {
            made.points.emplace_back(NextValue(seed), NextValue(seed), NextValue(seed));
            // Adding 2 puts w in [1, 3), so the length is at least 1 before Normalize divides by
            // it.
            made.rotations.push_back(
                Normalize(Quaternionf(NextValue(seed), NextValue(seed), NextValue(seed), NextValue(seed) + 2.0f)));
        }
        return made;
    }();
    return inputs;
}

// Per element: an add, a dot, a normalisation (with its zero guard), a quaternion product and a
// point rotation, folded into one accumulator so nothing is dropped.
void BM_ManagedVectorMath(benchmark::State& state)
{
    using Managed::VorunEngine::Quaternion;
    using Managed::VorunEngine::Vector3;
    const Inputs& inputs = SharedInputs();
    // The cast holds only while both vector types share size and member order; the quaternion cast
    // below needs the same.
    const auto* points = reinterpret_cast<const Vector3*>(inputs.points.data());
    const auto* rotations = reinterpret_cast<const Quaternion*>(inputs.rotations.data());
    for (auto _ : state)
    {
        Vector3 sum{0.0f, 0.0f, 0.0f};
        Quaternion spin{0.0f, 0.0f, 0.0f, 1.0f};
        float dots = 0.0f;
        for (int i = 0; i < kCount; ++i)
        {
            const Vector3 p = points[i];
            const Vector3 added = Vector3::op_Addition(sum, p);
            dots += Vector3::Dot(added, p);
            const Vector3 unit = Vector3::Normalize(added);
            spin = Quaternion::op_Multiply(spin, rotations[i]);
            // The rotated unit vector adds at most about 1 to the length of sum, so 10,000
            // elements cannot overflow it.
            sum = Vector3::op_Addition(Quaternion::op_Multiply(rotations[i], unit), sum);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(spin);
        benchmark::DoNotOptimize(dots);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ManagedVectorMath)->Unit(benchmark::kMicrosecond);

void BM_EngineVectorMath(benchmark::State& state)
{
    const Inputs& inputs = SharedInputs();
    for (auto _ : state)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        Quaternionf spin = Quaternionf::identity;
        float dots = 0.0f;
        for (int i = 0; i < kCount; ++i)
        {
            const Vector3f& p = inputs.points[i];
            const Vector3f added = sum + p;
            dots += Dot(added, p);
            // NormalizeSafe is the counterpart of the managed Normalize with its zero guard.
            const Vector3f unit = NormalizeSafe(added);
            spin = spin * inputs.rotations[i];
            sum = RotateVectorByQuat(inputs.rotations[i], unit) + sum;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(spin);
        benchmark::DoNotOptimize(dots);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineVectorMath)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
