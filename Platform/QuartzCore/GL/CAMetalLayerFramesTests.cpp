/*
 * Checks the path from a Metal drawable to a PNG file, and which texture formats can be read. The
 * pixels pass through two row flips, one in the readback and one in the PNG writer, so the file
 * must end up in the texture's own row order with red and blue swapped from BGRA.
 */
#include "Platform/QuartzCore/GL/CAMetalLayerFrames.h"

#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CAMetalLayerFrames, EachPresentedDrawableIsAPNGTopRowFirstInRGBA)
{
    ResetMetalSystemConfiguration();
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    MetalRef<CAMetalLayer> layer = MetalNew<CAMetalLayer>();
    layer->setDevice(device.get());
    layer->setDrawableSize({3, 2});
    ScopedTemporaryDirectory folder;
    auto writer = std::make_shared<PNGFrameWriter>(folder / "screen-1");
    AttachMetalLayerFrameWriter(*layer, writer);

    MetalRef<CAMetalDrawable> drawable = layer->nextDrawable();
    ASSERT_TRUE(drawable);
    // BGRA: the top row blue, the bottom row red.
    const uint8_t bgra[2 * 3 * 4] = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                                     0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255};
    // Fills the drawable directly in memory, 12 bytes to a row, in place of rendering.
    std::memcpy(drawable->texture()->SampleImage(0, 0, 0, 0), bgra, sizeof(bgra)); // framebuffer-only
    drawable->present();
    MetalRef<CAMetalDrawable> second = layer->nextDrawable();
    second = nullptr; // not presented: no file
    // The count shows that the observer wrote during present and that dropping the second drawable
    // wrote nothing.
    EXPECT_EQ(writer->GetFramesWritten(), 1u);

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadPNG(folder / "screen-1/frame-000000.png", width, height, pixels));
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    // Byte 12 starts the second row (3 pixels of 4 bytes), whose BGRA 0, 0, 255, 255 reads as red
    // in RGBA.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 12, pixels.begin() + 16), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(CAMetalLayerFrames, OtherFormatsAreNotRead)
{
    ResetMetalSystemConfiguration();
    MetalRef<MTLTextureDescriptor> descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 2, 2, false);
    MetalRef<MTLTexture> rgba = MetalNew<MTLTexture>(*descriptor);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(ReadMetalTextureBottomUpRGBA(*rgba, pixels));
    // 2 * 2 pixels of 4 bytes each.
    EXPECT_EQ(pixels.size(), 16u);
    descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatDepth32Float, 2, 2, false);
    MetalRef<MTLTexture> depth = MetalNew<MTLTexture>(*descriptor);
    EXPECT_FALSE(ReadMetalTextureBottomUpRGBA(*depth, pixels));
}
