/*
 * Checks the curl-noise particle module directly on a particle store, through whole system steps,
 * through serialization and through its table of animatable properties. Most simulation tests
 * share one pattern: enable the optional store arrays, place the particles, set the module, run
 * it, then compare the arrays with an independently computed value. Optional arrays are enabled
 * before the particles are placed, because the placing helper clears the noise sum only if the
 * store already has it. The size tests write the last noise by hand and call the size stage alone,
 * so they do not depend on the field's values. Fixtures are built afresh per test or case, so no
 * scroll offset carries over.
 */
#include "Modules/ParticleSystem/Modules/NoiseModule.h"

#include "Modules/ParticleSystem/Modules/NoiseField.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NoiseModuleTests
{

using namespace FloatX4Lanes;
using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);
// All four lanes get the same step, so a test can use kSteps[0] for whichever particle it looks
// at.
const float kSteps[4] = {0.02f, 0.02f, 0.02f, 0.02f};

// Places the particles on a slanted line so that each samples a different point of the field;
// particle 10 lands at (0.7, -1.1, 1.8). The noise sum is zeroed because the update adds to it,
// and a test could not otherwise predict its value.
void Spread(ParticleStore& store, size_t n)
{
    FillParticles(store, n);
    for (size_t i = 0; i < n; ++i)
    {
        store.position[0][i] = 0.37f * float(i) - 3.0f;
        store.position[1][i] = -0.21f * float(i) + 1.0f;
        store.position[2][i] = 0.13f * float(i) + 0.5f;
        // The flag is part of the loop condition, so a store without the noise sum never has that
        // array touched.
        for (int axis = 0; axis < 3 && store.hasNoiseSum; ++axis)
            store.noiseSum[axis][i] = 0.0f;
    }
}

// Bundles the settings, module and store that one update needs. The fixed random seed matters
// because Field derives the field offsets from the same setting, so both sides sample the same
// field.
struct Fixture
{
    Fixture() : settings(kLabel), module(kLabel), store(kLabel)
    {
        settings.randomSeed = 77;
        settings.lengthInSec = 5.0f;
        module.enabled = true;
    }
    // firstPass defaults to true, so each call made without it counts as a new simulation step and
    // advances the scroll. Pass false to run a further pass of the same step.
    void Run(size_t first, size_t end, bool firstPass = true)
    {
        module.Update(settings, store, first, end, kSteps, firstPass, 1.0f);
    }
    // The field vector at particle i as the module samples it.
    float Field(size_t i, int axis) const
    {
        // Only the offsets, frequency and scroll come from the module; the other field settings
        // keep their own defaults. The result is therefore the raw field, before strength, damping
        // or remap, and the caller applies those. It reads the store's current positions and the
        // module's current scroll, so it matches a run only while both are as that run used them.
        NoiseFieldSettings field;
        NoiseOffsetRandoms(uint32_t(settings.randomSeed), field.offsetRandoms);
        field.frequency = module.frequency;
        field.scrollOffset = module.scrollOffset;
        // The same position fills all four lanes, so lane 0 alone carries the answer.
        const NoiseVector v = CurlNoise<3, false>(Splat(store.position[0][i]), Splat(store.position[1][i]),
                                                  Splat(store.position[2][i]), field);
        float out[4];
        Store(out, axis == 0 ? v.x : axis == 1 ? v.y : v.z);
        return out[0];
    }
    ParticleSystemMainSettings settings;
    NoiseModule module;
    ParticleStore store;
};

// With damping on by default the field is divided by the frequency, so 0.5 doubles it. The last
// noise must equal the velocity exactly, since the velocity started at zero, and the sum after one
// run is that velocity times 0.02.
TEST(NoiseModuleTest, DefaultsAddTheFieldOverTheFrequencyToTheAnimatedVelocity)
{
    Fixture fx;
    fx.store.EnableNoiseSum();
    fx.store.EnableNoiseStep();
    Spread(fx.store, 10);
    fx.Run(0, 10);
    for (size_t i = 0; i < 10; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            const float expected = fx.Field(i, axis) / 0.5f;
            // The tolerance grows with the expected value but never drops below 1e-5, so results
            // near zero are not held to an impossible relative precision.
            EXPECT_NEAR(fx.store.animatedVelocity[axis][i], expected, 1e-5f * std::max(1.0f, std::abs(expected)));
            EXPECT_EQ(fx.store.noiseStep[axis][i], fx.store.animatedVelocity[axis][i]);
            EXPECT_FLOAT_EQ(fx.store.noiseSum[axis][i], fx.store.animatedVelocity[axis][i] * kSteps[0]);
        }
    EXPECT_EQ(fx.store.rotation[2][3], 0.0f);
}

TEST(NoiseModuleTest, JobsCoverTheRangeExactlyOnce)
{
    // One job up to 500 particles, more above; each result must equal a group-by-group run.
    for (size_t n : {size_t(7), size_t(500), size_t(501), size_t(1003), size_t(15501)})
    {
        // The range starts at 2 and stops two particles short of the store's end. That leaves a
        // border on both sides to reveal writes outside the range, and a start that is not a
        // multiple of four.
        Fixture whole;
        Fixture groups;
        Spread(whole.store, n + 4);
        Spread(groups.store, n + 4);
        whole.Run(2, n + 2);
        // Groups count from the range's own start and the last is cut short: for n = 7 they are
        // [2, 6) and [6, 9). Each call is a first pass, so the comparison also needs the default
        // scroll speed to leave the field where it is.
        for (size_t i = 2; i < n + 2; i += 4)
            groups.Run(i, std::min(i + 4, n + 2));
        // The comparison is exact, not approximate: how the range is split must not change a
        // single result. A particle handled twice would show up too, because the noise is added to
        // its velocity.
        for (size_t i = 0; i < n + 4; ++i)
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_EQ(whole.store.animatedVelocity[axis][i], groups.store.animatedVelocity[axis][i])
                    << n << " particle " << i;
        // The stores could agree and still both be wrong outside the range, so the outermost
        // particles are checked against zero.
        EXPECT_EQ(whole.store.animatedVelocity[0][0], 0.0f);
        EXPECT_EQ(whole.store.animatedVelocity[0][n + 3], 0.0f);
    }
}

// With workers the jobs of one call run in parallel; the result is the same as inline.
TEST(NoiseModuleTest, JobsOnWorkersGiveTheInlineResult)
{
    // Workers exist only between this call and the shutdown at the end of the test. At 500
    // particles per job the sizes need at least 5, 32 and 33 jobs, while each group run of up to
    // four particles needs just one.
    InitializeJobSystem();
    for (size_t n : {size_t(2001), size_t(15501), size_t(16003)})
    {
        Fixture threaded;
        Fixture groups;
        Spread(threaded.store, n);
        Spread(groups.store, n);
        threaded.Run(0, n);
        for (size_t i = 0; i < n; i += 4)
            groups.Run(i, std::min(i + 4, n));
        for (size_t i = 0; i < n; ++i)
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_EQ(threaded.store.animatedVelocity[axis][i], groups.store.animatedVelocity[axis][i])
                    << n << " particle " << i;
    }
    ShutdownJobSystem();
}

TEST(NoiseModuleTest, ScrollAdvancesOnTheFirstPassEvenForABadQuality)
{
    Fixture fx;
    Spread(fx.store, 4);
    // The two ends differ so that the expected offset shows which one is used: the scroll follows
    // scalar, 3, and not minScalar, 1, nor a random value between them.
    fx.module.scrollSpeed.Reset(kMinMaxCurveTwoConstants, 3.0f);
    fx.module.scrollSpeed.minScalar = 1.0f;
    // Set directly on the module, since a transfer would clamp it to 2.
    fx.module.quality = 7;
    LogCapture log;
    fx.Run(0, 4, true);
    fx.Run(0, 4, false);
    // Only the first of the two runs moves the scroll, giving 0.02 × 3 = 0.06. Both runs log the
    // message, once each, and leave the velocity at zero.
    EXPECT_FLOAT_EQ(fx.module.scrollOffset, kSteps[0] * 3.0f);
    EXPECT_EQ(log.CountMessage("Unexpected number of dimensions passed to particle noise"), 2u);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(fx.store.animatedVelocity[axis][1], 0.0f);
    fx.module.ResetScrollOffset();
    EXPECT_EQ(fx.module.scrollOffset, 0.0f);
}

TEST(NoiseModuleTest, RotationFollowsTheAmountAndTheStoredAxes)
{
    struct Case
    {
        uint16_t mode;
        float minScalar, scalar;
        bool rotation3D;
        bool turnsXY, turnsZ;
    };
    // The first row has minScalar 5 but scalar 0 and must not turn anything: scalar alone decides
    // whether rotation runs. The other two rows differ only in whether the store keeps three
    // rotation axes; without them just z turns.
    const Case cases[] = {
        {kMinMaxCurveTwoConstants, 5.0f, 0.0f, true, false, false},
        {kMinMaxCurveConstant, 2.0f, 2.0f, true, true, true},
        {kMinMaxCurveConstant, 2.0f, 2.0f, false, false, true},
    };
    for (const Case& c : cases)
    {
        Fixture fx;
        // Must precede the fill and the run, which work on the axes the store has by then.
        if (c.rotation3D)
            fx.store.Enable3DRotation();
        Spread(fx.store, 8);
        fx.module.rotationAmount.Reset(c.mode, c.scalar);
        fx.module.rotationAmount.minScalar = c.minScalar;
        fx.Run(0, 8);
        // The velocity began at zero, so after one run it is the noise itself. With amount 2 the
        // expected turn is 2 × 0.02 × 0.008726646 × v, about 0.000349 × v.
        const float v = fx.store.animatedVelocity[2][5];
        if (c.turnsZ)
            EXPECT_FLOAT_EQ(fx.store.rotation[2][5], c.scalar * kSteps[0] * 0.008726646f * v);
        else
            EXPECT_EQ(fx.store.rotation[2][5], 0.0f);
        if (c.rotation3D)
        {
            EXPECT_EQ(fx.store.rotation[0][5] != 0.0f, c.turnsXY);
        }
    }
}

TEST(NoiseModuleTest, RemapWithTheDefaultCurveHoldsTheNoiseAtTwiceTheFrequency)
{
    Fixture plain;
    Fixture remapped;
    for (Fixture* fx : {&plain, &remapped})
    {
        fx->module.damping = false;
        fx->module.frequency = 0.3f;
        Spread(fx->store, 64);
    }
    remapped.module.remapEnabled = true;
    plain.Run(0, 64);
    remapped.Run(0, 64);
    int held = 0;
    for (size_t i = 0; i < 64; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            const float n = plain.store.animatedVelocity[axis][i];
            held += std::abs(n) > 0.6f;
            EXPECT_NEAR(remapped.store.animatedVelocity[axis][i], std::clamp(n, -0.6f, 0.6f), 1e-4f) << i;
        }
    // Without at least one value beyond the limit the comparison would pass even if nothing were
    // clamped.
    EXPECT_GT(held, 0);
}

TEST(NoiseModuleTest, SizeStage)
{
    struct Case
    {
        float amount;
        float noise;
        bool earlierSizes;
        bool keepSizes;
        float expected; // size of particle 0 after the stage; start size 2, current 3
    };
    // The size is base × max(0, 1 + 0.5 × amount × noise), where the base is the start size 2, or
    // the current size 3 when earlierSizes is set. Row two gives 3 × 1.5 = 4.5; row three has the
    // factor 1 - 2 = -1, held at 0; row five gives 2 × 0.5 = 1. Amount 0 must leave 3 rather than
    // reset it to the start size. The last row's -1 is never compared.
    const Case cases[] = {
        {1.0f, 1.0f, false, true, 3.0f},   // half again the start size
        {1.0f, 1.0f, true, true, 4.5f},    // scales this pass's size instead
        {1.0f, -4.0f, false, true, 0.0f},  // a negative factor is held at 0
        {0.0f, 1.0f, false, true, 3.0f},   // amount 0: untouched
        {-2.0f, 0.5f, false, true, 1.0f},  // negative amounts run too
        {1.0f, 1.0f, false, false, -1.0f}, // no size arrays: skipped
    };
    for (const Case& c : cases)
    {
        Fixture fx;
        fx.store.EnableNoiseStep();
        if (c.keepSizes)
            fx.store.EnableCurrentSize();
        Spread(fx.store, 4);
        fx.module.sizeAmount.Reset(kMinMaxCurveConstant, c.amount);
        for (size_t i = 0; i < 4; ++i)
        {
            fx.store.size[0][i] = 2.0f;
            // The stage takes its factor from the first noise component, so that is the only one
            // set.
            fx.store.noiseStep[0][i] = c.noise;
            if (c.keepSizes)
                fx.store.currentSize[0][i] = 3.0f;
        }
        fx.module.UpdateSize(fx.store, c.earlierSizes, 0, 4);
        if (c.keepSizes)
        {
            EXPECT_FLOAT_EQ(fx.store.currentSize[0][0], c.expected) << c.amount << " " << c.noise;
        }
        // The start size must survive in every case, because it is the base that the size stage
        // scales from.
        EXPECT_EQ(fx.store.size[0][0], 2.0f);
    }
}

// The size amount in each mode: constants, per-particle ranges from the size salt, and curves at
// the particle's age (a reset curve reads scalar × age).
TEST(NoiseModuleTest, SizeStageReadsTheAmountInEveryMode)
{
    struct Case
    {
        uint16_t mode;
        float scalar;
        float minScalar;
        float (*amount)(uint32_t seed); // at age 0.5
    };
    // Each row's function gives the amount expected at half age. The two-constants row runs from 0
    // to 2, so the amount is twice the particle's random number. The curve row reads 2 × 0.5 = 1.
    // In the two-curves row both ends are -2, so the random blend cannot matter and the amount is
    // -1, which turns size 2 into 1.
    const Case cases[] = {
        {kMinMaxCurveConstant, 1.0f, 1.0f, [](uint32_t) { return 1.0f; }},
        {kMinMaxCurveTwoConstants, 2.0f, 0.0f,
         [](uint32_t seed) { return 2.0f * ParticleRandom01(seed, NoiseModule::kSizeSalt); }},
        {kMinMaxCurveCurve, 2.0f, 2.0f, [](uint32_t) { return 1.0f; }},
        {kMinMaxCurveTwoCurves, -2.0f, -2.0f, [](uint32_t) { return -1.0f; }},
    };
    for (const Case& c : cases)
    {
        Fixture fx;
        fx.store.EnableNoiseStep();
        fx.store.EnableCurrentSize();
        // Six particles make one full group of four and a partial one of two.
        Spread(fx.store, 6);
        fx.module.sizeAmount.Reset(c.mode, c.scalar);
        fx.module.sizeAmount.minScalar = c.minScalar;
        for (size_t i = 0; i < 6; ++i)
        {
            fx.store.size[0][i] = 2.0f;
            fx.store.noiseStep[0][i] = 1.0f;
            // Age is stored in percent, so 50 is the curve position 0.5.
            fx.store.agePercent[i] = 50.0f;
        }
        fx.module.UpdateSize(fx.store, false, 0, 6);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(fx.store.currentSize[0][i], 2.0f * (1.0f + 0.5f * c.amount(fx.store.randomSeed[i])), 1e-5f)
                << "mode " << c.mode << " particle " << i;
    }
}

// Through the system's steps: still particles drift with the noise, the field scrolls once per
// step and the size stage scales the sizes by the last noise.
TEST(NoiseModuleTest, StepsMoveStillParticlesScrollOnceAndScaleSizes)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count = StepStillSystem(system,
                                         [](ParticleSystemModules& modules)
                                         {
                                             modules.initialModule.startSize.Reset(kMinMaxCurveConstant, 2.0f);
                                             modules.noiseModule.enabled = true;
                                             modules.noiseModule.scrollSpeed.Reset(kMinMaxCurveConstant, 1.5f);
                                             modules.noiseModule.sizeAmount.Reset(kMinMaxCurveConstant, 1.0f);
                                         });
    ASSERT_GT(count, 10u);
    // Twenty steps of 0.02 at speed 1.5 give 0.6. Advancing once per group or pass instead of once
    // per step would overshoot this.
    EXPECT_NEAR(system.GetModules().noiseModule.scrollOffset, 20 * 0.02f * 1.5f, 1e-5f);
    const ParticleStore& store = system.GetParticles();
    // The test never enables these arrays itself; the system must have done so for the enabled
    // module. The assertions stop the test before the loop reads them.
    ASSERT_TRUE(store.hasNoiseStep);
    ASSERT_TRUE(store.hasCurrentSize);
    size_t moved = 0;
    for (size_t i = 0; i < count; ++i)
    {
        moved += store.position[0][i] != 0.0f;
        // Repeats the size formula with amount 1 on the noise the system kept, so the check holds
        // whatever the field returned in the last step.
        const float factor = std::max(0.0f, 1.0f + 0.5f * store.noiseStep[0][i]);
        EXPECT_FLOAT_EQ(store.currentSize[0][i], 2.0f * factor) << i;
    }
    EXPECT_GT(moved, count / 2);
}

TEST(NoiseModuleTest, ARestartScrollsTheFieldOfTheSystemAndItsSubEmittersFromTheStart)
{
    ParticleSystemObject object;
    ParticleSystemObject child;
    ParticleSystem& system = object.system;
    StepStillSystem(system,
                    [](ParticleSystemModules& modules)
                    {
                        modules.noiseModule.enabled = true;
                        modules.noiseModule.scrollSpeed.Reset(kMinMaxCurveConstant, 1.5f);
                    });
    // Guards against a hollow pass: the offset must be nonzero before the restart for the later
    // zero to mean anything.
    ASSERT_GT(system.GetModules().noiseModule.scrollOffset, 0.0f);
    SubModule& sub = system.GetModules().subModule;
    sub.enabled = true;
    sub.subEmitters.push_back({child.system.GetInstanceID(), kParticleSubEmitterDeath, 0});
    // The child was not stepped here, so it gets a nonzero offset by hand to make its reset
    // visible.
    child.system.GetModules().noiseModule.scrollOffset = 3.0f;

    // Simulating zero seconds restarts without advancing time, so no step can move the offsets
    // again before they are read.
    system.Simulate(ParticleSystem::kSimulateRestart, 0.0f);
    EXPECT_EQ(system.GetModules().noiseModule.scrollOffset, 0.0f);
    EXPECT_EQ(child.system.GetModules().noiseModule.scrollOffset, 0.0f) << "the sub-emitter restarts with it";
}

TEST(NoiseModuleTest, DefaultsAndStoredFieldsInOrder)
{
    ModuleOwner<NoiseModule> source;
    const NoiseModule& m = source.module;
    EXPECT_FALSE(m.enabled);
    EXPECT_EQ(m.strength.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(m.sizeAmount.scalar, 0.0f);
    for (const MinMaxCurve* c : {&m.remap, &m.remapY, &m.remapZ})
    {
        EXPECT_EQ(c->GetMode(), kMinMaxCurveCurve);
        EXPECT_FLOAT_EQ(c->Evaluate(0.0f, 1.0f), -1.0f);
        EXPECT_FLOAT_EQ(c->Evaluate(0.75f, 1.0f), 0.5f);
        EXPECT_FLOAT_EQ(c->Evaluate(1.0f, 1.0f), 1.0f);
    }
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    // The expected list fixes both the names and the order of the stored fields, so reordering the
    // calls in Transfer fails here. The run-time scroll offset must not appear in it.
    EXPECT_EQ(ModuleFieldNames(tree),
              (std::vector<std::string>{"enabled", "strength", "strengthY", "strengthZ", "separateAxes", "frequency",
                                        "damping", "octaves", "octaveMultiplier", "octaveScale", "quality",
                                        "scrollSpeed", "remap", "remapY", "remapZ", "remapEnabled", "positionAmount",
                                        "rotationAmount", "sizeAmount"}));
}

TEST(NoiseModuleTest, StoredValuesOutOfRangeReadClamped)
{
    ModuleOwner<NoiseModule> source;
    NoiseModule& m = source.module;
    m.quality = 7;
    m.octaves = 0;
    m.frequency = 0.0f;
    m.octaveScale = 9.0f;
    m.octaveMultiplier = -1.0f;
    // The same large scalar goes into two curves to show their different rules: the strength is
    // limited to 100000, while the amount keeps 3000000.
    m.strength.Reset(kMinMaxCurveConstant, 3.0e6f);
    m.positionAmount.Reset(kMinMaxCurveConstant, 3.0e6f);
    m.scrollOffset = 4.0f;
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    ModuleOwner<NoiseModule> binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // The source is checked along with the two copies because building the tree and writing also
    // pass through Transfer, which brings the module's own fields into range.
    for (const ModuleOwner<NoiseModule>* read : {&source, &binary, &checked})
    {
        EXPECT_EQ(read->module.quality, 2);
        EXPECT_EQ(read->module.octaves, 1);
        EXPECT_EQ(read->module.frequency, 0.0001f);
        EXPECT_EQ(read->module.octaveScale, 4.0f);
        EXPECT_EQ(read->module.octaveMultiplier, 0.0f);
        EXPECT_EQ(read->module.strength.scalar, 100000.0f);
        EXPECT_EQ(read->module.positionAmount.scalar, 3.0e6f);
    }
    // The source had 4, so a zero here shows that the offset is left out of the stream.
    EXPECT_EQ(binary.module.scrollOffset, 0.0f);
}

TEST(NoiseModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    NoiseModule& m = object.system.GetModules().noiseModule;
    NoiseModulePropertyBindings table;
    // The order in which the paths are built is the table's index order: 0 the switch, 1 to 6 the
    // strength pairs, 7 to 10 frequency, damping, octaveMultiplier and octaveScale, then 11 to 24
    // the remaining curve pairs, scalar before minScalar.
    std::vector<const char*> paths = {"NoiseModule.enabled"};
    std::vector<std::string> names;
    for (const char* curve : {"strength", "strengthY", "strengthZ"})
        for (const char* part : {"scalar", "minScalar"})
            names.push_back(std::string("NoiseModule.") + curve + "." + part);
    names.insert(names.end(), {"NoiseModule.frequency", "NoiseModule.damping", "NoiseModule.octaveMultiplier",
                               "NoiseModule.octaveScale"});
    for (const char* curve :
         {"scrollSpeed", "remap", "remapY", "remapZ", "positionAmount", "rotationAmount", "sizeAmount"})
        for (const char* part : {"scalar", "minScalar"})
            names.push_back(std::string("NoiseModule.") + curve + "." + part);
    // The pointers are taken only once names is complete, since a growing vector may move its
    // strings and leave earlier pointers dangling.
    for (const std::string& name : names)
        paths.push_back(name.c_str());
    ExpectTableEntries(table, paths, {0, 8});

    struct Case
    {
        int32_t index;
        float written;
        float read; // back through the table
    };
    // The bool at index 0 ignores a magnitude of 0.0005 but turns on at 0.002, whatever the sign.
    // Frequency is held between 0.0001 and 100000, and NaN becomes the lower limit. Indices 18 and
    // below that belong to curves are clamped to ±100000, 19 to 24 are not. With 25 entries, -1
    // and 25 lie just outside the table and read 0.
    const Case cases[] = {
        {0, 0.0005f, 0.0f}, {0, -0.002f, 1.0f},     {8, 0.0f, 0.0f},          {8, 0.5f, 1.0f},
        {7, 0.0f, 0.0001f}, {7, 3.0e5f, 100000.0f}, {9, -1.0f, 0.0f},         {10, 9.0f, 4.0f},
        {10, 0.5f, 1.0f},   {1, 3.0e5f, 100000.0f}, {6, -3.0e5f, -100000.0f}, {12, -2.0e5f, -100000.0f},
        {18, 7.0f, 7.0f},   {19, 3.0e5f, 3.0e5f},   {24, -3.0e5f, -3.0e5f},   {25, 5.0f, 0.0f},
        {-1, 5.0f, 0.0f},   {7, NAN, 0.0001f},
    };
    // The rows share one module and run in order, so the checks after the loop see the last value
    // written to each index.
    for (const Case& c : cases)
    {
        table.SetFloatValue(object.system, c.index, c.written);
        EXPECT_EQ(table.GetFloatValue(object.system, c.index), c.read) << c.index << " " << c.written;
    }
    EXPECT_EQ(m.positionAmount.scalar, 3.0e5f);
    EXPECT_EQ(m.strengthZ.minScalar, -100000.0f);
    table.SetFloatValue(object.system, 23, 2.0f);
    // Index 23 is the size amount's scalar. Evaluating gives exactly 2, so the -300000 written to
    // its minScalar by an earlier row has no effect in this mode.
    EXPECT_FLOAT_EQ(m.sizeAmount.Evaluate(0.5f, 0.0f), 2.0f);
}

} // namespace

} // namespace NoiseModuleTests
