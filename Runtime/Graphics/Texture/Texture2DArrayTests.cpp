#include "Runtime/Graphics/Texture/Texture2DArray.h"

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
class Texture2DArrayTest : public TextureTest
{
  protected:
    Texture2DArrayTest()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedBits = caps.shaderCapabilityBits;
        m_SavedSlices = caps.maxTextureArraySlices;
        caps.shaderCapabilityBits |= 0x400;
        caps.maxTextureArraySlices = 256;
    }
    ~Texture2DArrayTest() override
    {
        GetGraphicsCaps().shaderCapabilityBits = m_SavedBits;
        GetGraphicsCaps().maxTextureArraySlices = m_SavedSlices;
    }
    uint32_t m_SavedBits = 0;
    int32_t m_SavedSlices = 0;
};

TEST_F(Texture2DArrayTest, InitRefusesWhatTheDeviceCanNotHold)
{
    struct Case
    {
        int32_t width, height, depth;
        TextureFormat format;
        const char* message;
    };
    const Case cases[] = {
        {4, 4, 1, TextureFormat(35), "Invalid texture format (35) for Texture2DArray"},
        {0, 4, 1, kTexFormatRGBA32, "Texture2DArray has out of range width (got 0 max supported 16384)"},
        {4, 16385, 1, kTexFormatRGBA32, "Texture2DArray has out of range height (got 16385 max supported 16384)"},
        {4, 4, 0, kTexFormatRGBA32, "Texture2DArray has out of range depth (got 0 max supported 256)"},
        {16384, 16384, 2, kTexFormatRGBA32, "Texture2DArray is too large; only support up to 2GB sizes"},
    };
    Texture2DArray& texture = Make<Texture2DArray>();
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.depth, c.format, false)) << c.message;
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
        EXPECT_EQ(texture.GetData(), nullptr);
    }
    GetGraphicsCaps().shaderCapabilityBits &= ~0x400u;
    LogCapture log;
    EXPECT_FALSE(texture.InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(log.CountMessage("Texture2DArray is not supported on this platform/GPU"), 1u);
}

TEST_F(Texture2DArrayTest, NewSlicesAreFilledWithFFAndUploadedInOneCall)
{
    Texture2DArray& texture = Make<Texture2DArray>();
    texture.SetName("Slices");
    ASSERT_TRUE(texture.InitTexture(8, 4, 3, kTexFormatRGBA32, true));
    EXPECT_EQ(texture.GetMipCount(), 4);
    EXPECT_EQ(texture.GetSliceSize(), (32 + 8 + 2 + 1) * 4);
    EXPECT_EQ(texture.GetDataSize(), texture.GetSliceSize() * 3);
    EXPECT_TRUE(
        std::all_of(texture.GetData(), texture.GetData() + texture.GetDataSize(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 0.125f);
    m_Device->ClearCalls();
    texture.Apply(false);
    const auto uploads = Calls("UploadTexture2DArray");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].arguments.find("8x4x3"), std::string::npos) << uploads[0].arguments;
    EXPECT_NE(uploads[0].arguments.find("mips4"), std::string::npos) << uploads[0].arguments;
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_EQ(Texture::FindTextureByID(texture.GetDeviceTextureID()), &texture);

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
    EXPECT_EQ(texture.GetData()[16], 40);
    EXPECT_EQ(texture.GetData()[texture.GetSliceSize() + 16], 90);

    Texture2DArray& dxt = Make<Texture2DArray>();
    ASSERT_TRUE(dxt.InitTexture(8, 8, 1, kTexFormatDXT1, true));
    m_Device->ClearCalls();
    LogCapture log;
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
    const TransferTest::Bytes bytes = TransferTest::WriteStreamOf(ObjectRoot{texture});
    WriteTextureSeed("array-rgb24-mips-stream", kTextureSeedTexture2DArray, bytes);
    WriteTextureSeed("array-rgb24-mips-checked", kTextureSeedTexture2DArray | 1, bytes);
    TypeTree tree;
    BuildTypeTreeForObject(texture, tree, 0);
    for (int mode = 0; mode < 2; ++mode)
    {
        Texture2DArray& read = Make<Texture2DArray>();
        if (mode == 0)
            TransferTest::ReadStreamOf(bytes, ObjectRoot{read});
        else
            TransferTest::ReadCheckedOf(tree, bytes, ObjectRoot{read});
        ASSERT_NE(read.GetData(), nullptr);
        EXPECT_EQ(read.GetImageCount(), 2);
        EXPECT_EQ(read.GetMipCount(), 3);
        EXPECT_EQ(read.GetSliceSize(), texture.GetSliceSize());
        EXPECT_TRUE(std::equal(read.GetData(), read.GetData() + read.GetDataSize(), texture.GetData()));
    }

    // One more slice than the bytes hold.
    TransferTest::Bytes wrong = bytes;
    const uint8_t sizes[] = {4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0};
    const auto found = std::search(wrong.begin(), wrong.end(), std::begin(sizes), std::end(sizes));
    ASSERT_NE(found, wrong.end());
    found[8] = 3;
    WriteTextureSeed("array-wrong-depth-stream", kTextureSeedTexture2DArray, wrong);
    Texture2DArray& read = Make<Texture2DArray>();
    LogCapture log;
    TransferTest::ReadStreamOf(wrong, ObjectRoot{read});
    EXPECT_EQ(read.GetData(), nullptr);
    EXPECT_EQ(read.GetDataWidth(), 0);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("its data is dropped"), std::string::npos);
}
} // namespace
