// Playback, the simulation step, the update of all systems and the bounds, over real systems on
// game objects.
#include "Modules/ParticleSystem/ParticleSystemFrameTest.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/TestRigidbody/TestRigidbody.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>
#include <limits>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
void AddBurst(ParticleSystem& system, float time, float count)
{
    EmissionModule& emission = system.GetModules().emissionModule;
    ParticleSystemEmissionBurst& burst = emission.m_Bursts[emission.m_BurstCount++];
    burst.time = time;
    burst.countCurve.Reset(kMinMaxCurveConstant, count);
}

// Only bursts emit; particles leave from the origin at the start speed.
void BurstsOnly(ParticleSystem& system)
{
    system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    system.GetModules().shapeModule.enabled = false;
}
} // namespace

TEST(ParticleSystemPlayback, PlayRestartsAndListsTheSystemStopEmittingClearsIt)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.Play(true);
    EXPECT_EQ(s.GetState().playState, kParticlePlayStatePlaying);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_GE(s.GetUpdateListIndex(), 0);
    EXPECT_TRUE(s.GetState().firstUpdatePending);

    BurstsOnly(s);
    AddBurst(s, 0.0f, 7.0f);
    EXPECT_EQ(StepPlaying(s, 1, 0.02f), 7u);
    // Emission stops, the particles live on until they die.
    s.StopEmitting(true);
    EXPECT_EQ(s.GetParticles().GetParticleCount(), 7u);
    EXPECT_EQ(s.GetState().playState, kParticlePlayStatePlaying);
    s.StopEmitting(false);
    EXPECT_EQ(s.GetParticles().GetParticleCount(), 0u);
    EXPECT_TRUE(s.IsStopped());
    EXPECT_TRUE(s.GetState().needRestart);
}

// Four sub-steps of 0.025 apply gravity before each integration: the particle falls g d² (1 + 2
// + 3 + 4), not g (0.1)² as one step would make it.
TEST(ParticleSystemPlayback, AFrameOfPointOneRunsFourSubStepsOfGravity)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetModules().emissionModule.enabled = false;
    s.GetModules().initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    s.Play(true);
    ParticleStore& store = s.GetParticles();
    store.Resize(1);
    for (int axis = 0; axis < 3; ++axis)
        store.position[axis][0] = store.velocity[axis][0] = store.animatedVelocity[axis][0] = 0.0f;
    store.agePercent[0] = 0.0f;
    store.inverseStartLifetime[0] = 0.1f;
    s.Simulate(ParticleSystem::kSimulateFixedTimeStep * 0, 0.1f);
    ASSERT_EQ(store.GetParticleCount(), 1u);
    const float d = 0.025f;
    EXPECT_NEAR(store.position[1][0], -9.81f * d * d * 10.0f, 1e-5f);
    EXPECT_NEAR(store.velocity[1][0], -9.81f * 0.1f, 1e-5f);
    EXPECT_NEAR(store.agePercent[0], 1.0f, 1e-5f);
    EXPECT_EQ(s.GetState().playState, kParticlePlayStatePaused);
    EXPECT_EQ(s.GetUpdateListIndex(), -1);
}

TEST(ParticleSystemPlayback, EmissionStopsAtTheParticleLimit)
{
    struct Case
    {
        int32_t limit;
        float burst;
        size_t expected;
    };
    for (const Case& c : {Case{10, 50.0f, 10u}, Case{100, 50.0f, 50u}, Case{0, 50.0f, 0u}})
    {
        ParticleSystemObject made;
        ParticleSystem& s = made.system;
        BurstsOnly(s);
        AddBurst(s, 0.0f, c.burst);
        AddBurst(s, 0.01f, c.burst);
        s.GetModules().initialModule.maxNumParticles = c.limit;
        s.Play(true);
        EXPECT_EQ(StepPlaying(s, 1, 0.02f), std::min<size_t>(c.expected * 2, static_cast<size_t>(c.limit))) << c.limit;
    }
}

// Rate particles are spread through the step: the youngest was born last, at most one spacing
// ago, the oldest near the start of the step.
TEST(ParticleSystemPlayback, RateParticlesAreSpreadThroughTheStep)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetModules().shapeModule.enabled = false;
    s.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 1024.0f);
    s.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 1.0f);
    s.Play(true);
    // Two sub-steps of 1/64 s.
    ASSERT_EQ(StepPlaying(s, 1, 1.0f / 32.0f), 32u);
    const ParticleStore& store = s.GetParticles();
    float youngest = 1.0f, oldest = 0.0f;
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
    {
        youngest = std::min(youngest, store.position[2][i]);
        oldest = std::max(oldest, store.position[2][i]);
    }
    EXPECT_LE(youngest, 1.0f / 1024.0f + 1e-6f);
    EXPECT_NEAR(oldest, 1.0f / 32.0f, 1.0f / 1024.0f + 1e-6f);
}

// A non-looping second of emission, particles of 2 s: the update ends the system in the frame
// its last particle died, and the stop action runs once.
TEST(ParticleSystemPlayback, TheUpdateStopsAFinishedSystemAndRunsItsStopAction)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    BurstsOnly(s);
    AddBurst(s, 0.0f, 50.0f);
    s.GetMainSettings().looping = false;
    s.GetMainSettings().lengthInSec = 1.0f;
    s.GetMainSettings().stopAction = kParticleSystemStopActionDisable;
    s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    s.Play(true);
    ParticleSystemUpdateManager& manager = *GetParticleSystemUpdateManagerIfExists();
    EXPECT_EQ(StepPlaying(s, 5, 0.2f), 50u);
    EXPECT_TRUE(s.GetState().stopEmitting);
    manager.EndUpdateAll();
    EXPECT_TRUE(made.gameObject.IsActive());
    // Born at the end of the first sub-step of 1/35 s: alive at 1.8 s, dead at 2.2 s.
    EXPECT_EQ(StepPlaying(s, 4, 0.2f), 50u);
    manager.EndUpdateAll();
    EXPECT_TRUE(made.gameObject.IsActive());
    EXPECT_EQ(StepPlaying(s, 2, 0.2f), 0u);
    manager.EndUpdateAll();
    EXPECT_EQ(s.GetState().playState, kParticlePlayStateStopped);
    EXPECT_EQ(s.GetUpdateListIndex(), -1);
    EXPECT_FALSE(made.gameObject.IsActive());
}

TEST(ParticleSystemPlayback, AStopActionOutsideItsRangeIsReported)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.Play(true);
    s.StopEmitting(false);
    s.AddToManager();
    s.GetMainSettings().stopAction = 7;
    LogCapture log;
    GetParticleSystemUpdateManagerIfExists()->EndUpdateAll();
    EXPECT_EQ(log.CountMessage("Unexpected ParticleSystemStopAction"), 1u);
    EXPECT_TRUE(made.gameObject.IsActive());
}

TEST(ParticleSystemPlayback, WorldCollisionBudgetsAreSharedInTwoPasses)
{
    std::vector<std::unique_ptr<ParticleSystemObject>> made;
    for (size_t count : {300u, 50u})
    {
        made.push_back(std::make_unique<ParticleSystemObject>());
        ParticleSystem& s = made.back()->system;
        CollisionModule& collision = s.GetModules().collisionModule;
        collision.enabled = true;
        collision.type = CollisionModule::kCollisionTypeWorld;
        collision.quality = 1;
        s.GetParticles().Resize(count);
        s.AddToManager();
    }
    GetParticleSystemUpdateManagerIfExists()->DistributeCollisionBudgets(256);
    EXPECT_EQ(made[0]->system.GetCollisionQueryBudget(), 206);
    EXPECT_EQ(made[1]->system.GetCollisionQueryBudget(), 50);
    for (auto& object : made)
        object->system.RemoveFromManager();
}

TEST(ParticleSystemPlayback, LowQualityCollisionQueriesEveryFifthFrame)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    CollisionModule& collision = s.GetModules().collisionModule;
    collision.enabled = true;
    collision.type = CollisionModule::kCollisionTypeWorld;
    collision.quality = 2;
    s.GetParticles().Resize(10);
    s.AddToManager();
    std::vector<int> queried;
    for (int frame = 0; frame < 12; ++frame)
    {
        GetParticleSystemUpdateManagerIfExists()->DistributeCollisionBudgets(256);
        if (s.GetCollisionQueryBudget() > 0)
            queried.push_back(frame);
    }
    // Seen first on frame 0 with the countdown at 4: 4, 3, 2, 1, then 0 queries and reloads.
    EXPECT_EQ(queried, (std::vector<int>{4, 9}));
    s.RemoveFromManager();
}

// Culled at 0 and seen again 12.5 s later, a looping 5 s system catches up 12.5 mod 5 seconds.
TEST(ParticleSystemPlayback, AResumedSystemSimulatesTheCulledTimeModuloItsDuration)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.Play(true);
    s.Cull();
    EXPECT_TRUE(s.GetState().culled);
    EXPECT_EQ(s.GetUpdateListIndex(), -1);
    s.GetState().cullTime = -12.5;
    s.RendererBecameVisible();
    EXPECT_FALSE(s.GetState().culled);
    EXPECT_NEAR(s.GetState().timeInCycle, 2.5f, 1e-4f);
    EXPECT_EQ(s.GetState().playState, kParticlePlayStatePlaying);
    EXPECT_GE(s.GetUpdateListIndex(), 0);
}

// A system that kept updating has nothing to catch up when its renderer is seen again: an old
// cull of a non-looping system made it look finished, and a sight cleared its particles.
TEST(ParticleSystemPlayback, ASightOfASystemThatWasNotCulledLeavesItAlone)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetMainSettings().looping = false;
    BurstsOnly(s);
    AddBurst(s, 0.0f, 5.0f);
    s.Play(true);
    ASSERT_EQ(StepPlaying(s, 1, 0.02f), 5u);
    s.GetState().cullTime = -100.0;
    const float timeInCycle = s.GetState().timeInCycle;
    s.RendererBecameVisible();
    EXPECT_EQ(s.GetParticles().GetParticleCount(), 5u);
    EXPECT_EQ(s.GetState().timeInCycle, timeInCycle);
    EXPECT_EQ(s.GetState().playState, kParticlePlayStatePlaying);
}

TEST(ParticleSystemPlayback, PrewarmFillsTheSystemAndRestartsItsClock)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetMainSettings().prewarm = true;
    s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    s.Play(true);
    // 10 per second over the last 2 s of emission.
    EXPECT_NEAR(static_cast<double>(s.GetParticles().GetParticleCount()), 20.0, 2.0);
    EXPECT_EQ(s.GetState().playState, kParticlePlayStatePlaying);
    EXPECT_FALSE(s.GetState().needRestart);
    EXPECT_EQ(s.GetState().timeInCycle, 0.0f);
}

// A prewarm replays the longest lifetime of the system and of its sub-emitters' chains: 2 s, then
// 3 s more in the sub-emitter and 1.5 s in its own sub-emitter. A chain back into the system ends.
TEST(ParticleSystemPlayback, APrewarmCoversTheLifetimesOfTheSubEmitterChains)
{
    struct Case
    {
        const char* name;
        bool subEmitters;
        bool loop;
        float length;
    };
    const Case cases[] = {
        {"no sub-emitters", false, false, 2.0f},
        {"a chain of two", true, false, 6.5f},
        {"a chain back to the system", true, true, 6.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemObject a, b, d;
        a.system.GetMainSettings().prewarm = true;
        a.system.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
        b.system.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
        d.system.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 1.5f);
        const auto link = [](ParticleSystem& from, ParticleSystem& to)
        {
            from.GetModules().subModule.enabled = true;
            from.GetModules().subModule.subEmitters.push_back({to.GetInstanceID(), kParticleSubEmitterBirth, 0});
        };
        if (c.subEmitters)
        {
            link(a.system, b.system);
            link(b.system, d.system);
        }
        if (c.loop)
            link(d.system, a.system);
        float length = 0.0f;
        ASSERT_TRUE(a.system.ComputePrewarm(0.0f, length));
        EXPECT_FLOAT_EQ(length, c.length);
    }
}

TEST(ParticleSystemPlayback, APrewarmBeyondFloatPrecisionFailsAndStops)
{
    // An infinite lifetime (a stored one may be) leaves no start time within the cycle either.
    for (const float lifetime : {1.0e9f, 1.0e30f, std::numeric_limits<float>::infinity()})
    {
        ParticleSystemObject made;
        ParticleSystem& s = made.system;
        s.GetMainSettings().prewarm = true;
        s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, lifetime);
        LogCapture log;
        s.Play(true);
        EXPECT_EQ(log.CountMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' "
                                   "is likely a too large value."),
                  1u)
            << lifetime;
        EXPECT_EQ(s.GetParticles().GetParticleCount(), 0u) << lifetime;
        const float time = s.GetState().timeInCycle;
        EXPECT_TRUE(time >= 0.0f && time <= s.GetMainSettings().lengthInSec) << lifetime << " " << time;
    }
}

TEST(ParticleSystemBounds, EmptyAndProceduralBoxes)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    made.transform.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    s.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    s.UpdateEmitterTransform();
    s.GetState().proceduralBlocked = true;
    s.UpdateBounds();
    EXPECT_NEAR(s.GetState().boundsMin.x, 2.99999f, 1e-6f);
    EXPECT_NEAR(s.GetState().boundsMax.x, 3.00001f, 1e-6f);
    EXPECT_NEAR(s.GetState().boundsMax.y, 0.00001f, 1e-7f);

    // Lifetime 2 at speed 5 reaches z 10; a size of 0 adds no margin.
    s.GetMainSettings().moveWithTransform = kParticleSimulationSpaceLocal;
    s.GetState().proceduralBlocked = false;
    s.GetState().supportsProcedural = true;
    InitialModule& main = s.GetModules().initialModule;
    main.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    main.startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    main.startSize.Reset(kMinMaxCurveConstant, 0.0f);
    s.GetModules().shapeModule.enabled = false;
    s.UpdateBounds();
    EXPECT_EQ(s.GetState().boundsMin, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.GetState().boundsMax, Vector3f(0.0f, 0.0f, 10.0f));

    // An enabled velocity module widens the box by its lifetime's displacement.
    VelocityModule& velocity = s.GetModules().velocityModule;
    velocity.x.Reset(kMinMaxCurveConstant, 1.0f);
    velocity.y.Reset(kMinMaxCurveTwoConstants, 0.25f);
    velocity.y.minScalar = -0.5f;
    s.UpdateBounds();
    EXPECT_EQ(s.GetState().boundsMax, Vector3f(0.0f, 0.0f, 10.0f)) << "disabled";
    velocity.enabled = true;
    s.UpdateBounds();
    EXPECT_EQ(s.GetState().boundsMin, Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(s.GetState().boundsMax, Vector3f(2.0f, 0.5f, 10.0f));

    // So does an enabled force module, by the force's double integral over the lifetime: a
    // constant a moves a particle a t^2 / 2.
    ForceModule& force = s.GetModules().forceModule;
    force.x.Reset(kMinMaxCurveConstant, 2.0f);
    force.y.Reset(kMinMaxCurveConstant, -1.0f);
    force.enabled = true;
    s.UpdateBounds();
    EXPECT_EQ(s.GetState().boundsMin, Vector3f(0.0f, -3.0f, 0.0f));
    EXPECT_EQ(s.GetState().boundsMax, Vector3f(6.0f, 0.5f, 10.0f));
}

TEST(ParticleSystemEmitter, ScalingModesAndCustomSpace)
{
    ParticleSystemObject parentMade;
    ParticleSystemObject made;
    made.transform.SetParent(&parentMade.transform);
    parentMade.transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    ParticleSystem& s = made.system;
    s.GetMainSettings().scalingMode = kParticleScalingModeShape;
    s.UpdateEmitterTransform();
    EXPECT_EQ(s.GetState().shapeScale, Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(s.GetState().simulationToWorld.IsIdentity());

    s.GetMainSettings().scalingMode = kParticleScalingModeHierarchy;
    s.UpdateEmitterTransform();
    EXPECT_EQ(s.GetState().emitterScale, Vector3f(2.0f, 2.0f, 2.0f));

    s.GetMainSettings().moveWithTransform = kParticleSimulationSpaceCustom;
    s.GetMainSettings().moveWithCustomTransform = made.transform.GetInstanceID();
    s.UpdateEmitterTransform();
    EXPECT_TRUE(s.GetState().emitterToSimulation.IsIdentity());
}

// A mesh-renderer or skinned-mesh-renderer shape emits from the renderer's transform, scaled as
// its hierarchy is whatever the scaling mode; without a renderer the system's own transform.
TEST(ParticleSystemEmitter, ARendererShapeEmitsFromTheRenderersTransform)
{
    struct Case
    {
        int32_t type;
        bool resolves;
        Vector3f position;
        Vector3f emitterScale;
    };
    const Case cases[] = {
        {13, true, {5, 0, 0}, {3, 3, 3}},
        {14, true, {5, 0, 0}, {3, 3, 3}},
        {13, false, {1, 0, 0}, {1, 1, 1}},
        {0, true, {1, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        ParticleSystemObject made;
        ParticleSystemObject source;
        made.transform.SetLocalPosition(Vector3f(1, 0, 0));
        source.transform.SetLocalPosition(Vector3f(5, 0, 0));
        source.transform.SetLocalScale(Vector3f(3, 3, 3));
        ParticleSystem& s = made.system;
        s.GetMainSettings().scalingMode = kParticleScalingModeShape;
        ShapeModule& shape = s.GetModules().shapeModule;
        shape.type = c.type;
        const InstanceID renderer = c.resolves ? source.system.GetInstanceID() : kInstanceIDNone;
        (c.type == 14 ? shape.m_SkinnedMeshRenderer : shape.m_MeshRenderer) = renderer;
        s.UpdateEmitterTransform();
        const ParticlePlaybackState& state = s.GetState();
        EXPECT_EQ(state.simulationToWorld.GetPosition(), c.position) << c.type << " " << c.resolves;
        EXPECT_EQ(state.emitterScale, c.emitterScale) << c.type << " " << c.resolves;
        EXPECT_EQ(state.shapeScale, Vector3f(1, 1, 1)) << c.type;
    }
}

// A procedural prewarm rebuilds its particles in closed form from the recorded emissions; a
// system that must be stepped (a stop action) reaches the same particles step by step.
TEST(ParticleSystemPlayback, ProceduralPrewarmMatchesSteppedPrewarm)
{
    std::vector<float> ages[2];
    for (int stepped = 0; stepped < 2; ++stepped)
    {
        ParticleSystemObject made;
        ParticleSystem& s = made.system;
        s.GetMainSettings().prewarm = true;
        s.GetMainSettings().stopAction = stepped != 0 ? kParticleSystemStopActionCallback : 0;
        s.GetModules().shapeModule.enabled = false;
        s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
        s.Play(true);
        EXPECT_EQ(s.GetState().supportsProcedural, stepped == 0);
        EXPECT_EQ(s.GetState().deferredEmissions.empty(), stepped != 0);
        const ParticleStore& store = s.GetParticles();
        for (size_t i = 0; i < store.GetParticleCount(); ++i)
        {
            // Along +z at the start speed of 5.
            EXPECT_NEAR(store.position[2][i], 5.0f * store.agePercent[i] / 50.0f, 1e-3f);
            ages[stepped].push_back(store.agePercent[i]);
        }
        std::sort(ages[stepped].begin(), ages[stepped].end());
    }
    ASSERT_EQ(ages[0].size(), ages[1].size());
    for (size_t i = 0; i < ages[0].size(); ++i)
        EXPECT_NEAR(ages[0][i], ages[1][i], 0.1f) << i;
}

namespace
{
// One particle at rest at the origin that outlives the test.
void PlaceRestingParticle(ParticleSystem& system)
{
    ParticleStore& store = system.GetParticles();
    store.Resize(1);
    for (int axis = 0; axis < 3; ++axis)
        store.position[axis][0] = store.velocity[axis][0] = store.animatedVelocity[axis][0] = 0.0f;
    store.agePercent[0] = 0.0f;
    store.inverseStartLifetime[0] = 1.0e-6f;
}

// Where gravity takes a resting particle over the given sub-steps, gravity applied before each
// integration.
double FallOver(const std::vector<std::pair<int, double>>& steps)
{
    double v = 0.0, y = 0.0;
    for (const auto& [count, d] : steps)
        for (int i = 0; i < count; ++i)
        {
            v -= 9.81 * d;
            y += v * d;
        }
    return y;
}
} // namespace

// 12 s owed by a looping system of 0.5 s with fixed steps of 0.02: sub-steps of 0.5 while more
// than 5 s remain, then of 0.02.
TEST(ParticleSystemPlayback, LongSpansAdvanceInCoarseSubSteps)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetMainSettings().lengthInSec = 0.5f;
    s.GetModules().emissionModule.enabled = false;
    s.GetModules().initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    s.Play(true);
    PlaceRestingParticle(s);
    s.Simulate(ParticleSystem::kSimulateFixedTimeStep, 12.0f);
    const double coarse = FallOver({{14, 0.5}, {250, 0.02}});
    const double fine = FallOver({{600, 0.02}});
    ASSERT_GT(std::fabs(coarse - fine), 1.0);
    EXPECT_NEAR(s.GetParticles().position[1][0], coarse, 0.05);
    EXPECT_EQ(s.GetState().loopCount, 24u);
}

namespace
{
// The stored fixed step of a time manager.
struct StoredFixedStep
{
    float step = 0.0f;
    static const char* GetTypeString() { return "TimeManager"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("Fixed Timestep", step); }
};

using ParticleSystemFixedStepTest = ParticleSystemFrameTest;
} // namespace

// Fixed sub-steps of a system on unscaled time are the unscaled fixed step: here the one the
// clocks restarted with (0.02), while the fixed step became 0.01.
TEST_F(ParticleSystemFixedStepTest, UnscaledSystemsTakeTheUnscaledFixedStep)
{
    StoredFixedStep stored;
    stored.step = 0.01f;
    m_Time->ResetTime(true);
    const float restarted = m_Time->GetFixedTimeHolder().unscaledDeltaTime;
    InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored),
                                    [&](auto& transfer) { TransferObjectRoot(*m_Time, transfer); });
    ASSERT_EQ(m_Time->GetFixedDeltaTime(), 0.01f);
    ASSERT_NEAR(restarted, 0.02f, 1e-7f);
    for (const bool unscaled : {false, true})
    {
        ParticleSystemObject made;
        ParticleSystem& s = made.system;
        s.GetMainSettings().useUnscaledTime = unscaled;
        s.GetModules().emissionModule.enabled = false;
        s.GetModules().initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
        s.Play(true);
        PlaceRestingParticle(s);
        s.Simulate(ParticleSystem::kSimulateFixedTimeStep, 0.1f);
        const double expected = unscaled ? FallOver({{5, 0.02}}) : FallOver({{10, 0.01}});
        EXPECT_NEAR(s.GetParticles().position[1][0], expected, 1e-5) << unscaled;
    }
}

// The emitter's velocity: from its moves without a body (or with a kinematic one), else the
// velocity of the body on it or on a parent plus how the emitter moved apart from the body.
TEST(ParticleSystemPlayback, ARigidbodyGivesTheEmitterItsVelocity)
{
    TestRigidbodyPhysics physics;
    SetIPhysics(&physics);
    struct Case
    {
        const char* name;
        bool body;
        bool onParent;
        bool kinematic;
        bool useBody;
        Vector3f velocity;
    };
    // The emitter moves 0.1 along x in 0.1 s; the body reports (0, 3, 0) and stays where it is.
    const Case cases[] = {
        {"no body", false, false, false, true, {1, 0, 0}},
        {"body", true, false, false, true, {0, 3, 0}},
        {"body on the parent, emitter moved apart", true, true, false, true, {1, 3, 0}},
        {"kinematic body", true, false, true, true, {1, 0, 0}},
        {"body not used", true, false, false, false, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemObject parent;
        ParticleSystemObject made;
        ParticleSystem& s = made.system;
        made.transform.SetParent(&parent.transform);
        ParticleSystemObject& owner = c.onParent ? parent : made;
        TestRigidbody* body = nullptr;
        if (c.body)
        {
            body = static_cast<TestRigidbody*>(Object::Produce(TestRigidbody::GetClassType(),
                                                               TestRigidbody::GetClassType(), kInstanceIDNone,
                                                               kMemBaseObject, kCreateObjectDefault));
            body->velocity = Vector3f(0, 3, 0);
            body->kinematic = c.kinematic;
            GameObject::AddComponentInternal(owner.gameObject, *body);
        }
        s.GetMainSettings().useRigidbodyForVelocity = c.useBody;
        s.GetModules().emissionModule.enabled = false;
        s.Play(true);
        s.SimulateStep(0, 0, 0.1f);
        // The emitter moves, a body on the parent stays.
        made.transform.SetLocalPosition(Vector3f(0.1f, 0, 0));
        s.SimulateStep(0, 0, 0.1f);
        const Vector3f v = s.GetState().emitterVelocity;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
        made.transform.SetParent(nullptr);
        if (body != nullptr)
            DestroySingleObject(body);
    }
    SetIPhysics(nullptr);
}

// A start delay holds emission back; a non-looping system stops emitting at its end and
// finishes when its particles are gone.
TEST(ParticleSystemPlayback, StartDelayAndTheEndOfANonLoopingCycle)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetModules().shapeModule.enabled = false;
    s.GetMainSettings().startDelay.Reset(kMinMaxCurveConstant, 0.5f);
    s.GetMainSettings().looping = false;
    s.GetMainSettings().lengthInSec = 1.0f;
    s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 0.25f);
    s.Play(true);
    EXPECT_EQ(StepPlaying(s, 20, 0.02f), 0u);
    EXPECT_EQ(s.GetState().timeInCycle, 0.0f);
    EXPECT_GT(StepPlaying(s, 10, 0.02f), 0u);
    StepPlaying(s, 60, 0.02f);
    EXPECT_TRUE(s.GetState().stopEmitting);
    EXPECT_EQ(s.GetState().timeInCycle, 1.0f);
    EXPECT_EQ(StepPlaying(s, 20, 0.02f), 0u);
}

// Emission over distance needs a moving emitter: 10 per unit over 2 units of travel.
TEST(ParticleSystemPlayback, EmissionOverDistanceFollowsTheEmittersTravel)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    EmissionModule& emission = s.GetModules().emissionModule;
    emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    emission.rateOverDistance.Reset(kMinMaxCurveConstant, 10.0f);
    s.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    s.Play(true);
    EXPECT_EQ(StepPlaying(s, 5, 0.02f), 0u);
    for (int frame = 1; frame <= 20; ++frame)
    {
        made.transform.SetPosition(Vector3f(0.1f * static_cast<float>(frame), 0.0f, 0.0f));
        s.SimulateStep(0, 0, 0.02f);
    }
    EXPECT_NEAR(static_cast<double>(s.GetParticles().GetParticleCount()), 20.0, 1.0);
}

// Play on a playing system that must restart keeps its particles and starts its clock again.
TEST(ParticleSystemPlayback, ARestartKeepsTheParticlesAndResetsTheClock)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.Play(true);
    const size_t count = StepPlaying(s, 30, 0.02f);
    ASSERT_GT(count, 0u);
    EXPECT_GT(s.GetState().timeInCycle, 0.5f);
    s.GetState().needRestart = true;
    s.Play(true);
    EXPECT_EQ(s.GetParticles().GetParticleCount(), count);
    EXPECT_EQ(s.GetState().timeInCycle, 0.0f);
    EXPECT_EQ(s.GetState().playState, kParticlePlayStatePlaying);
}

TEST(ParticleSystemPlayback, AutoRandomSeedsComeFromTheManagersGenerator)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetMainSettings().autoRandomSeed = true;
    DestroyParticleSystemUpdateManager();
    CreateParticleSystemUpdateManager(99);
    s.Play(true);
    const int32_t first = s.GetMainSettings().randomSeed;
    s.StopEmitting(false);
    s.Play(true);
    const int32_t second = s.GetMainSettings().randomSeed;
    s.StopEmitting(false);
    s.RemoveFromManager();
    DestroyParticleSystemUpdateManager();
    CreateParticleSystemUpdateManager(99);
    Rand expected(99);
    EXPECT_EQ(static_cast<uint32_t>(first), expected.Get());
    EXPECT_EQ(static_cast<uint32_t>(second), expected.Get());
}

// Awake plays a system that plays on awake and lists it; a system on an inactive game object
// neither plays nor is listed, and Play does nothing there.
TEST(ParticleSystemPlayback, PlayOnAwakeOnlyOnActiveGameObjects)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    s.GetMainSettings().playOnAwake = true;
    s.OnCreatedOrLoaded(kActivateAwake);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_GE(s.GetUpdateListIndex(), 0);

    made.gameObject.SetActive(false);
    EXPECT_EQ(s.GetUpdateListIndex(), -1);
    EXPECT_TRUE(s.IsStopped());
    s.OnCreatedOrLoaded(kActivateAwake);
    s.Play(true);
    EXPECT_TRUE(s.IsStopped());
    EXPECT_EQ(s.GetUpdateListIndex(), -1);
}

// A system destroyed while listed leaves the update list, so the next update never meets it.
TEST(ParticleSystemPlayback, ADestroyedSystemLeavesTheUpdateList)
{
    ParticleSystemUpdateManager& manager = *GetParticleSystemUpdateManagerIfExists();
    const size_t before = manager.GetSystems().size();
    {
        ParticleSystemObject made;
        made.system.Play(true);
        ASSERT_EQ(manager.GetSystems().size(), before + 1);
    }
    EXPECT_EQ(manager.GetSystems().size(), before);
    manager.UpdateAllImmediately();
}
