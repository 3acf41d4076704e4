/*
 * Checks the lifetime rotation module from its stored form up to whole system steps. The kernel
 * tests compare the four-lane results with scalar curve evaluation, using the same seeds and
 * salts, and the last test confirms that starting angle and later steps together give one steady
 * turn from birth.
 */
#include "Modules/ParticleSystem/Modules/RotationModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace RotationModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);
constexpr float kQuarterTurn = 0.7853982f;

using Owner = ModuleOwner<RotationModule>;

// FillParticles with angular velocity and 3D rotation kept.
void Fill(ParticleStore& store, size_t n)
{
    // The store is sized and its optional streams are enabled before FillParticles runs, so the
    // fill sees the final set of streams.
    store.Resize(n);
    store.EnableAngularVelocity();
    store.Enable3DRotation();
    FillParticles(store, n);
}

// Scalar form of the kernel's direction rule: only a draw strictly above the chance turns
// forwards.
float Sign(uint32_t seed, float chance)
{
    return ParticleRandom01(seed, kParticleRotationDirectionSalt) > chance ? 1.0f : -1.0f;
}

TEST(RotationModule, DefaultsAndStoredFieldsInOrder)
{
    Owner source;
    EXPECT_FALSE(source.module.enabled);
    EXPECT_EQ(source.module.curve.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(source.module.curve.scalar, kQuarterTurn);
    EXPECT_EQ(source.module.curve.minScalar, kQuarterTurn);
    EXPECT_EQ(source.module.x.scalar, 0.0f);

    source.module.enabled = true;
    source.module.separateAxes = true;
    source.module.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
    // Set after Reset, so that Reset cannot overwrite it.
    source.module.x.minScalar = -2.0f;
    source.module.y.Reset(kMinMaxCurveCurve, 3.0f);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree), (std::vector<std::string>{"enabled", "x", "y", "curve", "separateAxes"}));
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    // The payload ends with separateAxes as one byte of 1, then three zero bytes from the Align
    // call.
    ExpectPayloadEnds(bytes, true, Bytes{1, 0, 0, 0});

    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // Both readers must give the same result from the same bytes, the checked one with the help of
    // the type tree.
    for (const Owner* read : {&binary, &checked})
    {
        EXPECT_TRUE(read->module.separateAxes);
        EXPECT_EQ(read->module.x.minScalar, -2.0f);
        // The curve must come back from either reader in its optimized form, not just with the
        // right mode.
        EXPECT_TRUE(read->module.y.IsOptimized());
        EXPECT_EQ(read->module.curve.scalar, kQuarterTurn);
    }
}

// Each handled axis against its curve's own evaluation, with the particle's direction sign.
TEST(RotationModule, UpdateAddsEachAxisAngularSpeed)
{
    struct Case
    {
        const char* name;
        float chance;
        bool separateAxes;
        void (*set)(RotationModule&);
    };
    const auto defaults = [](RotationModule&) {};
    const Case cases[] = {
        {"default forwards", 0.0f, false, defaults},
        {"default backwards", 1.0f, false, defaults},
        {"z alone keeps x and y", 0.5f, false,
         [](RotationModule& m)
         {
             // These speeds must not show up anywhere: without separateAxes only z is handled,
             // although the store keeps all three axes.
             m.x.Reset(kMinMaxCurveConstant, 5.0f);
             m.y.Reset(kMinMaxCurveConstant, 5.0f);
         }},
        {"each axis its own kernel", 0.5f, true,
         [](RotationModule& m)
         {
             // Three different curve modes, one per axis, because the kernel is chosen for each
             // axis separately. A kernel chosen once for all axes would give wrong values on at
             // least two of them.
             m.x.Reset(kMinMaxCurveTwoConstants, 1.0f);
             m.x.minScalar = -1.0f;
             m.y.Reset(kMinMaxCurveCurve, 3.0f);
             m.curve.Reset(kMinMaxCurveTwoCurves, -2.0f);
         }},
    };
    // Nine particles make two full groups of four and a last group of one, which covers the
    // partial load and store.
    constexpr size_t kCount = 9;
    for (const Case& c : cases)
    {
        RotationModule module(kLabel);
        module.separateAxes = c.separateAxes;
        c.set(module);
        ParticleStore store(kLabel);
        Fill(store, kCount);
        module.Update(store, 0, kCount, c.chance);
        const MinMaxCurve* curves[3] = {&module.x, &module.y, &module.curve};
        for (size_t i = 0; i < kCount; ++i)
        {
            const uint32_t seed = store.randomSeed[i];
            // The magnitude draw uses its own salt and is independent of the draw that decides the
            // direction. It matters only to the modes that pick between two constants or two
            // curves.
            const float r2 = ParticleRandom01(seed, RotationModule::kMagnitudeSalt);
            for (int axis = 0; axis < 3; ++axis)
            {
                // Axis 2 is z, which is handled in every case; x and y are expected to stay at 0
                // unless the axes are separate.
                const bool handled = axis == 2 || c.separateAxes;
                const float expected =
                    handled ? Sign(seed, c.chance) * curves[axis]->Evaluate(store.agePercent[i] * 0.01f, r2) : 0.0f;
                EXPECT_NEAR(store.angularVelocity[axis][i], expected, 1e-5f) << c.name << " " << i << " " << axis;
            }
        }
    }
    // The chance decides the sign alone: none backwards at 0, all at 1.
    RotationModule module(kLabel);
    ParticleStore forwards(kLabel), backwards(kLabel);
    Fill(forwards, kCount);
    Fill(backwards, kCount);
    module.Update(forwards, 0, kCount, 0.0f);
    module.Update(backwards, 0, kCount, 1.0f);
    for (size_t i = 0; i < kCount; ++i)
    {
        // Exact equality holds because a constant curve times ±1 is added to a velocity of 0,
        // which involves no rounding.
        EXPECT_EQ(forwards.angularVelocity[2][i], kQuarterTurn);
        EXPECT_EQ(backwards.angularVelocity[2][i], -kQuarterTurn);
    }

    // No angular velocity streams: nothing to write.
    ParticleStore bare(kLabel);
    // Resize alone does not enable the angular velocity streams, and Update must neither create
    // them nor touch missing ones.
    bare.Resize(4);
    module.Update(bare, 0, 4, 0.0f);
    EXPECT_FALSE(bare.hasAngularVelocity);
}

TEST(RotationModule, NewParticlesStartTurnedByTheirAge)
{
    struct Case
    {
        const char* name;
        void (*set)(RotationModule&);
        float agePercent;
        float inverseLifetime;
        float angle;
    };
    // In the first case 10 percent of a 1 s lifetime is 0.1 s, which at 2 rad/s makes 0.2 radians.
    const Case cases[] = {
        {"0.1 s at 2 rad/s", [](RotationModule& m) { m.curve.Reset(kMinMaxCurveConstant, 2.0f); }, 10.0f, 1.0f, 0.2f},
        // ω = 3a over a lifetime of 2 s: 2 × 1.5 × 0.5².
        {"fast ramp", [](RotationModule& m) { m.curve.Reset(kMinMaxCurveCurve, 3.0f); }, 50.0f, 0.5f, 0.75f},
        {"endless lifetime", [](RotationModule& m) { m.curve.Reset(kMinMaxCurveConstant, 2.0f); }, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        RotationModule module(kLabel);
        c.set(module);
        ParticleStore store(kLabel);
        store.Resize(6);
        store.EnableAngularVelocity();
        store.Enable3DRotation();
        FillNewParticles(store, 6, c.agePercent, c.inverseLifetime);
        module.InitializeNewParticles(store, 0, 6, 0.5f);
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_NEAR(store.rotation[2][i], Sign(store.randomSeed[i], 0.5f) * c.angle, 1e-5f) << c.name;
            // Without separateAxes the x rotation is left alone, although the store keeps 3D
            // rotation.
            EXPECT_EQ(store.rotation[0][i], 0.0f) << c.name;
        }
    }
}

TEST(RotationModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    RotationModule& module = object.system.GetModules().rotationModule;
    RotationModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"RotationModule.enabled", "RotationModule.x.scalar", "RotationModule.x.minScalar",
                        "RotationModule.y.scalar", "RotationModule.y.minScalar", "RotationModule.curve.scalar",
                        "RotationModule.curve.minScalar"},
                       {0});
    // Index 5 is curve.scalar and index 4 is y.minScalar. Writing them out of order with different
    // values shows that each index reaches its own field.
    table.SetFloatValue(object.system, 5, -5.0f);
    table.SetFloatValue(object.system, 4, 2.5f);
    // Any non-zero value would do to switch the flag on: 0.25 enables the module, and the value
    // read back is 1, not 0.25.
    table.SetFloatValue(object.system, 0, 0.25f);
    EXPECT_EQ(module.curve.scalar, -5.0f);
    EXPECT_EQ(module.y.minScalar, 2.5f);
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(table.GetFloatValue(object.system, 5), -5.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 0), 1.0f);
    // The table has seven entries, 0 to 6, so index 7 is just past the end. The write has no
    // effect and the read gives 0.
    table.SetFloatValue(object.system, 7, 3.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 7), 0.0f);
}

// In the system's steps each particle turns at ±π/4 per second from birth, those emitted within
// a step included, and the angular velocity does not build up from pass to pass.
TEST(RotationModule, StepsTurnEveryParticleFromBirth)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count = StepConfiguredSystem(system,
                                              [](ParticleSystemModules& modules)
                                              {
                                                  // A chance of one half gives a mix of directions, so
                                                  // the loop below meets both signs.
                                                  modules.initialModule.randomizeRotationDirection = 0.5f;
                                                  modules.rotationModule.enabled = true;
                                              });
    // Fatal, since with few or no particles the loop below would prove little or nothing.
    ASSERT_GT(count, 10u);
    const ParticleStore& store = system.GetParticles();
    // Also fatal, because the loop indexes the angular velocity streams directly.
    ASSERT_TRUE(store.hasAngularVelocity);
    for (size_t i = 0; i < count; ++i)
    {
        const float age = ParticleAgeSeconds(store, i);
        const float sign = Sign(store.randomSeed[i], 0.5f);
        // Rebuilt, not summed, each pass, the newborns' pass over their share of the step too.
        EXPECT_EQ(store.angularVelocity[2][i], sign * kQuarterTurn) << i;
        // The angle is the sum of a starting turn and many steps, so it is compared with a wider
        // tolerance, while the velocity, rebuilt each pass, must match exactly.
        EXPECT_NEAR(store.rotation[2][i], sign * kQuarterTurn * age, 1e-4f) << i;
    }
}
} // namespace

} // namespace RotationModuleTests
