// One simulation step of 100,000 particles of one particle system (gravity, integration, ageing,
// the removal of the dead, and the bounds the step ends with), against a plain structure-of-
// arrays loop doing the same arithmetic on the same data, the limit the step can reach.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr size_t kParticles = 100000;
constexpr float kStep = 0.02f;
constexpr float kGravity = -9.81f;

// Start values: particles spread over a unit cube, moving slowly, with lifetimes far beyond the
// run so that the count stays.
float StartValue(size_t i, int axis)
{
    return static_cast<float>((i * 7919u + static_cast<size_t>(axis) * 104729u) % 1000u) * 0.001f;
}

void ParticleSimulate(benchmark::State& state)
{
    ParticleSystemObject made;
    ParticleSystem& system = made.system;
    // With emission off, the particles written below are the whole load.
    system.GetModules().emissionModule.enabled = false;
    system.GetModules().initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    system.GetModules().initialModule.maxNumParticles = static_cast<int32_t>(kParticles);
    system.Play(true);
    system.RemoveFromManager();
    // A reference, so the writes below go to the system's own particles. They come after Play, and
    // the first step therefore starts from exactly these values.
    ParticleStore& store = system.GetParticles();
    store.Reserve(kParticles);
    store.Resize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][i] = StartValue(i, axis);
            store.velocity[axis][i] = StartValue(i, axis + 3) - 0.5f;
            store.animatedVelocity[axis][i] = 0.0f;
        }
        store.agePercent[i] = 0.0f;
        store.inverseStartLifetime[i] = 1.0e-9f;
    }
    for (auto _ : state)
    {
        system.SimulateStep(0, 0, kStep);
        benchmark::DoNotOptimize(system.GetState().boundsMax);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
    // Reports how many particles are left after the last step. The item rate assumes kParticles in
    // every step, so it holds only while this count stays at 100000.
    state.counters["particles"] = static_cast<double>(store.GetParticleCount());
}

void ParticleSimulatePlainLoop(benchmark::State& state)
{
    std::vector<float> p[3], v[3], a[3];
    // At this inverse lifetime a step adds 0.02 * 100 * 1e-9 = 2e-9 percent of age, so reaching
    // 100 would take some fifty billion steps. The removal loop's test is still paid for on each
    // particle.
    std::vector<float> age(kParticles, 0.0f), inverseLifetime(kParticles, 1.0e-9f);
    for (int axis = 0; axis < 3; ++axis)
    {
        p[axis].resize(kParticles);
        v[axis].resize(kParticles);
        a[axis].assign(kParticles, 0.0f);
        for (size_t i = 0; i < kParticles; ++i)
        {
            p[axis][i] = StartValue(i, axis);
            v[axis][i] = StartValue(i, axis + 3) - 0.5f;
        }
    }
    // Declared outside the timed loop because the arrays carry over from one iteration to the
    // next, and so must the number of live entries.
    size_t count = kParticles;
    for (auto _ : state)
    {
        // __restrict promises that these arrays do not overlap, which lets the compiler vectorise
        // the loops without alias checks.
        float* __restrict vy = v[1].data();
        float* __restrict ages = age.data();
        const float* __restrict inverse = inverseLifetime.data();
        // Gravity goes in before the positions move, so each step uses the new velocity. A
        // particle at rest gains -0.1962 and moves by -0.003924 in its first step.
        for (size_t i = 0; i < count; ++i)
            vy[i] += kGravity * kStep;
        for (int axis = 0; axis < 3; ++axis)
        {
            float* __restrict pa = p[axis].data();
            const float* __restrict va = v[axis].data();
            float* __restrict aa = a[axis].data();
            for (size_t i = 0; i < count; ++i)
            {
                aa[i] = 0.0f;
                pa[i] += va[i] * kStep;
            }
        }
        // The cap sits just above 100 so that a capped age still passes the > 100 test below; a
        // cap of exactly 100 would keep dead particles alive.
        for (size_t i = 0; i < count; ++i)
            ages[i] = std::min(ages[i] + kStep * 100.0f * inverse[i], 100.00001f);
        // A dead particle is overwritten by the last live one, and i stays put so that the moved
        // particle is tested too. With count 5 and particle 1 dead, particle 4 moves to slot 1,
        // count becomes 4 and slot 1 is checked again. Order is not preserved.
        for (size_t i = 0; i < count;)
        {
            if (ages[i] > 100.0f)
            {
                --count;
                for (int axis = 0; axis < 3; ++axis)
                {
                    p[axis][i] = p[axis][count];
                    v[axis][i] = v[axis][count];
                }
                ages[i] = ages[count];
                inverseLifetime[i] = inverseLifetime[count];
            }
            else
                ++i;
        }
        float lo[3], hi[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const float* __restrict pa = p[axis].data();
            // Starting from the infinities lets the first particle set both bounds. With no
            // particles left they stay inverted, lo at +infinity and hi at -infinity.
            float l = std::numeric_limits<float>::infinity(), h = -l;
            for (size_t i = 0; i < count; ++i)
            {
                l = std::min(l, pa[i]);
                h = std::max(h, pa[i]);
            }
            lo[axis] = l;
            hi[axis] = h;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

BENCHMARK(ParticleSimulate)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleSimulatePlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Passes a start-up callable, which hands the particle system's class registration to
    // InitializeObjectModel and returns true, and the clean-up callable that pairs with it.
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       InitializeObjectModel([](TypeRegistry& registry)
                                                             { RegisterParticleSystemClass(registry); });
                                       return true;
                                   },
                                   [] { CleanupObjectModel(); }});
}
