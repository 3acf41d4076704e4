/*
 * Checks the lights module on three levels: alone, through a stepped particle system, and through
 * its property table. Lit runs one emission into a fresh store and returns the lit indices, while
 * the module passed in keeps its accumulator and generator between calls. Several tests rely on
 * that carry-over, so the order of their Lit calls matters. Transfer tests write bad or unusual
 * values and check what comes back.
 */
#include "Modules/ParticleSystem/Modules/LightsModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleModuleTransferTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace LightsModuleTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<LightsModule>;

// Which of n new particles get a light in one emission.
std::vector<size_t> Lit(LightsModule& module, size_t n)
{
    // The store is new on each call, so the returned indices count from 0 even when the module
    // continues an earlier sequence.
    ParticleStore store(kLabel);
    store.Resize(n);
    store.EnableLightBits();
    module.AssignLights(store, 0, n, n);
    std::vector<size_t> lit;
    for (size_t i = 0; i < n; ++i)
        if (ParticleStore::TestBit(store.lightBits, i))
            lit.push_back(i);
    return lit;
}

TEST(LightsModule, StoredFieldsInOrder)
{
    Owner source;
    source.module.enabled = true;
    source.module.ratio = 0.25f;
    source.module.randomDistribution = false;
    source.module.intensity = false;
    // Curve mode rather than a constant, so the check after reading can ask for the optimized form
    // as well as the plain fields.
    source.module.rangeCurve.Reset(kMinMaxCurveCurve, 2.0f);
    source.module.maxLights = 7;
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree),
              (std::vector<std::string>{"enabled", "ratio", "light", "randomDistribution", "color", "range",
                                        "intensity", "rangeCurve", "intensityCurve", "maxLights"}));
    ExpectReadBackByBothReaders(source,
                                [](const LightsModule& m)
                                {
                                    EXPECT_TRUE(m.enabled);
                                    EXPECT_EQ(m.ratio, 0.25f);
                                    EXPECT_FALSE(m.randomDistribution);
                                    EXPECT_TRUE(m.color);
                                    EXPECT_FALSE(m.intensity);
                                    EXPECT_TRUE(m.rangeCurve.IsOptimized());
                                    EXPECT_EQ(m.maxLights, 7);
                                });
}

TEST(LightsModule, EveryTransferClampsItsFields)
{
    struct Case
    {
        const char* name;
        void (*set)(LightsModule&);
        bool (*check)(const LightsModule&);
    };
    const Case cases[] = {
        {"ratio 2", [](LightsModule& m) { m.ratio = 2.0f; }, [](const LightsModule& m) { return m.ratio == 1.0f; }},
        {"ratio -1", [](LightsModule& m) { m.ratio = -1.0f; }, [](const LightsModule& m) { return m.ratio == 0.0f; }},
        {"range curve -3",
         [](LightsModule& m)
         {
             // Both scalars are negative, so a clamp that handled only the upper one would fail
             // this case.
             m.rangeCurve.Reset(kMinMaxCurveTwoConstants, -3.0f);
             m.rangeCurve.minScalar = -1.0f;
         },
         [](const LightsModule& m) { return m.rangeCurve.scalar == 0.0f && m.rangeCurve.minScalar == 0.0f; }},
        {"intensity curve -2", [](LightsModule& m) { m.intensityCurve.Reset(kMinMaxCurveConstant, -2.0f); },
         [](const LightsModule& m) { return m.intensityCurve.scalar == 0.0f; }},
        {"max lights -5", [](LightsModule& m) { m.maxLights = -5; },
         [](const LightsModule& m) { return m.maxLights == 0; }},
    };
    for (const Case& c : cases)
        ExpectEveryTransferClamps<Owner>(c.name, c.set, c.check);
}

TEST(LightsModule, EvenDistributionLightsEveryOneOverRatioThParticle)
{
    LightsModule module(kLabel);
    module.randomDistribution = false;
    module.ratio = 0.25f;
    // Steps of 0.25 are exact in float, so the sum reaches 1 on the 4th, 8th and 12th particles;
    // the 13th leaves 0.25 behind.
    EXPECT_EQ(Lit(module, 13), (std::vector<size_t>{3, 7, 11}));
    // The accumulator carries over: one more particle is the 16th.
    EXPECT_EQ(Lit(module, 4), (std::vector<size_t>{2}));
    // The previous call ended with 0.25 in the accumulator, which would light index 2 again. Index
    // 3 shows that seeding cleared it; the seed value has no effect on the even mode.
    module.SeedRandom(0);
    EXPECT_EQ(Lit(module, 4), (std::vector<size_t>{3}));
    module.ratio = 0.0f;
    EXPECT_TRUE(Lit(module, 20).empty());
    module.ratio = 1.0f;
    EXPECT_EQ(Lit(module, 3).size(), 3u);
}

TEST(LightsModule, RandomDistributionDrawsFromTheModulesGenerator)
{
    LightsModule module(kLabel);
    module.ratio = 1.0f;
    EXPECT_EQ(Lit(module, 50).size(), 50u);
    module.ratio = 0.0f;
    // A copy of the state, taken after the 50 draws at ratio 1, to show below that ratio 0 does
    // not advance it.
    const Rand before = module.m_Random;
    EXPECT_TRUE(Lit(module, 50).empty());
    // Ratio 0 draws nothing.
    EXPECT_EQ(module.m_Random.w, before.w);

    module.ratio = 0.5f;
    module.SeedRandom(99);
    // A second generator with the same seed predicts the result. The lists agree only if the
    // module takes one draw per particle, lit or not, in index order, and compares with <=.
    Rand expected(99);
    std::vector<size_t> lit;
    for (size_t i = 0; i < 40; ++i)
        if (expected.GetFloat() <= 0.5f)
            lit.push_back(i);
    EXPECT_EQ(Lit(module, 40), lit);
}

// Particles past the n new ones lose their flags; those before first keep theirs.
TEST(LightsModule, AssignLightsClearsTheRestOfTheRange)
{
    LightsModule module(kLabel);
    module.randomDistribution = false;
    module.ratio = 1.0f;
    ParticleStore store(kLabel);
    store.Resize(8);
    store.EnableLightBits();
    // With the bits set beforehand, a cleared flag can only come from AssignLights.
    for (size_t i = 0; i < 8; ++i)
        ParticleStore::SetBit(store.lightBits, i, true);
    // With first 2, end 8 and n 3, indices 2 to 4 are lit by ratio 1, 5 to 7 are cleared, and 0
    // and 1 lie outside the range.
    module.AssignLights(store, 2, 8, 3);
    const bool expected[8] = {true, true, true, true, true, false, false, false};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(ParticleStore::TestBit(store.lightBits, i), expected[i]) << i;
}

TEST(LightsModule, SizeScalesTheRange)
{
    // Sizes 2, 8 and 1 tell the three rules apart: x alone is 2, the square root of 16 is 4, and
    // the cube root of 16 is about 2.5198.
    EXPECT_FLOAT_EQ(LightsModule::SizeRangeFactor(2.0f, 8.0f, 1.0f, false, false), 2.0f);
    EXPECT_FLOAT_EQ(LightsModule::SizeRangeFactor(2.0f, 8.0f, 1.0f, true, false), 4.0f);
    EXPECT_NEAR(LightsModule::SizeRangeFactor(2.0f, 8.0f, 1.0f, true, true), 2.5198f, 1e-4f);
}

// Through the system: a quarter of the emitted particles carry lights, the 4th, 8th, ...
TEST(LightsModule, EmissionMarksTheLitParticles)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count = StepConfiguredSystem(system,
                                              [](ParticleSystemModules& modules)
                                              {
                                                  modules.lightsModule.enabled = true;
                                                  modules.lightsModule.randomDistribution = false;
                                                  modules.lightsModule.ratio = 0.25f;
                                              });
    // More than 12 particles means at least three lights are expected, so the count below cannot
    // pass on an empty result.
    ASSERT_GT(count, 12u);
    const ParticleStore& store = system.GetParticles();
    ASSERT_TRUE(store.hasLightBits);
    size_t lit = 0;
    for (size_t i = 0; i < count; ++i)
        lit += ParticleStore::TestBit(store.lightBits, i) ? 1 : 0;
    // Integer division matches the accumulator, which lights a particle only when a group of four
    // is complete: 15 particles give 3 lights.
    EXPECT_EQ(lit, count / 4);
}

TEST(LightsModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    LightsModule& m = object.system.GetModules().lightsModule;
    LightsModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"LightsModule.enabled", "LightsModule.ratio", "LightsModule.randomDistribution",
                        "LightsModule.useParticleColor", "LightsModule.sizeAffectsRange",
                        "LightsModule.alphaAffectsIntensity", "LightsModule.rangeCurve.scalar",
                        "LightsModule.rangeCurve.minScalar", "LightsModule.intensityCurve.scalar",
                        "LightsModule.intensityCurve.minScalar"},
                       {0, 2, 3, 4, 5});
    struct Case
    {
        int32_t index;
        float value;
        float read;
    };
    // The cases run in order on one module. A flag treats 0.0005 as false but -0.5 as true. Index
    // 7 keeps 4 although index 6 has just left the upper scalar at 0, so the lower one is not
    // capped by it. Index 10 is one past the table and reads 0, not the 5 written.
    const Case cases[] = {
        {1, 3.0f, 1.0f}, {1, -1.0f, 0.0f}, {3, 0.0005f, 0.0f}, {5, -0.5f, 1.0f}, {6, -2.0f, 0.0f},
        {7, 4.0f, 4.0f}, {8, 2.5f, 2.5f},  {9, -1.0f, 0.0f},   {10, 5.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        table.SetFloatValue(object.system, c.index, c.value);
        EXPECT_EQ(table.GetFloatValue(object.system, c.index), c.read) << c.index;
    }
    EXPECT_FALSE(m.color);
    EXPECT_TRUE(m.intensity);
    // In curve mode a written scalar must reach the polynomial too, not just the scalar field:
    // evaluated at 1 it has to give the new 3, not the old 1.
    m.rangeCurve.Reset(kMinMaxCurveCurve, 1.0f);
    table.SetFloatValue(object.system, 6, 3.0f);
    EXPECT_FLOAT_EQ(m.rangeCurve.GetMaxCurve()->polynomial.Evaluate(1.0f), 3.0f);
}
} // namespace

} // namespace LightsModuleTests
