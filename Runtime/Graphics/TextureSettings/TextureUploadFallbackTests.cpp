/*
 * Runs the upload fallback against caps that allow sampling of just two RGBA8 formats. It covers
 * the chosen format and its warning, the zeroed buffer after a failed conversion, and the render
 * thread assertion in both functions. The fixture changes the global GraphicsCaps before each of
 * its tests and puts a default one back after it.
 */
#include "Runtime/Graphics/TextureSettings/TextureUploadFallback.h"

#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
class TextureUploadFallbackTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        for (uint32_t& word : caps.formatCaps)
            word = 0;
        caps.formatCaps[4] = kGraphicsFormatCapSample; // RGBA8 sRGB
        caps.formatCaps[8] = kGraphicsFormatCapSample; // RGBA8 UNorm
    }
    void TearDown() override { GetGraphicsCaps() = GraphicsCaps(); }
};
} // namespace

TEST_F(TextureUploadFallbackTest, ETC2SRGBFallsBackToRGBA8SRGBWithTheWarning)
{
    ConsoleCapture console;
    EXPECT_EQ(FindUploadFormat(GfxPixelFormat(117), true), GfxPixelFormat(4));
    const std::string description = GetGfxPixelFormatDescription(GfxPixelFormat(117)).c_str();
    EXPECT_NE(console.GetText().find(description), std::string::npos);
    // Clearing here limits the last check to the two calls below: one has the warning switched
    // off, the other keeps its format.
    console.Clear();
    EXPECT_EQ(FindUploadFormat(GfxPixelFormat(118), false), GfxPixelFormat(8));
    EXPECT_EQ(FindUploadFormat(GfxPixelFormat(8), true), GfxPixelFormat(8));
    EXPECT_EQ(console.GetText(), "");
}

TEST_F(TextureUploadFallbackTest, AFailedDecompressionUploadsZeros)
{
    // Signed EAC R has no CPU decoder: the conversion fails and the buffer stays zero.
    const std::vector<uint8_t> shortSource(4, 0x77);
    dynamic_array<uint8_t> converted(kMemTempAlloc);
    // The 0xCD bytes would show up in the loop below if the call left the buffer alone. 64 is also
    // the size of a 4x4 RGBA8 image, 16 pixels of 4 bytes.
    converted.resize_initialized(64, 0xCD);
    EXPECT_FALSE(ConvertUploadLevel(GfxPixelFormat(124), GfxPixelFormat(8), shortSource.data(), 4, 4, 1, converted));
    ASSERT_EQ(converted.size(), 64u);
    for (uint8_t byte : converted)
        EXPECT_EQ(byte, 0);
}

// The fallback belongs to the thread that owns the device.
TEST(TextureUploadFallbackDeathTest, CallsOffTheRenderThreadAbort)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The threadsafe style runs the test again in a fresh process for each death check, which
    // suits a test that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Lambdas without captures convert to plain function pointers, so both calls fit one table.
    const std::pair<const char*, void (*)()> calls[] = {
        {"FindUploadFormat", [] { FindUploadFormat(GfxPixelFormat(8), false); }},
        {"ConvertUploadLevel",
         []
         {
             dynamic_array<uint8_t> converted(kMemTempAlloc);
             const uint8_t pixels[4] = {};
             ConvertUploadLevel(GfxPixelFormat(8), GfxPixelFormat(8), pixels, 1, 1, 1, converted);
         }},
    };
    for (const auto& [name, call] : calls)
    {
        EXPECT_DEATH(
            RunOnAnotherThread(call),
            "TextureUploadFallback\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsRenderThread\\(\\)\\) failed: "
            "called off the render thread")
            << name;
    }
}
