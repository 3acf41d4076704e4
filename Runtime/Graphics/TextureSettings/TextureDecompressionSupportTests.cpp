/*
 * Checks the decompression decision against a hand-filled caps table, and the exact warning text
 * per format. The first test edits the global GraphicsCaps and puts a default one back at its end;
 * the second sets no caps and captures the console once per table row.
 */
#include "Runtime/Graphics/TextureSettings/TextureDecompressionSupport.h"

#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

TEST(TextureDecompressionSupport, NeedsDecompressionFollowsSamplingCaps)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Clearing each word first makes the bits set below the only sampling support, whatever an
    // earlier test left.
    for (uint32_t& word : caps.formatCaps)
        word = 0;
    caps.formatCaps[118] = kGraphicsFormatCapSample; // ETC2 RGB UNorm only
    EXPECT_FALSE(NeedsDecompression(kTexFormatETC2_RGB, false));
    // The sRGB request looks up another row than 118, and that row is still zero, so the same
    // texture format now needs decompression.
    EXPECT_TRUE(NeedsDecompression(kTexFormatETC2_RGB, true));
    EXPECT_TRUE(NeedsDecompression(kTexFormatETC_RGB4, false));
    // The ETC variants are not compressed formats here, whatever the device.
    EXPECT_FALSE(NeedsDecompression(kTexFormatETC_RGB4_Variant, false));
    // RGBA32 has no caps bit here either, but being uncompressed it is answered before the lookup.
    EXPECT_FALSE(NeedsDecompression(kTexFormatRGBA32, false));
    // A format without an sRGB row uses its linear row.
    caps.formatCaps[123] = kGraphicsFormatCapSample;
    EXPECT_FALSE(NeedsDecompression(kTexFormatEAC_R, true));
    caps = GraphicsCaps();
}

TEST(TextureDecompressionSupport, WarningLines)
{
    const struct
    {
        int32_t format;
        const char* line;
    } cases[] = {
        {10, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {33, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {64, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {44, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {65, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {46, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {59, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {24, "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n"},
        {27, "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"},
        {28, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {60, "WARNING: Compressed texture format (60) is not supported, decompressing texture\n"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each row keeps the text to one line, so the whole output can be
        // compared.
        ConsoleCapture console;
        PrintDecompressionWarning(TextureFormat(c.format));
        EXPECT_EQ(console.GetText(), c.line) << c.format;
    }
}
