/*
 * Checks which volumes InitTexture refuses and with what message, how new volumes are filled and
 * uploaded, and how stored ones are read back. The fixture sets the shared graphics caps that
 * decide on NPOT sizes and uploads, and individual tests then lower them.
 */
#include "Runtime/Graphics/Texture/Texture3D.h"

#include "Runtime/Graphics/Texture/DataBlockTextureTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// The caps are global, so the destructor puts them back to no support even after a failed
// assertion. Tests can change them freely without restoring them.
class Texture3DTest : public DataBlockTextureTest
{
  protected:
    Texture3DTest()
    {
        GetGraphicsCaps().has3DTextures = true;
        GetGraphicsCaps().npotTextureSupport = 2;
    }
    ~Texture3DTest() override
    {
        GetGraphicsCaps().has3DTextures = false;
        GetGraphicsCaps().npotTextureSupport = 0;
    }
};

TEST_F(Texture3DTest, InitRefusesWhatAVolumeCanNotBe)
{
    struct Case
    {
        int32_t npot;
        int32_t width, height, depth;
        TextureFormat format;
        bool mips;
        const char* message;
    };
    // Each row passes the checks that come before the one it is aimed at. 4096, for example, is a
    // power of two, so it gets past the NPOT check and fails on range, and 2048 cubed at 4 bytes
    // passes the range check but needs 32 GB.
    const Case cases[] = {
        {0, 3, 4, 4, kTexFormatRGBA32, false, "NPOT Texture3D is not supported (3x4x4)"},
        {1, 3, 4, 4, kTexFormatRGBA32, true, "NPOT Texture3D is not supported (3x4x4)"},
        {2, 4, 4, 4, TextureFormat(35), false, "Invalid texture format (35) for Texture3D"},
        {2, 4, 4, 4, kTexFormatDXT1, false, "Texture3D does not support compressed formats (format 10)"},
        {2, 4, 4096, 4, kTexFormatRGBA32, false,
         "Texture3D has out of range width / height / depth (4x4096x4, max allowed 2048)"},
        {2, 2048, 2048, 2048, kTexFormatRGBA32, false,
         "Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed"},
    };
    Texture3D& texture = Make<Texture3D>();
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npotTextureSupport = c.npot;
        LogCapture log;
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.depth, c.format, c.mips)) << c.message;
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
    }
    // Level 1 still takes an odd size without mips, the counterpart of the second row. It also
    // shows that the object stays usable after a series of refusals.
    GetGraphicsCaps().npotTextureSupport = 1;
    EXPECT_TRUE(texture.InitTexture(3, 4, 4, kTexFormatRGBA32, false));
}

TEST_F(Texture3DTest, NewVolumesAreFilledWithCDAndUploadLinear)
{
    Texture3D& texture = Make<Texture3D>();
    // The stored colour space is 1, yet the upload is expected to report cs0, because volumes
    // upload without using it.
    texture.SetStoredColorSpaceNoDirty(1);
    ASSERT_TRUE(texture.InitTexture(4, 2, 8, kTexFormatAlpha8, true));
    // The longest side decides: 8, 4, 2, 1 gives four levels.
    EXPECT_EQ(texture.GetMipCount(), 4);
    EXPECT_EQ(texture.GetDataSize(), 64u + 8u + 2u + 1u);
    // One spare pixel beyond the data.
    EXPECT_TRUE(std::all_of(texture.GetData(), texture.GetData() + texture.GetDataSize() + 1,
                            [](uint8_t b) { return b == 0xCD; }));
    ExpectOneUpload("UploadTexture3D", {"4x2x8", "cs0"}, [&] { texture.Apply(true); });
    EXPECT_TRUE(texture.IsUploaded());

    // Without 3D support Apply must neither reach the device nor mark the texture as uploaded.
    GetGraphicsCaps().has3DTextures = false;
    Texture3D& other = Make<Texture3D>();
    ASSERT_TRUE(other.InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    m_Device->ClearCalls();
    other.Apply(false);
    EXPECT_TRUE(Calls("UploadTexture3D").empty());
    EXPECT_FALSE(other.IsUploaded());
}

TEST_F(Texture3DTest, StoredVolumesRoundTripAndWrongSizesLeaveNoData)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    // The values wrap after 255; the chain is 256 + 32 + 4 = 292 bytes long.
    for (uint32_t i = 0; i < texture.GetDataSize(); ++i)
        texture.GetData()[i] = uint8_t(i);
    const InMemoryTransfer::Bytes bytes = ExpectStoredRoundTrips(
        texture, "volume-mips", kTextureSeedTexture3D, [](Texture3D& read) { EXPECT_EQ(read.GetDepth(), 4); });

    // A stored data size that disagrees with the chain leaves no data.
    InMemoryTransfer::Bytes wrong = bytes;
    const uint32_t size = texture.GetDataSize();
    // The size as little-endian bytes: 292 is 0x124, so 24 01 00 00 in hex. The two fixed zeros
    // hold as long as the chain stays below 65536 bytes.
    const uint8_t stored[] = {uint8_t(size), uint8_t(size >> 8), 0, 0};
    // The first match is taken as the data size field, which is stored ahead of the pixel bytes.
    const auto found = std::search(wrong.begin(), wrong.end(), std::begin(stored), std::end(stored));
    ASSERT_NE(found, wrong.end());
    // Raises the stored size from 292 to 296 without a carry. The sizes still compute to 292, so
    // the two disagree and the pixels are skipped.
    found[0] = uint8_t(found[0] + 4);
    WriteTextureSeed("volume-wrong-size-stream", kTextureSeedTexture3D, wrong);
    Texture3D& read = Make<Texture3D>();
    LogCapture log;
    InMemoryTransfer::ReadStreamOf(wrong, ObjectRoot{read});
    EXPECT_EQ(read.GetData(), nullptr);
    EXPECT_EQ(log.GetCount(), 1u);
}
} // namespace
