/*
 * Checks how a velocity module is stored, how it moves particles and bounds their travel, and how
 * indexed property writes change it. The storage tests write a module to bytes, read them back
 * with the plain or the checked reader and compare the curves one by one, often through
 * StoredForm. The motion tests fill a ParticleStore, run the module over a range and look at the
 * animated velocity, the position or the speed modifier. Setup order matters: a store gets its
 * speed modifier before it is filled, and a curve is Reset before AssignWave, which reads its
 * mode.
 */
#include "Modules/ParticleSystem/Modules/VelocityModule.h"

#include "Modules/ParticleSystem/MinMaxCurveVersionOne.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>
#include <zlib.h>

namespace VelocityModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);
using Owner = ModuleOwner<VelocityModule>;
const OrbitalTransforms kIdentityOrbit = BuildOrbitalTransforms(false, Matrix4x4f::identity, Matrix4x4f::identity);
// One time step per lane of a group of four: particle i takes step i % 4. Equal steps keep the
// lane out of the result.
const float kFrameSteps[4] = {0.02f, 0.02f, 0.02f, 0.02f};

TEST(VelocityModule, StoredFieldsInOrder)
{
    Owner source;
    // Different modes and values in x, radial and speedModifier, so that fields read in the wrong
    // order would show.
    source.module.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
    source.module.radial.Reset(kMinMaxCurveConstant, -3.0f);
    source.module.speedModifier.Reset(kMinMaxCurveCurve, 2.0f);
    source.module.inWorldSpace = true;
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(
        ModuleFieldNames(tree),
        (std::vector<std::string>{"enabled", "x", "y", "z", "orbitalX", "orbitalY", "orbitalZ", "orbitalOffsetX",
                                  "orbitalOffsetY", "orbitalOffsetZ", "radial", "speedModifier", "inWorldSpace"}));
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    // The payload ends with the world-space byte, 1 here, and three zero bytes that bring it to a
    // multiple of 4.
    ExpectPayloadEnds(bytes, false, Bytes{1, 0, 0, 0});
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const Owner* read : {&binary, &checked})
    {
        EXPECT_EQ(read->module.x.GetMode(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(read->module.radial.scalar, -3.0f);
        EXPECT_TRUE(read->module.speedModifier.IsOptimized());
        EXPECT_TRUE(read->module.inWorldSpace);
    }
}

// A curve's stored form: mode, both constants' bits, the keys of the curves its mode uses.
std::vector<float> StoredForm(const MinMaxCurve& c)
{
    // The slots are fixed: 0 the mode, 1 scalar, 2 minScalar, then time and value per key.
    // WritesTouchOneFieldAndRebuild changes slots 1 and 2 by number. The forms are compared as
    // floats, so a NaN would never match itself; the test with NaN constants compares memory
    // instead.
    std::vector<float> form = {static_cast<float>(c.GetMode()), c.scalar, c.minScalar};
    // A curve the mode does not use is left out even if it exists, so a constant's form has just
    // three numbers.
    for (const CurveRecord* record :
         {c.UsesMaxCurve() ? c.GetMaxCurve() : nullptr, c.UsesMinCurve() ? c.GetMinCurve() : nullptr})
        if (record != nullptr)
            for (int32_t k = 0; k < record->curve.GetKeyCount(); ++k)
                form.insert(form.end(), {record->curve.GetKey(k).time, record->curve.GetKey(k).value});
    return form;
}

// Four keys: no polynomial form.
void AssignWave(MinMaxCurve& c)
{
    const Keyframe keys[4] = {Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, -1.0f), Keyframe(1.0f, 0.5f)};
    // Only the keys change here. The curve's optimized flag still speaks of the old keys until a
    // rebuild or a transfer renews it, which OlderDataKeepsWhatItLacks relies on.
    c.GetOrCreateMaxCurve().curve.Assign(keys, keys + 4);
    // The mode decides whether a min curve is filled, so the curve must have been Reset to its
    // final mode before.
    if (c.UsesMinCurve())
        c.GetOrCreateMinCurve().curve.Assign(keys, keys + 4);
}

// Every curve gets a setting of the row's rotation, so that each field meets every mode, with
// fast and exact curves; a write and both reads give back the fields, each flag the rebuild's
// result (set only for the fast curve modes).
TEST(VelocityModule, EveryModeSurvivesEveryTransferKind)
{
    struct Setting
    {
        uint16_t mode;
        bool wave;
        // The flag IsOptimized must show after a rebuild: true for the keys Reset makes in a curve
        // mode, false once the wave replaces them.
        bool fast;
    };
    const Setting settings[] = {{kMinMaxCurveConstant, false, false}, {kMinMaxCurveCurve, false, true},
                                {kMinMaxCurveTwoCurves, false, true}, {kMinMaxCurveTwoConstants, false, false},
                                {kMinMaxCurveCurve, true, false},     {kMinMaxCurveTwoCurves, true, false}};
    constexpr size_t kSettings = std::size(settings);
    // Six rows by eleven curves: curve k takes setting (row + k) % 6, so over the rows each curve
    // meets each setting once. In row 2, curve 5 takes setting 7 % 6 = 1, the fast single curve.
    for (size_t row = 0; row < kSettings; ++row)
    {
        SCOPED_TRACE(testing::Message() << "row " << row);
        Owner source;
        // The two switches run at different periods, so all four pairs occur: row 0 sets both, row
        // 1 neither, row 2 enabled alone and row 3 world space alone.
        source.module.enabled = row % 2 == 0;
        source.module.inWorldSpace = row % 3 == 0;
        const std::array<MinMaxCurve*, 11> curves = VelocityModuleCurves(source.module);
        for (size_t k = 0; k < curves.size(); ++k)
        {
            const Setting& setting = settings[(row + k) % kSettings];
            // The scalars run from 1.5 to 11.5 and the minimums from 0 to -2.5, different for each
            // curve, so two swapped curves cannot pass. Floats hold all of them exactly, which
            // lets the forms be compared with plain equality.
            curves[k]->Reset(setting.mode, 1.5f + static_cast<float>(k));
            curves[k]->minScalar = -0.25f * static_cast<float>(k);
            if (setting.wave)
                AssignWave(*curves[k]);
        }
        // Taken before any transfer, because the source is compared as well: writing a module must
        // not change its values.
        std::vector<std::vector<float>> forms;
        for (const MinMaxCurve* curve : curves)
            forms.push_back(StoredForm(*curve));
        const TypeTree tree = InMemoryTransfer::BuildTree(source);
        const Bytes bytes = InMemoryTransfer::WriteStream(source);
        Owner binary, checked;
        InMemoryTransfer::ReadStream(bytes, binary);
        InMemoryTransfer::ReadChecked(tree, bytes, checked);
        // The remap visits no value of its own.
        ReferenceRemapTransfer remap(0, false);
        // Run on the checked copy before the comparison, so that a value changed by the remap
        // would fail below.
        remap.Transfer("Base", checked);
        for (const Owner* read : {&source, &binary, &checked})
        {
            EXPECT_EQ(read->module.enabled, source.module.enabled);
            EXPECT_EQ(read->module.inWorldSpace, source.module.inWorldSpace);
            // VelocityModuleCurves takes a module that can be changed, hence the const_cast; none
            // of the three owners is itself const.
            const std::array<MinMaxCurve*, 11> got = VelocityModuleCurves(const_cast<VelocityModule&>(read->module));
            for (size_t k = 0; k < got.size(); ++k)
            {
                SCOPED_TRACE(testing::Message() << "curve " << k);
                EXPECT_EQ(StoredForm(*got[k]), forms[k]);
                // This holds for the source too. AssignWave left its flag stale and nothing here
                // rebuilds it by hand, so the transfers that described and wrote it must have done
                // so.
                EXPECT_EQ(got[k]->IsOptimized(), settings[(row + k) % kSettings].fast);
                // Rebuilding once more must return the same flag the transfer left behind.
                EXPECT_EQ(got[k]->IsOptimized(), got[k]->RebuildEvaluationCurves());
            }
        }
    }
}

// Written from a position that is a multiple of 4: the enabled byte and three zero bytes, the
// eleven constant curves (ten of 0, the speed modifier of 1), the world-space byte and three
// zero bytes.
TEST(VelocityModule, DefaultStreamBytes)
{
    Owner source;
    Bytes expected = {0, 0, 0, 0};
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
    {
        MinMaxCurve curve(kLabel);
        curve.Reset(kMinMaxCurveConstant, value);
        // A curve written alone starts at position 0. Inside the module it also starts at a
        // multiple of 4, so the same bytes can be joined to form the expected stream.
        const Bytes one = InMemoryTransfer::WriteStream(curve);
        float stored[2];
        // The two constants follow the first four bytes. Reset gives both the same value, so
        // minScalar is checked as well as scalar.
        std::memcpy(stored, one.data() + 4, sizeof(stored));
        EXPECT_EQ(stored[0], value);
        EXPECT_EQ(stored[1], value);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(InMemoryTransfer::WriteStream(source), expected);
}

// Older data: the x curve of version 1 keeps its two constants as the curves' first keys, and
// the fields it lacks keep their values, each curve's flag rebuilt all the same.
struct StoredOldModule
{
    // Written with just enabled and x, so a reader finds no data for the other ten curves or the
    // world-space switch.
    bool enabled = true;
    StoredMinMaxCurveVersionOne x;
    static const char* GetTypeString() { return "VelocityModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("enabled", enabled);
        // The bool takes one byte; the alignment puts x at a multiple of 4.
        transfer.Align();
        transfer.Transfer("x", x);
    }
};
struct StoredOldOwner
{
    StoredOldModule module;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("VelocityModule", module); }
};

TEST(VelocityModule, OlderDataKeepsWhatItLacks)
{
    StoredOldOwner old;
    // The first keys, 1.5 and 0.5, come back three times as large, as 4.5 and 1.5. The keys of 9
    // at time 1 would show up in the constants if the conversion read the wrong end of a curve.
    const Keyframe maxKeys[] = {Keyframe(0.0f, 1.5f), Keyframe(1.0f, 9.0f)};
    const Keyframe minKeys[] = {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 9.0f)};
    old.module.x.maxCurve.Assign(maxKeys, maxKeys + 2);
    old.module.x.minCurve.Assign(minKeys, minKeys + 2);
    const Bytes bytes = InMemoryTransfer::WriteStream(old);
    const TypeTree tree = InMemoryTransfer::BuildTree(old);

    Owner read;
    // A flag gone stale: the curve's keys changed after its last rebuild.
    read.module.orbitalY.Reset(kMinMaxCurveCurve, 1.0f);
    AssignWave(read.module.orbitalY);
    ASSERT_TRUE(read.module.orbitalY.IsOptimized());
    // The tree describes the old layout, so the checked reader can match what is stored to today's
    // fields and pass over those that are absent.
    InMemoryTransfer::ReadChecked(tree, bytes, read);
    EXPECT_TRUE(read.module.enabled);
    EXPECT_EQ(read.module.x.GetMode(), kMinMaxCurveTwoConstants);
    EXPECT_FLOAT_EQ(read.module.x.scalar, 4.5f);
    EXPECT_FLOAT_EQ(read.module.x.minScalar, 1.5f);
    EXPECT_FALSE(read.module.inWorldSpace);
    // The speed modifier is absent from the data and keeps its default of a constant 1, not 0.
    EXPECT_EQ(read.module.speedModifier.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(read.module.speedModifier.scalar, 1.0f);
    EXPECT_FALSE(read.module.speedModifier.IsOptimized());
    EXPECT_FALSE(read.module.orbitalY.IsOptimized()) << "an absent curve's flag is rebuilt too";
    EXPECT_EQ(read.module.orbitalY.GetMode(), kMinMaxCurveCurve);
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
        // FillParticles sets up the particles before the update; the same seeds are then read
        // again by ExpectAxesFollowCurves to work out each expected value.
        FillParticles(store, 6);
        module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 6, kFrameSteps);
        const MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
        ExpectAxesFollowCurves(store.animatedVelocity, store, 6, curves, VelocityModule::kLinearSalt, 1.0f, c.name);
        // The module adds its velocity to animatedVelocity and leaves the particle's own velocity
        // alone, so that one must still be 0.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(store.velocity[0][i], 0.0f);
    }
    // Mode 3 always runs, scalars of 0 or not.
    VelocityModule module(kLabel);
    // With scalar 0 and minScalar 2, a random number r gives 2 - 2r, for example 1.5 at r = 0.25.
    // A test on the scalar alone would take this trio for idle and skip it.
    for (MinMaxCurve* c : {&module.x, &module.y, &module.z})
    {
        c->Reset(kMinMaxCurveTwoConstants, 0.0f);
        c->minScalar = 2.0f;
    }
    ParticleStore store(kLabel);
    FillParticles(store, 4);
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, kFrameSteps);
    const MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
    ExpectAxesFollowCurves(store.animatedVelocity, store, 4, curves, VelocityModule::kLinearSalt, 1.0f, "zero scalars");
    // Makes sure the comparison above did not pass with zeros on both sides.
    EXPECT_GT(store.animatedVelocity[0][1], 0.0f);
}

TEST(VelocityModule, CurvesInDifferentModesStopTheModule)
{
    VelocityModule module(kLabel);
    // x is a curve while y and z are constants, which breaks the rule that the linear trio shares
    // one mode.
    module.x.Reset(kMinMaxCurveCurve, 1.0f);
    module.y.Reset(kMinMaxCurveConstant, 1.0f);
    // Neither setting depends on the linear trio. Had the update gone on after the error, the
    // modifier would no longer be 1 and the orbit could add velocity.
    module.speedModifier.Reset(kMinMaxCurveConstant, 0.5f);
    module.orbitalZ.Reset(kMinMaxCurveConstant, 2.0f);
    ParticleStore store(kLabel);
    store.Resize(4);
    // The modifier array has to exist before the fill and before the loop below reads it.
    store.EnableSpeedModifier();
    FillParticles(store, 4);
    LogCapture log;
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, kFrameSteps);
    // The second call must log again: the message comes once per update, not once per module.
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, kFrameSteps);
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
        // The lambdas capture nothing, so they convert to plain function pointers.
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
             // For radial the scalar alone decides. It is 0, so the orbit stays off although
             // minScalar would give speeds of up to 5.
             m.radial.Reset(kMinMaxCurveTwoConstants, 0.0f);
             m.radial.minScalar = 5.0f;
         },
         false},
        {"orbitalX two constants with scalar 0",
         [](VelocityModule& m)
         {
             // orbitalX differs from radial here: its two-constants mode alone starts the orbit,
             // even with scalar 0.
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
        // Moves the particles off the centre. At the centre a turn has no arm and a radial speed
        // no direction, so a running orbit could not be told from one that was skipped.
        for (size_t i = 0; i < 4; ++i)
        {
            store.position[1][i] = 1.0f;
            store.position[2][i] = 1.0f;
        }
        const float steps[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 4, steps);
        // The sum of absolute values is 0 only if all three axes are, as opposite signs cannot
        // cancel. Particle 0 stands for the rest.
        float moved = 0.0f;
        for (int a = 0; a < 3; ++a)
            moved += std::fabs(store.animatedVelocity[a][0]);
        EXPECT_EQ(moved != 0.0f, c.moves) << c.name;
    }
}

// Each lane of a group orbits over its own time step, as a call with that step in all four lanes
// would turn it.
TEST(VelocityModule, OrbitUsesEachLanesOwnStep)
{
    VelocityModule module(kLabel);
    module.x.Reset(kMinMaxCurveConstant, 0.5f);
    module.orbitalZ.Reset(kMinMaxCurveConstant, 3.0f);
    module.radial.Reset(kMinMaxCurveConstant, 0.25f);
    // Every run starts from the same particles and differs only in its steps. Eight particles make
    // two full groups, so the steps must be used again for the second.
    const auto run = [&](ParticleStore& store, const float(&steps)[4])
    {
        FillParticles(store, 8);
        for (size_t i = 0; i < 8; ++i)
        {
            store.position[0][i] = 1.0f + 0.125f * static_cast<float>(i);
            store.position[1][i] = -0.5f;
        }
        module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 8, steps);
    };
    const float mixed[4] = {0.001f, 0.02f, 0.25f, 0.6f};
    ParticleStore lanes(kLabel);
    run(lanes, mixed);
    for (size_t lane = 0; lane < 4; ++lane)
    {
        const float d = mixed[lane];
        ParticleStore same(kLabel);
        run(same, {d, d, d, d});
        // Lane 1, for example, covers particles 1 and 5, both with a step of 0.02. The comparison
        // is exact because both runs should do the same arithmetic on that particle.
        for (size_t i = lane; i < 8; i += 4)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(lanes.animatedVelocity[a][i], same.animatedVelocity[a][i])
                    << "particle " << i << " axis " << a;
    }
    EXPECT_NE(lanes.animatedVelocity[1][0], lanes.animatedVelocity[1][3]);
}

TEST(VelocityModule, SpeedModifierPerParticle)
{
    VelocityModule module(kLabel);
    // The result is 1 + 2r for a random number r in the particle's own seed, for example 1.5 at r
    // = 0.25. The module's own salt picks the draw.
    module.speedModifier.Reset(kMinMaxCurveTwoConstants, 3.0f);
    module.speedModifier.minScalar = 1.0f;
    ParticleStore store(kLabel);
    // Five particles leave one after the full group of four, so the end of the range is covered
    // too.
    store.Resize(5);
    store.EnableSpeedModifier();
    FillParticles(store, 5);
    module.Update(IdentityMatrix3(), kIdentityOrbit, store, 0, 5, kFrameSteps);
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
    // The age is agePercent / 100 divided by inverseLifetime: 10 percent of 1 s is 0.1 s, and at
    // speed 2 that moves the particle 0.2. With an inverse lifetime of 0 there is no finite
    // lifetime to take a share of, so the position stays at 0 while the velocity is still set.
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
    // Index 0 is the switch. Curve k then has its scalar at 1 + 2k and its minScalar at 2 + 2k, in
    // the order of the names below: 1 + 2 × 11 = 23 paths.
    std::vector<std::string> paths = {"VelocityModule.enabled"};
    for (const char* curve : {"x", "y", "z", "orbitalX", "orbitalY", "orbitalZ", "orbitalOffsetX", "orbitalOffsetY",
                              "orbitalOffsetZ", "radial", "speedModifier"})
    {
        paths.push_back(std::string("VelocityModule.") + curve + ".scalar");
        paths.push_back(std::string("VelocityModule.") + curve + ".minScalar");
    }
    // These pointers lead into the strings of paths, so paths must not change after this loop.
    std::vector<const char*> names;
    for (const std::string& path : paths)
        names.push_back(path.c_str());
    ExpectTableEntries(table, names, {0});

    // The keys agree with zlib's CRC-32 of the paths; a second run appends them all again.
    ParticlePropertyBindingList list{kLabel};
    table.GenerateBindings(list);
    table.GenerateBindings(list);
    ASSERT_EQ(list.size(), 46u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        // The list holds the table twice, 46 entries, so entry 23 is path 0 again.
        const std::string& path = paths[i % 23];
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(path.data()), static_cast<uInt>(path.size()));
        EXPECT_EQ(static_cast<uint32_t>(list[i].hash), static_cast<uint32_t>(crc)) << path;
    }

    // radial is curve 9, so its scalar is 1 + 18 = 19; speedModifier is curve 10, so its minScalar
    // is 2 + 20 = 22.
    table.SetFloatValue(object.system, 19, -5.0f);
    table.SetFloatValue(object.system, 22, 0.5f);
    EXPECT_EQ(module.radial.scalar, -5.0f);
    EXPECT_EQ(module.speedModifier.minScalar, 0.5f);
    // 23 is one past the last index; reading it gives 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 23), 0.0f);
}

// The switch is set by values beyond ±0.001 only (NaN clears it) and reads back as 1 or 0.
TEST(VelocityModulePropertyBindings, EnabledThreshold)
{
    ParticleSystemObject object;
    VelocityModule& module = object.system.GetModules().velocityModule;
    VelocityModulePropertyBindings table;
    const struct
    {
        float written;
        bool enabled;
    } cases[] = {{0.001f, false},
                 {0.0011f, true},
                 {-0.5f, true},
                 {0.0f, false},
                 {-0.001f, false},
                 {-0.0011f, true},
                 {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& c : cases)
    {
        // Starts from the opposite state, so a write that did nothing would fail in every case.
        module.enabled = !c.enabled;
        table.SetFloatValue(object.system, 0, c.written);
        EXPECT_EQ(module.enabled, c.enabled) << c.written;
        EXPECT_EQ(table.GetFloatValue(object.system, 0), c.enabled ? 1.0f : 0.0f) << c.written;
    }
}

// A write stores the value as it is (no clamp), changes that one field and rebuilds the curve's
// fast form from its scalar, for minScalar writes too; index 23 changes nothing.
TEST(VelocityModulePropertyBindings, WritesTouchOneFieldAndRebuild)
{
    ParticleSystemObject object;
    VelocityModule& module = object.system.GetModules().velocityModule;
    VelocityModulePropertyBindings table;
    const auto snapshot = [&module]
    {
        std::vector<std::vector<float>> forms;
        for (const MinMaxCurve* curve : VelocityModuleCurves(module))
            forms.push_back(StoredForm(*curve));
        return forms;
    };
    for (int32_t index = 1; index <= 22; ++index)
    {
        SCOPED_TRACE(index);
        // Taken anew for each index, since the writes of earlier rounds stay in the module.
        std::vector<std::vector<float>> expected = snapshot();
        // Turns the index back into a curve and a slot: 20 gives curve 19 / 2 = 9, radial, and as
        // an even index slot 2, its minScalar.
        const size_t curve = static_cast<size_t>(index - 1) / 2;
        expected[curve][index % 2 == 1 ? 1 : 2] = 1e9f;
        table.SetFloatValue(object.system, index, 1e9f);
        EXPECT_EQ(snapshot(), expected);
        EXPECT_EQ(table.GetFloatValue(object.system, index), 1e9f);
    }
    const std::vector<std::vector<float>> before = snapshot();
    table.SetFloatValue(object.system, 23, 7.0f);
    EXPECT_EQ(snapshot(), before);

    module.x.Reset(kMinMaxCurveCurve, 1.0f);
    // Index 1 is the scalar of x. The curve ends at 1 before scaling, so the rebuilt polynomial
    // must give 4 at time 1; without a rebuild it would still give 1.
    table.SetFloatValue(object.system, 1, 4.0f);
    ASSERT_TRUE(module.x.IsOptimized());
    EXPECT_EQ(module.x.GetMaxCurve()->polynomial.Evaluate(1.0f), 4.0f);
    // Makes the flag stale again, so the minScalar write at index 2 has something to put right.
    AssignWave(module.x);
    table.SetFloatValue(object.system, 2, -1.0f);
    EXPECT_FALSE(module.x.IsOptimized()) << "a minScalar write rebuilds too";
    // Constant modes have no curve to speed up, so the flag must stay false after writes to either
    // constant, indexes 3 and 4 for y.
    for (uint16_t mode : {kMinMaxCurveConstant, kMinMaxCurveTwoConstants})
    {
        module.y.Reset(mode, 1.0f);
        table.SetFloatValue(object.system, 3, 2.0f);
        table.SetFloatValue(object.system, 4, 3.0f);
        EXPECT_FALSE(module.y.IsOptimized()) << mode;
    }
}

// The displacement box of the linear curves over a lifetime of t, in local axes.
TEST(VelocityModule, ProceduralBounds)
{
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(7.0f, -8.0f, 9.0f));
    Matrix4x4f turned; // world X to local Y, with a translation that counts for nothing
    // A quarter turn about Z. Velocities are directions, so only the rotation may act on them and
    // the translation must not shift the box.
    turned.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)),
                  Vector3f(1.0f, 1.0f, 1.0f));
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    struct Case
    {
        const char* name;
        void (*set)(VelocityModule&);
        bool world;
        const Matrix4x4f* worldToLocal;
        float t;
        Vector3f min, max;
    };
    const auto constants = [](VelocityModule& m)
    {
        m.x.Reset(kMinMaxCurveConstant, 2.0f);
        m.y.Reset(kMinMaxCurveConstant, -1.0f);
    };
    // A constant's range runs from 0 to its displacement: 2 over 5 s gives 0 to 10 and -1 gives -5
    // to 0. The matrix matters only in world space, where a scale of 2 doubles these to 20 and
    // -10.
    const Case cases[] = {
        {"zero local", [](VelocityModule&) {}, false, &moved, 5.0f, {}, {}},
        {"zero world", [](VelocityModule&) {}, true, &turned, 5.0f, {}, {}},
        {"constants", constants, false, &turned, 5.0f, {0.0f, -5.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
        {"two constants leave out 0",
         [](VelocityModule& m)
         {
             // The range spans the two constants alone: 1 to 3 over 2 s gives 2 to 6, without the
             // starting point 0.
             m.x.Reset(kMinMaxCurveTwoConstants, 3.0f);
             m.x.minScalar = 1.0f;
         },
         false,
         &moved,
         2.0f,
         {2.0f, 0.0f, 0.0f},
         {6.0f, 0.0f, 0.0f}},
        {"world translation ignored", constants, true, &moved, 5.0f, {0.0f, -5.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
        {"world turned",
         [](VelocityModule& m) { m.x.Reset(kMinMaxCurveConstant, 2.0f); },
         true,
         &turned,
         1.0f,
         {0.0f, 0.0f, 0.0f},
         {0.0f, 2.0f, 0.0f}},
        {"world scaled", constants, true, &scaled, 5.0f, {0.0f, -10.0f, 0.0f}, {20.0f, 0.0f, 0.0f}},
        {"orbit and radial take no part",
         [](VelocityModule& m)
         {
             // All four are set well away from their defaults, and the box must still be empty: it
             // covers the linear curves and nothing else.
             m.orbitalZ.Reset(kMinMaxCurveConstant, 3.0f);
             m.radial.Reset(kMinMaxCurveConstant, 4.0f);
             m.orbitalOffsetX.Reset(kMinMaxCurveConstant, 5.0f);
             m.speedModifier.Reset(kMinMaxCurveConstant, 9.0f);
         },
         false,
         &moved,
         5.0f,
         {},
         {}},
    };
    for (const Case& c : cases)
    {
        Owner owner;
        c.set(owner.module);
        owner.module.inWorldSpace = c.world;
        MinMaxAABB box;
        owner.module.CalculateProceduralBounds(box, *c.worldToLocal, c.t);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(box.m_Min[axis], c.min[axis], 1e-5f) << c.name << " axis " << axis;
            EXPECT_NEAR(box.m_Max[axis], c.max[axis], 1e-5f) << c.name << " axis " << axis;
        }
    }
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
    // Guards against a loop that passes because there are hardly any particles to check.
    ASSERT_GT(count, 10u);
    const ParticleStore& store = system.GetParticles();
    for (size_t i = 0; i < count; ++i)
    {
        const float age = ParticleAgeSeconds(store, i);
        // At speed 1 the distance equals the age, however many steps it was made of. The tolerance
        // leaves room for rounding summed over the steps.
        EXPECT_NEAR(store.position[1][i], age, 1e-4f) << i;
        EXPECT_EQ(store.velocity[1][i], 0.0f) << i;
    }
}

// Stored modules read back by the reader their seed names (bit 0 checked, bit 1 other byte order):
// every curve's mode and constants' bits as written, NaN among them; with VORUN_FUZZ_SEED_DIRECTORY
// set they become the inputs of the velocity module fuzz target, property writes after them.
TEST(VelocityModule, StoredModulesReadBackAndMakeFuzzSeeds)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Write
    {
        // An index into the property table, as in TwentyThreePaths: 11 is orbitalZ.scalar and 19
        // is radial.scalar.
        uint8_t index;
        float value;
    };
    const struct
    {
        const char* name;
        uint8_t mode;
        void (*configure)(VelocityModule&);
        std::vector<Write> writes;
    } seeds[] = {
        {"velocity-default-stream", 0, [](VelocityModule&) {}, {}},
        // A world-space orbit in world simulation, a linear curve of four keys, then writes.
        {"velocity-orbit-curves-checked",
         1 | 4 | 8,
         [](VelocityModule& m)
         {
             m.enabled = true;
             // All three linear curves share one mode, as the module stops on a mix.
             m.x.Reset(kMinMaxCurveCurve, 2.0f);
             m.y.Reset(kMinMaxCurveCurve, -1.0f);
             m.z.Reset(kMinMaxCurveCurve, 0.5f);
             AssignWave(m.x);
             // AssignWave leaves the flag as Reset set it, so it is brought up to date for the new
             // keys.
             m.x.UpdatePolynomialFlag();
             m.orbitalZ.Reset(kMinMaxCurveConstant, 3.14159265f);
             m.orbitalOffsetY.Reset(kMinMaxCurveTwoCurves, 1.0f);
             m.radial.Reset(kMinMaxCurveTwoConstants, 2.0f);
             m.speedModifier.Reset(kMinMaxCurveCurve, 1.5f);
         },
         {{0, 1.0f}, {11, 3.0f}, {19, kNaN}, {1, 1.0e30f}, {22, 0.5f}}},
        // NaN constants in two-constant trios, the other byte order.
        {"velocity-nan-two-constants-swapped",
         2,
         [](VelocityModule& m)
         {
             m.enabled = true;
             for (MinMaxCurve* c : {&m.x, &m.y, &m.z, &m.orbitalX, &m.orbitalY, &m.orbitalZ})
                 c->Reset(kMinMaxCurveTwoConstants, kNaN);
             m.radial.Reset(kMinMaxCurveConstant, kNaN);
         },
         {{5, 0.0f}, {6, kNaN}}},
    };
    for (const auto& seed : seeds)
    {
        Owner source;
        seed.configure(source.module);
        // The writer, the tree and the reader must get the same options, or the bytes would be
        // read in the wrong order.
        const uint32_t options = (seed.mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
        const Bytes bytes = InMemoryTransfer::WriteStream(source, options);
        Owner read;
        if ((seed.mode & 1) != 0)
            InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(source, options), bytes, read, options);
        else
            InMemoryTransfer::ReadStream(bytes, read, options);
        const auto written = VelocityModuleCurves(source.module);
        const auto back = VelocityModuleCurves(read.module);
        for (size_t c = 0; c < written.size(); ++c)
        {
            EXPECT_EQ(back[c]->GetMode(), written[c]->GetMode()) << seed.name << " curve " << c;
            // Compares bytes, because a NaN is unequal to itself and an ordinary comparison would
            // fail on a correct read.
            EXPECT_EQ(std::memcmp(&back[c]->scalar, &written[c]->scalar, sizeof(float)), 0) << seed.name;
            EXPECT_EQ(std::memcmp(&back[c]->minScalar, &written[c]->minScalar, sizeof(float)), 0) << seed.name;
            EXPECT_EQ(back[c]->IsOptimized(), written[c]->IsOptimized()) << seed.name << " curve " << c;
        }
        Bytes records;
        for (const Write& w : seed.writes)
        {
            // Each record is five bytes, the index and the float's four bytes in the machine's own
            // order, even when the module's stream is swapped.
            uint8_t value[4];
            std::memcpy(value, &w.value, sizeof(value));
            records.insert(records.end(), {w.index, value[0], value[1], value[2], value[3]});
        }
        WriteFuzzSeed(seed.name, seed.mode, bytes, records);
    }
}
} // namespace

} // namespace VelocityModuleTests
