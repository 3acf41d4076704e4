/*
 * Checks the storage, clamping, update, birth handling and property paths of
 * InheritVelocityModule. The table-driven tests cross simulation space, mode and curve shape, and
 * look at the velocity, animated velocity and birth velocity streams separately, because the
 * module must write a share into just one of them. Distinct emitter velocities for birth and
 * present reveal which one was used. One test moves a real ParticleSystem, so that the emitter
 * velocity is the one the system measures for itself.
 */
#include "Modules/ParticleSystem/Modules/InheritVelocityModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleModuleTransferTestSupport.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace InheritVelocityModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<InheritVelocityModule>;

// A curve from 1 at age 0 down to 0 at age 1, in its fast form.
void SetFallingCurve(MinMaxCurve& curve)
{
    // Reset selects curve mode with a scalar of 1, so the keys below are the share itself.
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    curve.GetOrCreateMaxCurve().curve.Assign(keys, keys + 2);
    // This has to follow the change of keys, because the fast form is derived from them.
    curve.UpdatePolynomialFlag();
}

TEST(InheritVelocityModule, StoredFieldsInOrder)
{
    Owner source;
    source.module.enabled = true;
    source.module.m_Mode = InheritVelocityModule::kModeCurrent;
    // Two different constants show that scalar and minScalar are each stored in their own field.
    source.module.m_Curve.Reset(kMinMaxCurveTwoConstants, 0.75f);
    source.module.m_Curve.minScalar = 0.25f;
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree), (std::vector<std::string>{"enabled", "m_Mode", "m_Curve"}));
    ExpectReadBackByBothReaders(source,
                                [](const InheritVelocityModule& m)
                                {
                                    EXPECT_TRUE(m.enabled);
                                    EXPECT_EQ(m.m_Mode, InheritVelocityModule::kModeCurrent);
                                    EXPECT_EQ(m.m_Curve.GetMode(), kMinMaxCurveTwoConstants);
                                    EXPECT_EQ(m.m_Curve.minScalar, 0.25f);
                                    EXPECT_EQ(m.m_Curve.scalar, 0.75f);
                                });
}

TEST(InheritVelocityModule, EveryTransferClampsModeAndShare)
{
    // Each case puts one value out of range with set, and check tells whether the transfer brought
    // it back to the nearest limit.
    struct Case
    {
        const char* name;
        void (*set)(InheritVelocityModule&);
        bool (*check)(const InheritVelocityModule&);
    };
    // Modes end at 0 or 1, and both scalars of the share at 100000 in size with their sign kept.
    const Case cases[] = {
        {"mode 2", [](InheritVelocityModule& m) { m.m_Mode = 2; },
         [](const InheritVelocityModule& m) { return m.m_Mode == 1; }},
        {"mode -4", [](InheritVelocityModule& m) { m.m_Mode = -4; },
         [](const InheritVelocityModule& m) { return m.m_Mode == 0; }},
        {"share 1e6", [](InheritVelocityModule& m) { m.m_Curve.Reset(kMinMaxCurveConstant, 1e6f); },
         [](const InheritVelocityModule& m) { return m.m_Curve.scalar == 100000.0f; }},
        {"min share -1e6",
         [](InheritVelocityModule& m)
         {
             m.m_Curve.Reset(kMinMaxCurveTwoConstants, 1.0f);
             m.m_Curve.minScalar = -1e6f;
         },
         [](const InheritVelocityModule& m) { return m.m_Curve.minScalar == -100000.0f; }},
    };
    for (const Case& c : cases)
        ExpectEveryTransferClamps<Owner>(c.name, c.set, c.check);
}

// One pass of Update over four particles at half their life, each born while the emitter moved
// at (4, 0, 0), with the emitter now at (2, 0, 0).
TEST(InheritVelocityModule, UpdateAddsTheShareOfTheEmitterVelocity)
{
    // Only the animated x velocity has an expected value here; the loop requires that the other
    // streams it checks stay at 0.
    struct Case
    {
        const char* name;
        int32_t space;
        int32_t mode;
        void (*setCurve)(MinMaxCurve&);
        float expectedX;
    };
    const auto half = [](MinMaxCurve& c) { c.Reset(kMinMaxCurveConstant, 0.5f); };
    // The share is 0.5 wherever one applies: the constant is 0.5, and both the falling curve and
    // the ramp pass through 0.5 at half the lifetime. The current mode therefore gives 2 × 0.5 = 1
    // and the initial mode 4 × 0.5 = 2.
    const Case cases[] = {
        {"local space", kParticleSimulationSpaceLocal, InheritVelocityModule::kModeCurrent, half, 0.0f},
        {"custom space", kParticleSimulationSpaceCustom, InheritVelocityModule::kModeCurrent, half, 0.0f},
        {"current, constant 0.5", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeCurrent, half, 1.0f},
        {"current, falling curve", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeCurrent, SetFallingCurve,
         1.0f},
        // The emitter has slowed since; the share is of the birth velocity.
        {"initial, falling curve", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeInitial, SetFallingCurve,
         2.0f},
        {"initial, exact curve", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeInitial,
         [](MinMaxCurve& c) { SetFourKeyRamp(c, 1.0f); }, 2.0f},
        // Constant birth shares are in the velocity from emission on.
        {"initial, constant", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeInitial, half, 0.0f},
        {"local, initial curve", kParticleSimulationSpaceLocal, InheritVelocityModule::kModeInitial, SetFallingCurve,
         0.0f},
    };
    for (const Case& c : cases)
    {
        InheritVelocityModule module(kLabel);
        module.enabled = true;
        module.m_Mode = c.mode;
        c.setCurve(module.m_Curve);
        ParticleSystemMainSettings settings(kLabel);
        settings.moveWithTransform = c.space;
        ParticlePlaybackState state;
        state.emitterVelocity = Vector3f(2.0f, 0.0f, 0.0f);
        ParticleStore store(kLabel);
        // Five particles at 50 % of a 1 s lifetime, which makes one full group and a group of one.
        FillNewParticles(store, 5, 50.0f, 1.0f);
        // The stream is switched on in every case, so an expected 0 comes from the space, the mode
        // or the constant share and not from a stream that is absent.
        store.EnableInitialVelocity();
        for (size_t i = 0; i < 5; ++i)
            store.initialVelocity[0][i] = 4.0f;
        module.Update(settings, state, store, 0, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(store.animatedVelocity[0][i], c.expectedX, 1e-5f) << c.name << " " << i;
            EXPECT_EQ(store.animatedVelocity[1][i], 0.0f) << c.name;
            // Update must leave the lasting velocity alone; a share added there would pile up from
            // pass to pass.
            EXPECT_EQ(store.velocity[0][i], 0.0f) << c.name;
        }
    }
}

TEST(InheritVelocityModule, RandomSharesBelongToTheSeed)
{
    InheritVelocityModule module(kLabel);
    module.enabled = true;
    module.m_Mode = InheritVelocityModule::kModeCurrent;
    module.m_Curve.Reset(kMinMaxCurveTwoConstants, 1.0f);
    // With limits of 0 and 1 the share equals the random value itself, so the expected velocity is
    // simply 10 times that value.
    module.m_Curve.minScalar = 0.0f;
    ParticleSystemMainSettings settings(kLabel);
    settings.moveWithTransform = kParticleSimulationSpaceWorld;
    ParticlePlaybackState state;
    state.emitterVelocity = Vector3f(0.0f, 10.0f, 0.0f);
    ParticleStore store(kLabel);
    FillParticles(store, 6);
    // Particles 1 and 4 get the same seed but sit in different groups and lanes. Their equal
    // results show that the share depends on the seed and not on the place in the store.
    store.randomSeed[4] = store.randomSeed[1];
    module.Update(settings, state, store, 0, 6);
    EXPECT_EQ(store.animatedVelocity[1][4], store.animatedVelocity[1][1]);
    // Particles with different seeds have to differ, or a single draw for all of them would pass
    // the check above.
    EXPECT_NE(store.animatedVelocity[1][0], store.animatedVelocity[1][1]);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(store.animatedVelocity[1][i],
                        10.0f * ParticleRandom01(store.randomSeed[i], InheritVelocityModule::kRandomSalt))
            << i;
}

// At emission in world space: a constant share lands in the velocity once, a curve keeps the
// emitter velocity for later; nothing in other spaces or in the current mode.
TEST(InheritVelocityModule, NewParticlesTakeTheBirthVelocity)
{
    // velocityX is what the lasting velocity gains at birth and keptX what the birth-velocity
    // stream holds afterwards; in each case at most one of them is not 0.
    struct Case
    {
        const char* name;
        int32_t space;
        int32_t mode;
        bool curve;
        float velocityX;
        float keptX;
    };
    const Case cases[] = {
        {"initial, constant", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeInitial, false, 2.0f, 0.0f},
        {"initial, curve", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeInitial, true, 0.0f, 4.0f},
        {"current, constant", kParticleSimulationSpaceWorld, InheritVelocityModule::kModeCurrent, false, 0.0f, 0.0f},
        {"local, constant", kParticleSimulationSpaceLocal, InheritVelocityModule::kModeInitial, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        InheritVelocityModule module(kLabel);
        module.enabled = true;
        module.m_Mode = c.mode;
        if (c.curve)
            SetFallingCurve(module.m_Curve);
        else
            module.m_Curve.Reset(kMinMaxCurveConstant, 0.5f);
        ParticleSystemMainSettings settings(kLabel);
        settings.moveWithTransform = c.space;
        ParticleStore store(kLabel);
        FillNewParticles(store, 6, 0.0f, 1.0f);
        // Switched on for all cases, so that an unwanted write to the stream would be seen.
        store.EnableInitialVelocity();
        // Only [2, 6) is new. The constant share gives 4 × 0.5 = 2, while a curve keeps the full
        // 4, since its share is applied later by Update.
        module.InitializeNewParticles(settings, store, 2, 6, Vector3f(4.0f, 0.0f, 0.0f));
        for (size_t i = 0; i < 6; ++i)
        {
            // Particles 0 and 1 stand for older ones, and both of their streams must stay
            // untouched.
            const bool isNew = i >= 2;
            EXPECT_EQ(store.velocity[0][i], isNew ? c.velocityX : 0.0f) << c.name << " " << i;
            EXPECT_EQ(store.initialVelocity[0][i], isNew ? c.keptX : 0.0f) << c.name << " " << i;
        }
    }
}

// Through the system: a world-space system carried at 5 units per second gives each new particle
// half of it once at birth.
TEST(InheritVelocityModule, MovingEmitterGivesNewParticlesItsVelocity)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    ParticleSystemModules& modules = system.GetModules();
    // The lifetime of 2 s is far longer than the 0.2 s simulated, so no particle dies. Zero start
    // speed, zero gravity and a disabled shape leave the inherited share as the only source of
    // velocity.
    modules.initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    modules.initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    modules.initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    modules.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 50.0f);
    modules.shapeModule.enabled = false;
    modules.inheritVelocityModule.enabled = true;
    modules.inheritVelocityModule.m_Curve.Reset(kMinMaxCurveConstant, 0.5f);
    system.Play(true);
    for (int step = 1; step <= 10; ++step)
    {
        // The emitter moves before each step, 0.1 units per 0.02 s, which is 5 units per second.
        // Counting from 1 means that it has already moved when the first step emits.
        object.transform.SetPosition(Vector3f(0.1f * static_cast<float>(step), 0.0f, 0.0f));
        system.SimulateStep(0, 0, 0.02f);
    }
    const ParticleStore& store = system.GetParticles();
    // At 50 particles per second, 0.2 s yields about ten, enough for the loop to mean something.
    ASSERT_GT(store.GetParticleCount(), 4u);
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
    {
        // Half of 5 is 2.5. A share added again on later steps would make older particles faster
        // than this.
        EXPECT_NEAR(store.velocity[0][i], 2.5f, 1e-3f) << i;
        // The share is constant and belongs to the birth velocity, so Update has nothing to add.
        EXPECT_EQ(store.animatedVelocity[0][i], 0.0f) << i;
    }
}

TEST(InheritVelocityModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    InheritVelocityModule& module = object.system.GetModules().inheritVelocityModule;
    InheritVelocityModulePropertyBindings table;
    // Index 0 is the only bool entry.
    ExpectTableEntries(table,
                       {"InheritVelocityModule.enabled", "InheritVelocityModule.m_Curve.scalar",
                        "InheritVelocityModule.m_Curve.minScalar"},
                       {0});
    // Curve mode is set so that a written scalar also has to reach the polynomial, which ends at 1
    // × 3 = 3.
    module.m_Curve.Reset(kMinMaxCurveCurve, 1.0f);
    table.SetFloatValue(object.system, 1, 3.0f);
    EXPECT_EQ(module.m_Curve.scalar, 3.0f);
    EXPECT_FLOAT_EQ(module.m_Curve.GetMaxCurve()->polynomial.Evaluate(1.0f), 3.0f);
    // A write beyond the limits is clamped when it is stored, so the field and the value read back
    // both show the limit.
    table.SetFloatValue(object.system, 2, -2e6f);
    EXPECT_EQ(module.m_Curve.minScalar, -100000.0f);
    table.SetFloatValue(object.system, 1, 5e5f);
    EXPECT_EQ(table.GetFloatValue(object.system, 1), 100000.0f);
    // Any value clearly away from 0 switches the flag on, negative ones included, and it reads
    // back as 1.
    table.SetFloatValue(object.system, 0, -0.5f);
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(table.GetFloatValue(object.system, 0), 1.0f);
    // Index 3 is one past the last entry and reads as 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 3), 0.0f);
}
} // namespace

} // namespace InheritVelocityModuleTests
