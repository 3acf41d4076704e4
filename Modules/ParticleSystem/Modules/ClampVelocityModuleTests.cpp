/*
 * Checks the velocity limit and drag at three levels: serialisation of the fields, Update called
 * directly on small hand-filled stores, and whole system steps. The direct tests set only the
 * fields a case needs and compare the stored velocity with values worked out by hand, so they
 * depend on the constructor's defaults for the rest. The binding test writes through the property
 * table and reads back what the clamps left. Stores of one and three particles also exercise
 * groups with fewer than four lanes filled.
 */
#include "Modules/ParticleSystem/Modules/ClampVelocityModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ClampVelocityModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<ClampVelocityModule>;

// Covers the stored field order, the clamping round trip and what a reset keeps. The name list is
// exact, so adding or moving a field in Transfer fails here.
TEST(ClampVelocityModule, StoredFieldsInOrderAndClampedOnRead)
{
    Owner source;
    EXPECT_EQ(source.module.x.scalar, 1.0f);
    EXPECT_EQ(source.module.magnitude.scalar, 1.0f);
    EXPECT_EQ(source.module.drag.scalar, 0.0f);
    EXPECT_TRUE(source.module.multiplyDragByParticleSize);
    EXPECT_TRUE(source.module.multiplyDragByParticleVelocity);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree), (std::vector<std::string>{"enabled", "x", "y", "z", "magnitude", "separateAxis",
                                                                "inWorldSpace", "multiplyDragByParticleSize",
                                                                "multiplyDragByParticleVelocity", "dampen", "drag"}));

    // Set directly, past the clamps: dampen above 1, a negative limit and a drag above 100000.
    source.module.dampen = 1.5f;
    source.module.x.scalar = -3.0f;
    source.module.drag.scalar = 250000.0f;
    source.module.separateAxis = true;
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    // The write leaves the clamped values held.
    EXPECT_EQ(source.module.dampen, 1.0f);
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // Both read routes, the plain stream and the one checked against the type tree, must give the
    // same clamped fields.
    for (const Owner* read : {&binary, &checked})
    {
        EXPECT_EQ(read->module.dampen, 1.0f);
        EXPECT_EQ(read->module.x.scalar, 0.0f);
        EXPECT_EQ(read->module.drag.scalar, 100000.0f);
        EXPECT_TRUE(read->module.separateAxis);
    }

    // The reset keeps the four limits.
    source.module.y.Reset(kMinMaxCurveConstant, 7.0f);
    source.module.ResetToDefaults();
    EXPECT_EQ(source.module.y.scalar, 7.0f);
    EXPECT_EQ(source.module.dampen, 0.0f);
}

// One particle's velocity (its animated velocity counted in every speed) after one update.
TEST(ClampVelocityModule, LimitsAndDrag)
{
    // set runs on a freshly built module. A case that says nothing of drag therefore has drag 0,
    // and one that sets only drag keeps both multipliers on and the limits idle through dampen 0.
    struct Case
    {
        const char* name;
        void (*set)(ClampVelocityModule&);
        float dt;
        Vector3f velocity;
        Vector3f animated;
        Vector3f expected;
    };
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"no dampen, no limit",
         [](ClampVelocityModule& m) { m.magnitude.Reset(kMinMaxCurveConstant, 0.1f); },
         0.1f,
         {3.0f, 4.0f, 0.0f},
         zero,
         {3.0f, 4.0f, 0.0f}},
        {"full dampen reaches the limit",
         [](ClampVelocityModule& m)
         {
             // Speed 5 is cut to 2.5, so each component is halved.
             m.dampen = 1.0f;
             m.magnitude.Reset(kMinMaxCurveConstant, 2.5f);
         },
         0.1f,
         {3.0f, 4.0f, 0.0f},
         zero,
         {1.5f, 2.0f, 0.0f}},
        {"no time, no change",
         [](ClampVelocityModule& m)
         {
             // pow(0, 0) is 1, so a zero step removes a share of 0 even at full dampening.
             m.dampen = 1.0f;
             m.magnitude.Reset(kMinMaxCurveConstant, 2.5f);
         },
         0.0f,
         {3.0f, 4.0f, 0.0f},
         zero,
         {3.0f, 4.0f, 0.0f}},
        {"at the limit",
         [](ClampVelocityModule& m)
         {
             // Speed 5 equals the limit and the comparison is strict, so nothing is changed.
             m.dampen = 1.0f;
             m.magnitude.Reset(kMinMaxCurveConstant, 5.0f);
         },
         0.1f,
         {3.0f, 4.0f, 0.0f},
         zero,
         {3.0f, 4.0f, 0.0f}},
        {"limit 0 cancels the animated velocity",
         [](ClampVelocityModule& m)
         {
             // The total motion (4, 2, 0.5) is brought to zero, which leaves the stored velocity
             // as the negative of the animated one.
             m.dampen = 1.0f;
             m.magnitude.Reset(kMinMaxCurveConstant, 0.0f);
         },
         0.1f,
         {3.0f, 4.0f, 0.0f},
         {1.0f, -2.0f, 0.5f},
         {-1.0f, 2.0f, -0.5f}},
        {"half the excess per 1/30 s",
         [](ClampVelocityModule& m)
         {
             // The excess over 1 is 4; a step of 1/30 s removes dampen itself, 0.5 of it, leaving
             // 3.
             m.dampen = 0.5f;
             m.magnitude.Reset(kMinMaxCurveConstant, 1.0f);
         },
         1.0f / 30.0f,
         {0.0f, 0.0f, 5.0f},
         zero,
         {0.0f, 0.0f, 3.0f}},
        {"per axis",
         [](ClampVelocityModule& m)
         {
             // x goes from 3 to 1, y from -4 to -2 with its sign kept, and z stays because 0.5 is
             // under 1.
             m.dampen = 1.0f;
             m.separateAxis = true;
             m.x.Reset(kMinMaxCurveConstant, 1.0f);
             m.y.Reset(kMinMaxCurveConstant, 2.0f);
             m.z.Reset(kMinMaxCurveConstant, 1.0f);
         },
         0.1f,
         {3.0f, -4.0f, 0.5f},
         zero,
         {1.0f, -2.0f, 0.5f}},
        {"plain drag",
         [](ClampVelocityModule& m)
         {
             // Speed 5 loses 2 * 0.5 = 1, so the velocity is scaled by 4 / 5.
             m.drag.Reset(kMinMaxCurveConstant, 2.0f);
             m.multiplyDragByParticleSize = false;
             m.multiplyDragByParticleVelocity = false;
         },
         0.5f,
         {0.0f, 3.0f, 4.0f},
         zero,
         {0.0f, 2.4f, 3.2f}},
        // Size 2 gives π, speed 1 its square 1: 1 − 0.1 × π.
        {"drag by size and speed",
         [](ClampVelocityModule& m) { m.drag.Reset(kMinMaxCurveConstant, 1.0f); },
         0.1f,
         {1.0f, 0.0f, 0.0f},
         zero,
         {1.0f - 0.1f * 3.14159265f, 0.0f, 0.0f}},
        {"drag stops, never reverses",
         [](ClampVelocityModule& m)
         {
             // The squared speed of 2 makes the amount 200 and the loss 100, far more than the
             // speed of 1.41, so the result is held at 0.
             m.drag.Reset(kMinMaxCurveConstant, 100.0f);
             m.multiplyDragByParticleSize = false;
         },
         0.5f,
         {1.0f, 1.0f, 0.0f},
         zero,
         zero},
        {"drag at rest", [](ClampVelocityModule& m) { m.drag.Reset(kMinMaxCurveConstant, 100.0f); }, 0.5f, zero, zero,
         zero},
        {"drag of scalar 0 in mode 3",
         [](ClampVelocityModule& m)
         {
             // Update looks at drag.scalar alone before running drag, so the minScalar of 5 has no
             // effect.
             m.drag.Reset(kMinMaxCurveTwoConstants, 0.0f);
             m.drag.minScalar = 5.0f;
         },
         0.5f,
         {1.0f, 1.0f, 0.0f},
         zero,
         {1.0f, 1.0f, 0.0f}},
    };
    const ParticleSystemMainSettings settings(kLabel);
    const ParticlePlaybackState state;
    for (const Case& c : cases)
    {
        ClampVelocityModule module(kLabel);
        c.set(module);
        ParticleStore store(kLabel);
        // Three particles fill one group only in part, and every one of them must get the expected
        // result.
        FillParticles(store, 3);
        for (size_t i = 0; i < 3; ++i)
        {
            store.size[0][i] = 2.0f;
            for (int a = 0; a < 3; ++a)
            {
                store.velocity[a][i] = c.velocity[a];
                store.animatedVelocity[a][i] = c.animated[a];
            }
        }
        const float steps[4] = {c.dt, c.dt, c.dt, c.dt};
        module.Update(settings, state, store, 0, 3, steps);
        for (size_t i = 0; i < 3; ++i)
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(store.velocity[a][i], c.expected[a], 1e-5f) << c.name << " " << i << " " << a;
                // Exact equality: the update reads the animated velocity but must not write it.
                EXPECT_EQ(store.animatedVelocity[a][i], c.animated[a]) << c.name;
            }
    }
}

// Per-axis limits in the other space, the system turned an eighth about z (local x points along
// world (c, c)): velocities go into the limits' axes and back, and the y limit of 1 caps the
// component along the limits' own y axis.
TEST(ClampVelocityModule, PerAxisLimitsInTheOtherSpace)
{
    constexpr float c = 0.70710678f;
    ParticlePlaybackState state;
    Matrix4x4f& toWorld = state.simulationToWorld;
    toWorld.SetIdentity();
    // The columns hold the local axes in world coordinates: (c, c, 0) for x and (-c, c, 0) for y.
    // The inverse must be taken after they are set.
    toWorld.Get(0, 0) = c;
    toWorld.Get(1, 0) = c;
    toWorld.Get(0, 1) = -c;
    toWorld.Get(1, 1) = c;
    InvertMatrix4x4Affine(toWorld, state.worldToSimulation);
    ClampVelocityModule module(kLabel);
    module.dampen = 1.0f;
    module.separateAxis = true;
    // The limits of 10 can never bite on a speed near 3, so only the y limit shapes the results.
    module.x.Reset(kMinMaxCurveConstant, 10.0f);
    module.y.Reset(kMinMaxCurveConstant, 1.0f);
    module.z.Reset(kMinMaxCurveConstant, 10.0f);
    struct Case
    {
        int32_t space;
        bool worldLimits;
        Vector3f animated;
        Vector3f expected; // from a velocity of (3, 0, 0) in the simulation space
    };
    // The last two cases have the limits in the simulation's own space: y is 0 there, under its
    // limit, so the velocity must come back unchanged.
    const Case cases[] = {
        // Local x is world (2.12, 2.12); world y capped at 1 gives local (2.21, -0.79).
        {kParticleSimulationSpaceLocal, true, {0.0f, 0.0f, 0.0f}, {2.2071068f, -0.7928932f, 0.0f}},
        // World x is local (2.12, -2.12); local y capped at -1 gives world (2.21, 0.79).
        {kParticleSimulationSpaceWorld, false, {0.0f, 0.0f, 0.0f}, {2.2071068f, 0.7928932f, 0.0f}},
        // The whole motion (3, 1) is limited: local (2.83, -1.41) capped to (2.83, -1) is world
        // (2.71, 1.29), so the velocity beside the animated (0, 1) is (2.71, 0.29); the speed never
        // grows.
        {kParticleSimulationSpaceWorld, false, {0.0f, 1.0f, 0.0f}, {2.7071068f, 0.2928932f, 0.0f}},
        {kParticleSimulationSpaceLocal, false, {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}},
        {kParticleSimulationSpaceWorld, true, {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}},
    };
    for (const Case& k : cases)
    {
        ParticleSystemMainSettings settings(kLabel);
        settings.moveWithTransform = k.space;
        module.inWorldSpace = k.worldLimits;
        ParticleStore store(kLabel);
        FillParticles(store, 1);
        store.velocity[0][0] = 3.0f;
        store.velocity[1][0] = 0.0f;
        store.velocity[2][0] = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
            store.animatedVelocity[axis][0] = k.animated[axis];
        const float steps[4] = {0.1f, 0.1f, 0.1f, 0.1f};
        module.Update(settings, state, store, 0, 1, steps);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(store.velocity[axis][0], k.expected[axis], 1e-5f)
                << "space " << k.space << " world limits " << k.worldLimits << " axis " << axis;
    }
}

// Every value is written and read back through the table, so the result shows the clamp that runs
// after each write.
TEST(ClampVelocityModulePropertyBindings, PathsReadAndWriteWithTheirClamps)
{
    ParticleSystemObject object;
    ClampVelocityModule& module = object.system.GetModules().clampVelocityModule;
    ClampVelocityModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"ClampVelocityModule.enabled", "ClampVelocityModule.x.scalar",
                        "ClampVelocityModule.x.minScalar", "ClampVelocityModule.y.scalar",
                        "ClampVelocityModule.y.minScalar", "ClampVelocityModule.z.scalar",
                        "ClampVelocityModule.z.minScalar", "ClampVelocityModule.magnitude.scalar",
                        "ClampVelocityModule.magnitude.minScalar", "ClampVelocityModule.dampen",
                        "ClampVelocityModule.drag.scalar", "ClampVelocityModule.drag.minScalar"},
                       {0});
    struct Write
    {
        uint32_t index;
        float value;
        float readBack;
    };
    // A bool reads as 0 after 0.0005 and as 1 after -1, so the sign does not matter but the size
    // does. Index 10 is drag.scalar, capped at 100000, and 11 its minScalar, raised to 0. Index 12
    // lies past the twelve rows: the write is dropped and the read gives 0, although drag.scalar
    // holds 100000 by then.
    const Write writes[] = {{0, 0.0005f, 0.0f}, {0, -1.0f, 1.0f}, {1, -3.0f, 0.0f},           {8, 4.0f, 4.0f},
                            {9, 1.5f, 1.0f},    {9, -0.5f, 0.0f}, {10, 250000.0f, 100000.0f}, {11, -2.0f, 0.0f},
                            {12, 3.0f, 0.0f}};
    for (const Write& w : writes)
    {
        table.SetFloatValue(object.system, w.index, w.value);
        EXPECT_EQ(table.GetFloatValue(object.system, w.index), w.readBack) << w.index << " " << w.value;
    }
    // Reads the field itself, which shows that index 8 is magnitude.minScalar and not just some
    // value that reads back the same.
    EXPECT_EQ(module.magnitude.minScalar, 4.0f);
}

// In the system's steps with full dampening every particle leaves each step at the limit.
TEST(ClampVelocityModule, StepsKeepEveryParticleAtTheLimit)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count =
        StepConfiguredSystem(system,
                             [](ParticleSystemModules& modules)
                             {
                                 // Particles start at 5, well above the limit of 2, so one still
                                 // at 5 has not been limited yet.
                                 modules.initialModule.startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
                                 modules.clampVelocityModule.enabled = true;
                                 modules.clampVelocityModule.dampen = 1.0f;
                                 modules.clampVelocityModule.magnitude.Reset(kMinMaxCurveConstant, 2.0f);
                             });
    ASSERT_GT(count, 10u);
    const ParticleStore& store = system.GetParticles();
    size_t limited = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const float speed = Magnitude(Vector3f(store.velocity[0][i], store.velocity[1][i], store.velocity[2][i]));
        // Those emitted in the last step have not been through an update yet.
        EXPECT_TRUE(std::fabs(speed - 2.0f) < 1e-4f || std::fabs(speed - 5.0f) < 1e-4f) << i << " " << speed;
        // The loop accepts both speeds, so those at the limit are counted; without the check on
        // half of them, a module that never ran would pass.
        limited += std::fabs(speed - 2.0f) < 1e-4f ? 1 : 0;
    }
    EXPECT_GT(limited, count / 2);
}
} // namespace

} // namespace ClampVelocityModuleTests
