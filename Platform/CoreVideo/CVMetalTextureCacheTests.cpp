#include "Platform/CoreVideo/CVMetalTextureCache.h"

#include "Platform/Metal/MTLDevice.h"

#include <gtest/gtest.h>

TEST(CVMetalTextureCache, TheTextureSharesTheBuffersBytesBothWays)
{
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    ASSERT_TRUE(device);
    CVMetalTextureCacheRef cache;
    ASSERT_EQ(CVMetalTextureCacheCreate(device.get(), &cache), kCVReturnSuccess);
    CVPixelBufferAttributes attributes;
    attributes.width = 2;
    attributes.height = 2;
    attributes.metalCompatible = true;
    CVPixelBufferRef buffer;
    ASSERT_EQ(CVPixelBufferCreate(2, 2, kCVPixelFormatType_32BGRA, attributes, &buffer), kCVReturnSuccess);
    buffer->BaseAddress()[0] = 9;

    CVMetalTextureRef texture;
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatBGRA8Unorm, 2, 2, 0, &texture),
              kCVReturnSuccess);
    MTLTexture* metal = CVMetalTextureGetTexture(texture);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(metal->width(), 2u);
    EXPECT_EQ(buffer->BaseAddress(), metal->SampleImage(0, 0, 0, 0)) << "one memory";
    EXPECT_EQ(metal->SampleImage(0, 0, 0, 0)[0], 9) << "the bytes before are kept";

    const uint8_t texel[4] = {1, 2, 3, 4};
    metal->replaceRegion(MTLRegionMake2D(1, 1, 1, 1), 0, texel, 4);
    EXPECT_EQ(buffer->BaseAddress()[3 * 4 + 2], 3) << "the texture's write shows in the buffer";

    // A second texture of the same buffer is the same memory again, in the other format a view.
    CVMetalTextureRef srgb;
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatBGRA8Unorm_sRGB, 2, 2, 0, &srgb),
              kCVReturnSuccess);
    EXPECT_EQ(CVMetalTextureGetTexture(srgb)->SampleImage(0, 0, 0, 0), buffer->BaseAddress());

    CVMetalTextureRef refused;
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatRGBA8Unorm, 2, 2, 0, &refused),
              kCVReturnInvalidArgument);
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatBGRA8Unorm, 3, 2, 0, &refused),
              kCVReturnInvalidArgument);
    EXPECT_EQ(refused, nullptr);
}
