/*
 * Exercises the texture copy functions against a recording device and checks three results of a
 * call: the logged message, the device calls made and the CPU pixels afterwards. Textures start
 * out filled with one byte value, so a changed byte shows exactly where a copy landed. Rejected
 * arguments are listed in tables of one call and its expected message per row. Each row gets a
 * fresh log capture and a cleared call list, so nothing counted carries over from the row before.
 * The later tests follow accepted copies into the readable pixels, down to the byte offsets of
 * regions and mips.
 */
#include "Runtime/Graphics/Texture/CopyTexture.h"

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class CopyTextureTest : public TextureTest
{
  protected:
    CopyTextureTest() { GetGraphicsCaps().npotTextureSupport = 2; }

    // A readable texture whose every byte is `fill`.
    Texture2D& MakeFilled(int32_t width, int32_t height, TextureFormat format, uint8_t fill, uint32_t flags = 0,
                          int32_t imageCount = 1)
    {
        // The fill covers imageSize times imageCount bytes, so mips and further elements hold the
        // same value as the first mip. It is written straight to the CPU pixels after creation.
        Texture2D& texture = Make<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(width, height, format, flags, imageCount));
        SharedTextureData* pixels = texture.GetWritableTextureData();
        std::memset(pixels->data.data(), fill, size_t(pixels->imageSize * pixels->imageCount));
        return texture;
    }
    // Sums the three device entry points, so a rejected call is seen to copy nothing whichever of
    // them it might have reached.
    size_t DeviceCopies() const
    {
        return m_Device->CountCalls("CopyTexture") + m_Device->CountCalls("CopyTextureElement") +
               m_Device->CountCalls("CopyTextureRegion");
    }
};

// Reads the first byte of a pixel in the top mip, assuming four bytes per pixel and rows stored
// one after another. Pixel (7, 7) of an 8 wide texture is at (7 * 8 + 7) * 4 = 252. For a
// three-byte format only pixel (0, 0) is addressed correctly.
uint8_t PixelByte(const Texture2D& texture, int32_t x, int32_t y, int32_t image = 0)
{
    const SharedTextureData& pixels = *texture.GetTextureData();
    return pixels.GetImageData(image)[(y * pixels.width + x) * 4];
}

TEST_F(CopyTextureTest, WholeCopyChecksInOrder)
{
    Texture2D& a = MakeFilled(8, 8, kTexFormatRGBA32, 1);
    Texture2D& wide = MakeFilled(16, 8, kTexFormatRGBA32, 2);
    Texture2D& mipped = MakeFilled(8, 8, kTexFormatRGBA32, 3, kTexture2DInitMipMaps);
    Texture2D& rgb = MakeFilled(8, 8, kTexFormatRGB24, 4);
    struct Case
    {
        Texture* source;
        Texture* destination;
        std::string message;
    };
    // Some rows break more than one rule, which pins the order of the checks: the 16x8 texture and
    // the mipped one also differ from the source in data size, yet the size and mip messages must
    // win. The last row agrees in size and mip count and fails on bytes alone, 8 * 8 * 4 = 256
    // against 8 * 8 * 3 = 192.
    const std::vector<Case> cases = {
        {nullptr, &a, "Graphics.CopyTexture called with null source texture"},
        {&a, nullptr, "Graphics.CopyTexture called with null destination texture"},
        {&a, &wide, "Graphics.CopyTexture called with mismatching texture sizes (src 8x8x1 dst 16x8x1)"},
        {&a, &mipped, "Graphics.CopyTexture called with mismatching mip counts (src 1 dst 4)"},
        {&a, &a, "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture."},
        {&a, &rgb,
         "Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are "
         "incompatible? (srcsize=256 dstsize=192)"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        m_Device->ClearCalls();
        EXPECT_FALSE(CopyTexture(c.source, c.destination)) << c.message;
        EXPECT_EQ(log.CountMessage(c.message.c_str()), 1u) << c.message;
        // The total count proves that checking stopped at the first failure; the message count
        // alone would miss a second error.
        EXPECT_EQ(log.GetCount(), 1u) << c.message;
        EXPECT_EQ(DeviceCopies(), 0u) << c.message;
    }
    // The rejected copy into this texture must leave its CPU pixels alone as well as the device.
    EXPECT_EQ(PixelByte(rgb, 0, 0), 4);

    Texture2D& b = MakeFilled(8, 8, kTexFormatRGBA32, 9);
    m_Device->ClearCalls();
    EXPECT_TRUE(CopyTexture(&a, &b));
    EXPECT_EQ(m_Device->CountCalls("CopyTexture"), 1u);
    EXPECT_EQ(PixelByte(b, 7, 7), 1) << "the CPU pixels follow the device copy";
}

TEST_F(CopyTextureTest, ElementValidationStopsAtTheFirstFailure)
{
    Texture2D& pair = MakeFilled(4, 4, kTexFormatRGBA32, 5, 0, 2);
    Texture2D& other = MakeFilled(4, 4, kTexFormatRGBA32, 6);
    struct Case
    {
        int32_t sourceElement, sourceMip, destinationElement, destinationMip;
        Texture* destination;
        std::string message;
    };
    // The source has two elements and one mip, the other texture one of each, so the first index
    // out of range is 2 for a source element and 1 for a destination element or a mip. A row
    // breaks a single rule, and the last one is in range everywhere but names the same element
    // twice.
    const std::vector<Case> cases = {
        {0, 1, 0, 0, &other, "Graphics.CopyTexture called with invalid source mip level (got 1, have 1 mips)"},
        {0, 0, 0, -1, &other, "Graphics.CopyTexture called with invalid destination mip level (got -1, have 1 mips)"},
        {2, 0, 0, 0, &other,
         "Graphics.CopyTexture called with invalid source element index (got 2, have 2 elements/layers)"},
        {0, 0, 1, 0, &other,
         "Graphics.CopyTexture called with invalid destination element index (got 1, have 1 elements/layers)"},
        {1, 0, 1, 0, &pair,
         "Graphics.CopyTexture called with identical source and destination element (srcElement "
         "1, srcMip 0, dstElement 1, dstMip 0)."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        m_Device->ClearCalls();
        EXPECT_FALSE(
            CopyTextureMip(&pair, c.sourceElement, c.sourceMip, c.destination, c.destinationElement, c.destinationMip));
        EXPECT_EQ(log.CountMessage(c.message.c_str()), 1u) << c.message;
        EXPECT_EQ(log.GetCount(), 1u) << c.message;
        EXPECT_EQ(DeviceCopies(), 0u);
    }

    // One element of a texture onto another element of the same texture.
    SharedTextureData* pixels = pair.GetWritableTextureData();
    // Only element 0 becomes 7 while element 1 still holds 5, so reading 7 from element 1 later
    // can come only from the copy.
    std::memset(pixels->GetImageData(0), 7, size_t(pixels->imageSize));
    EXPECT_TRUE(CopyTextureElement(&pair, 0, &pair, 1));
    // The last table row cleared the calls and made no copy, so this count belongs to the one copy
    // above.
    EXPECT_EQ(m_Device->CountCalls("CopyTextureElement"), 1u);
    EXPECT_EQ(PixelByte(pair, 3, 3, 1), 7);
}

TEST_F(CopyTextureTest, RegionChecksIncludeHugeScriptValues)
{
    Texture2D& source = MakeFilled(8, 8, kTexFormatRGBA32, 1);
    Texture2D& destination = MakeFilled(4, 4, kTexFormatRGBA32, 2);
    struct Case
    {
        int32_t x, y, width, height, dx, dy;
        const char* message; // null: the region fits
    };
    // The source is 8x8 and the destination 4x4. Column 6 plus width 3 ends at 9 and is refused,
    // while 4 + 4 = 8 and 2 + 2 = 4 end exactly on the edge and fit. The INT_MAX rows guard
    // against testing with a 32-bit sum: 1 + 2147483647 overflows, and a wrapped negative result
    // would pass as fitting.
    const std::vector<Case> cases = {
        {0, 0, 4, 4, -1, 0,
         "Graphics.CopyTexture called with negative region coordinate or size (srcX 0, srcY 0, srcWidth 4, srcHeight "
         "4, dstX -1, dstY 0)"},
        {6, 0, 3, 1, 0, 0,
         "Graphics.CopyTexture called with region not fitting in source element (srcX 6, srcY 0, srcWidth 3, "
         "srcHeight 1, srcMip 0)"},
        {1, 0, INT_MAX, 1, 0, 0,
         "Graphics.CopyTexture called with region not fitting in source element (srcX 1, srcY 0, srcWidth "
         "2147483647, srcHeight 1, srcMip 0)"},
        {0, 0, 4, 4, 1, 0,
         "Graphics.CopyTexture called with region not fitting in destination element (dstX 1, dstY 0, srcWidth 4, "
         "srcHeight 4, dstMip 0)"},
        {0, 0, 1, 1, INT_MAX, INT_MAX,
         "Graphics.CopyTexture called with region not fitting in destination element (dstX 2147483647, dstY "
         "2147483647, srcWidth 1, srcHeight 1, dstMip 0)"},
        {4, 4, 4, 4, 0, 0, nullptr},
        {0, 0, 2, 2, 2, 2, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        m_Device->ClearCalls();
        const bool copied =
            CopyTextureRegion(&source, 0, 0, c.x, c.y, c.width, c.height, &destination, 0, 0, c.dx, c.dy);
        // A null message marks a row that must succeed, so the return value is checked for
        // accepted and rejected regions alike.
        EXPECT_EQ(copied, c.message == nullptr) << c.x << "," << c.width;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
            EXPECT_EQ(DeviceCopies(), 0u);
        }
        else
        {
            EXPECT_EQ(log.GetCount(), 0u);
            EXPECT_EQ(m_Device->CountCalls("CopyTextureRegion"), 1u);
        }
    }
}

TEST_F(CopyTextureTest, RegionCopyUpdatesTheReadablePixels)
{
    Texture2D& source = MakeFilled(8, 8, kTexFormatRGBA32, 0);
    Texture2D& destination = MakeFilled(8, 8, kTexFormatRGBA32, 0xEE);
    SharedTextureData* pixels = source.GetWritableTextureData();
    // The first byte of a pixel becomes its index, 0 to 63, so a copied byte tells which source
    // pixel it came from. None of these equals the destination's fill of 0xEE, which is 238.
    for (int32_t i = 0; i < 64; ++i)
        pixels->data[i * 4] = uint8_t(i);
    ASSERT_TRUE(CopyTextureRegion(&source, 0, 0, 2, 3, 3, 2, &destination, 0, 0, 5, 6));
    const std::vector<RecordingGfxDevice::Call> calls = Calls("CopyTextureRegion");
    ASSERT_EQ(calls.size(), 1u);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
        {
            // The 3x2 region placed at (5, 6) ends exactly at the right and last edges, so two
            // lower bounds describe it. Pixel (5, 6) must hold source pixel (2, 3), index 3 * 8 +
            // 2 = 26, and pixel (7, 7) must hold (4, 4), index 36.
            const bool inside = x >= 5 && y >= 6;
            const uint8_t expected = inside ? uint8_t((y - 6 + 3) * 8 + (x - 5 + 2)) : 0xEE;
            EXPECT_EQ(PixelByte(destination, x, y), expected) << x << "," << y;
        }
}

TEST_F(CopyTextureTest, CompressedRegionCopiesWarnAndCopyOnTheDeviceOnly)
{
    Texture2D& source = MakeFilled(8, 8, kTexFormatDXT1, 1);
    Texture2D& destination = MakeFilled(8, 8, kTexFormatDXT1, 2);
    LogCapture log;
    // The region is one whole 4x4 block. The copy still counts as a success, because the warning
    // concerns just the CPU pixels.
    EXPECT_TRUE(CopyTextureRegion(&source, 0, 0, 0, 0, 4, 4, &destination, 0, 0, 4, 4));
    EXPECT_EQ(log.CountMessage("Graphics.CopyTexture with a region will not copy readable texture data for "
                               "compressed formats (source texture format 10)"),
              1u);
    EXPECT_EQ(m_Device->CountCalls("CopyTextureRegion"), 1u);
    const SharedTextureData& pixels = *destination.GetTextureData();
    // Every byte of the image is compared, since a stray write could land in any block.
    for (int64_t i = 0; i < pixels.imageSize; ++i)
        ASSERT_EQ(pixels.data[size_t(i)], 2);

    Texture2D& plain = MakeFilled(8, 8, kTexFormatRGBA32, 3);
    log.Clear();
    // Here just the destination is compressed, which is enough to skip the CPU pixels; the warning
    // then names the destination. With both compressed, as above, it names the source.
    EXPECT_TRUE(CopyTextureRegion(&plain, 0, 0, 0, 0, 4, 4, &destination, 0, 0, 0, 0));
    EXPECT_EQ(log.CountMessage("Graphics.CopyTexture with a region will not copy readable texture data for "
                               "compressed formats (destination texture format 10)"),
              1u);
}

TEST_F(CopyTextureTest, MipCopiesMirrorOneMipAndCheckItsDataSize)
{
    Texture2D& source = MakeFilled(8, 8, kTexFormatRGBA32, 1, kTexture2DInitMipMaps);
    Texture2D& destination = MakeFilled(8, 8, kTexFormatRGBA32, 2, kTexture2DInitMipMaps);
    ASSERT_TRUE(CopyTextureMip(&source, 0, 1, &destination, 0, 1));
    const SharedTextureData& pixels = *destination.GetTextureData();
    EXPECT_EQ(pixels.data[0], 2) << "mip 0 is not touched";
    // With four bytes per pixel the levels take 256, 64, 16 and 4 bytes, so mip 1 fills offsets
    // 256 to 319 and mip 2 starts at 320. The reads at both borders catch a copy of the wrong
    // offset or length.
    EXPECT_EQ(pixels.data[256], 1) << "mip 1 starts after the 8x8 level";
    EXPECT_EQ(pixels.data[256 + 63], 1);
    EXPECT_EQ(pixels.data[256 + 64], 2) << "mip 2 is not touched";

    Texture2D& rgb = MakeFilled(8, 8, kTexFormatRGB24, 3, kTexture2DInitMipMaps);
    LogCapture log;
    m_Device->ClearCalls();
    // Both mips are 4x4, so dimensions agree and the byte sizes decide: 4 * 4 * 4 = 64 against 4 *
    // 4 * 3 = 48.
    EXPECT_FALSE(CopyTextureMip(&source, 0, 1, &rgb, 0, 1));
    EXPECT_EQ(log.CountMessage("Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are "
                               "incompatible? (srcsize=64 dstsize=48)"),
              1u);
    EXPECT_EQ(DeviceCopies(), 0u);
}
} // namespace
