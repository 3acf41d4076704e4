// The velocity module's orbital kernels on 100,000 particles, one benchmark per sampling kind
// (all seven curves of that kind), and its four linear kernels of the closed-form pass, each
// beside the plain four-lane fallback of the same kernels, and a loop that only streams the
// arrays the kernels read and write: the memory limit.
#include "Modules/ParticleSystem/Modules/VelocityKernels.h"
#include "Modules/ParticleSystem/Modules/VelocityModule.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Times the velocity kernels over one large particle store. Setup prepares a module whose curves
// select the wanted kernel, plus a store with repeatable particle data. RunSelected picks an
// orbital kernel from those curves, and RunLinear prepares the x, y and z curves and calls the
// linear pass. Each is instantiated once with the FloatX4Lanes backend and once with FloatX4Plain,
// so paired benchmarks differ only in the backend. The kind arrives as the benchmark argument.
constexpr size_t kParticles = 100000;
const MemLabelId kLabel(kMemParticles);

struct Setup
{
    VelocityModule module{kLabel};
    ParticleStore store{kLabel};
    OrbitalTransforms orbit = BuildOrbitalTransforms(false, Matrix4x4f::identity, Matrix4x4f::identity);
    float dt[4] = {0.02f, 0.02f, 0.02f, 0.02f};

    explicit Setup(CurveEvalKind kind)
    {
        // Listed in the order in which the kernels and their selection take the curves.
        MinMaxCurve* curves[7] = {&module.orbitalX,       &module.orbitalY,       &module.orbitalZ,
                                  &module.orbitalOffsetX, &module.orbitalOffsetY, &module.orbitalOffsetZ,
                                  &module.radial};
        for (int c = 0; c < 7; ++c)
        {
            // Gives each curve its own value, from 0.5 for the first to 2.0 for the seventh.
            const float value = 0.5f + 0.25f * static_cast<float>(c);
            switch (kind)
            {
            case kEvalConstant: curves[c]->Reset(kMinMaxCurveConstant, value); break;
            case kEvalTwoConstants:
                curves[c]->Reset(kMinMaxCurveTwoConstants, value);
                // The range is symmetric about zero; the third curve, with value 1.0, runs from
                // -1.0 to 1.0.
                curves[c]->minScalar = -value;
                break;
            case kEvalTwoPolynomials: curves[c]->Reset(kMinMaxCurveTwoCurves, value); break;
            case kEvalPolynomial: curves[c]->Reset(kMinMaxCurveCurve, value); break;
            case kEvalGeneric:
            {
                // The mode is the same as for kEvalPolynomial, so the five keys are what set this
                // kind apart. The flag is updated after they are assigned, since it has to reflect
                // the new keys.
                curves[c]->Reset(kMinMaxCurveCurve, value);
                const Keyframe keys[5] = {Keyframe(0.0f, 0.0f), Keyframe(0.2f, 1.0f), Keyframe(0.5f, 0.3f),
                                          Keyframe(0.7f, 0.8f), Keyframe(1.0f, 0.0f)};
                curves[c]->GetOrCreateMaxCurve().curve.Assign(keys, keys + 5);
                curves[c]->UpdatePolynomialFlag();
                break;
            }
            }
        }
        // The store must have its full size before the loop writes by index.
        store.Reserve(kParticles);
        store.Resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            // Keeps the low 32 bits of the product. The multiplier is odd, so no two particles get
            // the same seed.
            store.randomSeed[i] = static_cast<uint32_t>(i * 2654435761u);
            // Ages cycle through the whole percents 0 to 99, which spreads the particles over the
            // curves.
            store.agePercent[i] = static_cast<float>(i % 100);
            store.inverseStartLifetime[i] = 1.0f;
            for (int a = 0; a < 3; ++a)
            {
                // A repeatable scatter from 0 to 9.99 on each axis. Particle 1 gets 7919 % 1000 =
                // 919, so 9.19 on the first axis, and 112648 % 1000 = 648, so 6.48 on the second.
                store.position[a][i] =
                    static_cast<float>((i * 7919u + static_cast<size_t>(a) * 104729u) % 1000u) * 0.01f;
                store.animatedVelocity[a][i] = 0.0f;
            }
        }
    }

    // Runs the kernel over all particles in one call. The store is not reset between calls, so
    // each one starts from the velocities the last one left.
    template <typename Kernel> void Run(Kernel kernel)
    {
        VelocityModule& m = module;
        kernel(m.orbitalX, m.orbitalY, m.orbitalZ, m.orbitalOffsetX, m.orbitalOffsetY, m.orbitalOffsetZ, m.radial,
               store, 0, kParticles, orbit.back, orbit.forward, dt);
    }
};

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

// The kernel the backend's selection gives for the curves of state.range(0)'s kind.
template <typename Select> void RunSelected(benchmark::State& state, Select select)
{
    Setup setup(CurveEvalKind(state.range(0)));
    const VelocityModule& m = setup.module;
    // Selected once, before the timed loop, so the choice is not part of the measurement. All
    // seven curves have the same kind here.
    const auto kernel =
        select(m.orbitalX, m.orbitalY, m.orbitalZ, m.orbitalOffsetX, m.orbitalOffsetY, m.orbitalOffsetZ, m.radial);
    for (auto _ : state)
    {
        setup.Run(kernel);
        // Makes the compiler treat the store's memory as observed, so the kernel's writes cannot
        // be dropped as unused.
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_OrbitalVelocityKernel(benchmark::State& state) { RunSelected(state, FloatX4Lanes::SelectOrbitalKernel); }

// The same kernels on the plain backend: four lanes as scalar loops, the form for targets
// without SSE2.
void BM_VelocityScalarLoop(benchmark::State& state) { RunSelected(state, FloatX4Plain::SelectOrbitalKernel); }

// The closed-form pass's linear kernel of state.range(0)'s kind over the same particles.
template <typename Apply> void RunLinear(benchmark::State& state, Apply apply)
{
    // The orbital kind does not matter here, because the linear pass is given only the x, y and z
    // curves.
    Setup setup(kEvalConstant);
    VelocityModule& m = setup.module;
    const LinearVelocityKind kind = LinearVelocityKind(state.range(0));
    for (MinMaxCurve* c : {&m.x, &m.y, &m.z})
    {
        // kLinearGeneric falls through to two curves like the remaining kind; the keys assigned
        // below set it apart.
        const uint16_t mode = kind == kLinearConstant       ? kMinMaxCurveConstant
                              : kind == kLinearTwoConstants ? kMinMaxCurveTwoConstants
                                                            : kMinMaxCurveTwoCurves;
        c->Reset(mode, 1.5f);
        c->minScalar = -0.5f;
        if (kind == kLinearGeneric)
        {
            const Keyframe keys[5] = {Keyframe(0.0f, 0.0f), Keyframe(0.2f, 1.0f), Keyframe(0.5f, 0.3f),
                                      Keyframe(0.7f, 0.8f), Keyframe(1.0f, 0.0f)};
            c->GetOrCreateMaxCurve().curve.Assign(keys, keys + 5);
            c->UpdatePolynomialFlag();
        }
    }
    // An identity frame, so the velocities are not rotated or scaled.
    Matrix3x3f frame;
    frame.SetIdentity();
    for (auto _ : state)
    {
        apply(m.x, m.y, m.z, setup.store, 0, kParticles, frame);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_LinearVelocityKernel(benchmark::State& state) { RunLinear(state, FloatX4Lanes::ApplyLinearVelocityOverAge); }
void BM_LinearVelocityScalarLoop(benchmark::State& state)
{
    RunLinear(state, FloatX4Plain::ApplyLinearVelocityOverAge);
}

// Reads the seeds, ages and positions and reads and writes the animated velocity, with no
// arithmetic beyond a copy.
void BM_ParticleArraysStream(benchmark::State& state)
{
    Setup setup(kEvalConstant);
    ParticleStore& s = setup.store;
    for (auto _ : state)
    {
        uint32_t seen = 0;
        for (size_t i = 0; i < kParticles; ++i)
        {
            // Folding seeds and ages into one value that is used after the loop keeps the compiler
            // from removing these reads.
            seen ^= s.randomSeed[i] ^ static_cast<uint32_t>(s.agePercent[i]);
            for (int a = 0; a < 3; ++a)
                s.animatedVelocity[a][i] = s.animatedVelocity[a][i] + s.position[a][i];
        }
        benchmark::DoNotOptimize(seen);
        benchmark::ClobberMemory();
    }
    Report(state);
}

// Registers one run per kind from 0 up to the count, the values RunSelected casts back to
// CurveEvalKind.
void Kinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("kind");
    for (int kind = 0; kind < kCurveEvalKindCount; ++kind)
        b->Arg(kind);
}
} // namespace

BENCHMARK(BM_OrbitalVelocityKernel)->Apply(Kinds);
BENCHMARK(BM_VelocityScalarLoop)->Apply(Kinds);
// DenseRange includes both ends, so the generic kind is run too. RunLinear casts the argument back
// to LinearVelocityKind.
BENCHMARK(BM_LinearVelocityKernel)->DenseRange(kLinearConstant, kLinearGeneric)->ArgName("kind");
BENCHMARK(BM_LinearVelocityScalarLoop)->DenseRange(kLinearConstant, kLinearGeneric)->ArgName("kind");
BENCHMARK(BM_ParticleArraysStream);
BENCHMARK_MAIN();
