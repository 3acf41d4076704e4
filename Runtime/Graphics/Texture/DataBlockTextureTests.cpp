/*
 * Checks the refusals of InitTexture for 2D arrays and cube-map arrays through their common base
 * class. A table drives a new texture per case and compares the logged message. A second test
 * makes sure that a refusal does not disturb a texture that already holds data.
 */
#include "Runtime/Graphics/Texture/DataBlockTexture.h"

#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/DataBlockTextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kTextureArrayBit = 0x400;
constexpr uint32_t kCubemapArrayBit = 0x2000;

class ArrayInitTest : public ArrayTextureTest
{
  protected:
    // Both capability bits are on by default, and 64 slices allow 64 array layers or 10 cubes.
    ArrayInitTest() : ArrayTextureTest(kTextureArrayBit | kCubemapArrayBit, 64) {}
};

// Each refusal logs its message once and leaves the texture without data.
TEST_F(ArrayInitTest, InitRefusesWhatTheDeviceCanNotHold)
{
    struct Case
    {
        bool cubes;
        uint32_t capabilityBits;
        int32_t width, height, count;
        TextureFormat format;
        const char* message;
    };
    constexpr uint32_t kBoth = kTextureArrayBit | kCubemapArrayBit;
    // Each case breaks one limit and keeps the others, so its message identifies the check that
    // refused. Two RGBA32 slices of 16384 x 16384 are exactly 2 GB, which is already too large.
    // Eleven cubes would need 66 slices of the 64. The unsupported cases leave the other class's
    // bit set, which shows that each class looks at its own.
    const Case cases[] = {
        {false, kBoth, 4, 4, 1, TextureFormat(35), "Invalid texture format (35) for Texture2DArray"},
        {false, kBoth, 0, 4, 1, kTexFormatRGBA32, "Texture2DArray has out of range width (got 0 max supported 16384)"},
        {false, kBoth, 4, 16385, 1, kTexFormatRGBA32,
         "Texture2DArray has out of range height (got 16385 max supported 16384)"},
        {false, kBoth, 4, 4, 0, kTexFormatRGBA32, "Texture2DArray has out of range depth (got 0 max supported 64)"},
        {false, kBoth, 4, 4, 65, kTexFormatRGBA32, "Texture2DArray has out of range depth (got 65 max supported 64)"},
        {false, kBoth, 16384, 16384, 2, kTexFormatRGBA32, "Texture2DArray is too large; only support up to 2GB sizes"},
        {false, kCubemapArrayBit, 4, 4, 1, kTexFormatRGBA32, "Texture2DArray is not supported on this platform/GPU"},
        {true, kBoth, 4, 4, 1, TextureFormat(35), "Invalid texture format (35) for TextureCubeArray"},
        {true, kBoth, 0, 4, 1, kTexFormatRGBA32, "TextureCubeArray has out of range width (got 0 max supported 16384)"},
        {true, kBoth, 4, 20000, 1, kTexFormatRGBA32,
         "TextureCubeArray has out of range height (got 20000 max supported 16384)"},
        // The count's six faces each take a slice.
        {true, kBoth, 4, 4, 11, kTexFormatRGBA32,
         "TextureCubeArray has out of range cubemap count (got 11 max supported 10)"},
        {true, kBoth, 4, 4, 0, kTexFormatRGBA32,
         "TextureCubeArray has out of range cubemap count (got 0 max supported 10)"},
        {true, kBoth, 16384, 16384, 1, kTexFormatRGBA32, "TextureCubeArray is too large; only support up to 2GB sizes"},
        {true, kTextureArrayBit, 4, 4, 1, kTexFormatRGBA32, "TextureCubeArray is not supported on this platform/GPU"},
    };
    for (const Case& c : cases)
    {
        // This replaces the fixture's bits for one case; the fixture's destructor puts the saved
        // ones back.
        GetGraphicsCaps().shaderCapabilityBits = c.capabilityBits;
        // The cast gives both branches a common type, as the two classes are related only through
        // their base.
        DataBlockTexture& texture =
            c.cubes ? static_cast<DataBlockTexture&>(Make<CubemapArray>()) : Make<Texture2DArray>();
        // A new capture per case keeps earlier messages out of the counts.
        LogCapture log;
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.count, c.format, false)) << c.message;
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
        // A total of one shows that checking stops at the first failure.
        EXPECT_EQ(log.GetCount(), 1u) << c.message;
        EXPECT_EQ(texture.GetData(), nullptr);
        EXPECT_EQ(texture.GetDataSize(), 0);
    }
}

// A failed InitTexture keeps the block it had.
TEST_F(ArrayInitTest, ARefusedInitKeepsTheOldBlock)
{
    Texture2DArray& texture = Make<Texture2DArray>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    const uint8_t* block = texture.GetData();
    LogCapture log;
    EXPECT_FALSE(texture.InitTexture(4, 4, 65, kTexFormatRGBA32, false));
    // The same address shows that the block was not reallocated; equal sizes alone would not.
    EXPECT_EQ(texture.GetData(), block);
    // 16 pixels of 4 bytes in 2 slices: 128 bytes.
    EXPECT_EQ(texture.GetDataSize(), 4 * 4 * 4 * 2);
    EXPECT_EQ(texture.GetImageCount(), 2);
}
} // namespace
