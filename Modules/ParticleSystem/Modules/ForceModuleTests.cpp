/*
 * Checks how ForceModule stores its fields, adds force to particle velocity, draws per-frame
 * random values, bounds displacement and answers property paths. Most tests reset the module's
 * curves, fill a ParticleStore through the shared helpers, make a call over a range and compare
 * single streams with values worked out by hand. Particle counts and ranges are often chosen to
 * leave a group of four incomplete, because the module works in such groups. The last test steps a
 * whole ParticleSystem, where the treatment of new particles and the regular update have to agree.
 */
#include "Modules/ParticleSystem/Modules/ForceModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kForceTestLabel(kMemParticles);

using Owner = ModuleOwner<ForceModule>;

TEST(ForceModule, StoredFieldsInOrder)
{
    Owner source;
    source.module.enabled = true;
    source.module.x.Reset(kMinMaxCurveTwoConstants, 3.0f);
    source.module.x.minScalar = -1.0f;
    source.module.y.Reset(kMinMaxCurveCurve, 2.5f);
    source.module.z.Reset(kMinMaxCurveConstant, -4.0f);
    source.module.inWorldSpace = true;
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree),
              (std::vector<std::string>{"enabled", "x", "y", "z", "inWorldSpace", "randomizePerFrame"}));
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    // The last four bytes are the two trailing bools, 1 for inWorldSpace and 0 for
    // randomizePerFrame, followed by zeros that fill the group of four.
    ExpectPayloadEnds(bytes, true, Bytes{1, 0, 0, 0});

    // The same bytes go through both readers, and each result must match the source, so a field
    // handled differently by one reader shows up here.
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const Owner* read : {&binary, &checked})
    {
        const ForceModule& m = read->module;
        EXPECT_TRUE(m.enabled);
        EXPECT_EQ(m.x.GetMode(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(m.x.minScalar, -1.0f);
        EXPECT_EQ(m.x.scalar, 3.0f);
        EXPECT_TRUE(m.y.IsOptimized());
        // The reset curve is a ramp from 0 to 1 times the scalar, so at half the lifetime it gives
        // 2.5 × 0.5 = 1.25.
        EXPECT_FLOAT_EQ(m.y.Evaluate(0.5f, 0.0f), 1.25f);
        EXPECT_EQ(m.z.scalar, -4.0f);
        EXPECT_TRUE(m.inWorldSpace);
        EXPECT_FALSE(m.randomizePerFrame);
    }
}

// Every kernel against the curve's own evaluation with the particle's random values; in mixed
// modes y and z are each read in their own.
TEST(ForceModule, UpdateAddsTheForceOfEachParticlesAge)
{
    // Seven particles make one full group of four and a rest of three.
    constexpr size_t kCount = 7; // one partial group
    constexpr float kDt = 0.1f;
    // Update takes one time step per lane of a group; equal steps keep the expected value the same
    // for every particle.
    const float steps[4] = {kDt, kDt, kDt, kDt};
    for (const AxisCurvesCase& c : AxisCurvesCases())
    {
        ForceModule module(kForceTestLabel);
        c.set(module.x, module.y, module.z);
        ParticleStore store(kForceTestLabel);
        FillParticles(store, kCount);
        module.Update(IdentityMatrix3(), store, 0, kCount, steps);
        // A second pass adds the same again: the random values belong to the particle.
        module.Update(IdentityMatrix3(), store, 0, kCount, steps);
        const MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
        // Two passes of 0.1 s have run, so the expected velocity is the force times 0.2.
        ExpectAxesFollowCurves(store.velocity, store, kCount, curves, ForceModule::kRandomSalt, 2.0f * kDt, c.name);
        // Update may change the velocity only; moving the particles is not its work, so the
        // positions stay at 0.
        for (size_t i = 0; i < kCount; ++i)
            EXPECT_EQ(store.position[0][i], 0.0f);
    }
}

TEST(ForceModule, UpdateTurnsTheForceIntoTheSimulationSpace)
{
    ForceModule module(kForceTestLabel);
    module.x.Reset(kMinMaxCurveConstant, 2.0f);
    // A quarter turn about z. The force (2, 0, 0) becomes (0, 2, 0), and half a second of it adds
    // 1 to v.y and nothing to v.x.
    Matrix3x3f turn;
    turn.SetZero();
    turn.Get(1, 0) = 1.0f; // x to y
    turn.Get(0, 1) = -1.0f;
    turn.Get(2, 2) = 1.0f;
    ParticleStore store(kForceTestLabel);
    FillParticles(store, 4);
    const float steps[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // The range [1, 3) starts off a group boundary and ends before the store does. Particles 0 and
    // 3 must keep their velocity, which fails if a whole group of four lanes is written back.
    module.Update(turn, store, 1, 3, steps);
    for (size_t i = 0; i < 4; ++i)
    {
        const bool inRange = i >= 1 && i < 3;
        EXPECT_FLOAT_EQ(store.velocity[0][i], 0.0f) << i;
        EXPECT_FLOAT_EQ(store.velocity[1][i], inRange ? 1.0f : 0.0f) << i;
    }
}

// Per-frame values come from the module's generator, three draws per group in every kernel.
TEST(ForceModule, RandomPerFrameDrawsFromTheModulesGenerator)
{
    constexpr size_t kCount = 6; // two groups
    const auto deltas = [](ForceModule& module)
    {
        // Each call starts from a fresh store with zero velocity, so the returned values are the
        // forces of that one pass, and two calls can differ only through the state of the module's
        // generator.
        ParticleStore store(kForceTestLabel);
        FillParticles(store, kCount);
        const float steps[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        module.Update(IdentityMatrix3(), store, 0, kCount, steps);
        std::vector<float> v;
        for (size_t i = 0; i < kCount; ++i)
            v.push_back(store.velocity[0][i]);
        return v;
    };
    ForceModule module(kForceTestLabel);
    module.randomizePerFrame = true;
    module.x.Reset(kMinMaxCurveTwoConstants, 3.0f);
    module.x.minScalar = 1.0f;
    module.SeedRandom(1234);
    const std::vector<float> first = deltas(module);
    const std::vector<float> second = deltas(module);
    // The second pass continues the random sequence, so the values change; seeding again with the
    // same number replays the first pass exactly.
    EXPECT_NE(first, second);
    module.SeedRandom(1234);
    EXPECT_EQ(deltas(module), first);

    // Particle j of a group takes lane j's first of three draws.
    Rand4 expected;
    // A separate generator with the same seed predicts the module's draws. The force lies between
    // the constants 1 and 3, so a draw of 0.25 gives 1 + 0.25 × 2 = 1.5, and with a step of 1 s
    // that is also the velocity.
    Rand4::SetSeed(expected, 1234);
    float lanes[3][4];
    for (auto& draw : lanes)
        expected.GetFloat(draw);
    for (size_t j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ(first[j], 1.0f + lanes[0][j] * 2.0f) << j;

    // A constant force still advances the generator by three draws per group.
    ForceModule constant(kForceTestLabel);
    constant.randomizePerFrame = true;
    constant.x.Reset(kMinMaxCurveConstant, 1.0f);
    constant.SeedRandom(1234);
    deltas(constant);
    Rand4::SetSeed(expected, 1234);
    // Six particles are two groups, and two groups of three draws make six.
    for (int draw = 0; draw < 6; ++draw)
        expected.GetFloat(lanes[0]);
    // Comparing the whole generator state proves the number of draws, which the velocities of a
    // constant force could not show.
    EXPECT_EQ(std::memcmp(&constant.m_Random, &expected, sizeof(Rand4)), 0);
}

// The force integrated since birth: position by its double integral, velocity by its integral.
TEST(ForceModule, NewParticlesMoveAsIfTheForceActedSinceBirth)
{
    // The age in seconds is agePercent / 100 / inverseLifetime. For a constant force of 2 at 10 %
    // of 1 s that is 0.1 s, so the velocity is 2 × 0.1 = 0.2 and the position 2 × 0.1² / 2 = 0.01.
    struct Case
    {
        const char* name;
        void (*set)(ForceModule&);
        float agePercent;
        float inverseLifetime;
        float velocityX;
        float positionX;
    };
    const Case cases[] = {
        {"constant, 0.1 s of 1 s", [](ForceModule& m) { m.x.Reset(kMinMaxCurveConstant, 2.0f); }, 10.0f, 1.0f, 0.2f,
         0.01f},
        {"constant, 1 s of 2 s", [](ForceModule& m) { m.x.Reset(kMinMaxCurveConstant, 2.0f); }, 50.0f, 0.5f, 2.0f,
         1.0f},
        // f = 3a: v = L·1.5a², p = L²·0.5a³.
        {"fast ramp", [](ForceModule& m) { m.x.Reset(kMinMaxCurveCurve, 3.0f); }, 50.0f, 1.0f, 0.375f, 0.0625f},
        {"exact ramp", [](ForceModule& m) { SetFourKeyRamp(m.x, 3.0f); }, 50.0f, 1.0f, 0.375f, 0.0625f},
        {"two equal constants",
         [](ForceModule& m)
         {
             m.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
             m.x.minScalar = 2.0f;
         },
         10.0f, 1.0f, 0.2f, 0.01f},
        // A stored mode past 3 reads as the constant.
        {"mode past 3",
         [](ForceModule& m)
         {
             m.x.Reset(kMinMaxCurveConstant, 2.0f);
             // The mode is written straight into the field, since it stands for a value that came
             // from stored data.
             m.x.m_MinMaxState = 7;
         },
         10.0f, 1.0f, 0.2f, 0.01f},
        // No end to the lifetime: nothing to integrate over.
        {"endless", [](ForceModule& m) { m.x.Reset(kMinMaxCurveConstant, 2.0f); }, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ForceModule module(kForceTestLabel);
        c.set(module);
        ParticleStore store(kForceTestLabel);
        // Five particles cover a full group and a group of one.
        FillNewParticles(store, 5, c.agePercent, c.inverseLifetime);
        module.InitializeNewParticles(IdentityMatrix3(), store, 0, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(store.velocity[0][i], c.velocityX, 1e-5f) << c.name;
            EXPECT_NEAR(store.position[0][i], c.positionX, 1e-5f) << c.name;
            EXPECT_EQ(store.velocity[1][i], 0.0f) << c.name;
            EXPECT_TRUE(std::isfinite(store.position[0][i])) << c.name;
        }
    }
}

TEST(ForceModule, DisplacementBoundsCoverTheLifetime)
{
    ForceModule module(kForceTestLabel);
    module.x.Reset(kMinMaxCurveConstant, 2.0f);
    module.y.Reset(kMinMaxCurveConstant, -4.0f);
    Matrix4x4f shift;
    shift.SetIdentity();
    shift.Get(0, 3) = 10.0f;
    // Over 3 s a force of 2 moves a particle 2 × 3² / 2 = 9, and a force of -4 moves it -18. The
    // other end of each axis is 0, because the box also holds the place of birth. The matrix has
    // no effect while the force is local.
    MinMaxAABB box = module.GetDisplacementBounds(shift, 3.0f);
    EXPECT_FLOAT_EQ(box.GetMin().x, 0.0f);
    EXPECT_FLOAT_EQ(box.GetMax().x, 9.0f);
    EXPECT_FLOAT_EQ(box.GetMin().y, -18.0f);
    EXPECT_FLOAT_EQ(box.GetMax().y, 0.0f);
    EXPECT_FLOAT_EQ(box.GetMax().z, 0.0f);
    // With a world-space force the matrix is applied to the box, so its shift of 10 turns 0 to 9
    // into 10 to 19.
    module.inWorldSpace = true;
    box = module.GetDisplacementBounds(shift, 3.0f);
    EXPECT_FLOAT_EQ(box.GetMin().x, 10.0f);
    EXPECT_FLOAT_EQ(box.GetMax().x, 19.0f);
}

TEST(ForceModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    ForceModule& module = object.system.GetModules().forceModule;
    ForceModulePropertyBindings table;
    // The order of the paths fixes the indices used below; 0 and 7 are the bool entries.
    ExpectTableEntries(table,
                       {"ForceModule.enabled", "ForceModule.x.scalar", "ForceModule.x.minScalar",
                        "ForceModule.y.scalar", "ForceModule.y.minScalar", "ForceModule.z.scalar",
                        "ForceModule.z.minScalar", "ForceModule.randomizePerFrame"},
                       {0, 7});

    // Curve mode gives y a polynomial form, which the write to index 3 has to rescale.
    module.y.Reset(kMinMaxCurveCurve, 1.0f);
    struct Write
    {
        uint32_t index;
        float value;
        float readBack;
    };
    // Force values have no clamp; bools are set outside [-0.001, 0.001].
    const Write writes[] = {{1, -5.0f, -5.0f}, {2, -7.5f, -7.5f}, {3, 3.0f, 3.0f},  {6, 1.0e6f, 1.0e6f},
                            {0, 0.001f, 0.0f}, {0, -0.5f, 1.0f},  {7, 0.002f, 1.0f}};
    for (const Write& w : writes)
    {
        table.SetFloatValue(object.system, w.index, w.value);
        EXPECT_EQ(table.GetFloatValue(object.system, w.index), w.readBack) << w.index;
    }
    EXPECT_EQ(module.x.scalar, -5.0f);
    EXPECT_EQ(module.x.minScalar, -7.5f);
    // The fast form follows a written scalar.
    ASSERT_TRUE(module.y.IsOptimized());
    // The ramp ends at 1, so after the scalar is set to 3 the polynomial gives 3 at the end of the
    // lifetime.
    EXPECT_FLOAT_EQ(module.y.GetMaxCurve()->polynomial.Evaluate(1.0f), 3.0f);
    // Index 8 is one past the last entry: the write has no effect and the read gives 0.
    table.SetFloatValue(object.system, 8, 4.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 8), 0.0f);
    EXPECT_EQ(module.z.scalar, 0.0f);
}

// In the system's steps: a constant force and no start speed give v.x = 2 × age for every
// particle, those emitted within a step included.
TEST(ForceModule, StepsAccelerateEveryParticleFromBirth)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count = StepStillSystem(system,
                                         [](ParticleSystemModules& modules)
                                         {
                                             modules.forceModule.enabled = true;
                                             modules.forceModule.x.Reset(kMinMaxCurveConstant, 2.0f);
                                         });
    // Without enough particles the loop below would check little or nothing.
    ASSERT_GT(count, 10u);
    const ParticleStore& store = system.GetParticles();
    for (size_t i = 0; i < count; ++i)
    {
        const float age = ParticleAgeSeconds(store, i);
        // At an age of 0.5 s the velocity is 1 and the ideal position 2 × 0.5² / 2 = 0.25, which
        // may be off by one 0.02 s step at that speed, about 0.02.
        EXPECT_NEAR(store.velocity[0][i], 2.0f * age, 1e-4f) << i;
        // Within the integrator's lead of one step's velocity on a·t²/2.
        EXPECT_NEAR(store.position[0][i], age * age, 2.0f * age * 0.02f + 1e-4f) << i;
    }
}
} // namespace
