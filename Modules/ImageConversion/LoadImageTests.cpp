/*
 * Checks LoadImageIntoTexture and the PNG decoder end to end. The tests build PNG and JPEG files
 * in memory, load them into a texture and compare its format, size and pixels with what went in.
 * Damaged or oversized files must turn into a small placeholder image, while the load still
 * reports success. The fixture sets up the graphics caps before each test and puts the decode byte
 * limit back after it, because both are shared state that outlives a test. Some inputs are also
 * written out as fuzz seeds when the environment asks for them.
 */
#include "Modules/ImageConversion/LoadImage.h"

#include "Modules/ImageConversion/ImageDecoder.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// With VORUN_FUZZ_SEED_DIRECTORY set, the files the tests load also become seeds of the decode
// fuzz target (mode byte first).
void WriteDecodeSeed(const std::string& name, uint8_t mode, const std::vector<uint8_t>& bytes)
{
    // Without the variable this does nothing, so ordinary test runs write no files. The folder
    // must already exist, since the stream does not create it.
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

class LoadImageTest : public TextureTest
{
  protected:
    // Set before a test makes its texture, because the images include sizes such as 13 x 7 and 9 x
    // 3 that are not powers of two.
    LoadImageTest() { GetGraphicsCaps().npotTextureSupport = 2; }
    // A destructor also runs when a fatal assertion ends the test early, so a lowered limit cannot
    // leak into the next test.
    ~LoadImageTest() override { SetImageDecodeByteLimit(kDefaultImageDecodeByteLimit); }

    // The pixel at (x, y) counted from the top row of the file.
    static ColorRGBA32 TopDown(Texture2D& texture, int32_t x, int32_t y)
    {
        std::vector<ColorRGBA32> pixels(size_t(texture.GetDataWidth()) * texture.GetDataHeight());
        EXPECT_TRUE(texture.GetPixels32(0, pixels.data(), int32_t(pixels.size())));
        // Texture rows run bottom up and file rows top down. In a 13 x 7 image, file pixel (5, 2)
        // is in texture row 7 - 1 - 2 = 4, at index 4 * 13 + 5 = 57.
        return pixels[size_t(texture.GetDataHeight() - 1 - y) * texture.GetDataWidth() + x];
    }
    // The fatal assertions on width and format guard the raw byte reads below, which count on 8
    // pixels of 3 bytes to a row. They return from this helper only; the calling test carries on.
    static void ExpectPlaceholder(Texture2D& texture)
    {
        ASSERT_EQ(texture.GetDataWidth(), 8);
        ASSERT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
        const uint8_t* bytes = texture.GetTextureData()->data.data();
        // Row 0 (bottom) is W W W R R W W W.
        EXPECT_EQ(bytes[0 * 3 + 1], 255);
        // Pixel 3 starts at byte 9. Red at 255 with green at 0 tells the red mark from the white
        // around it, where green is 255 too.
        EXPECT_EQ(bytes[3 * 3 + 0], 255);
        EXPECT_EQ(bytes[3 * 3 + 1], 0);
        // Row 7 is the top one. Blue of its pixel 2 is byte (7 * 8 + 2) * 3 + 2 = 176, and 0 there
        // shows that the mark reaches the last row.
        EXPECT_EQ(bytes[(7 * 8 + 2) * 3 + 2], 0);
    }
};

TEST_F(LoadImageTest, PngBecomesARGB32AndJpegRGB24OfTheirSizes)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
    std::vector<uint8_t> rgba = MakeTestPattern(13, 7, 4);
    const std::vector<uint8_t> png = WriteTestPng(13, 7, rgba, PNG_COLOR_TYPE_RGBA);
    WriteDecodeSeed("rgba-png", 0, png);
    WriteDecodeSeed("rgba-png-into-dxt5-compressed", 3 | 8, png);
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, false));
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(texture.GetDataWidth(), 13);
    const ColorRGBA32 pixel = TopDown(texture, 5, 2);
    // The pattern gives this pixel the values 2, 3, 4 and 6, all different, so a swapped channel
    // order or a misplaced alpha fails the four checks below.
    const uint8_t* expected = &rgba[(2 * 13 + 5) * 4];
    EXPECT_EQ(pixel.r, expected[0]);
    EXPECT_EQ(pixel.g, expected[1]);
    EXPECT_EQ(pixel.b, expected[2]);
    EXPECT_EQ(pixel.a, expected[3]);
    EXPECT_FALSE(Calls("UploadTexture2D").empty());

    // One flat colour keeps JPEG loss small; the check on the decoded green still allows a
    // difference of 2.
    const std::vector<uint8_t> rgb(16 * 8 * 3, 90);
    const std::vector<uint8_t> jpeg = WriteTestJpeg(16, 8, rgb, 95);
    WriteDecodeSeed("jpeg", 2 | 0x20, jpeg);
    WriteDecodeSeed("jpeg-non-readable", 1 | 16, jpeg);
    // The same texture is loaded again, so its format and size must follow the new file and not
    // stay at ARGB32 and 13 columns.
    ASSERT_TRUE(LoadImageIntoTexture(texture, jpeg.data(), jpeg.size(), 0, false));
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(texture.GetDataWidth(), 16);
    EXPECT_NEAR(TopDown(texture, 3, 3).g, 90, 2);
}

TEST_F(LoadImageTest, GreyOneBitInterlacedAndBadCRCPngsLoad)
{
    Texture2D& texture = Make<Texture2D>();
    // Values alternate 0, 255, 0 and so on. The 1-bit writer keeps the top bit of each, so pixel 0
    // is black and pixel 1 is white. Nine columns also leave the second byte of each packed row
    // partly used.
    std::vector<uint8_t> grey(9 * 3);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = i % 2 ? 255 : 0;
    const std::vector<uint8_t> png = WriteTestPng(9, 3, grey, PNG_COLOR_TYPE_GRAY, 1);
    WriteDecodeSeed("grey-1bit-png", 4, png);
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, false));
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    const ColorRGBA32 black = TopDown(texture, 0, 0);
    const ColorRGBA32 white = TopDown(texture, 1, 0);
    EXPECT_EQ(int(black.r) + black.g + black.b, 0);
    EXPECT_EQ(black.a, 255);
    EXPECT_EQ(int(white.r) + white.g + white.b, 3 * 255);

    std::vector<uint8_t> interlaced = WriteTestPng(9, 3, MakeTestPattern(9, 3, 3), PNG_COLOR_TYPE_RGB, 8, true);
    // The IHDR chunk's CRC (bytes 29..32) is corrupted; the image still loads.
    interlaced[30] ^= 0x5A;
    WriteDecodeSeed("interlaced-bad-crc-png", 5, interlaced);
    ASSERT_TRUE(LoadImageIntoTexture(texture, interlaced.data(), interlaced.size(), 0, false));
    EXPECT_EQ(texture.GetDataWidth(), 9);
    // The file has no alpha channel, so the decoder must fill in an opaque one.
    EXPECT_EQ(TopDown(texture, 4, 1).a, 255);
}

TEST_F(LoadImageTest, UndecodableDataBecomesThePlaceholderAndStillLoads)
{
    Texture2D& texture = Make<Texture2D>();
    const std::vector<uint8_t> png = WriteTestPng(4, 4, MakeTestPattern(4, 4, 3), PNG_COLOR_TYPE_RGB);
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    const std::vector<uint8_t> jpeg = WriteTestJpeg(8, 8, MakeTestPattern(8, 8, 3), 80);
    std::vector<uint8_t> notPng = png;
    notPng[0] = 0xFF;
    // In order: no bytes at all, too few for a signature, a PNG cut in half, a PNG with its first
    // signature byte changed, and the first 40 bytes of a JPEG.
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {1, 2, 3}, truncated, notPng, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40)};
    for (const auto& bytes : cases)
    {
        // Resetting to 2 x 2 keeps the placeholder of the previous case from satisfying the checks
        // of this one.
        ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatRGBA32, 0));
        EXPECT_TRUE(LoadImageIntoTexture(texture, bytes.data(), bytes.size(), 0, false)) << bytes.size();
        ExpectPlaceholder(texture);
    }
}

TEST_F(LoadImageTest, HeadersAboveTheSideOrByteLimitsAreUndecodable)
{
    Texture2D& texture = Make<Texture2D>();
    const std::vector<uint8_t> png = WriteTestPng(64, 64, MakeTestPattern(64, 64, 3), PNG_COLOR_TYPE_RGB);
    // The image needs 64 * 64 * 4 = 16384 bytes at four bytes a pixel, and the limit is one byte
    // less. Loading the same file again under the default limit shows that the limit alone caused
    // the placeholder.
    SetImageDecodeByteLimit(64 * 64 * 4 - 1);
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, false));
    ExpectPlaceholder(texture);
    SetImageDecodeByteLimit(kDefaultImageDecodeByteLimit);
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, false));
    EXPECT_EQ(texture.GetDataWidth(), 64);

    // A header claiming 16385 columns.
    std::vector<uint8_t> wide = WriteTestPng(1, 1, {0, 0, 0}, PNG_COLOR_TYPE_RGB);
    // Bytes 16 to 19 hold the width in big-endian order, so 00 00 40 01 is 0x4001 = 16385. The
    // chunk's CRC is left stale, which the decoder tolerates, so it is the size that gets refused.
    wide[16] = 0;
    wide[17] = 0;
    wide[18] = 0x40;
    wide[19] = 0x01;
    PngDecoder decoder;
    decoder.Open(wide.data(), wide.size());
    EXPECT_TRUE(decoder.IsFailed());
    EXPECT_EQ(decoder.GetWidth(), 0);
}

TEST_F(LoadImageTest, MarkNonReadableMakesPixelReadsFail)
{
    Texture2D& texture = Make<Texture2D>();
    texture.SetName("Loaded");
    const std::vector<uint8_t> png = WriteTestPng(4, 4, MakeTestPattern(4, 4, 4), PNG_COLOR_TYPE_RGBA);
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), 0, true));
    LogCapture log;
    // The image's own green here is 1 out of 255, so a result of 1.0 cannot come from its pixels.
    EXPECT_EQ(texture.GetPixel(0, 0, 0).g, 1.0f);
    EXPECT_EQ(log.CountMessage("Texture 'Loaded' is not readable, the texture memory can not be accessed from "
                               "scripts. You can make the texture readable in the Texture Import Settings."),
              1u);
}
} // namespace

namespace
{
// With compression asked for and DXT5 sampled by the device, the image becomes a DXT5 texture
// whose blocks nothing writes: they are zero, and LoadImage reports false.
TEST_F(LoadImageTest, TheCompressedTargetIsAZeroFilledDXT5Texture)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const auto saved = caps.formatCaps[99];
    caps.formatCaps[99] |= kGraphicsFormatCapSample;
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatDXT5, kTexture2DInitMipMaps));
    const std::vector<uint8_t> png = WriteTestPng(16, 8, MakeTestPattern(16, 8, 4), PNG_COLOR_TYPE_RGBA);
    EXPECT_FALSE(LoadImageIntoTexture(texture, png.data(), png.size(), kLoadImageCompress, false));
    // Put back before the checks that follow, because a fatal one would leave the test with the
    // caps still changed.
    caps.formatCaps[99] = saved;
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatDXT5);
    EXPECT_EQ(texture.GetDataWidth(), 16);
    ASSERT_NE(texture.GetTextureData(), nullptr);
    const SharedTextureData& data = *texture.GetTextureData();
    // Guards the range scanned below, which covers the first imageSize bytes and not whatever the
    // buffer holds after them.
    ASSERT_GE(data.data.size(), size_t(data.imageSize));
    EXPECT_TRUE(std::all_of(data.data.begin(), data.data.begin() + data.imageSize, [](uint8_t b) { return b == 0; }));
}
} // namespace
