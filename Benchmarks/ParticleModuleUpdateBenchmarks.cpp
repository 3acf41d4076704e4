// One pass of a heavy particle module over 100,000 particles, each against a plain scalar loop
// doing the same arithmetic on the same arrays: the force between two constants per particle,
// the speed limit by magnitude with drag by size and speed, the colour over lifetime of a
// blended gradient, the size over lifetime curve, the rotation between two constants and the
// linear velocity over lifetime curves. The limit's pass restores the velocities first on both
// sides, as repeated drag would stop every particle.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleRotationSpin.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ShapeTextureSampler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Math/Matrix3x3.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr size_t kParticles = 100000;
constexpr float kStep = 0.02f;
constexpr float kForceMin[3] = {-1.0f, 2.0f, 0.5f};
constexpr float kForceMax[3] = {1.0f, 4.0f, -0.5f};
constexpr float kLimit = 1.5f;
constexpr float kDampen = 0.4f;
constexpr float kDrag = 0.3f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kSpinMin = -2.0f;
constexpr float kSpinMax = 3.0f;
constexpr float kDirectionChance = 0.3f;
// The gradient's two keys, at times 0 and 1.
constexpr ColorRGBAf kKeys[2] = {{1.0f, 0.8f, 0.2f, 1.0f}, {0.2f, 0.4f, 1.0f, 0.0f}};

// A cubic ease from 0 to 1 (flat ends), as curve keys and as the polynomial the keys make.
void EaseKeys(MinMaxCurve& curve, float scalar)
{
    curve.Reset(kMinMaxCurveCurve, scalar);
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = 0.0f;
    curve.GetOrCreateMaxCurve().curve.Assign(keys, keys + 2);
    curve.UpdatePolynomialFlag();
}
// The ease's coefficients, hidden from the optimiser so that the plain loops evaluate the cubic.
std::array<float, 4> EaseCoefficients()
{
    std::array<float, 4> c = {-2.0f, 3.0f, 0.0f, 0.0f};
    benchmark::DoNotOptimize(c);
    return c;
}

float StartValue(size_t i, int stream)
{
    return static_cast<float>((i * 7919u + static_cast<size_t>(stream) * 104729u) % 1000u) * 0.001f;
}

// The same particles in a system's store and in plain arrays.
struct Particles
{
    ParticleSystemObject made;
    std::vector<float> velocity[3];
    std::vector<float> size;
    std::vector<float> currentSize;
    std::vector<float> agePercent;
    std::vector<uint32_t> seed;
    std::vector<float> angular;
    std::vector<float> animated[3];
    std::vector<ColorRGBA32> colors;
    std::vector<ColorRGBA32> startColors;

    Particles()
    {
        ParticleStore& store = made.system.GetParticles();
        store.EnableCurrentSize();
        store.EnableAngularVelocity();
        store.Reserve(kParticles);
        store.Resize(kParticles);
        for (int axis = 0; axis < 3; ++axis)
        {
            velocity[axis].resize(kParticles);
            animated[axis].assign(kParticles, 0.0f);
            std::fill(store.animatedVelocity[axis].begin(), store.animatedVelocity[axis].end(), 0.0f);
        }
        angular.assign(kParticles, 0.0f);
        std::fill(store.angularVelocity[2].begin(), store.angularVelocity[2].end(), 0.0f);
        startColors.resize(kParticles);
        size.resize(kParticles);
        currentSize.resize(kParticles);
        agePercent.resize(kParticles);
        seed.resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
                velocity[axis][i] = store.velocity[axis][i] = 4.0f * StartValue(i, axis) - 2.0f;
            size[i] = store.size[0][i] = 0.2f + StartValue(i, 3);
            currentSize[i] = store.currentSize[0][i] = size[i];
            agePercent[i] = store.agePercent[i] = 100.0f * StartValue(i, 4);
            store.inverseStartLifetime[i] = 0.5f;
            seed[i] = store.randomSeed[i] = static_cast<uint32_t>(i * 2654435761u);
            startColors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 3), 200, 255);
        }
        colors = startColors;
    }
    ParticleStore& Store() { return made.system.GetParticles(); }
};

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

// Force: random between two constants on each axis, per particle.
void BM_ParticleModuleUpdate_Force(benchmark::State& state)
{
    Particles p;
    ForceModule& force = p.made.system.GetModules().forceModule;
    MinMaxCurve* axes[3] = {&force.x, &force.y, &force.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        axes[axis]->Reset(kMinMaxCurveTwoConstants, kForceMax[axis]);
        axes[axis]->minScalar = kForceMin[axis];
    }
    force.enabled = true;
    Matrix3x3f identity;
    identity.SetIdentity();
    for (auto _ : state)
    {
        force.Update(identity, p.Store(), 0, kParticles, kStep);
        benchmark::DoNotOptimize(p.Store().velocity[1][kParticles - 1]);
    }
    Finish(state);
}

void BM_ParticleModuleUpdate_ForcePlainLoop(benchmark::State& state)
{
    Particles p;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            float r[3];
            ParticleRandom3(p.seed[i], ForceModule::kRandomSalt, r);
            for (int axis = 0; axis < 3; ++axis)
                p.velocity[axis][i] += kStep * (kForceMin[axis] + r[axis] * (kForceMax[axis] - kForceMin[axis]));
        }
        benchmark::DoNotOptimize(p.velocity[1][kParticles - 1]);
    }
    Finish(state);
}

// Limit velocity: the speed dampened towards a constant limit, then dragged by size and speed.
void BM_ParticleModuleUpdate_LimitVelocity(benchmark::State& state)
{
    Particles p;
    ParticleSystem& system = p.made.system;
    ClampVelocityModule& clamp = system.GetModules().clampVelocityModule;
    clamp.enabled = true;
    clamp.separateAxis = false;
    clamp.magnitude.Reset(kMinMaxCurveConstant, kLimit);
    clamp.dampen = kDampen;
    clamp.drag.Reset(kMinMaxCurveConstant, kDrag);
    clamp.multiplyDragByParticleSize = true;
    clamp.multiplyDragByParticleVelocity = true;
    ParticleStore& store = p.Store();
    for (auto _ : state)
    {
        for (int axis = 0; axis < 3; ++axis)
            std::copy(p.velocity[axis].begin(), p.velocity[axis].end(), store.velocity[axis].begin());
        clamp.Update(system.GetMainSettings(), system.GetState(), p.Store(), 0, kParticles, kStep);
        benchmark::DoNotOptimize(p.Store().velocity[0][kParticles - 1]);
    }
    Finish(state);
}

void BM_ParticleModuleUpdate_LimitVelocityPlainLoop(benchmark::State& state)
{
    Particles p;
    const float d = 1.0f - std::pow(1.0f - kDampen, 30.0f * kStep);
    std::vector<float> out[3] = {p.velocity[0], p.velocity[1], p.velocity[2]};
    for (auto _ : state)
    {
        for (int axis = 0; axis < 3; ++axis)
            std::copy(p.velocity[axis].begin(), p.velocity[axis].end(), out[axis].begin());
        for (size_t i = 0; i < kParticles; ++i)
        {
            float v[3] = {out[0][i], out[1][i], out[2][i]};
            const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (speed <= 0.0f)
                continue;
            float changed = kLimit < speed ? speed + d * (kLimit - speed) : speed;
            const float half = p.currentSize[i] * 0.5f;
            const float amount = kDrag * (half * (half * kPi)) * changed * changed;
            changed = std::max(changed - kStep * amount, 0.0f);
            for (int axis = 0; axis < 3; ++axis)
                out[axis][i] = v[axis] / speed * changed;
        }
        benchmark::DoNotOptimize(out[0][kParticles - 1]);
    }
    Finish(state);
}

// Size over lifetime: the ease curve up to 1.5 times the start size.
void BM_ParticleModuleUpdate_SizeCurve(benchmark::State& state)
{
    Particles p;
    SizeModule& size = p.made.system.GetModules().sizeModule;
    size.enabled = true;
    EaseKeys(size.curve, 1.5f);
    for (auto _ : state)
    {
        size.Update(p.Store(), 0, kParticles);
        benchmark::DoNotOptimize(p.Store().currentSize[0][kParticles - 1]);
    }
    Finish(state);
}

void BM_ParticleModuleUpdate_SizeCurvePlainLoop(benchmark::State& state)
{
    Particles p;
    const std::array<float, 4> c = EaseCoefficients();
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float t = p.agePercent[i] * 0.01f;
            p.currentSize[i] = p.size[i] * ((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * 1.5f);
        }
        benchmark::DoNotOptimize(p.currentSize[kParticles - 1]);
    }
    Finish(state);
}

// Colour over lifetime: a blended gradient of two colour and two alpha keys.
void BM_ParticleModuleUpdate_ColorGradient(benchmark::State& state)
{
    Particles p;
    ColorModule& color = p.made.system.GetModules().colorModule;
    color.enabled = true;
    color.gradient.Reset(kMinMaxGradientGradient);
    Gradient& gradient = color.gradient.GetOrCreateMaxGradient();
    gradient.m_Keys[0] = kKeys[0];
    gradient.m_Keys[1] = kKeys[1];
    gradient.m_ColorTimes[0] = gradient.m_AlphaTimes[0] = 0;
    gradient.m_ColorTimes[1] = gradient.m_AlphaTimes[1] = 65535;
    gradient.m_NumColorKeys = gradient.m_NumAlphaKeys = 2;
    gradient.m_Mode = kGradientModeBlend;
    for (auto _ : state)
    {
        std::copy(p.startColors.begin(), p.startColors.end(), p.colors.begin());
        color.Update(p.Store(), p.colors.data(), 0, kParticles);
        benchmark::DoNotOptimize(p.colors[kParticles - 1]);
    }
    Finish(state);
}

void BM_ParticleModuleUpdate_ColorGradientPlainLoop(benchmark::State& state)
{
    Particles p;
    for (auto _ : state)
    {
        std::copy(p.startColors.begin(), p.startColors.end(), p.colors.begin());
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float t = std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
            const ColorRGBAf c = kKeys[0] + (kKeys[1] - kKeys[0]) * t;
            const ColorRGBA32 factor(uint8_t(c.r * 255.0f + 0.5f), uint8_t(c.g * 255.0f + 0.5f),
                                     uint8_t(c.b * 255.0f + 0.5f), uint8_t(c.a * 255.0f + 0.5f));
            p.colors[i] = MultiplyColors(p.colors[i], factor);
        }
        benchmark::DoNotOptimize(p.colors[kParticles - 1]);
    }
    Finish(state);
}

// Rotation over lifetime: random between two constants about z, its sign from the direction
// chance.
void BM_ParticleModuleUpdate_RotationTwoConstants(benchmark::State& state)
{
    Particles p;
    RotationModule& rotation = p.made.system.GetModules().rotationModule;
    rotation.enabled = true;
    rotation.separateAxes = false;
    rotation.curve.Reset(kMinMaxCurveTwoConstants, kSpinMax);
    rotation.curve.minScalar = kSpinMin;
    for (auto _ : state)
    {
        rotation.Update(p.Store(), 0, kParticles, kDirectionChance);
        benchmark::DoNotOptimize(p.Store().angularVelocity[2][kParticles - 1]);
    }
    Finish(state);
}

void BM_ParticleModuleUpdate_RotationTwoConstantsPlainLoop(benchmark::State& state)
{
    Particles p;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float r = ParticleRandom01(p.seed[i], RotationModule::kMagnitudeSalt);
            const float sign =
                kDirectionChance < ParticleRandom01(p.seed[i], kParticleRotationDirectionSalt) ? 1.0f : -1.0f;
            p.angular[i] += sign * (kSpinMin + r * (kSpinMax - kSpinMin));
        }
        benchmark::DoNotOptimize(p.angular[kParticles - 1]);
    }
    Finish(state);
}

// Linear velocity over lifetime: the ease curve on each axis, into the simulation space (no
// orbit, no speed modifier).
void BM_ParticleModuleUpdate_LinearVelocityCurve(benchmark::State& state)
{
    Particles p;
    VelocityModule& velocity = p.made.system.GetModules().velocityModule;
    velocity.enabled = true;
    EaseKeys(velocity.x, 1.0f);
    EaseKeys(velocity.y, 2.0f);
    EaseKeys(velocity.z, -1.0f);
    Matrix3x3f identity;
    identity.SetIdentity();
    const OrbitalTransforms orbit = BuildOrbitalTransforms(false, Matrix4x4f::identity, Matrix4x4f::identity);
    for (auto _ : state)
    {
        velocity.Update(identity, orbit, p.Store(), 0, kParticles, kStep);
        benchmark::DoNotOptimize(p.Store().animatedVelocity[1][kParticles - 1]);
    }
    Finish(state);
}

void BM_ParticleModuleUpdate_LinearVelocityCurvePlainLoop(benchmark::State& state)
{
    Particles p;
    const std::array<float, 4> c = EaseCoefficients();
    const float scalars[3] = {1.0f, 2.0f, -1.0f};
    Matrix3x3f m;
    m.SetIdentity();
    benchmark::DoNotOptimize(m);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float t = p.agePercent[i] * 0.01f;
            const float ease = ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
            float v[3];
            for (int axis = 0; axis < 3; ++axis)
                v[axis] = ease * scalars[axis];
            for (int row = 0; row < 3; ++row)
                p.animated[row][i] += m.Get(row, 0) * v[0] + m.Get(row, 1) * v[1] + m.Get(row, 2) * v[2];
        }
        benchmark::DoNotOptimize(p.animated[1][kParticles - 1]);
    }
    Finish(state);
}
} // namespace

BENCHMARK(BM_ParticleModuleUpdate_Force);
BENCHMARK(BM_ParticleModuleUpdate_ForcePlainLoop);
BENCHMARK(BM_ParticleModuleUpdate_LimitVelocity);
BENCHMARK(BM_ParticleModuleUpdate_LimitVelocityPlainLoop);
BENCHMARK(BM_ParticleModuleUpdate_SizeCurve);
BENCHMARK(BM_ParticleModuleUpdate_SizeCurvePlainLoop);
BENCHMARK(BM_ParticleModuleUpdate_ColorGradient);
BENCHMARK(BM_ParticleModuleUpdate_ColorGradientPlainLoop);
BENCHMARK(BM_ParticleModuleUpdate_RotationTwoConstants);
BENCHMARK(BM_ParticleModuleUpdate_RotationTwoConstantsPlainLoop);
BENCHMARK(BM_ParticleModuleUpdate_LinearVelocityCurve);
BENCHMARK(BM_ParticleModuleUpdate_LinearVelocityCurvePlainLoop);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       InitializeObjectModel([](TypeRegistry& registry)
                                                             { RegisterParticleSystemClass(registry); });
                                       return true;
                                   },
                                   [] { CleanupObjectModel(); }});
}
