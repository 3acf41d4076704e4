/*
 * Tests a texture's whole life on a recording device: setup, pixel access, mip building, upload
 * and wrapping of a native texture. The usual path is InitTexture to allocate, a pixel write, then
 * Apply, after which the test inspects the recorded device calls or reads the pixels back.
 * ClearCalls comes right before the step under test so that earlier calls are not counted. Several
 * tests depend on the shared graphics caps, which decide whether the device texture is larger than
 * the data.
 */
#include "Runtime/Graphics/Texture/Texture2D.h"

#include "Runtime/Graphics/Formats/GfxPixelFormat.h"

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Image/ImageOps.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureTestBlocks.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class Texture2DTest : public TextureTest
{
  protected:
    // The test framework builds a new fixture for each test, so this value is set again even after
    // a test has changed it, as the lightmap test does with 0.
    Texture2DTest() { GetGraphicsCaps().npotTextureSupport = 2; }
};

TEST_F(Texture2DTest, InitRefusesOutOfRangeSizesAndInvalidFormats)
{
    Texture2D& texture = Make<Texture2D>();
    LogCapture log;
    EXPECT_TRUE(texture.InitTexture(16384, 1, kTexFormatAlpha8, 0));
    // 16384 is the largest side accepted, so one more pixel is refused, as is a negative side.
    EXPECT_FALSE(texture.InitTexture(16385, 4, kTexFormatRGBA32, 0));
    EXPECT_FALSE(texture.InitTexture(-1, 4, kTexFormatRGBA32, 0));
    EXPECT_EQ(log.CountMessage("Texture has out of range width / height"), 2u);
    EXPECT_FALSE(texture.InitTexture(4, 4, TextureFormat(35), 0));
    EXPECT_EQ(log.CountMessage("TextureFormat is invalid!"), 1u);
    // The refused calls left the texture from the first, successful call in place.
    EXPECT_EQ(texture.GetDataWidth(), 16384);
}

TEST_F(Texture2DTest, NewPixelsAreFilledWithCDUnlessAsked)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatRGBA32, 0));
    EXPECT_EQ(texture.GetTextureData()->data[0], 0xCD);
    // The pixels take 2 x 2 x 4 = 16 bytes, and the buffer is 4 bytes longer than that.
    EXPECT_EQ(texture.GetTextureData()->data.size(), 16u + 4u);
    ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatRGBA32, kTexture2DInitMipMaps));
    EXPECT_EQ(texture.GetMipCount(), 2);
    // With mips the size covers the chain: 16 bytes for 2x2 and 4 bytes for 1x1. It leaves out the
    // extra bytes at the end of the buffer.
    EXPECT_EQ(texture.GetTextureData()->imageSize, 20);
}

// A texture made from code is registered under an instance id and the label asked for, with no
// pixels yet.
TEST_F(Texture2DTest, ATextureMadeFromCodeIsRegisteredUnderItsLabel)
{
    for (MemLabelIdentifier label : {kMemBaseObject, kMemTextureCache})
    {
        Texture2D* texture = NewTexture2DObject(kTextureCreatedFromCode, MemLabelId(label));
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->GetInstanceID(), kInstanceIDNone);
        // Looking the id up must lead back to the same object, which proves the registration and
        // not merely that an id was handed out.
        EXPECT_EQ(Object::IDToPointerThreadSafe(texture->GetInstanceID(), 0), texture);
        EXPECT_EQ(texture->GetMemoryLabel().identifier, MemLabelId(label).identifier);
        EXPECT_EQ(texture->GetTextureData(), nullptr);
        EXPECT_FALSE(texture->IsUploaded());
        texture->CleanupOnMainThread();
        DestroySingleObject(texture);
    }
}

// GetGPUSize reads the global caps. This test has no fixture to set them, so it saves the value
// and puts it back at the end for the tests that follow.
TEST(Texture2DGPUSize, FollowsTheDevicesNonPowerOfTwoSupport)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t saved = caps.npotTextureSupport;
    caps.npotTextureSupport = 0;
    // Without support, 100 grows to the next power of two, 128.
    EXPECT_EQ(GetGPUSize(100, false, kTexFormatRGBA32), 128);
    caps.npotTextureSupport = 1;
    EXPECT_EQ(GetGPUSize(100, false, kTexFormatRGBA32), 100);
    // At level 1 the mip argument decides: 100 stays as it is without mips and becomes 128 with
    // them.
    EXPECT_EQ(GetGPUSize(100, true, kTexFormatRGBA32), 128);
    caps.npotTextureSupport = 2;
    // DXT1 stores blocks of 4x4 pixels, so a side of 5 cannot stay 5; 8 is the next multiple of 4.
    EXPECT_EQ(GetGPUSize(5, true, kTexFormatDXT1), 8);
    caps.npotTextureSupport = saved;
}

// The 5x5 data does not fill whole DXT1 blocks, so Apply uploads an 8x8 image first and then a
// second texture. The texture's id is that of the second one.
TEST_F(Texture2DTest, AnUnalignedDXT1TextureGetsTwoDeviceTextures)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(5, 5, kTexFormatDXT1, 0));
    EXPECT_EQ(texture.GetGPUWidth(), 8);
    EXPECT_EQ(texture.GetGPUHeight(), 8);
    m_Device->ClearCalls();
    texture.Apply(false, false);
    const auto uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[0].arguments.find("8x8x1"), std::string::npos) << uploads[0].arguments;
    EXPECT_TRUE(texture.HasSecondTexture());
    EXPECT_EQ(texture.GetTextureID(), texture.GetSecondTextureID().m_ID);
    // The texel size follows the data size, 1 / 5 = 0.2, and not the 8 pixels of the larger device
    // texture.
    EXPECT_FLOAT_EQ(texture.GetTexelSize().x, 0.2f);
    EXPECT_FLOAT_EQ(texture.GetTexelSize().y, 0.2f);
}

TEST_F(Texture2DTest, UploadSendsTheDataWithReadableFlagAndDropsItWhenNotReadable)
{
    Texture2D& texture = Make<Texture2D>();
    texture.SetName("Probe");
    ASSERT_TRUE(texture.InitTexture(16, 8, kTexFormatRGBA32, kTexture2DInitMipMaps));
    m_Device->ClearCalls();
    texture.Apply(false, false);
    auto uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The comparison starts after the first comma, which leaves out the first argument. The 16x8
    // chain has five levels: 16x8, 8x4, 4x2, 2x1 and 1x1.
    EXPECT_EQ(uploads[0].arguments.substr(uploads[0].arguments.find(',') + 1),
              "16x8x1 fmt" + std::to_string(int32_t(GetGfxPixelFormatForTextureFormat(kTexFormatRGBA32, 0))) +
                  " mips5 flags0x3 usage0 cs0 bytes" + std::to_string(texture.GetTextureData()->imageSize));
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_FALSE(texture.HasSecondTexture());

    // Once the texture is not readable, the upload passes flags 0x1 in place of 0x3 and the pixels
    // are released after it. A further Apply therefore has nothing to send and logs an error.
    texture.SetIsReadable(false);
    m_Device->ClearCalls();
    texture.Apply(false, false);
    EXPECT_EQ(Calls("UploadTexture2D")[0].arguments.find("flags0x1 ") != std::string::npos, true);
    EXPECT_EQ(texture.GetTextureData(), nullptr);
    LogCapture log;
    texture.Apply(false, false);
    EXPECT_EQ(log.CountMessage("No texture data available to upload"), 1u);
}

TEST_F(Texture2DTest, PixelAccessOfAnUnreadableTextureFailsAndLogsOnce)
{
    Texture2D& texture = Make<Texture2D>();
    texture.SetName("Locked");
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
    // The second argument makes the texture unreadable as part of this upload.
    texture.Apply(false, true);
    LogCapture log;
    // Each failed read returns opaque white, while the message appears once for all three calls.
    for (int i = 0; i < 3; ++i)
    {
        const ColorRGBAf color = texture.GetPixel(0, 1, 1);
        EXPECT_EQ(color.r, 1.0f);
        EXPECT_EQ(color.a, 1.0f);
    }
    EXPECT_EQ(log.CountMessage("Texture 'Locked' is not readable, the texture memory can not be accessed from "
                               "scripts. You can make the texture readable in the Texture Import Settings."),
              1u);
    // The rectangle is zero pixels wide, so the call succeeds even on an unreadable texture and
    // with a null buffer.
    EXPECT_TRUE(texture.GetPixels(0, 0, 0, 4, 0, nullptr, 0));
}

// Mip 0 a gradient in red, mip 1 all green, mip 2 all blue.
Texture2D& MakeMippedTexture(Texture2D& texture)
{
    // A 4x4 texture has three levels of 16, 4 and 1 pixels, which are the counts passed to
    // SetPixels32 below.
    EXPECT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, kTexture2DInitMipMaps));
    std::vector<ColorRGBA32> top(16);
    // Red tells the position: pixel i holds i * 16, so the rows start at 0, 64, 128 and 192 and
    // the last pixel is 240, which still fits a byte.
    for (int32_t i = 0; i < 16; ++i)
        top[size_t(i)] = ColorRGBA32(uint8_t(i * 16), 0, 0, 255);
    texture.SetPixels32(0, top.data(), 16);
    const std::vector<ColorRGBA32> green(4, ColorRGBA32(0, 255, 0, 255));
    texture.SetPixels32(1, green.data(), 4);
    const std::vector<ColorRGBA32> blue(1, ColorRGBA32(0, 0, 255, 255));
    texture.SetPixels32(2, blue.data(), 1);
    return texture;
}

// The last pixel of the destination shows which level was used, since only mip 0 is red, mip 1
// green and mip 2 blue. Size 3 takes mip 0 without scaling, so its last pixel is column 2 of row
// 2: pixel 10, red 160.
TEST_F(Texture2DTest, ExtractingAnImageTakesTheMipNearestTheDestinationOrMipZero)
{
    Texture2D& texture = MakeMippedTexture(Make<Texture2D>());
    struct Case
    {
        int32_t size;
        bool pickBestMip;
        ColorRGBA32 corner; // the last pixel
    };
    const Case cases[] = {
        {2, true, ColorRGBA32(0, 255, 0, 255)}, {1, true, ColorRGBA32(0, 0, 255, 255)},
        {4, true, ColorRGBA32(240, 0, 0, 255)}, {4, false, ColorRGBA32(240, 0, 0, 255)},
        {3, true, ColorRGBA32(160, 0, 0, 255)}, // 3 needs 2 bits, like 4: mip 0's top-left
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.pickBestMip);
        // No level holds the colour (1, 2, 3, 4), so a last pixel that was never written would
        // fail the comparison.
        std::vector<ColorRGBA32> pixels(size_t(c.size * c.size), ColorRGBA32(1, 2, 3, 4));
        const ImageReference destination(c.size, c.size, c.size * 4, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(texture.ExtractImage(destination, kImageBlitCopy, c.pickBestMip, 0));
        EXPECT_EQ(pixels.back(), c.corner);
    }
}

// The source is 4x4 and the destination 6x6, so columns 4 and 5 and rows 4 and 5 have no source
// pixel of their own. The indices are row times 6 plus column.
TEST_F(Texture2DTest, ACopyIntoALargerImageRepeatsTheLastColumnAndRow)
{
    Texture2D& texture = MakeMippedTexture(Make<Texture2D>());
    std::vector<ColorRGBA32> pixels(36, ColorRGBA32(1, 2, 3, 4));
    const ImageReference destination(6, 6, 6 * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(texture.ExtractImage(destination, kImageBlitCopy, false, 0));
    // Row 1 of the source is 64, 80, 96, 112: its last pixel repeats to the right.
    EXPECT_EQ(pixels[6 * 1 + 3].r, 112);
    EXPECT_EQ(pixels[6 * 1 + 5].r, 112);
    // The last source row (192 ... 240) repeats below.
    EXPECT_EQ(pixels[6 * 5 + 0].r, 192);
    EXPECT_EQ(pixels[6 * 5 + 5].r, 240);
}

TEST_F(Texture2DTest, ExtractingDecodesCompressedPixelsAndRefusesATextureWithoutPixels)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatETC_RGB4, kTexture2DInitDontFill));
    // One flat ETC block: every pixel (1, 2, 3) x 17 + 2.
    SharedTextureData& data = const_cast<SharedTextureData&>(*texture.GetTextureData());
    // A 4x4 ETC image is a single block, so writing one block at the start of the data sets the
    // whole picture. The decoded values are 17 + 2 = 19, 34 + 2 = 36 and 51 + 2 = 53.
    const std::vector<uint8_t> block = FlatETCBlock(1, 2, 3);
    std::copy(block.begin(), block.end(), data.data.begin());
    std::vector<ColorRGBA32> pixels(16);
    const ImageReference destination(4, 4, 16, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(texture.ExtractImage(destination, kImageBlitCopy, false, 0));
    EXPECT_EQ(pixels[5], ColorRGBA32(19, 36, 53, 255));
    EXPECT_FALSE(texture.ExtractImage(destination, kImageBlitCopy, false, 1)) << "no second image";

    texture.SetIsReadable(false);
    // Uploading an unreadable texture releases its pixels, which leaves the next extraction
    // nothing to read.
    texture.Apply(false, false);
    LogCapture log;
    EXPECT_FALSE(texture.ExtractImage(destination, kImageBlitCopy, false, 0));
    EXPECT_EQ(log.CountMessage("Texture is not accessible."), 1u);
}

// With no support for other sizes, 6x5 is scaled to 8x8. Under lightmap format 6 that is the only
// upload, so the texel size is 1 / 8 = 0.125 and does not come from the data width of 6.
TEST_F(Texture2DTest, LightmapFormatSixUploadsOnlyTheScaledImageAtGPUSize)
{
    GetGraphicsCaps().npotTextureSupport = 0;
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(6, 5, kTexFormatRGBA32, 0));
    texture.SetLightmapFormat(6);
    m_Device->ClearCalls();
    texture.Apply(false, false);
    const auto uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].arguments.find("8x8x1"), std::string::npos) << uploads[0].arguments;
    EXPECT_FALSE(texture.HasSecondTexture());
    EXPECT_FLOAT_EQ(texture.GetTexelSize().x, 0.125f);

    // Any other format keeps the data-size image as a second texture.
    texture.SetLightmapFormat(0);
    m_Device->ClearCalls();
    texture.Apply(false, false);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 2u);
    EXPECT_TRUE(texture.HasSecondTexture());
}

TEST_F(Texture2DTest, PixelsWrittenAreReadBackAndMipsRebuilt)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, kTexture2DInitMipMaps));
    // All 16 pixels are equal, so averaging them into the 2x2 level must give the same colour. Red
    // 200 in mip 1 can therefore only come from the rebuild that Apply does when its first
    // argument is true.
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(200, 100, 50, 255));
    texture.SetPixels32(0, pixels.data(), 16);
    texture.Apply(true, false);
    std::vector<ColorRGBA32> out(4);
    ASSERT_TRUE(texture.GetPixels32(1, out.data(), 4));
    EXPECT_EQ(out[3].r, 200);
    EXPECT_EQ(out[3].g, 100);

    LogCapture log;
    // Level 0 needs 16 pixels and the buffer has 4, so the call is refused. Writing 15 pixels
    // below is refused for the same reason.
    EXPECT_FALSE(texture.GetPixels32(0, out.data(), 4));
    EXPECT_EQ(log.CountMessage("GetPixels32 failed: insufficent pixel buffer size (4), must be at least 4 x 4"), 1u);
    texture.SetPixels32(0, pixels.data(), 15);
    EXPECT_EQ(log.CountMessage("SetPixels32 called with invalid number of pixels in the array"), 1u);
    // Image 1 does not exist in a texture with one image; the read logs the valid range and
    // returns red 1.0.
    EXPECT_EQ(texture.GetPixel(1, 0, 0).r, 1.0f);
    EXPECT_EQ(log.CountMessage("GetPixel called on an undefined image (valid values are 0 - 0"), 1u);
    // The 4x4 chain has levels 0 to 2, so level 5 is refused before the null buffer matters.
    EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, 5, nullptr, 0));
    EXPECT_EQ(log.CountMessage("Invalid mip level"), 1u);
}

TEST_F(Texture2DTest, SetPixels32RefusesOtherFormatsAndApplyNeverRebuildsCompressedMips)
{
    Texture2D& bgra = Make<Texture2D>();
    ASSERT_TRUE(bgra.InitTexture(2, 2, kTexFormatBGRA32, 0));
    const std::vector<ColorRGBA32> pixels(4, ColorRGBA32(1, 2, 3, 4));
    LogCapture log;
    bgra.SetPixels32(0, pixels.data(), 4);
    EXPECT_EQ(log.CountMessage("SetPixels32 can only be called on a RGBA32 or BGRA32 texture but is being called on "
                               "TextureFormat(14)"),
              1u);
    // The first byte is still the initial fill, so the refused call wrote nothing.
    EXPECT_EQ(bgra.GetTextureData()->data[0], 0xCD);

    Texture2D& dxt = Make<Texture2D>();
    ASSERT_TRUE(dxt.InitTexture(8, 8, kTexFormatDXT5, kTexture2DInitMipMaps));
    m_Device->ClearCalls();
    // Apply is asked to rebuild the mips, but for DXT5 it skips that step without a message and
    // still uploads once.
    dxt.Apply(true, false);
    EXPECT_EQ(log.CountMessage("Rebuilding mipmaps of compressed textures is not supported"), 0u);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
}

// The first data block describes 4x2 pixels in 32 bytes, while the texture needs 4x4 in 64. Once
// its height and size fields agree with the texture, the same object is accepted and becomes the
// texture's data.
TEST_F(Texture2DTest, SetTextureDataRefusesAnotherLayout)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
    SharedTextureData* other = VORUN_NEW(SharedTextureData, kMemTexture)(kMemTexture, 4, 2, kTexFormatRGBA32, 32, 1, 1,
                                                                         SharedTextureData::kAllocate);
    EXPECT_FALSE(texture.SetTextureData(other));
    other->height = 4;
    other->imageSize = 64;
    EXPECT_TRUE(texture.SetTextureData(other));
    EXPECT_EQ(texture.GetTextureData(), other);
    ReleaseSharedGfxData(other);
}
} // namespace

namespace
{
// The GL ES and GL core renderers upload the mips the data holds, never the full chain.
TEST_F(Texture2DTest, GLRenderersUploadOnlyTheMipsTheDataHolds)
{
    for (const GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
    {
        m_Device->SetRendererKind(renderer);
        // The full chain of a 16x8 texture has five levels, so asking for 2, or for 1 without
        // mips, shows whether the upload follows the data.
        for (const auto& [flags, mipCount] : {std::pair{uint32_t(kTexture2DInitMipMaps), 2}, {0u, 1}})
        {
            Texture2D& texture = Make<Texture2D>();
            ASSERT_TRUE(texture.InitTexture(16, 8, kTexFormatRGBA32, flags, 1, mipCount));
            m_Device->ClearCalls();
            texture.Apply(false, false);
            const auto uploads = Calls("UploadTexture2D");
            ASSERT_EQ(uploads.size(), 1u);
            // The spaces on both sides make the search match the whole number, so 2 cannot match
            // inside 20.
            EXPECT_NE(uploads[0].arguments.find(" mips" + std::to_string(mipCount) + " "), std::string::npos)
                << int32_t(renderer) << ": " << uploads[0].arguments;
        }
    }
    // The device is given its null renderer kind again after the loop, so later code does not see
    // the last GL kind.
    m_Device->SetRendererKind(kGfxRendererNull);
}
} // namespace

namespace
{
// A new native texture samples by its maker's state (for a GL texture, one that wants mips), so
// the wrapped texture gives it its sampler settings at creation and on every re-pointing.
TEST_F(Texture2DTest, AWrappedNativeTextureTakesTheSamplerSettingsAtCreationAndOnEachUpdate)
{
    Texture2D& texture = Make<Texture2D>();
    m_Device->ClearCalls();
    // The last argument, 7, is the native texture to wrap. UpdateExternalTexture later points the
    // same object at 9, and neither step uploads pixels.
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatAlpha8, 0, 1, -1, 7));
    EXPECT_EQ(Calls("SetTextureParams").size(), 1u);
    m_Device->ClearCalls();
    texture.UpdateExternalTexture(9);
    EXPECT_EQ(Calls("SetTextureParams").size(), 1u);
    EXPECT_TRUE(Calls("UploadTexture2D").empty());
    EXPECT_EQ(texture.GetTextureData(), nullptr) << "an external texture keeps no pixels";
}
} // namespace
