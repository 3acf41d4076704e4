/*
 * Checks the slice array against a recording device: how a new block is sized, filled and
 * uploaded, how mips are rebuilt per slice, and how the stored form reads back. The fixture
 * supplies the textures and the device calls that the tests count. The last test damages a stored
 * stream to see that mismatched sizes leave the texture empty.
 */
#include "Runtime/Graphics/Texture/Texture2DArray.h"

#include "Runtime/Graphics/Texture/DataBlockTextureTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
class Texture2DArrayTest : public ArrayTextureTest
{
  protected:
    Texture2DArrayTest() : ArrayTextureTest(0x400, 256) {}
};

TEST_F(Texture2DArrayTest, NewSlicesAreFilledWithFFAndUploadedInOneCall)
{
    Texture2DArray& texture = Make<Texture2DArray>();
    texture.SetName("Slices");
    ASSERT_TRUE(texture.InitTexture(8, 4, 3, kTexFormatRGBA32, true));
    EXPECT_EQ(texture.GetMipCount(), 4);
    // The levels are 8x4, 4x2, 2x1 and 1x1, so 43 pixels of 4 bytes make 172 bytes per slice.
    EXPECT_EQ(texture.GetSliceSize(), (32 + 8 + 2 + 1) * 4);
    EXPECT_EQ(texture.GetDataSize(), texture.GetSliceSize() * 3);
    EXPECT_TRUE(
        std::all_of(texture.GetData(), texture.GetData() + texture.GetDataSize(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 0.125f);
    ExpectOneUpload("UploadTexture2DArray", {"8x4x3", "mips4"}, [&] { texture.Apply(false); });
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_EQ(Texture::FindTextureByID(texture.GetDeviceTextureID()), &texture);

    // Once the texture is not readable, Apply still uploads but then drops the CPU block.
    texture.SetIsReadable(false);
    texture.Apply(false);
    EXPECT_EQ(texture.GetData(), nullptr);
    EXPECT_EQ(texture.GetDataSize(), 0);
}

TEST_F(Texture2DArrayTest, MipsAreRebuiltPerSliceButNotForCompressedFormats)
{
    Texture2DArray& texture = Make<Texture2DArray>();
    ASSERT_TRUE(texture.InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    std::fill(texture.GetData(), texture.GetData() + 16, uint8_t(40));
    std::fill(texture.GetData() + texture.GetSliceSize(), texture.GetData() + texture.GetSliceSize() + 16, uint8_t(90));
    texture.RebuildMipMaps();
    // The 2x2 top level takes 16 bytes, so byte 16 is the first of the 1x1 mip. It held 0xFF after
    // creation; 40 and 90 show that each slice was averaged from its own pixels.
    EXPECT_EQ(texture.GetData()[16], 40);
    EXPECT_EQ(texture.GetData()[texture.GetSliceSize() + 16], 90);

    Texture2DArray& dxt = Make<Texture2DArray>();
    ASSERT_TRUE(dxt.InitTexture(8, 8, 1, kTexFormatDXT1, true));
    m_Device->ClearCalls();
    LogCapture log;
    // The refused rebuild is logged, yet the upload still goes ahead.
    dxt.Apply(true);
    EXPECT_EQ(log.CountMessage("Rebuilding mipmaps of compressed 2DArray textures is not supported"), 1u);
    EXPECT_EQ(Calls("UploadTexture2DArray").size(), 1u);
}

TEST_F(Texture2DArrayTest, StoredArraysRoundTripAndWrongSizesLeaveNoData)
{
    Texture2DArray& texture = Make<Texture2DArray>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 2, kTexFormatRGB24, true));
    for (int64_t i = 0; i < texture.GetDataSize(); ++i)
        texture.GetData()[i] = uint8_t(i * 3);
    const InMemoryTransfer::Bytes bytes =
        ExpectStoredRoundTrips(texture, "array-rgb24-mips", kTextureSeedTexture2DArray,
                               [&](Texture2DArray& read) { EXPECT_EQ(read.GetSliceSize(), texture.GetSliceSize()); });

    // One more slice than the bytes hold.
    InMemoryTransfer::Bytes wrong = bytes;
    // Width 4, height 4 and depth 2 as they lie next to each other in the stream, in little-endian
    // order. Byte 8 of the match is therefore the low byte of the depth.
    const uint8_t sizes[] = {4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0};
    const auto found = std::search(wrong.begin(), wrong.end(), std::begin(sizes), std::end(sizes));
    ASSERT_NE(found, wrong.end());
    found[8] = 3;
    WriteTextureSeed("array-wrong-depth-stream", kTextureSeedTexture2DArray, wrong);
    Texture2DArray& read = Make<Texture2DArray>();
    LogCapture log;
    InMemoryTransfer::ReadStreamOf(wrong, ObjectRoot{read});
    EXPECT_EQ(read.GetData(), nullptr);
    // The sizes are reset along with the data, so no width is reported for a missing block.
    EXPECT_EQ(read.GetDataWidth(), 0);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("its data is dropped"), std::string::npos);
}
} // namespace
