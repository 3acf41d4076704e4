// The particles emitted within a step: their ages within the sub-step, their module pass over
// those ages and their places along the emitter's path; the modules of a step see the ages it
// starts with.
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
constexpr float kStep = 1.0f / 64.0f;

// Particles leave the origin along z at 1 unit per second, lifetime 1 s, no shape, no gravity.
void StillEmitter(ParticleSystem& s, float rate)
{
    ParticleSystemModules& m = s.GetModules();
    m.shapeModule.enabled = false;
    m.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, rate);
    m.initialModule.startSpeed.Reset(kMinMaxCurveConstant, 1.0f);
    m.initialModule.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
}
} // namespace

// 1024 per second over a step of 1/64 s is 16 rate particles, each 1/1024 s older than the one
// before it, the first born at the step's end; the burst's four are all born at its end. Each
// moved at its start speed for its own age.
TEST(ParticleSimulationStep, RateNewbornsSpreadThroughTheStepBurstNewbornsEndIt)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    StillEmitter(s, 1024.0f);
    EmissionModule& emission = s.GetModules().emissionModule;
    ParticleSystemEmissionBurst& burst = emission.m_Bursts[emission.m_BurstCount++];
    burst.countCurve.Reset(kMinMaxCurveConstant, 4.0f);
    s.Play(true);
    ASSERT_EQ(StepPlaying(s, 1, kStep), 20u);
    const ParticleStore& store = s.GetParticles();
    for (size_t i = 0; i < 20; ++i)
    {
        const float share = i < 16 ? static_cast<float>(i) / 16.0f : 0.0f;
        const float age = kStep * std::max(share, 0.000001f);
        EXPECT_FLOAT_EQ(ParticleAgeSeconds(store, i), age) << i;
        EXPECT_FLOAT_EQ(store.position[2][i], age) << i;
        EXPECT_EQ(store.position[0][i], 0.0f) << i;
    }
}

// In world space a moving emitter leaves each newborn where the emitter was at its birth: the
// emitter moves 5 units per second along x, so a particle of age a starts 5 a behind it.
TEST(ParticleSimulationStep, NewbornsArePlacedBackAlongTheEmittersPath)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    StillEmitter(s, 1024.0f);
    s.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    s.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    s.GetModules().emissionModule.enabled = false;
    s.Play(true);
    StepPlaying(s, 1, kStep);
    s.GetModules().emissionModule.enabled = true;
    made.transform.SetPosition(Vector3f(5.0f * kStep, 0.0f, 0.0f));
    s.SimulateStep(0, 0, kStep);
    const ParticleStore& store = s.GetParticles();
    ASSERT_EQ(store.GetParticleCount(), 16u);
    for (size_t i = 0; i < 16; ++i)
    {
        const float age = ParticleAgeSeconds(store, i);
        EXPECT_NEAR(store.position[0][i], 5.0f * (kStep - age), 1e-6f) << i;
        EXPECT_EQ(store.position[2][i], 0.0f) << i;
    }
    EXPECT_GT(store.position[0][0] - store.position[0][15], 4.0f * kStep);
}

// The velocity module's orbit on the newborns turns each by its own age: about a centre one unit
// behind the emitter at 8 radians per second, a newborn of age a sits on the unit circle at the
// angle 8 a. One step for all four lanes would put a group on one angle.
TEST(ParticleSimulationStep, NewbornsOrbitForTheirOwnAges)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    StillEmitter(s, 1024.0f);
    s.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    VelocityModule& velocity = s.GetModules().velocityModule;
    velocity.enabled = true;
    velocity.orbitalZ.Reset(kMinMaxCurveConstant, 8.0f);
    velocity.orbitalOffsetX.Reset(kMinMaxCurveConstant, -1.0f);
    s.Play(true);
    ASSERT_EQ(StepPlaying(s, 1, kStep), 16u);
    const ParticleStore& store = s.GetParticles();
    for (size_t i = 0; i < 16; ++i)
    {
        const float x = store.position[0][i] + 1.0f;
        const float y = store.position[1][i];
        EXPECT_NEAR(std::sqrt(x * x + y * y), 1.0f, 1e-4f) << i;
        EXPECT_NEAR(std::atan2(y, x), 8.0f * ParticleAgeSeconds(store, i), 1e-4f) << i;
    }
    EXPECT_GT(store.position[1][15], 7.0f * store.position[1][1]);
}

// A velocity module with its axes in mixed modes reports it once per sub-step, not again for each
// group of newborns: two steps of 16 newborns each log twice.
TEST(ParticleSimulationStep, MixedVelocityModesAreReportedOncePerStep)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    StillEmitter(s, 1024.0f);
    VelocityModule& velocity = s.GetModules().velocityModule;
    velocity.enabled = true;
    velocity.x.Reset(kMinMaxCurveCurve, 1.0f);
    s.Play(true);
    LogCapture log;
    ASSERT_EQ(StepPlaying(s, 2, kStep), 32u);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (const CapturedLogEntry& entry : entries)
        EXPECT_EQ(entry.message, "Particle Velocity curves must all be in the same mode");
}

// The velocity over lifetime steps from 0 to 10 along x at half the lifetime. Over a step of 2 %
// of the lifetime, particles at 40, 45, 49 and 60 % move at the velocity of the age they start
// with: the one crossing half its lifetime does not move yet. All are aged by the step.
TEST(ParticleSimulationStep, ModulesSeeTheAgeAtTheStartOfTheStep)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    ParticleSystemModules& m = s.GetModules();
    m.emissionModule.enabled = false;
    m.shapeModule.enabled = false;
    VelocityModule& velocity = m.velocityModule;
    velocity.enabled = true;
    velocity.x.Reset(kMinMaxCurveCurve, 1.0f);
    velocity.y.Reset(kMinMaxCurveCurve, 0.0f);
    velocity.z.Reset(kMinMaxCurveCurve, 0.0f);
    const Keyframe keys[4] = {Keyframe(0.0f, 0.0f), Keyframe(0.499f, 0.0f), Keyframe(0.5f, 10.0f),
                              Keyframe(1.0f, 10.0f)};
    velocity.x.GetOrCreateMaxCurve().curve.Assign(keys, keys + 4);
    velocity.x.UpdatePolynomialFlag();
    s.Play(true);
    ParticleStore& store = s.GetParticles();
    store.Reserve(32);
    FillParticles(store, 4);
    const float ages[4] = {40.0f, 45.0f, 49.0f, 60.0f};
    for (size_t i = 0; i < 4; ++i)
        store.agePercent[i] = ages[i];
    constexpr float kTwoPercent = 0.02f;
    ASSERT_EQ(StepPlaying(s, 1, kTwoPercent), 4u);
    const float moved[4] = {0.0f, 0.0f, 0.0f, 10.0f * kTwoPercent};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(store.agePercent[i], ages[i] + 2.0f, 1e-4f) << i;
        EXPECT_NEAR(store.position[0][i], moved[i], 1e-6f) << i;
    }
}
