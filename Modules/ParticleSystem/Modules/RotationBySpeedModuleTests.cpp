/*
 * Checks the speed-driven rotation module alone and together with the lifetime module, whose
 * output it adds to. The expected signs come from a scalar version of the kernel's direction rule,
 * so the tests can predict each particle's result from its seed.
 */
#include "Modules/ParticleSystem/Modules/RotationBySpeedModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/Modules/RotationModule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace RotationBySpeedModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<RotationBySpeedModule>;

// Scalar counterpart of RotationDirectionSign. The comparison is strict, so a draw equal to the
// chance turns backwards in both.
float Sign(uint32_t seed, float chance)
{
    return ParticleRandom01(seed, kParticleRotationDirectionSalt) > chance ? 1.0f : -1.0f;
}

TEST(RotationBySpeedModule, StoredFieldsInOrderWithTheRangeLast)
{
    Owner source;
    EXPECT_EQ(source.module.curve.scalar, 0.7853982f);
    EXPECT_EQ(source.module.range, Vector2f(0.0f, 1.0f));
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree),
              (std::vector<std::string>{"enabled", "x", "y", "curve", "separateAxes", "range"}));
    ExpectStoredRangeClamped<RotationBySpeedModule>();
}

// Both rotation modules add to one angular velocity with one sign per particle.
TEST(RotationBySpeedModule, AddsItsSpeedAfterTheLifetimeModule)
{
    struct Case
    {
        const char* name;
        float lifetime;
        void (*set)(RotationBySpeedModule&);
        float expected;
    };
    // With one shared sign, speeds 1 and 2 add up to ±3. Separate signs would leave some particles
    // at ±1, so this case also catches a changed direction salt.
    const Case cases[] = {
        {"constants 1 and 2", 1.0f, [](RotationBySpeedModule& m) { m.curve.Reset(kMinMaxCurveConstant, 2.0f); }, 3.0f},
        // A ramp to 2 over speeds 0 to 10 at speed 5.
        {"ramp by speed", 0.0f,
         [](RotationBySpeedModule& m)
         {
             // Speed 5 in a range of 0 to 10 is time 0.5, where the ramp to 2 has the value 1. The
             // lifetime speed is 0 here, so only the speed module contributes.
             m.curve.Reset(kMinMaxCurveCurve, 2.0f);
             m.range = Vector2f(0.0f, 10.0f);
         },
         1.0f},
    };
    for (const Case& c : cases)
    {
        RotationModule lifetime(kLabel);
        lifetime.curve.Reset(kMinMaxCurveConstant, c.lifetime);
        RotationBySpeedModule speed(kLabel);
        c.set(speed);
        ParticleStore store(kLabel);
        // Six particles make one full group of four and a partial group of two.
        store.Resize(6);
        // Without these streams both updates would return without writing.
        store.EnableAngularVelocity();
        FillParticles(store, 6);
        for (size_t i = 0; i < 6; ++i)
            store.velocity[1][i] = 5.0f;
        lifetime.Update(store, 0, 6, 0.5f);
        speed.Update(store, 0, 6, 0.5f);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(store.angularVelocity[2][i], Sign(store.randomSeed[i], 0.5f) * c.expected, 1e-5f)
                << c.name << " " << i;
    }
}

TEST(RotationBySpeedModulePropertyBindings, RangeWritesKeepTheirEndsAtZeroOrAbove)
{
    ParticleSystemObject object;
    RotationBySpeedModule& module = object.system.GetModules().rotationBySpeedModule;
    RotationBySpeedModulePropertyBindings table;
    ExpectTableEntries(
        table,
        {"RotationBySpeedModule.enabled", "RotationBySpeedModule.x.scalar", "RotationBySpeedModule.x.minScalar",
         "RotationBySpeedModule.y.scalar", "RotationBySpeedModule.y.minScalar", "RotationBySpeedModule.curve.scalar",
         "RotationBySpeedModule.curve.minScalar", "RotationBySpeedModule.range.x", "RotationBySpeedModule.range.y"},
        {0});
    // The lower end is raised from -4 to 0, while the 6 written next is kept as it is.
    table.SetFloatValue(object.system, 7, -4.0f);
    table.SetFloatValue(object.system, 8, 6.0f);
    EXPECT_EQ(module.range, Vector2f(0.0f, 6.0f));
    // Curve values have no such limit: a negative angular speed is valid and reads back unchanged.
    table.SetFloatValue(object.system, 5, -1.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 5), -1.0f);
}
} // namespace

} // namespace RotationBySpeedModuleTests
