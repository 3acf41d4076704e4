/*
 * Exercises Cubemap through creation, Apply, mip rebuilding and the stored form, reading results
 * from the image data and from the calls the test device records. Creation always yields six
 * faces, while a stored object may bring another number, so the face count is checked again at
 * upload. The fixture sets the device's support for sizes that are not powers of two, which
 * decides whether a 48-texel face is accepted.
 */
#include "Runtime/Graphics/Texture/Cubemap.h"

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
class CubemapTest : public TextureTest
{
  protected:
    // With the value 1, a 48-texel face is accepted with one mip level and refused with two.
    CubemapTest() { GetGraphicsCaps().npotTextureSupport = 1; }
    ~CubemapTest() override { GetGraphicsCaps().npotTextureSupport = 0; }
};

TEST_F(CubemapTest, FacesMustBeSquareAndPowerOfTwoWhereTheDeviceAsks)
{
    Cubemap& cubemap = Make<Cubemap>();
    LogCapture log;
    EXPECT_FALSE(cubemap.InitTexture(64, 32, kTexFormatRGBA32, 0));
    EXPECT_EQ(log.CountMessage("Cubemap faces must be square"), 1u);
    EXPECT_FALSE(cubemap.InitTexture(48, 48, kTexFormatRGBA32, kTexture2DInitMipMaps, 1, 2));
    EXPECT_EQ(log.CountMessage("NPOT Cubemaps are not supported"), 1u);
    ASSERT_TRUE(cubemap.InitTexture(48, 48, kTexFormatRGBA32, 0, 1, 1));
    // The image count of 1 passed to InitTexture does not limit the cube, which still gets six
    // faces.
    EXPECT_EQ(cubemap.GetTextureData()->imageCount, 6);
    EXPECT_EQ(cubemap.GetImageCount(), 6);
    EXPECT_EQ(cubemap.GetDimension(), 4);
    // The list has one entry per face even when no source was recorded.
    EXPECT_EQ(cubemap.GetSourceTextures().size(), 6u);
}

TEST_F(CubemapTest, UploadSendsAllSixFacesClamped)
{
    Cubemap& cubemap = Make<Cubemap>();
    cubemap.SetName("Sky");
    ASSERT_TRUE(cubemap.InitTexture(8, 8, kTexFormatRGBA32, kTexture2DInitMipMaps));
    m_Device->ClearCalls();
    cubemap.Apply(true, false);
    const auto uploads = Calls("UploadTextureCube");
    ASSERT_EQ(uploads.size(), 1u);
    // imageSize covers a single face, so the upload must carry six times as many bytes.
    const int64_t faceSize = cubemap.GetTextureData()->imageSize;
    // The space after 0x1 is part of the match; without it, flags such as 0x10 would pass too.
    EXPECT_NE(uploads[0].arguments.find("mips4 flags0x1 "), std::string::npos) << uploads[0].arguments;
    EXPECT_NE(uploads[0].arguments.find("bytes" + std::to_string(faceSize * 6)), std::string::npos)
        << uploads[0].arguments;
    // A cube must not also go through the flat upload of its base class.
    EXPECT_TRUE(Calls("UploadTexture2D").empty());
    EXPECT_EQ(cubemap.GetSettings().m_WrapU, 1);
    EXPECT_EQ(cubemap.GetSettings().m_WrapW, 1);
    EXPECT_TRUE(cubemap.IsUploaded());

    // Once the texture is not readable, the next Apply uploads it and drops the pixels held in
    // memory.
    cubemap.SetIsReadable(false);
    cubemap.Apply(false, false);
    EXPECT_EQ(cubemap.GetTextureData(), nullptr);
}

TEST_F(CubemapTest, MipRebuildsNeedSixUncompressedFaces)
{
    Cubemap& dxt = Make<Cubemap>();
    ASSERT_TRUE(dxt.InitTexture(8, 8, kTexFormatDXT1, kTexture2DInitMipMaps));
    // The bytes are copied because a rebuild works in place; a pointer would only compare the data
    // with itself.
    const std::vector<uint8_t> before =
        dxt.GetTextureData()->data.data() == nullptr
            ? std::vector<uint8_t>()
            : std::vector<uint8_t>(dxt.GetTextureData()->data.begin(), dxt.GetTextureData()->data.end());
    LogCapture log;
    dxt.RebuildMipMap();
    EXPECT_EQ(log.CountMessage("Rebuilding mipmaps of compressed textures is not supported"), 1u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), dxt.GetTextureData()->data.begin()));

    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(2, 2, kTexFormatRGBA32, kTexture2DInitMipMaps));
    ImageReference face;
    for (int32_t i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(cubemap.GetWriteImageReference(face, i, 0));
        // Each face gets its own red value, 0 to 50, so a level built from the wrong face shows.
        // Averaging four equal pixels returns the same value, which makes the check on the 1x1
        // level exact.
        face.Fill(ColorRGBA32(uint8_t(10 * i), 0, 0, 255), 0xF);
    }
    cubemap.RebuildMipMap();
    for (int32_t i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(cubemap.GetWriteImageReference(face, i, 1));
        EXPECT_EQ(face.data[0], 10 * i) << i;
    }
}

TEST_F(CubemapTest, StoredCubemapsKeepTheirFacesAndSourceTextures)
{
    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(4, 4, kTexFormatRGB24, 0));
    // Marking the third entry alone checks that positions survive, not just the length.
    cubemap.GetSourceTexturesForWrite()[2] = InstanceID(7);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{cubemap});
    WriteTextureSeed("cubemap-rgb24-stream", kTextureSeedCubemap, bytes);
    WriteTextureSeed("cubemap-rgb24-checked", kTextureSeedCubemap | 1, bytes);
    TypeTree tree;
    BuildTypeTreeForObject(cubemap, tree, 0);
    // Mode 0 reads the plain stream; mode 1 reads the same bytes guided by the type tree of the
    // written object.
    for (int mode = 0; mode < 2; ++mode)
    {
        Cubemap& read = Make<Cubemap>();
        if (mode == 0)
            InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
        else
            InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read});
        ASSERT_NE(read.GetTextureData(), nullptr);
        EXPECT_EQ(read.GetTextureData()->imageCount, 6);
        ASSERT_EQ(read.GetSourceTextures().size(), 6u);
        EXPECT_EQ(read.GetSourceTextures()[2], InstanceID(7));
        m_Device->ClearCalls();
        read.Apply(false, false);
        EXPECT_EQ(Calls("UploadTextureCube").size(), 1u);
    }
}

TEST_F(CubemapTest, AStoredCubemapWithFewerFacesIsNotUploaded)
{
    Texture2D& flat = Make<Texture2D>();
    // The images are square but only two, so the face count alone causes the refusal.
    ASSERT_TRUE(flat.InitTexture(4, 4, kTexFormatRGBA32, 0, 2));
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{flat});
    Cubemap& read = Make<Cubemap>();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
    // Reading keeps the two images; the refusal comes later, in Apply.
    ASSERT_NE(read.GetTextureData(), nullptr);
    m_Device->ClearCalls();
    LogCapture log;
    read.Apply(false, false);
    EXPECT_EQ(log.CountMessage("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"), 1u);
    EXPECT_TRUE(Calls("UploadTextureCube").empty());
}
} // namespace
