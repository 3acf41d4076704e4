#include "Modules/ParticleSystem/Modules/VelocityModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using TransferTest::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);
using Owner = ModuleOwner<VelocityModule>;
const OrbitalTransforms kIdentityOrbit = BuildOrbitalTransforms(false, Matrix4x4f::identity, Matrix4x4f::identity);

TEST(VelocityModule, StoredFieldsInOrder)
{
    Owner source;
    source.module.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
    source.module.radial.Reset(kMinMaxCurveConstant, -3.0f);
    source.module.speedModifier.Reset(kMinMaxCurveCurve, 2.0f);
    source.module.inWorldSpace = true;
    const TypeTree tree = TransferTest::BuildTree(source);
    EXPECT_EQ(
        ModuleFieldNames(tree),
        (std::vector<std::string>{"enabled", "x", "y", "z", "orbitalX", "orbitalY", "orbitalZ", "orbitalOffsetX",
                                  "orbitalOffsetY", "orbitalOffsetZ", "radial", "speedModifier", "inWorldSpace"}));
    const Bytes bytes = TransferTest::WriteStream(source);
    ExpectPayloadEnds(bytes, false, Bytes{1, 0, 0, 0});
    Owner binary, checked;
    TransferTest::ReadStream(bytes, binary);
    TransferTest::ReadChecked(tree, bytes, checked);
    for (const Owner* read : {&binary, &checked})
    {
        EXPECT_EQ(read->module.x.GetMode(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(read->module.radial.scalar, -3.0f);
        EXPECT_TRUE(read->module.speedModifier.IsOptimized());
        EXPECT_TRUE(read->module.inWorldSpace);
    }
}

// The linear velocity of each particle lands in its animated velocity, the stored velocity kept.
TEST(VelocityModule, LinearVelocityAddsToTheAnimatedVelocity)
{
    for (const AxisCurvesCase& c : AxisCurvesCases())
    {
        if (std::string(c.name) == "mixed modes")
            continue; // stops the module, below
        VelocityModule module(kLabel);
        c.set(module.x, module.y, module.z);
        ParticleStore store(kLabel);
        FillParticles(store, 6);
        module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 6, 0.02f);
        const MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
        ExpectAxesFollowCurves(store.animatedVelocity, store, 6, curves, VelocityModule::kLinearSalt, 1.0f, c.name);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(store.velocity[0][i], 0.0f);
    }
    // Mode 3 always runs, scalars of 0 or not.
    VelocityModule module(kLabel);
    for (MinMaxCurve* c : {&module.x, &module.y, &module.z})
    {
        c->Reset(kMinMaxCurveTwoConstants, 0.0f);
        c->minScalar = 2.0f;
    }
    ParticleStore store(kLabel);
    FillParticles(store, 4);
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, 0.02f);
    const MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
    ExpectAxesFollowCurves(store.animatedVelocity, store, 4, curves, VelocityModule::kLinearSalt, 1.0f, "zero scalars");
    EXPECT_GT(store.animatedVelocity[0][1], 0.0f);
}

TEST(VelocityModule, CurvesInDifferentModesStopTheModule)
{
    VelocityModule module(kLabel);
    module.x.Reset(kMinMaxCurveCurve, 1.0f);
    module.y.Reset(kMinMaxCurveConstant, 1.0f);
    module.speedModifier.Reset(kMinMaxCurveConstant, 0.5f);
    module.orbitalZ.Reset(kMinMaxCurveConstant, 2.0f);
    ParticleStore store(kLabel);
    store.Resize(4);
    store.EnableSpeedModifier();
    FillParticles(store, 4);
    LogCapture log;
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, 0.02f);
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, 0.02f);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Particle Velocity curves must all be in the same mode");
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(store.speedModifier[i], 1.0f);
        EXPECT_EQ(store.animatedVelocity[0][i], 0.0f);
    }
}

// The orbit runs when an orbital or radial speed is set or orbitalX draws per particle; the
// offsets, and the other curves' modes and minimum scalars, are not looked at.
TEST(VelocityModule, OrbitRunsOnlyWithAnOrbitalOrRadialSpeed)
{
    struct Case
    {
        const char* name;
        void (*set)(VelocityModule&);
        bool moves;
    };
    const Case cases[] = {
        {"defaults", [](VelocityModule&) {}, false},
        {"offsets alone",
         [](VelocityModule& m)
         {
             m.orbitalOffsetX.Reset(kMinMaxCurveConstant, 3.0f);
             m.orbitalOffsetY.Reset(kMinMaxCurveTwoConstants, 2.0f);
         },
         false},
        {"radial two constants with scalar 0",
         [](VelocityModule& m)
         {
             m.radial.Reset(kMinMaxCurveTwoConstants, 0.0f);
             m.radial.minScalar = 5.0f;
         },
         false},
        {"orbitalX two constants with scalar 0",
         [](VelocityModule& m)
         {
             m.orbitalX.Reset(kMinMaxCurveTwoConstants, 0.0f);
             m.orbitalX.minScalar = 1.0f;
         },
         true},
        {"orbitalY speed", [](VelocityModule& m) { m.orbitalY.Reset(kMinMaxCurveConstant, 1.0f); }, true},
        {"radial speed", [](VelocityModule& m) { m.radial.Reset(kMinMaxCurveConstant, 1.0f); }, true},
    };
    for (const Case& c : cases)
    {
        VelocityModule module(kLabel);
        c.set(module);
        ParticleStore store(kLabel);
        FillParticles(store, 4);
        for (size_t i = 0; i < 4; ++i)
        {
            store.position[1][i] = 1.0f;
            store.position[2][i] = 1.0f;
        }
        module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, 0.5f);
        float moved = 0.0f;
        for (int a = 0; a < 3; ++a)
            moved += std::fabs(store.animatedVelocity[a][0]);
        EXPECT_EQ(moved != 0.0f, c.moves) << c.name;
    }
}

TEST(VelocityModule, SpeedModifierPerParticle)
{
    VelocityModule module(kLabel);
    module.speedModifier.Reset(kMinMaxCurveTwoConstants, 3.0f);
    module.speedModifier.minScalar = 1.0f;
    ParticleStore store(kLabel);
    store.Resize(5);
    store.EnableSpeedModifier();
    FillParticles(store, 5);
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 5, 0.02f);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(store.speedModifier[i],
                        1.0f + 2.0f * ParticleRandom01(store.randomSeed[i], VelocityModule::kSpeedModifierSalt));
}

TEST(VelocityModule, NewParticlesStartWhereTheVelocityTookThem)
{
    struct Case
    {
        const char* name;
        void (*set)(VelocityModule&);
        float agePercent;
        float inverseLifetime;
        float position;
        float animated;
    };
    const Case cases[] = {
        {"0.1 s at 2", [](VelocityModule& m) { m.x.Reset(kMinMaxCurveConstant, 2.0f); }, 10.0f, 1.0f, 0.2f, 2.0f},
        // v = 3a over 2 s at half its life: 2 × 1.5 × 0.25 moved, 1.5 now.
        {"ramp", [](VelocityModule& m) { m.x.Reset(kMinMaxCurveCurve, 3.0f); }, 50.0f, 0.5f, 0.75f, 1.5f},
        {"endless lifetime", [](VelocityModule& m) { m.x.Reset(kMinMaxCurveConstant, 2.0f); }, 0.0f, 0.0f, 0.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        VelocityModule module(kLabel);
        c.set(module);
        ParticleStore store(kLabel);
        FillNewParticles(store, 5, c.agePercent, c.inverseLifetime);
        module.InitializeNewParticles(IdentityMatrix3(), store, 0, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(store.position[0][i], c.position, 1e-5f) << c.name;
            EXPECT_NEAR(store.animatedVelocity[0][i], c.animated, 1e-5f) << c.name;
        }
    }
}

TEST(VelocityModulePropertyBindings, TwentyThreePaths)
{
    ParticleSystemObject object;
    VelocityModule& module = object.system.GetModules().velocityModule;
    VelocityModulePropertyBindings table;
    std::vector<std::string> paths = {"VelocityModule.enabled"};
    for (const char* curve : {"x", "y", "z", "orbitalX", "orbitalY", "orbitalZ", "orbitalOffsetX", "orbitalOffsetY",
                              "orbitalOffsetZ", "radial", "speedModifier"})
    {
        paths.push_back(std::string("VelocityModule.") + curve + ".scalar");
        paths.push_back(std::string("VelocityModule.") + curve + ".minScalar");
    }
    std::vector<const char*> names;
    for (const std::string& path : paths)
        names.push_back(path.c_str());
    ExpectTableEntries(table, names, {0});
    table.SetFloatValue(object.system, 19, -5.0f);
    table.SetFloatValue(object.system, 22, 0.5f);
    EXPECT_EQ(module.radial.scalar, -5.0f);
    EXPECT_EQ(module.speedModifier.minScalar, 0.5f);
    EXPECT_EQ(table.GetFloatValue(object.system, 23), 0.0f);
}

// In the system's steps a constant upward velocity moves every particle by its age.
TEST(VelocityModule, StepsMoveEveryParticleByItsAge)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count = StepStillSystem(system,
                                         [](ParticleSystemModules& modules)
                                         {
                                             modules.velocityModule.enabled = true;
                                             modules.velocityModule.y.Reset(kMinMaxCurveConstant, 1.0f);
                                         });
    ASSERT_GT(count, 10u);
    const ParticleStore& store = system.GetParticles();
    for (size_t i = 0; i < count; ++i)
    {
        const float age = ParticleAgeSeconds(store, i);
        EXPECT_NEAR(store.position[1][i], age, 1e-4f) << i;
        EXPECT_EQ(store.velocity[1][i], 0.0f) << i;
    }
}
} // namespace
