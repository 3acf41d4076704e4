#include "Runtime/Graphics/Texture/CubemapArray.h"

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
class CubemapArrayTest : public TextureTest
{
  protected:
    CubemapArrayTest()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedBits = caps.shaderCapabilityBits;
        m_SavedSlices = caps.maxTextureArraySlices;
        caps.shaderCapabilityBits |= 0x2000;
        caps.maxTextureArraySlices = 64;
    }
    ~CubemapArrayTest() override
    {
        GetGraphicsCaps().shaderCapabilityBits = m_SavedBits;
        GetGraphicsCaps().maxTextureArraySlices = m_SavedSlices;
    }
    uint32_t m_SavedBits = 0;
    int32_t m_SavedSlices = 0;
};

// Without a persistent type id the class is numbered and named but never found by id.
TEST_F(CubemapArrayTest, IsRegisteredWithoutAnId)
{
    EXPECT_EQ(RuntimeType::FindTypeByName("CubemapArray"), CubemapArray::GetClassType());
    EXPECT_EQ(RuntimeType::FindTypeByPersistentTypeID(-1), nullptr);
    CubemapArray& texture = Make<CubemapArray>();
    EXPECT_TRUE(texture.Is(Texture::GetClassType()));
}

TEST_F(CubemapArrayTest, InitRefusesWhatTheDeviceCanNotHold)
{
    struct Case
    {
        int32_t width, height, count;
        TextureFormat format;
        const char* message;
    };
    const Case cases[] = {
        {4, 4, 1, TextureFormat(35), "Invalid texture format (35) for TextureCubeArray"},
        {0, 4, 1, kTexFormatRGBA32, "TextureCubeArray has out of range width (got 0 max supported 16384)"},
        {4, 20000, 1, kTexFormatRGBA32, "TextureCubeArray has out of range height (got 20000 max supported 16384)"},
        {4, 4, 11, kTexFormatRGBA32, "TextureCubeArray has out of range cubemap count (got 11 max supported 10)"},
        {4, 4, 0, kTexFormatRGBA32, "TextureCubeArray has out of range cubemap count (got 0 max supported 10)"},
        {16384, 16384, 1, kTexFormatRGBA32, "TextureCubeArray is too large; only support up to 2GB sizes"},
    };
    CubemapArray& texture = Make<CubemapArray>();
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.count, c.format, false)) << c.message;
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
        EXPECT_EQ(texture.GetData(), nullptr);
    }
    GetGraphicsCaps().shaderCapabilityBits &= ~0x2000u;
    LogCapture log;
    EXPECT_FALSE(texture.InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(log.CountMessage("TextureCubeArray is not supported on this platform/GPU"), 1u);
}

TEST_F(CubemapArrayTest, NewFacesHold255AndUploadInOneCall)
{
    CubemapArray& texture = Make<CubemapArray>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(texture.GetMipCount(), 3);
    EXPECT_EQ(texture.GetFaceSize(), (16u + 4u + 1u) * 4u);
    EXPECT_EQ(texture.GetDataSize(), texture.GetFaceSize() * 12);
    EXPECT_EQ(texture.GetImageCount(), 12);
    EXPECT_TRUE(
        std::all_of(texture.GetData(), texture.GetData() + texture.GetDataSize(), [](uint8_t b) { return b == 255; }));
    std::fill(texture.GetData() + texture.GetFaceSize() * 7, texture.GetData() + texture.GetFaceSize() * 7 + 64,
              uint8_t(60));
    m_Device->ClearCalls();
    texture.UpdateImageData(true);
    EXPECT_EQ(texture.GetData()[texture.GetFaceSize() * 7 + 64], 60);
    const auto uploads = Calls("UploadTextureCubeArray");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].arguments.find("4x4x2"), std::string::npos) << uploads[0].arguments;
    EXPECT_TRUE(texture.IsUploaded());

    texture.SetKeepOnDevice(true);
    m_Device->ClearCalls();
    texture.UnloadFromGfxDevice(false);
    texture.UploadToGfxDevice();
    EXPECT_TRUE(m_Device->GetCalls().empty());
}

TEST_F(CubemapArrayTest, StoredArraysRoundTripAndBadCountsOrFormatsLeaveNoData)
{
    CubemapArray& texture = Make<CubemapArray>();
    ASSERT_TRUE(texture.InitTexture(2, 2, 1, kTexFormatRGBA32, false));
    const TransferTest::Bytes bytes = TransferTest::WriteStreamOf(ObjectRoot{texture});
    WriteTextureSeed("cubearray-stream", kTextureSeedCubemapArray, bytes);
    WriteTextureSeed("cubearray-checked", kTextureSeedCubemapArray | 1, bytes);
    TypeTree tree;
    BuildTypeTreeForObject(texture, tree, 0);
    for (int mode = 0; mode < 2; ++mode)
    {
        CubemapArray& read = Make<CubemapArray>();
        if (mode == 0)
            TransferTest::ReadStreamOf(bytes, ObjectRoot{read});
        else
            TransferTest::ReadCheckedOf(tree, bytes, ObjectRoot{read});
        ASSERT_NE(read.GetData(), nullptr);
        EXPECT_EQ(read.GetFaceSize(), 16u);
        EXPECT_EQ(read.GetData()[95], 255);
    }

    // Width 2, one cube, format RGBA32 as stored: each altered in turn.
    const uint8_t fields[] = {2, 0, 0, 0, 1, 0, 0, 0, uint8_t(kTexFormatRGBA32), 0, 0, 0};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(fields), std::end(fields));
    ASSERT_NE(found, bytes.end());
    const size_t offset = size_t(found - bytes.begin());
    const struct
    {
        size_t at;
        uint8_t value;
    } edits[] = {{4, 2}, {4, 0}, {8, 35}};
    for (const auto& edit : edits)
    {
        TransferTest::Bytes wrong = bytes;
        wrong[offset + edit.at] = edit.value;
        WriteTextureSeed("cubearray-edit-" + std::to_string(edit.at) + "-" + std::to_string(edit.value),
                         kTextureSeedCubemapArray, wrong);
        CubemapArray& read = Make<CubemapArray>();
        LogCapture log;
        TransferTest::ReadStreamOf(wrong, ObjectRoot{read});
        EXPECT_EQ(read.GetData(), nullptr);
        EXPECT_EQ(read.GetFaceSize(), 0u);
        EXPECT_EQ(log.GetCount(), 1u);
        m_Device->ClearCalls();
        read.UploadTexture();
        EXPECT_TRUE(Calls("UploadTextureCubeArray").empty());
    }
}
} // namespace
