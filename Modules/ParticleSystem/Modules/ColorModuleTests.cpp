/*
 * Tests the packed gradient lookup first and then the lifetime colour built on it. The lookup
 * tests pin the byte arithmetic and the edges of the fixed and blend tables. The module tests then
 * compare whole updates with the exact gradient, using the same seed and salt to repeat each
 * particle's random number. Small tolerances absorb the rounding of the tables, while cases with a
 * known exact result use 0.
 */
#include "Modules/ParticleSystem/Modules/ColorModule.h"

#include "Modules/ParticleSystem/Modules/ParticleGradientLookup.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ShapeTextureSampler.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace ColorModuleTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

// Two colour keys and opaque alpha keys at 0 and 65535.
void SetTwoKeys(Gradient& g, ColorRGBA32 first, uint16_t firstTime, ColorRGBA32 second, uint16_t secondTime,
                int32_t mode)
{
    // Colour and alpha keys share the entries of m_Keys but have separate counts and times, so
    // both counts and both time arrays must be set together.
    g.m_NumColorKeys = 2;
    g.m_NumAlphaKeys = 2;
    g.m_Keys[0] = ColorRGBAf(first.r / 255.0f, first.g / 255.0f, first.b / 255.0f, 1.0f);
    g.m_Keys[1] = ColorRGBAf(second.r / 255.0f, second.g / 255.0f, second.b / 255.0f, 1.0f);
    g.m_ColorTimes[0] = firstTime;
    g.m_ColorTimes[1] = secondTime;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 65535;
    g.m_Mode = mode;
}

void ExpectNearColor(ColorRGBA32 actual, ColorRGBA32 expected, int tolerance, const std::string& what)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(static_cast<int>(actual[c]) - static_cast<int>(expected[c])), tolerance)
            << what << " channel " << c << ": " << int(actual[c]) << " vs " << int(expected[c]);
}

TEST(ParticleGradientLookup, FixedPointColourArithmetic)
{
    // Multiplication rounds to nearest: v × f / 255 over every pair of bytes.
    for (int v = 0; v < 256; ++v)
        for (int f = 0; f < 256; ++f)
        {
            const ColorRGBA32 out = MultiplyColors(ColorRGBA32(v, v, v, v), ColorRGBA32(f, f, f, f));
            // The expected value is computed in floating point and rounded: 128 × 128 / 255 is
            // 64.25 and gives 64, and a factor of 255 returns v unchanged.
            ASSERT_EQ(out.r, static_cast<uint8_t>(std::lround(v * f / 255.0))) << v << " " << f;
        }
    // Blending black to white by the full weight stops one short.
    const ColorRGBA32 blended = BlendColorsByWeight(ColorRGBA32(0, 0, 0, 255), ColorRGBA32(255, 255, 255, 255), 255);
    EXPECT_EQ(blended.r, 254);
    EXPECT_EQ(blended.b, 254);
    // Both inputs have alpha 255, and a blend of equal values must not lose a step the way the
    // colour channels do.
    EXPECT_EQ(blended.a, 255);
    // Weight 0 returns the first colour exactly, so only the far end falls short.
    EXPECT_EQ(BlendColorsByWeight(kRed, kBlue, 0).r, 255);
}

TEST(ParticleGradientLookup, FixedTablesStepOne65535thEarly)
{
    Gradient g;
    SetTwoKeys(g, kRed, 32768, kBlue, 65535, kGradientModeFixed);
    OptimizedGradient table;
    g.BuildOptimized(table);
    struct Case
    {
        float t;
        ColorRGBA32 expected;
    };
    // The red key sits at 32768, yet red is last returned at 32766 and blue already starts at
    // 32767. The two middle cases stand on either side of that step, so they fail if the table's
    // boundary moves by a single unit.
    const Case cases[] = {{0.0f, kRed}, {32766.0f / 65535.0f, kRed}, {32767.0f / 65535.0f, kBlue}, {1.0f, kBlue}};
    const float t[4] = {cases[0].t, cases[1].t, cases[2].t, cases[3].t};
    ColorRGBA32 out[4];
    EvaluateLookupFixed4(table, t, out);
    for (int lane = 0; lane < 4; ++lane)
        ExpectNearColor(out[lane], cases[lane].expected, 0, "t " + std::to_string(cases[lane].t));
}

// Blend tables follow the exact gradient within rounding, also for times outside 0..1 and NaN.
TEST(ParticleGradientLookup, BlendTablesFollowTheGradient)
{
    Gradient g;
    SetTwoKeys(g, kRed, 0, kBlue, 65535, kGradientModeBlend);
    OptimizedGradient table;
    g.BuildOptimized(table);
    // Each row fills one group of four lanes; the second is out of order, so a lane that took its
    // neighbour's time would show up.
    const float times[][4] = {{0.0f, 0.25f, 0.5f, 1.0f}, {0.1f, 0.9f, 0.75f, 0.33f}};
    for (const auto& t : times)
    {
        ColorRGBA32 out[4];
        EvaluateLookupBlend4(table, t, out);
        const std::array<ColorRGBA32, 4> exact = g.EvaluateColor32x4(t);
        for (int lane = 0; lane < 4; ++lane)
            ExpectNearColor(out[lane], exact[lane], 2, "t " + std::to_string(t[lane]));
    }
    // Times outside the range must hold the nearest end colour. NaN travels in the same group, so
    // the checks also show that it does not disturb the neighbouring lanes.
    const float outside[4] = {-1.0f, 2.0f, std::nanf(""), 0.5f};
    ColorRGBA32 out[4];
    EvaluateLookupBlend4(table, outside, out);
    ExpectNearColor(out[0], kRed, 0, "before");
    // One step of tolerance, because a blend by the full weight does not quite reach the second
    // colour.
    ExpectNearColor(out[1], kBlue, 1, "after");
}

// The kernels against the exact gradient of each particle, per mode (no particle at a fixed key's
// time, where the table steps one 65535th early).
TEST(ColorModule, UpdateMultipliesTheRenderColours)
{
    struct Case
    {
        const char* name;
        void (*set)(MinMaxGradient&);
    };
    // Each entry sets up a fresh module, so no gradient state carries over from one case to the
    // next. The first leaves the constructor's defaults in place and expects the start colours
    // back.
    const Case cases[] = {
        {"default white", [](MinMaxGradient&) {}},
        {"one gradient",
         [](MinMaxGradient& m) { SetTwoKeys(m.GetOrCreateMaxGradient(), kRed, 0, kBlue, 65535, kGradientModeBlend); }},
        {"fixed gradient", [](MinMaxGradient& m)
         { SetTwoKeys(m.GetOrCreateMaxGradient(), kRed, 30000, kBlue, 65535, kGradientModeFixed); }},
        {"two gradients",
         [](MinMaxGradient& m)
         {
             m.SetMode(kMinMaxGradientTwoGradients);
             SetTwoKeys(m.GetOrCreateMaxGradient(), kRed, 0, kBlue, 65535, kGradientModeBlend);
             // The minimum is fixed and the maximum blends, so a single particle needs both kinds
             // of evaluation before its random number mixes the results.
             SetTwoKeys(m.GetOrCreateMinGradient(), kBlue, 1000, kRed, 40000, kGradientModeFixed);
         }},
        {"two colours",
         [](MinMaxGradient& m)
         {
             m.SetMode(kMinMaxGradientTwoColors);
             m.minColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
             m.maxColor = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
         }},
        {"one colour",
         [](MinMaxGradient& m)
         {
             m.SetMode(kMinMaxGradientColor);
             m.maxColor = ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f);
         }},
    };
    // Seven is not a multiple of four, so work done in groups of four has to finish with a partial
    // group of three.
    constexpr size_t kCount = 7;
    for (const Case& c : cases)
    {
        ColorModule module(kLabel);
        c.set(module.gradient);
        ParticleStore store(kLabel);
        FillParticles(store, kCount);
        std::vector<ColorRGBA32> colors(kCount), start(kCount);
        // Green differs for each particle, from 0 to 180, which exposes a result written to the
        // wrong one. Alpha 128 makes changes to alpha visible as well.
        for (size_t i = 0; i < kCount; ++i)
            start[i] = colors[i] = ColorRGBA32(200, static_cast<uint8_t>(30 * i), 255, 128);
        module.Update(store, colors.data(), 0, kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            const float r = ParticleRandom01(store.randomSeed[i], ColorModule::kRandomSalt);
            // Evaluate4 takes four random numbers for one time; all lanes get this particle's
            // number, so reading lane 0 is enough.
            const float random[4] = {r, r, r, r};
            const ColorRGBA32 factor = module.gradient.Evaluate4(store.agePercent[i] * 0.01f, random)[0];
            ExpectNearColor(colors[i], MultiplyColors(start[i], factor), 2,
                            std::string(c.name) + " " + std::to_string(i));
        }
    }
}

TEST(ColorModule, OneParticlesColour)
{
    ColorModule module(kLabel);
    ParticleRecord particle{};
    // The seed has no influence on the colours here, because a single gradient does not use the
    // random number.
    particle.randomSeed = 3;
    ColorRGBA32 color(10, 100, 200, 255);
    module.ModulateParticleColor(particle, color);
    ExpectNearColor(color, ColorRGBA32(10, 100, 200, 255), 0, "white");

    // Start lifetime 0: the colour at time 0.
    SetTwoKeys(module.gradient.GetOrCreateMaxGradient(), kRed, 0, kBlue, 65535, kGradientModeBlend);
    ColorRGBA32 white(255, 255, 255, 255);
    module.ModulateParticleColor(particle, white);
    ExpectNearColor(white, kRed, 0, "time 0");
}

TEST(ColorModulePropertyBindings, PathsReadAndWriteTheColours)
{
    ParticleSystemObject object;
    ColorModule& module = object.system.GetModules().colorModule;
    ColorModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"ColorModule.enabled", "ColorModule.gradient.minColor.r", "ColorModule.gradient.minColor.g",
                        "ColorModule.gradient.minColor.b", "ColorModule.gradient.minColor.a",
                        "ColorModule.gradient.maxColor.r", "ColorModule.gradient.maxColor.g",
                        "ColorModule.gradient.maxColor.b", "ColorModule.gradient.maxColor.a"},
                       {0});
    // Index 2 is minColor.g and index 8 is maxColor.a. Neither 2.5 nor -1 is clamped on the way
    // in.
    table.SetFloatValue(object.system, 2, 2.5f);
    table.SetFloatValue(object.system, 8, -1.0f);
    table.SetFloatValue(object.system, 0, 1.0f);
    EXPECT_EQ(module.gradient.minColor.g, 2.5f);
    EXPECT_EQ(module.gradient.maxColor.a, -1.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 0), 1.0f);
    // The switch is a float in the table: 1 turns the module on, while a value as close to zero as
    // 0.0005 counts as off.
    table.SetFloatValue(object.system, 0, 0.0005f);
    EXPECT_FALSE(module.enabled);
    // Index 9 is one past the last entry and reads as 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 9), 0.0f);
}
} // namespace

} // namespace ColorModuleTests
