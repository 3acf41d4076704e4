/*
 * Runs the speed tint on small particle stores and compares the results with greys or products
 * worked out by hand. The mapping test sends the same speeds through the block update and the
 * single-record call, so the two paths cannot drift apart unnoticed. The other tests cover the
 * serialized names, the order after the lifetime colour and the property indices.
 */
#include "Modules/ParticleSystem/Modules/ColorBySpeedModule.h"

#include "Modules/ParticleSystem/Modules/ColorModule.h"
#include "Modules/ParticleSystem/Modules/ParticleGradientLookup.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ShapeTextureSampler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ColorBySpeedModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<ColorBySpeedModule>;

// Black at time 0 to white at time 1, opaque.
void SetBlackToWhite(MinMaxGradient& gradient)
{
    // Replaces the key colours only, so the expected greys rely on the new gradient already having
    // its two keys at times 0 and 1.
    Gradient& g = gradient.GetOrCreateMaxGradient();
    g.m_Keys[0] = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    g.m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

TEST(ColorBySpeedModule, StoredFieldsWithTheRangeKeptAtZeroOrAbove)
{
    Owner source;
    EXPECT_EQ(source.module.gradient.GetMode(), kMinMaxGradientGradient);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree), (std::vector<std::string>{"enabled", "gradient", "range"}));
    ExpectStoredRangeClamped<ColorBySpeedModule>();
}

// The grey of the mapped speed on both paths.
TEST(ColorBySpeedModule, SpeedsMapThroughTheRange)
{
    struct Case
    {
        const char* name;
        Vector2f range;
        float speed;
        float t;
    };
    // Reversed ends work by the same formula: (1.25 - 2) / (1 - 2) = 0.75. A range of 5 to 5 must
    // still give a finite time, and a speed of 3 over 0 to 1 stays at the last key.
    const Case cases[] = {{"half way", {0.0f, 10.0f}, 5.0f, 0.5f},
                          {"empty range", {0.0f, 0.0f}, 5.0f, 0.0f},
                          {"narrow range", {5.0f, 5.0f}, 5.1f, 0.5f},
                          {"reversed", {2.0f, 1.0f}, 1.25f, 0.75f},
                          {"above", {0.0f, 1.0f}, 3.0f, 1.0f}};
    for (const Case& c : cases)
    {
        ColorBySpeedModule module(kLabel);
        module.range = c.range;
        SetBlackToWhite(module.gradient);
        // Rounds to the nearest byte, so time 0.5 gives 128; the comparisons below allow 2 steps
        // for table rounding.
        const uint8_t grey = static_cast<uint8_t>(c.t * 255.0f + 0.5f);
        ParticleStore store(kLabel);
        FillParticles(store, 3);
        std::vector<ColorRGBA32> colors(3, ColorRGBA32(255, 255, 255, 255));
        for (size_t i = 0; i < 3; ++i)
            store.velocity[2][i] = c.speed;
        module.Update(store, colors.data(), 0, 3);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(colors[i].r, grey, 2) << c.name;
        ParticleRecord particle{};
        particle.velocity = Vector3f(0.0f, 0.0f, c.speed);
        ColorRGBA32 one(255, 255, 255, 255);
        module.ModulateParticleColor(particle, one);
        EXPECT_NEAR(one.r, grey, 2) << c.name;
        EXPECT_EQ(one.a, 255) << c.name;
    }
}

// Lifetime colour first, then speed colour, each rounded to 8 bits.
TEST(ColorBySpeedModule, FollowsTheLifetimeColour)
{
    ColorModule lifetime(kLabel);
    // Constant colours make the result independent of the ages and speeds that the store is filled
    // with.
    lifetime.gradient.Reset(kMinMaxGradientColor);
    lifetime.gradient.maxColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    ColorBySpeedModule speed(kLabel);
    speed.gradient.Reset(kMinMaxGradientColor);
    speed.gradient.maxColor = ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f);
    ParticleStore store(kLabel);
    FillParticles(store, 2);
    std::vector<ColorRGBA32> colors(2, ColorRGBA32(255, 200, 100, 255));
    lifetime.Update(store, colors.data(), 0, 2);
    speed.Update(store, colors.data(), 0, 2);
    const ColorRGBA32 half(128, 128, 128, 255), tint(128, 255, 64, 255);
    // The nesting matters because each product is rounded: red goes 255, 128, 64, green 200, 100,
    // 100 and blue 100, 50, 13.
    const ColorRGBA32 expected = MultiplyColors(MultiplyColors(ColorRGBA32(255, 200, 100, 255), half), tint);
    for (const ColorRGBA32& c : colors)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c[k], expected[k]) << k;
}

TEST(ColorBySpeedModulePropertyBindings, ColoursAndRange)
{
    ParticleSystemObject object;
    ColorBySpeedModule& module = object.system.GetModules().colorBySpeedModule;
    ColorBySpeedModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"ColorBySpeedModule.enabled", "ColorBySpeedModule.gradient.minColor.r",
                        "ColorBySpeedModule.gradient.minColor.g", "ColorBySpeedModule.gradient.minColor.b",
                        "ColorBySpeedModule.gradient.minColor.a", "ColorBySpeedModule.gradient.maxColor.r",
                        "ColorBySpeedModule.gradient.maxColor.g", "ColorBySpeedModule.gradient.maxColor.b",
                        "ColorBySpeedModule.gradient.maxColor.a", "ColorBySpeedModule.range.x",
                        "ColorBySpeedModule.range.y"},
                       {0});
    // Index 9 is range.x, where -3 is raised to 0; index 6 is maxColor.g, which keeps 7 although
    // it lies above 1.
    table.SetFloatValue(object.system, 9, -3.0f);
    table.SetFloatValue(object.system, 10, 4.0f);
    table.SetFloatValue(object.system, 6, 7.0f);
    EXPECT_EQ(module.range, Vector2f(0.0f, 4.0f));
    EXPECT_EQ(module.gradient.maxColor.g, 7.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 10), 4.0f);
    // The table ends at index 10, so 11 reads as 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 11), 0.0f);
}
} // namespace

} // namespace ColorBySpeedModuleTests
