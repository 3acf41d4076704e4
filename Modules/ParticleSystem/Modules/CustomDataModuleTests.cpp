/*
 * Checks the custom data module in four settings: its stored form, its evaluation on a bare
 * ParticleStore, its effect inside a stepped system, and the table that reads and writes its
 * fields by index. The evaluation tests fill both streams with -1, call Update directly and
 * compare each value with the curve or gradient evaluated at the particle's age and at a random
 * number drawn from its seed and the stream's salt. The seed 0 test instead pins fixed numbers, so
 * a changed salt shows there even though the other tests would follow it.
 */
#include "Modules/ParticleSystem/Modules/CustomDataModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleModuleTransferTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace CustomDataModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<CustomDataModule>;

// n particles with both streams made, every component at -1 so unwritten ones show.
void FillWithStreams(ParticleStore& store, size_t n)
{
    // The fill overwrites whatever EnableCustomData left in the arrays, so it has to come last. A
    // value of -1 afterwards then means that Update did not touch the component.
    FillParticles(store, n);
    store.EnableCustomData(0);
    store.EnableCustomData(1);
    for (auto& stream : store.customData)
        for (auto& component : stream.streams)
            std::fill(component.begin(), component.end(), -1.0f);
}

// A gradient from black at 0 to white at 1, in the given mode.
void SetBlackToWhite(Gradient& g, int32_t mode)
{
    // Only the two colours and the mode are set. The key times stay those of the new gradient, and
    // the blend cases rely on them being 0 and 1, so that time t gives the value t. Alpha runs
    // from 0 to 1 like the other channels.
    g.m_Keys[0] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    g.m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    g.m_Mode = mode;
}

TEST(CustomDataModule, StoredFieldsInOrder)
{
    Owner source;
    source.module.enabled = true;
    source.module.mode[0] = kCustomDataModeVector;
    source.module.vectorComponentCount[0] = 3;
    source.module.vector[0][2].Reset(kMinMaxCurveCurve, 2.0f);
    source.module.mode[1] = kCustomDataModeColor;
    source.module.color[1].Reset(kMinMaxGradientTwoColors);
    source.module.color[1].minColor = ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    // The list is exact and in order. All four curves of a stream are stored although the count is
    // 3, and the curves of stream 1 are stored although it is in colour mode, so switching modes
    // loses no data.
    EXPECT_EQ(ModuleFieldNames(tree),
              (std::vector<std::string>{"enabled", "mode0", "vectorComponentCount0", "color0", "vector0_0", "vector0_1",
                                        "vector0_2", "vector0_3", "mode1", "vectorComponentCount1", "color1",
                                        "vector1_0", "vector1_1", "vector1_2", "vector1_3"}));
    ExpectReadBackByBothReaders(source,
                                [](const CustomDataModule& m)
                                {
                                    EXPECT_TRUE(m.enabled);
                                    EXPECT_EQ(m.mode[0], kCustomDataModeVector);
                                    EXPECT_EQ(m.vectorComponentCount[0], 3);
                                    EXPECT_TRUE(m.vector[0][2].IsOptimized());
                                    // The scalar 2 times the default curve's 0.5 at half time
                                    // gives 1.
                                    EXPECT_FLOAT_EQ(m.vector[0][2].Evaluate(0.5f, 0.0f), 1.0f);
                                    EXPECT_EQ(m.mode[1], kCustomDataModeColor);
                                    // The source never set this count, so 4 is the default carried
                                    // through the write and the read.
                                    EXPECT_EQ(m.vectorComponentCount[1], 4);
                                    EXPECT_EQ(m.color[1].GetMode(), kMinMaxGradientTwoColors);
                                    EXPECT_EQ(m.color[1].minColor.g, 0.25f);
                                });
}

TEST(CustomDataModule, EveryTransferClampsModesAndCounts)
{
    // The set function puts one field out of range and the check function looks at that field
    // after the transfer.
    struct Case
    {
        const char* name;
        void (*set)(CustomDataModule&);
        bool (*check)(const CustomDataModule&);
    };
    // Modes are held to 0 to 2 and counts to 1 to 4, each tried from both sides: 7 becomes 2, -1
    // becomes 0, 0 becomes 1 and 9 becomes 4. A count of 0 is not a way to switch a stream off;
    // only the mode does that.
    const Case cases[] = {
        {"mode 7", [](CustomDataModule& m) { m.mode[0] = 7; },
         [](const CustomDataModule& m) { return m.mode[0] == 2; }},
        {"mode -1", [](CustomDataModule& m) { m.mode[0] = -1; },
         [](const CustomDataModule& m) { return m.mode[0] == 0; }},
        {"count 0", [](CustomDataModule& m) { m.vectorComponentCount[1] = 0; },
         [](const CustomDataModule& m) { return m.vectorComponentCount[1] == 1; }},
        {"count 9", [](CustomDataModule& m) { m.vectorComponentCount[1] = 9; },
         [](const CustomDataModule& m) { return m.vectorComponentCount[1] == 4; }},
    };
    for (const Case& c : cases)
        ExpectEveryTransferClamps<Owner>(c.name, c.set, c.check);
}

// With seed 0 each component and each colour stream draws its own value.
TEST(CustomDataModule, SeedZeroDrawsTheValuesOfEachStream)
{
    CustomDataModule module(kLabel);
    module.enabled = true;
    module.mode[0] = kCustomDataModeVector;
    // With the constants 0 and 10 the result is ten times the random draw, so the expected
    // 9.009112 below stands for a draw of 0.9009112. The tolerance there is ten times wider for
    // the same reason.
    module.vector[0][0].Reset(kMinMaxCurveTwoConstants, 10.0f);
    module.vector[0][0].minScalar = 0.0f;
    module.vector[0][1].Reset(kMinMaxCurveTwoConstants, 1.0f);
    module.vector[0][1].minScalar = 0.0f;
    module.mode[1] = kCustomDataModeColor;
    module.color[1].Reset(kMinMaxGradientTwoColors);
    module.color[1].minColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    ParticleStore store(kLabel);
    FillWithStreams(store, 1);
    // The seed that FillParticles gave is replaced, so that the salt alone decides each draw.
    store.randomSeed[0] = 0;
    module.Update(store, 0, 1);
    EXPECT_NEAR(store.customData[0][0][0], 9.009112f, 1e-5f);
    EXPECT_NEAR(store.customData[0][1][0], 0.0977453f, 1e-6f);
    // Between black with alpha 0 and the default white, each channel equals the draw itself. One
    // draw serves the whole colour, hence four equal values. Stream 1 draws with kColorSalt - 1.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(store.customData[1][k][0], 0.8517444f, 1e-6f) << k;

    // Stream 0 as a colour uses its own value, the same for all four channels.
    module.mode[0] = kCustomDataModeColor;
    // Stream 0 now draws with kColorSalt, which is one below kVectorSalt. The result must
    // therefore differ from the 0.9009112 that the same stream drew for its first vector
    // component.
    module.color[0].Reset(kMinMaxGradientTwoColors);
    module.color[0].minColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    module.Update(store, 0, 1);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(store.customData[0][k][0], 0.2999213f, 1e-6f) << k;
}

// Vector components over 7 particles (one partial group): each kernel against the curve's own
// evaluation; components at or past the count keep what they held.
TEST(CustomDataModule, VectorComponentsFollowTheirCurves)
{
    constexpr size_t kCount = 7;
    for (const AxisCurvesCase& c : AxisCurvesCases())
    {
        // Module and store are made anew for each case, so no curve or stream value of an earlier
        // case can hide a missing write.
        CustomDataModule module(kLabel);
        module.mode[1] = kCustomDataModeVector;
        module.vectorComponentCount[1] = 3;
        c.set(module.vector[1][0], module.vector[1][1], module.vector[1][2]);
        // The fourth curve gets a value that would stand out: with a count of 3 it must not reach
        // the stream, which keeps its -1.
        module.vector[1][3].Reset(kMinMaxCurveConstant, 9.0f);
        ParticleStore store(kLabel);
        FillWithStreams(store, kCount);
        module.Update(store, 0, kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                // This is the salt rule for stream 1, 4s + j with s = 1, so component 2 draws with
                // kVectorSalt + 6. Testing stream 1 rather than 0 makes the stream's part of the
                // salt count.
                const float u = ParticleRandom01(store.randomSeed[i], CustomDataModule::kVectorSalt + 4 + j);
                EXPECT_NEAR(store.customData[1][j][i], module.vector[1][j].Evaluate(store.agePercent[i] * 0.01f, u),
                            1e-5f)
                    << c.name << " particle " << i << " component " << j;
            }
            EXPECT_EQ(store.customData[1][3][i], -1.0f) << c.name;
            // Stream 0 has its arrays but its mode is disabled, so Update must leave it alone.
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(store.customData[0][k][i], -1.0f) << c.name;
        }
    }
}

TEST(CustomDataModule, ColorStreamsInEveryGradientState)
{
    struct Case
    {
        const char* name;
        void (*set)(MinMaxGradient&);
        // The expected colour at time t with random u.
        ColorRGBAf (*expected)(const MinMaxGradient&, float t, float u);
    };
    // The gradient evaluators work on four times at once. The same time goes into all four lanes
    // and lane 0 is read back.
    const auto at = [](const Gradient& g, float time, bool fixed)
    {
        const float times[4] = {time, time, time, time};
        const GradientChannels4 c = fixed ? g.EvaluateFixed4(times) : g.EvaluateBlend4(times);
        return ColorRGBAf(c.r[0], c.g[0], c.b[0], c.a[0]);
    };
    // The expected functions are plain function pointers, so their lambdas cannot capture the
    // local helper. A static copy can be used without a capture.
    static decltype(at) s_At = at;
    // The cases cover one colour, one gradient, two gradients mixed by u, and a random colour,
    // where u takes the place of the time: u = 0.3 on the blend gradient gives 0.3 in each channel
    // at any age. Colours above 1 must come through unclamped.
    const Case cases[] = {
        {"default white", [](MinMaxGradient&) {},
         [](const MinMaxGradient&, float, float) { return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f); }},
        {"colour above 1", [](MinMaxGradient& g) { g.maxColor = ColorRGBAf(1.5f, 0.5f, 2.0f, 1.0f); },
         [](const MinMaxGradient&, float, float) { return ColorRGBAf(1.5f, 0.5f, 2.0f, 1.0f); }},
        {"blend gradient",
         [](MinMaxGradient& g)
         {
             g.Reset(kMinMaxGradientGradient);
             SetBlackToWhite(g.GetOrCreateMaxGradient(), kGradientModeBlend);
         },
         [](const MinMaxGradient&, float t, float) { return ColorRGBAf(t, t, t, t); }},
        {"fixed gradient",
         [](MinMaxGradient& g)
         {
             g.Reset(kMinMaxGradientGradient);
             SetBlackToWhite(g.GetOrCreateMaxGradient(), kGradientModeFixed);
         },
         [](const MinMaxGradient& g, float t, float) { return s_At(*g.GetMaxGradient(), t, true); }},
        {"two gradients, fixed and blend",
         [](MinMaxGradient& g)
         {
             g.Reset(kMinMaxGradientTwoGradients);
             SetBlackToWhite(g.GetOrCreateMinGradient(), kGradientModeFixed);
             SetBlackToWhite(g.GetOrCreateMaxGradient(), kGradientModeBlend);
         },
         [](const MinMaxGradient& g, float t, float u)
         {
             // The mix runs from the minimum gradient at u = 0 to the maximum gradient at u = 1,
             // and each gradient is evaluated in its own mode.
             const ColorRGBAf a = s_At(*g.GetMinGradient(), t, true);
             const ColorRGBAf b = s_At(*g.GetMaxGradient(), t, false);
             return ColorRGBAf(a.r + u * (b.r - a.r), a.g + u * (b.g - a.g), a.b + u * (b.b - a.b),
                               a.a + u * (b.a - a.a));
         }},
        {"random colour from a blend gradient",
         [](MinMaxGradient& g)
         {
             g.Reset(kMinMaxGradientRandomColor);
             SetBlackToWhite(g.GetOrCreateMaxGradient(), kGradientModeBlend);
         },
         [](const MinMaxGradient&, float, float u) { return ColorRGBAf(u, u, u, u); }},
        {"random colour from a fixed gradient",
         [](MinMaxGradient& g)
         {
             g.Reset(kMinMaxGradientRandomColor);
             SetBlackToWhite(g.GetOrCreateMaxGradient(), kGradientModeFixed);
         },
         [](const MinMaxGradient& g, float, float u) { return s_At(*g.GetMaxGradient(), u, true); }},
    };
    constexpr size_t kCount = 6;
    for (const Case& c : cases)
    {
        CustomDataModule module(kLabel);
        module.mode[0] = kCustomDataModeColor;
        c.set(module.color[0]);
        ParticleStore store(kLabel);
        FillWithStreams(store, kCount);
        module.Update(store, 0, kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            // Stream 0 uses kColorSalt unchanged, and one u serves all four channels.
            const float u = ParticleRandom01(store.randomSeed[i], CustomDataModule::kColorSalt);
            const ColorRGBAf e = c.expected(module.color[0], store.agePercent[i] * 0.01f, u);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(store.customData[0][static_cast<size_t>(k)][i], e[k], 1e-5f)
                    << c.name << " particle " << i << " channel " << k;
        }
    }
}

// Through the system: the streams exist only for modes that write them, and a vector stream of 2
// components leaves the other two at 0 for every new particle.
TEST(CustomDataModule, SystemStepsWriteTheEnabledStreams)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count = StepConfiguredSystem(system,
                                              [](ParticleSystemModules& modules)
                                              {
                                                  CustomDataModule& m = modules.customDataModule;
                                                  m.enabled = true;
                                                  m.mode[0] = kCustomDataModeVector;
                                                  m.vectorComponentCount[0] = 2;
                                                  m.vector[0][0].Reset(kMinMaxCurveConstant, 2.5f);
                                                  m.vector[0][1].Reset(kMinMaxCurveCurve, 1.0f);
                                                  // This component lies past the count of 2, so the 7
                                                  // must never show up in the stream.
                                                  m.vector[0][2].Reset(kMinMaxCurveConstant, 7.0f);
                                              });
    // Without enough particles the loop below would prove little, so the test stops here.
    ASSERT_GT(count, 10u);
    const ParticleStore& store = system.GetParticles();
    // The loop reads this stream's arrays, so a missing stream has to end the test rather than
    // just record a failure.
    ASSERT_TRUE(store.hasCustomData1);
    EXPECT_FALSE(store.hasCustomData2);
    // Particles born in the last step (younger than one step, 1 percent) ran their group's pass.
    size_t newborn = 0;
    for (size_t i = 0; i < count; ++i)
    {
        newborn += store.agePercent[i] < 1.0f ? 1 : 0;
        EXPECT_EQ(store.customData[0][0][i], 2.5f) << i;
        // The curve rises from 0 to 1 over the lifetime. This is an upper bound rather than an
        // equality, so a value computed at an earlier age than the one now stored also passes.
        EXPECT_LE(store.customData[0][1][i], store.agePercent[i] * 0.01f + 1e-5f) << i;
        EXPECT_EQ(store.customData[0][2][i], 0.0f) << i;
        EXPECT_EQ(store.customData[0][3][i], 0.0f) << i;
    }
    // Makes sure the loop really met new particles; otherwise its checks would say nothing about
    // them.
    EXPECT_GT(newborn, 0u);

    ParticleSystemObject other;
    // The module is switched on but both modes keep their default, disabled. The switch alone must
    // not create a stream.
    StepConfiguredSystem(other.system, [](ParticleSystemModules& modules) { modules.customDataModule.enabled = true; });
    EXPECT_FALSE(other.system.GetParticles().hasCustomData1);
    EXPECT_FALSE(other.system.GetParticles().hasCustomData2);
}

TEST(CustomDataModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    CustomDataModule& module = object.system.GetModules().customDataModule;
    CustomDataModulePropertyBindings table;
    // The position in this list is the property index: 0 for the switch, 1 to 16 for the curve
    // scalars and 17 to 32 for the colour channels, 33 entries in all.
    std::vector<std::string> paths = {"CustomDataModule.enabled"};
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 4; ++j)
            for (const char* part : {"scalar", "minScalar"})
                paths.push_back("CustomDataModule.vector" + std::to_string(s) + "_" + std::to_string(j) + "." + part);
    for (int s = 0; s < 2; ++s)
        for (const char* which : {"minColor", "maxColor"})
            for (const char* channel : {"r", "g", "b", "a"})
                paths.push_back("CustomDataModule.color" + std::to_string(s) + "." + which + "." + channel);
    std::vector<const char*> cPaths;
    for (const std::string& p : paths)
        cPaths.push_back(p.c_str());
    ExpectTableEntries(table, cPaths, {0});

    // The size of the value decides, not its sign: -0.002 switches the module on and reads back as
    // 1, while 0.0005 is close enough to 0 to switch it off.
    table.SetFloatValue(object.system, 0, -0.002f);
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(table.GetFloatValue(object.system, 0), 1.0f);
    table.SetFloatValue(object.system, 0, 0.0005f);
    EXPECT_FALSE(module.enabled);

    // A curve's scalar rescales its fast form; values are stored without clamping.
    module.vector[1][2].Reset(kMinMaxCurveCurve, 1.0f);
    // Index 13 is 1 + 8s + 2j with s = 1 and j = 2. The polynomial must give the same number at
    // time 1, which shows that the write also updated the fast form.
    table.SetFloatValue(object.system, 13, -3e6f);
    EXPECT_EQ(module.vector[1][2].scalar, -3e6f);
    EXPECT_FLOAT_EQ(module.vector[1][2].GetMaxCurve()->polynomial.Evaluate(1.0f), -3e6f);
    table.SetFloatValue(object.system, 2, 4.0f);
    EXPECT_EQ(module.vector[0][0].minScalar, 4.0f);

    // A colour channel has the index 17 + 8s, plus 4 for maxColor, plus the channel: 22 = 17 + 4 +
    // 1 and 28 = 17 + 8 + 3.
    table.SetFloatValue(object.system, 22, 1.5f);  // color0.maxColor.g
    table.SetFloatValue(object.system, 28, -2.0f); // color1.minColor.a
    EXPECT_EQ(module.color[0].maxColor.g, 1.5f);
    EXPECT_EQ(module.color[1].minColor.a, -2.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 22), 1.5f);
    // Index 33 is one past the end: it reads as 0, and writing it must not spill into the last
    // real entry, 32, which stays at the default 1.
    EXPECT_EQ(table.GetFloatValue(object.system, 33), 0.0f);
    table.SetFloatValue(object.system, 33, 5.0f);
    EXPECT_EQ(module.color[1].maxColor.a, 1.0f);
}
} // namespace

} // namespace CustomDataModuleTests
