/*
 * Checks both routes from pixel buffer to texture on the default Metal device. The packed BGRA
 * test compares addresses and writes from each side to show that memory is shared. The bi-planar
 * tests read textures back and compare them with the image's pattern, then follow a plane texture
 * through release, reuse and flush. Each test creates its own cache, so the released counts start
 * at zero.
 */
#include "Platform/CoreVideo/CVMetalTextureCache.h"

#include "Platform/CoreVideo/CVBiPlanarTestImage.h"
#include "Platform/Metal/MTLDevice.h"

#include <gtest/gtest.h>

#include <vector>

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
    // Written before any texture exists, so finding the 9 through the texture later shows that
    // adoption keeps the contents.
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
    // Texel (1, 1) of a 2-wide image is the fourth, at byte 3 * 4 = 12 when rows have no padding.
    // Offset 2 within it holds the 3.
    metal->replaceRegion(MTLRegionMake2D(1, 1, 1, 1), 0, texel, 4);
    EXPECT_EQ(buffer->BaseAddress()[3 * 4 + 2], 3) << "the texture's write shows in the buffer";

    // A second texture of the same buffer is the same memory again, in the other format a view.
    CVMetalTextureRef srgb;
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatBGRA8Unorm_sRGB, 2, 2, 0, &srgb),
              kCVReturnSuccess);
    // The backing was created as BGRA8Unorm, so this request takes the view path, and the equal
    // address shows that a view copies nothing.
    EXPECT_EQ(CVMetalTextureGetTexture(srgb)->SampleImage(0, 0, 0, 0), buffer->BaseAddress());

    CVMetalTextureRef refused;
    // The first refusal is for a format that is not BGRA, though its texels are also 4 bytes. The
    // second is for a width of 3 on a buffer 2 wide.
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatRGBA8Unorm, 2, 2, 0, &refused),
              kCVReturnInvalidArgument);
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatBGRA8Unorm, 3, 2, 0, &refused),
              kCVReturnInvalidArgument);
    EXPECT_EQ(refused, nullptr);
}

TEST(CVMetalTextureCache, EachPlaneOfABiPlanarBufferBecomesATextureOfItsOwnFormatAndSize)
{
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    ASSERT_TRUE(device);
    CVMetalTextureCacheRef cache;
    ASSERT_EQ(CVMetalTextureCacheCreate(device.get(), &cache), kCVReturnSuccess);
    // The 3 bytes of row padding make the stride differ from the row's own bytes, so a copy that
    // ignored the stride would shift the rows after the first.
    const CVPixelBufferRef image = MakeBiPlanarTestImage(6, 4, 3);
    struct Case
    {
        size_t plane;
        MTLPixelFormat format;
        uint32_t texelBytes;
    };
    for (const Case& c : {Case{0, MTLPixelFormatR8Unorm, 1}, Case{1, MTLPixelFormatRG8Unorm, 2}})
    {
        SCOPED_TRACE(c.plane);
        const uint32_t width = image->WidthOfPlane(c.plane);
        const uint32_t height = image->HeightOfPlane(c.plane);
        CVMetalTextureRef texture;
        ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, image, c.format, width, height, c.plane, &texture),
                  kCVReturnSuccess);
        MTLTexture* metal = CVMetalTextureGetTexture(texture);
        ASSERT_NE(metal, nullptr);
        EXPECT_EQ(metal->pixelFormat(), c.format);
        EXPECT_EQ(metal->width(), width);
        EXPECT_EQ(metal->height(), height);
        // Sized for rows without padding: 6 * 4 * 1 = 24 bytes for luma and 3 * 2 * 2 = 12 for
        // chroma.
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * c.texelBytes);
        metal->getBytes(bytes.data(), width * c.texelBytes, MTLRegionMake2D(0, 0, width, height), 0);
        // Luma here runs from 0 to 3 * 5 + 7 * 3 = 36, and chroma stays within 100 to 107 and 193
        // to 200. The padding value 0xEE (238) is outside all of these, so a copied padding byte
        // cannot pass as image data.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t k = 0; k < c.texelBytes; ++k)
                    ASSERT_EQ(bytes[(y * width + x) * c.texelBytes + k],
                              c.plane == 0 ? BiPlanarTestLuma(x, y) : BiPlanarTestChroma(x, y, k))
                        << x << "," << y;
        EXPECT_EQ(image->MetalBacking(), nullptr) << "the planes are copied, the buffer keeps its bytes";
    }

    CVMetalTextureRef refused;
    // Each call breaks the pairing of plane and format: RG8 on luma, R8 on chroma (with the luma
    // size as well), and BGRA, which only a buffer without planes accepts.
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, image, MTLPixelFormatRG8Unorm, 6, 4, 0, &refused),
              kCVReturnInvalidArgument);
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, image, MTLPixelFormatR8Unorm, 6, 4, 1, &refused),
              kCVReturnInvalidArgument);
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, image, MTLPixelFormatBGRA8Unorm, 6, 4, 0, &refused),
              kCVReturnInvalidArgument);
}

TEST(CVMetalTextureCache, APlaneTextureComesBackToTheCacheAndTheNextPlaneOfItsShapeReusesIt)
{
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    ASSERT_TRUE(device);
    CVMetalTextureCacheRef cache;
    ASSERT_EQ(CVMetalTextureCacheCreate(device.get(), &cache), kCVReturnSuccess);
    const CVPixelBufferRef first = MakeBiPlanarTestImage(6, 4, 3);
    // The padding differs from the first image's on purpose: reuse depends on format and size, not
    // on the source stride.
    const CVPixelBufferRef second = MakeBiPlanarTestImage(6, 4, 0);
    const CVPixelBufferRef larger = MakeBiPlanarTestImage(8, 4, 0);
    // The pattern has 0 at (0, 0), so a 99 read back later can only come from this image.
    second->BaseAddressOfPlane(0)[0] = 99;

    CVMetalTextureRef texture;
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, first, MTLPixelFormatR8Unorm, 6, 4, 0, &texture),
              kCVReturnSuccess);
    MTLTexture* metal = CVMetalTextureGetTexture(texture);
    // Copying the reference shares one wrapper, so the first reset must not return the texture.
    // The deleter runs at the second.
    CVMetalTextureRef held = texture;
    texture.reset();
    EXPECT_EQ(cache->ReleasedCount(), 0u) << "still held";
    held.reset();
    EXPECT_EQ(cache->ReleasedCount(), 1u);

    // Another size or plane makes a texture of its own; the same shape takes the released one.
    CVMetalTextureRef chroma;
    // The released texture is R8 at 6 by 4. This request differs in format and size, and the next
    // one in width alone, so neither may take it and the count stays 1.
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, first, MTLPixelFormatRG8Unorm, 3, 2, 1, &chroma),
              kCVReturnSuccess);
    CVMetalTextureRef wide;
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, larger, MTLPixelFormatR8Unorm, 8, 4, 0, &wide),
              kCVReturnSuccess);
    EXPECT_EQ(cache->ReleasedCount(), 1u);
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, second, MTLPixelFormatR8Unorm, 6, 4, 0, &texture),
              kCVReturnSuccess);
    // The raw pointer is still valid for this comparison because the cache has held the texture
    // since its release.
    EXPECT_EQ(CVMetalTextureGetTexture(texture), metal);
    EXPECT_EQ(cache->ReleasedCount(), 0u);
    std::vector<uint8_t> bytes(6 * 4);
    metal->getBytes(bytes.data(), 6, MTLRegionMake2D(0, 0, 6, 4), 0);
    EXPECT_EQ(bytes[0], 99) << "the new plane's bytes";
    // The neighbouring byte is 3 * 1 = 3, so the rest of the row arrived along with the changed
    // byte.
    EXPECT_EQ(bytes[1], BiPlanarTestLuma(1, 0));

    texture.reset();
    chroma.reset();
    // Two and not three, because the 8 by 4 texture is still held. It goes back to the cache after
    // the flush, when its reference leaves scope.
    EXPECT_EQ(cache->ReleasedCount(), 2u);
    CVMetalTextureCacheFlush(cache, 0);
    EXPECT_EQ(cache->ReleasedCount(), 0u);
}
