// Feeds arbitrary bytes to the stored form of a particle system component (its fields without
// the link to its game object), then plays it on an active game object and steps it. Input: a
// mode byte (bit 0 checked read through the component's type tree, bit 1 other byte order, bit 2
// world space, bit 3 a restart Simulate of 1.5 s before the steps), then the stored fields.
// Checks: every main setting, main module, emission and shape field is within its range after
// the read and the consistency check (the particle limit is then held to 4096), and after Play
// and the steps the particle count is within the main module's limit, every particle's age is at
// most 100.00001 per cent and the playback clock is not negative (within the duration when the
// system does not loop).
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ParticleSystemFuzzFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
TypeTree* g_Tree = nullptr;
constexpr int32_t kMostParticles = 4096;

bool Within(float value, float lo, float hi) { return value >= lo && value <= hi; }

void CheckSettings(const ParticleSystemMainSettings& s)
{
    FUZZ_CHECK(s.lengthInSec >= 0.0001f && s.lengthInSec <= 100000.0f);
    FUZZ_CHECK(Within(s.simulationSpeed, 0.0f, 100.0f));
    FUZZ_CHECK(s.stopAction >= 0 && s.stopAction <= 3);
    FUZZ_CHECK(s.moveWithTransform >= 0 && s.moveWithTransform <= 2);
    FUZZ_CHECK(s.scalingMode >= 0 && s.scalingMode <= 2);
    FUZZ_CHECK(s.startDelay.scalar >= 0.0f && s.startDelay.minScalar >= 0.0f);
    FUZZ_CHECK(!s.prewarm || s.looping);
}

void CheckShape(const ShapeModule& s)
{
    FUZZ_CHECK(s.type >= 0 && s.type <= ShapeModule::kMaxShapeType);
    FUZZ_CHECK(Within(s.angle, 0.0f, 90.0f) && s.length >= 0.0f);
    FUZZ_CHECK(Within(s.radiusThickness, 0.0f, 1.0f) && s.donutRadius >= 0.01f);
    FUZZ_CHECK(s.radius.value >= 0.01f && Within(s.arc.value, 0.0f, 360.0f));
    FUZZ_CHECK(s.radius.mode >= 0 && s.radius.mode <= 3 && s.arc.mode >= 0 && s.arc.mode <= 3);
}

// The range clamps of module curves keep NaN.
bool CurveWithin(const MinMaxCurve& curve, float lo, float hi)
{
    const auto within = [&](float value) { return std::isnan(value) || Within(value, lo, hi); };
    return within(curve.scalar) && within(curve.minScalar);
}

void CheckInitial(const InitialModule& m)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    FUZZ_CHECK(m.enabled);
    FUZZ_CHECK(CurveWithin(m.startLifetime, 0.0001f, kInfinity));
    FUZZ_CHECK(CurveWithin(m.startSpeed, -100000.0f, 100000.0f));
    FUZZ_CHECK(CurveWithin(m.startSize, 0.0f, 100000.0f) && CurveWithin(m.startSizeY, 0.0f, 100000.0f) &&
               CurveWithin(m.startSizeZ, 0.0f, 100000.0f));
    FUZZ_CHECK(CurveWithin(m.gravityModifier, -100000.0f, 100000.0f));
    FUZZ_CHECK(Within(m.randomizeRotationDirection, 0.0f, 1.0f));
    FUZZ_CHECK(m.maxNumParticles >= 0);
}

void CheckEmission(const EmissionModule& m, float lengthInSec)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    FUZZ_CHECK(CurveWithin(m.rateOverTime, 0.0f, kInfinity) && CurveWithin(m.rateOverDistance, 0.0f, kInfinity));
    FUZZ_CHECK(m.m_BurstCount >= 0 && m.m_BurstCount <= EmissionModule::kMaxBursts);
    for (const ParticleSystemEmissionBurst& burst : m.m_Bursts)
    {
        FUZZ_CHECK(Within(burst.time, 0.0f, lengthInSec));
        FUZZ_CHECK(burst.repeatInterval >= 0.01f);
    }
    for (int32_t i = 0; i < m.m_BurstCount; ++i)
    {
        FUZZ_CHECK(CurveWithin(m.m_Bursts[i].countCurve, 0.0f, kInfinity));
        FUZZ_CHECK(m.m_Bursts[i].cycleCount >= 0);
    }
}

void CheckParticles(ParticleSystem& system)
{
    ParticleStore& store = system.GetParticles();
    const size_t limit = static_cast<size_t>(std::max(system.GetModules().initialModule.maxNumParticles, 0));
    FUZZ_CHECK(store.GetParticleCount() <= limit);
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
        FUZZ_CHECK(store.agePercent[i] <= 100.00001f);
    const ParticlePlaybackState& state = system.GetState();
    const ParticleSystemMainSettings& settings = system.GetMainSettings();
    FUZZ_CHECK(state.timeInCycle >= 0.0f);
    // A looping clock goes back one cycle a sub-step, so a cycle shorter than a sub-step leaves
    // it past the duration.
    if (!settings.looping)
        FUZZ_CHECK(state.timeInCycle <= settings.lengthInSec);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Tree = StartParticleSystemFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    ParticleSystemObject made;
    ParticleSystem& system = made.system;
    Transform& transform = made.transform;

    ReadParticleSystemFields(system, bytes, mode, *g_Tree);
    system.CheckConsistency();
    CheckSettings(system.GetMainSettings());
    CheckShape(system.GetModules().shapeModule);
    CheckInitial(system.GetModules().initialModule);
    CheckEmission(system.GetModules().emissionModule, system.GetMainSettings().lengthInSec);
    // Stored limits may ask for billions of particles; the steps here keep to a few thousand.
    InitialModule& initial = system.GetModules().initialModule;
    initial.maxNumParticles = std::min(initial.maxNumParticles, kMostParticles);

    if ((mode & 4) != 0)
        system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    transform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    system.Play(true);
    if ((mode & 8) != 0)
        system.Simulate(ParticleSystem::kSimulateRestart, 1.5f);
    system.Play(false);
    for (float dt : {0.02f, 0.1f, 0.5f})
    {
        transform.SetPosition(transform.GetPosition() + Vector3f(dt, 0.0f, 0.0f));
        system.SimulateStep(0, 0, dt);
        CheckParticles(system);
    }
    return 0;
}
