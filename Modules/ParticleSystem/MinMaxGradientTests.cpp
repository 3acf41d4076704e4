/*
 * Checks that a colour setting creates, evaluates, stores and reloads the right colours and
 * gradients for its mode. Evaluation is compared byte by byte with hand-worked colours, and
 * storage is tested through the plain stream read and the read checked against a type tree. Small
 * structs with the older packed layout stand in for old data. Several tests write the mode field
 * directly to reach a state in which the mode needs a gradient that was never made.
 */
#include "Modules/ParticleSystem/MinMaxGradient.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace MinMaxGradientTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Exact comparison is intended: the floats are either copied unchanged or produced by the same
// division by 255 as the expected value.
bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(MinMaxGradient, ModesCreateTheGradientsTheyUse)
{
    struct Case
    {
        uint16_t mode;
        bool max, min;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, false}, {3, true, true}, {4, true, false}};
    for (const Case& c : cases)
    {
        MinMaxGradient g(kLabel);
        EXPECT_TRUE(SameColor(g.minColor, kWhite));
        EXPECT_TRUE(SameColor(g.maxColor, kWhite));
        // Moves the colour away from white, so the check after Reset shows that it was restored.
        g.maxColor = ColorRGBAf(0.5f, 0.0f, 0.0f, 1.0f);
        g.Reset(c.mode);
        EXPECT_TRUE(SameColor(g.maxColor, kWhite));
        EXPECT_EQ(g.GetMaxGradient() != nullptr, c.max) << c.mode;
        EXPECT_EQ(g.GetMinGradient() != nullptr, c.min) << c.mode;
        OptimizedGradient out[2];
        // A count of -1 marks an entry as untouched, which reveals whether InitializeOptimized
        // wrote it.
        out[0].count = out[1].count = -1;
        g.InitializeOptimized(out);
        EXPECT_EQ(out[0].count != -1, c.max) << c.mode;
        EXPECT_EQ(out[1].count != -1, c.min) << c.mode;
    }

    // Reset returns kept gradients to the default.
    MinMaxGradient g(kLabel);
    g.SetMode(kMinMaxGradientGradient);
    // Five differs from the default of two, so the final check can tell a reset gradient from one
    // that was merely kept.
    g.GetOrCreateMaxGradient().m_NumColorKeys = 5;
    g.Reset(kMinMaxGradientColor);
    ASSERT_NE(g.GetMaxGradient(), nullptr);
    EXPECT_EQ(g.GetMaxGradient()->m_NumColorKeys, 2);
}

// Each mode at time 0.5 for four particles whose random values are 0, 0.5, 1 and 0.25. The ramp
// runs from black to white; blends round to the nearer step of 1/256, so random 1 stops one short.
TEST(MinMaxGradient, Evaluate4FollowsTheMode)
{
    using Colors = std::array<ColorRGBA32, 4>;
    // Only the first key changes; the second keeps the default white, which makes the ramp.
    const auto ramp = [](Gradient& gradient) { gradient.m_Keys[0] = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f); };
    // Both keys are set, so the min gradient is red at every time and the blend depends on the
    // random value alone.
    const auto red = [](Gradient& gradient)
    { gradient.m_Keys[0] = gradient.m_Keys[1] = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f); };
    struct Case
    {
        uint16_t mode;
        void (*setMax)(Gradient&);
        void (*setMin)(Gradient&);
        Colors expected;
    };
    // Two colours blend from (0, 255, 0, 64) to (255, 128, 0, 255). For random 0.25 the weight is
    // 63, so red is 255 * 63 / 256 = 62.75, rounded to 63, and green is 255 - 127 * 63 / 256 =
    // 223.75, rounded to 224. The last case uses random as a time and not as a weight, so random 1
    // gives a full 255 there and not 254.
    const Case cases[] = {
        {kMinMaxGradientColor,
         nullptr,
         nullptr,
         {{{255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}}}},
        {kMinMaxGradientGradient,
         ramp,
         nullptr,
         {{{128, 128, 128, 255}, {128, 128, 128, 255}, {128, 128, 128, 255}, {128, 128, 128, 255}}}},
        {kMinMaxGradientTwoColors,
         nullptr,
         nullptr,
         {{{0, 255, 0, 64}, {127, 192, 0, 159}, {254, 128, 0, 254}, {63, 224, 0, 111}}}},
        {kMinMaxGradientTwoGradients,
         ramp,
         red,
         {{{255, 0, 0, 255}, {192, 64, 64, 255}, {128, 128, 128, 255}, {224, 32, 32, 255}}}},
        {kMinMaxGradientRandomColor,
         ramp,
         nullptr,
         {{{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}, {64, 64, 64, 255}}}},
    };
    const float random[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    for (const Case& c : cases)
    {
        MinMaxGradient g(kLabel);
        g.Reset(c.mode);
        // The colours are set after Reset, which would turn them white again. They are set for all
        // modes, so a gradient mode that read them by mistake would fail.
        g.minColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 0.25f);
        g.maxColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
        if (c.setMax != nullptr)
            c.setMax(g.GetOrCreateMaxGradient());
        if (c.setMin != nullptr)
            c.setMin(g.GetOrCreateMinGradient());
        const Colors colors = g.Evaluate4(0.5f, random);
        // Comparing channel by channel lets a failure name the mode, lane and channel.
        for (int k = 0; k < 4; ++k)
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_EQ(colors[k][channel], c.expected[k][channel])
                    << "mode " << c.mode << " lane " << k << " channel " << channel;
    }
}

// A mode written straight into the field, with no gradient made for it, reads the default white.
TEST(MinMaxGradient, Evaluate4WithoutItsGradientIsWhite)
{
    MinMaxGradient g(kLabel);
    // Transparent black would show up if evaluation fell back to the colour fields. Blending
    // default white with default white gives 255 for any random value.
    g.maxColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    g.minMaxState = kMinMaxGradientTwoGradients;
    const float random[4] = {0.0f, 0.3f, 0.6f, 1.0f};
    for (const ColorRGBA32& color : g.Evaluate4(0.0f, random))
        EXPECT_EQ(color, ColorRGBA32(255, 255, 255, 255));
}

// Pins the byte layout: the mode is a 32-bit value at offset 160, followed by one byte for each
// key count at 164 and 165. The two bytes left fill the size up to 168.
TEST(MinMaxGradient, GradientStreamIs168Bytes)
{
    Gradient gradient;
    gradient.m_NumColorKeys = 3;
    gradient.m_NumAlphaKeys = 7;
    gradient.m_Mode = kGradientModeFixed;
    const Bytes bytes = InMemoryTransfer::WriteStream(gradient);
    ASSERT_EQ(bytes.size(), 168u);
    int32_t mode;
    std::memcpy(&mode, bytes.data() + 160, 4);
    EXPECT_EQ(mode, kGradientModeFixed);
    EXPECT_EQ(bytes[164], 3);
    EXPECT_EQ(bytes[165], 7);
}

TEST(MinMaxGradient, UnusedGradientsAreWrittenAsDefaults)
{
    MinMaxGradient g(kLabel);
    g.Reset(kMinMaxGradientTwoGradients);
    g.GetOrCreateMaxGradient().m_NumColorKeys = 4;
    // The edited max gradient stays in memory, but the two-colour mode does not use it, so its
    // four keys must not reach the stream.
    g.SetMode(kMinMaxGradientTwoColors);
    g.minColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    const Bytes bytes = InMemoryTransfer::WriteStream(g);
    // Four bytes for the mode and its padding, 32 for two float colours, then two gradients: 372
    // in all. The max gradient starts at 36 and the min gradient at 204.
    ASSERT_EQ(bytes.size(), 4u + 32u + 2u * 168u);
    Gradient defaultGradient;
    const Bytes defaultBytes = InMemoryTransfer::WriteStream(defaultGradient);
    EXPECT_EQ(std::memcmp(bytes.data() + 36, defaultBytes.data(), 168), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 36 + 168, defaultBytes.data(), 168), 0);

    // Reading the stream back keeps the gradient it does not use.
    MinMaxGradient read(kLabel);
    read.Reset(kMinMaxGradientGradient);
    // Six differs from both the default two and the four set in the source, so it can only survive
    // if the read put the stored gradient into a scratch object.
    read.GetOrCreateMaxGradient().m_NumColorKeys = 6;
    InMemoryTransfer::ReadStream(bytes, read);
    EXPECT_EQ(read.GetMode(), kMinMaxGradientTwoColors);
    EXPECT_TRUE(SameColor(read.minColor, g.minColor));
    EXPECT_EQ(read.GetMaxGradient()->m_NumColorKeys, 6);
}

TEST(MinMaxGradient, RoundTripsThroughBothReads)
{
    MinMaxGradient g(kLabel);
    g.Reset(kMinMaxGradientTwoGradients);
    // The max and min gradients are changed in different fields, so a read that swapped them or
    // skipped one would fail the checks below.
    g.GetOrCreateMaxGradient().m_Keys[0] = ColorRGBAf(0.0f, 1.0f, 0.0f, 0.5f);
    g.GetOrCreateMinGradient().m_ColorTimes[1] = 30000;
    g.maxColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    const Bytes bytes = InMemoryTransfer::WriteStream(g);
    const TypeTree tree = InMemoryTransfer::BuildTree(g);
    MinMaxGradient binary(kLabel), checked(kLabel);
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const MinMaxGradient* read : {&binary, &checked})
    {
        EXPECT_EQ(read->GetMode(), kMinMaxGradientTwoGradients);
        EXPECT_TRUE(SameColor(read->maxColor, g.maxColor));
        ASSERT_NE(read->GetMaxGradient(), nullptr);
        ASSERT_NE(read->GetMinGradient(), nullptr);
        EXPECT_TRUE(SameColor(read->GetMaxGradient()->m_Keys[0], g.GetMaxGradient()->m_Keys[0]));
        EXPECT_EQ(read->GetMinGradient()->m_ColorTimes[1], 30000);
    }
}

// The remap pass transfers no fields; it only applies the current mode, which creates what that
// mode needs.
TEST(MinMaxGradient, ReferenceRemapCreatesTheUsedGradients)
{
    MinMaxGradient g(kLabel);
    g.minMaxState = kMinMaxGradientTwoGradients;
    ReferenceRemapTransfer remap(0, false);
    remap.Transfer("Base", g);
    EXPECT_NE(g.GetMaxGradient(), nullptr);
    EXPECT_NE(g.GetMinGradient(), nullptr);
}

// A stored count above 8 would make evaluation read past the keys: both reads clamp it.
TEST(MinMaxGradient, StoredKeyCountsAreClampedToEight)
{
    struct Case
    {
        uint8_t colorKeys, alphaKeys, expectedColor, expectedAlpha;
    };
    // Counts are held to a lower limit as well: a stored 1 or 0 becomes 2, because a gradient
    // keeps at least two keys. The three cases cross the lower and upper limits for both counts.
    for (const Case c : {Case{9, 255, 8, 8}, Case{8, 1, 8, 2}, Case{0, 200, 2, 8}})
    {
        Gradient stored;
        stored.m_NumColorKeys = c.colorKeys;
        stored.m_NumAlphaKeys = c.alphaKeys;
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        const TypeTree tree = InMemoryTransfer::BuildTree(stored);
        Gradient binary, checked;
        InMemoryTransfer::ReadStream(bytes, binary);
        InMemoryTransfer::ReadChecked(tree, bytes, checked);
        for (const Gradient* read : {&binary, &checked})
        {
            EXPECT_EQ(read->m_NumColorKeys, c.expectedColor) << int(c.colorKeys);
            EXPECT_EQ(read->m_NumAlphaKeys, c.expectedAlpha) << int(c.alphaKeys);
        }
    }
}

// Version 1 layouts: colours packed into "rgba", r in the low byte.
struct OldPackedColors
{
    uint16_t minMaxState = kMinMaxGradientTwoColors;
    // Read from the low byte up, 0x80FF3300 is red 0x00, green 0x33, blue 0xFF and alpha 0x80.
    // Four different bytes expose any swapped channel.
    PackedColorRGBA32 minColor{0x80FF3300u};
    PackedColorRGBA32 maxColor{0xFF000066u};
    // Reports the current class's type name, so the tree built from this struct looks like a
    // stored MinMaxGradient.
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("minMaxState", minMaxState);
        transfer.Align();
        transfer.Transfer("minColor", minColor);
        transfer.Transfer("maxColor", maxColor);
    }
};

struct OldGradient
{
    // Opaque red, while the next key is blue with zero alpha, so colour and alpha are both seen to
    // come from the packed bytes.
    PackedColorRGBA32 key0{0xFF0000FFu};
    PackedColorRGBA32 key1{0x00FF0000u};
    uint16_t ctime1 = 1000;
    uint8_t m_NumColorKeys = 2;
    // Twelve exceeds the limit of eight, which tests the clamp on the old layout too.
    uint8_t m_NumAlphaKeys = 12;
    static const char* GetTypeString() { return "Gradient"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("key0", key0);
        transfer.Transfer("key1", key1);
        transfer.Transfer("ctime1", ctime1);
        transfer.Transfer("m_NumColorKeys", m_NumColorKeys);
        transfer.Transfer("m_NumAlphaKeys", m_NumAlphaKeys);
        transfer.Align();
    }
};

// Old data holds each colour as four bytes, and each byte divided by 255 gives the float channel.
// The first half covers the colours of the setting, the second those inside a gradient.
TEST(MinMaxGradient, VersionOneColorsAreConvertedFromBytes)
{
    OldPackedColors old;
    const Bytes bytes = InMemoryTransfer::WriteStream(old);
    const TypeTree tree = InMemoryTransfer::BuildTree(old);
    MinMaxGradient read(kLabel);
    InMemoryTransfer::ReadChecked(tree, bytes, read);
    EXPECT_EQ(read.GetMode(), kMinMaxGradientTwoColors);
    EXPECT_TRUE(SameColor(read.minColor, ColorRGBAf(0.0f, 0x33 / 255.0f, 1.0f, 0x80 / 255.0f)));
    EXPECT_TRUE(SameColor(read.maxColor, ColorRGBAf(0x66 / 255.0f, 0.0f, 0.0f, 1.0f)));

    OldGradient oldGradient;
    const Bytes gradientBytes = InMemoryTransfer::WriteStream(oldGradient);
    const TypeTree gradientTree = InMemoryTransfer::BuildTree(oldGradient);
    Gradient gradient;
    // The mode and third key get values that differ from the defaults before the read. The old
    // layout stores neither, so they show whether the read leaves absent fields alone.
    gradient.m_Mode = kGradientModeFixed;
    gradient.m_Keys[2] = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    InMemoryTransfer::ReadChecked(gradientTree, gradientBytes, gradient);
    EXPECT_TRUE(SameColor(gradient.m_Keys[0], ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(SameColor(gradient.m_Keys[1], ColorRGBAf(0.0f, 0.0f, 1.0f, 0.0f)));
    // Absent keys and mode keep their values; the counts are clamped.
    EXPECT_TRUE(SameColor(gradient.m_Keys[2], ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(gradient.m_Mode, kGradientModeFixed);
    // The time sits between the packed keys and the counts, so reading 1000 also shows that the
    // fields around it were matched correctly.
    EXPECT_EQ(gradient.m_ColorTimes[1], 1000);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 8);
}
} // namespace

} // namespace MinMaxGradientTests
