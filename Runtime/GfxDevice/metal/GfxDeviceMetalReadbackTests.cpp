/*
 * Runs the readback, screenshot and grab paths on the MetalDevice fixture and checks the bytes
 * that arrive. Several tests first fill a texture so that a byte names the Metal row it came from,
 * which makes flips and offsets visible. Others clear to a known colour, or prefill the output to
 * tell untouched memory from zeroed memory.
 */
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Every byte of Metal row r (top-down) is r.
void FillRowsWithTheirIndex(MTLTexture& texture)
{
    const uint32_t rowBytes = MTLPixelFormatRowBytes(texture.pixelFormat(), static_cast<uint32_t>(texture.width()));
    std::vector<uint8_t> row(rowBytes);
    for (uint64_t r = 0; r < texture.height(); ++r)
    {
        // The cast wraps at 256, so row numbers are unique only in textures up to 256 rows high.
        std::fill(row.begin(), row.end(), static_cast<uint8_t>(r));
        texture.replaceRegion(MTLRegionMake2D(0, r, texture.width(), 1), 0, row.data(), rowBytes);
    }
}
} // namespace

TEST_F(MetalDevice, ReadPixelsReadTheBottomRowsUpsideDownAndMultisampledTargetsTheirResolve)
{
    Create();
    RenderSurfaceBase* target = MakeColorSurface(100, 1);
    FillRowsWithTheirIndex(*AsMetal(target)->texture);
    device->SetRenderTargets(Targets(target, nullptr));
    std::vector<uint8_t> pixels(10 * 10 * 4, 0xAB);
    ImageReference image(10, 10, 40, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device->ReadbackImage(image, RectInt(0, 0, 10, 10), 0, 0));
    // Image rows run bottom-up: row 0 is the target's last Metal row.
    for (int32_t row = 0; row < 10; ++row)
        EXPECT_EQ(pixels[size_t(row) * 40], 99 - row) << row;
    // The read closed the pass without opening another, yet left a fresh command buffer ready for
    // the next one.
    EXPECT_FALSE(device->IsPassOpen());
    ASSERT_NE(device->GetEncoderState().frameCommandBuffer.get(), nullptr);

    // A 4-sample target: the green clear has to be resolved before the single texel can be read
    // back.
    RenderSurfaceBase* multisampled = MakeColorSurface(8, 4);
    device->SetRenderTargets(Targets(multisampled, nullptr));
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    std::vector<uint8_t> one(4, 0);
    ImageReference pixel(1, 1, 4, kTexFormatRGBA32, one.data());
    ASSERT_TRUE(device->ReadbackImage(pixel, RectInt(3, 3, 1, 1), 0, 0));
    EXPECT_EQ(one, (std::vector<uint8_t>{0, 255, 0, 255}));
    // The next pass loads what was there.
    device->Clear(0, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    EXPECT_EQ(Encoder()->PassDescriptor().colorAttachments[0].loadAction, MTLLoadActionLoad);
    Destroy(target);
    Destroy(multisampled);
}

TEST_F(MetalDevice, ReadsOutsideTheTargetOrFromARestrictedBufferReadNothing)
{
    Create();
    RenderSurfaceBase* target = MakeColorSurface(16, 1);
    device->SetRenderTargets(Targets(target, nullptr));
    std::vector<uint8_t> pixels(4 * 4 * 4, 0xAB);
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels.data());
    // On a target 16 wide and high, 13 + 4 = 17 passes the right or top edge; the other two start
    // below zero.
    const RectInt outside[] = {{13, 0, 4, 4}, {0, 13, 4, 4}, {-1, 0, 4, 4}, {0, -2, 4, 4}};
    for (const RectInt& rect : outside)
    {
        // A new capture for each rectangle, so that each has to report its own error.
        LogCapture log;
        EXPECT_FALSE(device->ReadbackImage(image, rect, 0, 0));
        EXPECT_TRUE(log.Contains("Reading pixels out of bounds of the current active render texture"));
    }
    // A rectangle refused by the bounds check leaves the caller's memory alone.
    EXPECT_EQ(pixels[0], 0xAB);

    AsMetal(target)->texture->SetFramebufferOnly(true);
    {
        LogCapture log;
        EXPECT_FALSE(device->ReadbackImage(image, RectInt(0, 0, 4, 4), 0, 0));
        EXPECT_TRUE(log.Contains("Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted "
                                 "backbuffer Use' in PlayerSettings."));
    }
    // Here the rectangle was valid and the read itself failed, so all 64 bytes were zeroed.
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0));
    AsMetal(target)->texture->SetFramebufferOnly(false);
    Destroy(target);
}

TEST_F(MetalDevice, ScreenshotsReadTheBackBufferAndCheckTheirRectangle)
{
    Create();
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    std::vector<uint8_t> shot(2 * 2 * 4, 0);
    ASSERT_TRUE(device->CaptureScreenshot(RectInt(0, 0, 2, 2), shot.data()));
    for (size_t p = 0; p < 4; ++p)
        EXPECT_EQ(std::vector<uint8_t>(shot.begin() + p * 4, shot.begin() + p * 4 + 4),
                  (std::vector<uint8_t>{255, 0, 0, 255}));
    LogCapture log;
    // The rectangle ends at 6 + 4 = 10 on both axes, so the test relies on a fixture back buffer
    // smaller than 10 in at least one direction.
    EXPECT_FALSE(device->CaptureScreenshot(RectInt(6, 6, 4, 4), shot.data()));
    EXPECT_TRUE(log.Contains("Reading pixels out of bounds of the current active render texture"));
}

TEST_F(MetalDevice, AGrabInTheSameFormatBlitsOnlyWhatTheDestinationHolds)
{
    Create();
    RenderSurfaceBase* source = MakeColorSurface(16, 1);
    RenderSurfaceBase* destination = MakeColorSurface(4, 1);
    FillRowsWithTheirIndex(*AsMetal(source)->texture);
    device->SetRenderTargets(Targets(source, nullptr));
    device->GrabIntoRenderTexture(RenderSurfaceHandle(destination), RectInt(0, 0, 8, 8));
    // The bottom 8 rows of the source start at Metal row 8.
    uint8_t texel[4] = {};
    // Destination row 3 is source row 8 + 3 = 11. The destination holds 4 of the 8 requested rows
    // and columns.
    AsMetal(destination)->texture->getBytes(texel, 4, MTLRegionMake2D(0, 3, 1, 1), 0);
    EXPECT_EQ(texel[0], 11);
    Destroy(source);
    Destroy(destination);
}

TEST_F(MetalDevice, AGrabBetweenFormatsOnTheCpuWritesTheDestinationsOwnFormat)
{
    Create();
    RenderSurfaceBase* source = MakeColorSurface(8, 1); // RGBA8
    RenderSurfaceBase* destination = device->CreateRenderColorSurface(TextureID(), 4, 4, 1, 1, 2, 0, 0).object;
    // Equal formats would take the blit route, and the CPU conversion would go untested.
    ASSERT_EQ(AsMetal(destination)->texture->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    device->SetRenderTargets(Targets(source, nullptr));
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // Not at the origin: neither the blit nor the texture copy can do it.
    device->GrabIntoRenderTexture(RenderSurfaceHandle(destination), RectInt(2, 2, 4, 4));
    uint8_t texel[4] = {};
    AsMetal(destination)->texture->getBytes(texel, 4, MTLRegionMake2D(3, 3, 1, 1), 0);
    // Opaque red in BGRA byte order; an unconverted copy of the RGBA source would give 255, 0, 0,
    // 255.
    EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The CPU route ends the pass for its read and does not open a new one.
    EXPECT_FALSE(device->IsPassOpen());
    Destroy(source);
    Destroy(destination);
}
