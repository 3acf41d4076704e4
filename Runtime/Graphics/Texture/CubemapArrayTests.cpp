/*
 * Runs cube-map arrays against a test device that records its calls, from registration and
 * creation to upload and the stored form. The fixture supplies the capability bit and the slice
 * limit, without which InitTexture refuses every array. Stored bytes are then altered one field at
 * a time to show that a refused read leaves an empty texture.
 */
#include "Runtime/Graphics/Texture/CubemapArray.h"

#include "Runtime/Graphics/Texture/DataBlockTextureTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
class CubemapArrayTest : public ArrayTextureTest
{
  protected:
    // 0x2000 is bit 13, the one SupportsCubemapArrays tests.
    CubemapArrayTest() : ArrayTextureTest(0x2000, 64) {}
};

// Without a persistent type id the class is numbered and named but never found by id.
TEST_F(CubemapArrayTest, IsRegisteredWithoutAnId)
{
    EXPECT_EQ(RuntimeType::FindTypeByName("CubemapArray"), CubemapArray::GetClassType());
    EXPECT_EQ(RuntimeType::FindTypeByPersistentTypeID(-1), nullptr);
    CubemapArray& texture = Make<CubemapArray>();
    EXPECT_TRUE(texture.Is(Texture::GetClassType()));
}

TEST_F(CubemapArrayTest, NewFacesHold255AndUploadInOneCall)
{
    CubemapArray& texture = Make<CubemapArray>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(texture.GetMipCount(), 3);
    // Levels of 16, 4 and 1 pixels at 4 bytes make 84 bytes a face, so two cubes hold 12 * 84 =
    // 1008.
    EXPECT_EQ(texture.GetFaceSize(), (16u + 4u + 1u) * 4u);
    EXPECT_EQ(texture.GetDataSize(), texture.GetFaceSize() * 12);
    EXPECT_EQ(texture.GetImageCount(), 12);
    EXPECT_TRUE(
        std::all_of(texture.GetData(), texture.GetData() + texture.GetDataSize(), [](uint8_t b) { return b == 255; }));
    // Only level 0 of face 7, the second face of the second cube, is changed. The byte right after
    // its 64 bytes starts level 1 and turns from 255 to 60 only if the rebuild reaches that face.
    std::fill(texture.GetData() + texture.GetFaceSize() * 7, texture.GetData() + texture.GetFaceSize() * 7 + 64,
              uint8_t(60));
    ExpectOneUpload("UploadTextureCubeArray", {"4x4x2"}, [&] { texture.UpdateImageData(true); });
    EXPECT_EQ(texture.GetData()[texture.GetFaceSize() * 7 + 64], 60);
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
    const InMemoryTransfer::Bytes bytes = ExpectStoredRoundTrips(
        texture, "cubearray", kTextureSeedCubemapArray, [](CubemapArray& read) { EXPECT_EQ(read.GetFaceSize(), 16u); });

    // Width 2, one cube, format RGBA32 as stored: each altered in turn.
    const uint8_t fields[] = {2, 0, 0, 0, 1, 0, 0, 0, uint8_t(kTexFormatRGBA32), 0, 0, 0};
    // Searching for the three adjacent fields finds their offset without relying on what is stored
    // before them.
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(fields), std::end(fields));
    ASSERT_NE(found, bytes.end());
    const size_t offset = size_t(found - bytes.begin());
    const struct
    {
        // Offset 4 is the low byte of the cube count and 8 that of the format. Two cubes would
        // need 192 bytes where 96 are stored, zero cubes are below the minimum, and 35 is no valid
        // format.
        size_t at;
        uint8_t value;
    } edits[] = {{4, 2}, {4, 0}, {8, 35}};
    for (const auto& edit : edits)
    {
        InMemoryTransfer::Bytes wrong = bytes;
        wrong[offset + edit.at] = edit.value;
        WriteTextureSeed("cubearray-edit-" + std::to_string(edit.at) + "-" + std::to_string(edit.value),
                         kTextureSeedCubemapArray, wrong);
        CubemapArray& read = Make<CubemapArray>();
        LogCapture log;
        InMemoryTransfer::ReadStreamOf(wrong, ObjectRoot{read});
        EXPECT_EQ(read.GetData(), nullptr);
        EXPECT_EQ(read.GetFaceSize(), 0u);
        EXPECT_EQ(log.GetCount(), 1u);
        m_Device->ClearCalls();
        // The face size of 0 stops the upload before any device call.
        read.UploadTexture();
        EXPECT_TRUE(Calls("UploadTextureCubeArray").empty());
    }
}
} // namespace
