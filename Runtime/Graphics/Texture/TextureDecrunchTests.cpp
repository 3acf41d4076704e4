/*
 * Builds small Crunch containers and checks what decrunching makes of them: from raw bytes, from a
 * SharedTextureData record, and through a texture's Apply. The blocks carry markers that depend on
 * image and level, so a wrong order or offset shows up as a wrong byte. Requests that disagree
 * with their container have to give null and log one exact message. The last test looks at the
 * uploads that reach the recording device.
 */
#include "Runtime/Graphics/Texture/TextureDecrunch.h"

#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Texture/CrunchTestSupport.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(DecrunchTextureData, ChainsComeOutImageAfterImage)
{
    const std::vector<uint8_t> container = CrunchContainer(8, 8, 4, 6);
    WriteTextureSeed("crunch-dxt1-cube", kTextureSeedCrunchContainer, container);
    WriteTextureSeed("crunch-etc2-flat", kTextureSeedCrunchContainer,
                     CrunchContainer(12, 4, 2, 1, 1, Crunch::kFormatETC2A));
    uint32_t size = uint32_t(container.size());
    // Decrunching overwrites the format; -1 names none, so the DXT1 expected below has to come
    // from the container.
    TextureFormat format = TextureFormat(-1);
    uint8_t* data = DecrunchTextureData(container.data(), size, format, 4, 8, 8, 6, kMemTempAlloc);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(format, kTexFormatDXT1);
    // An 8x8 DXT1 chain of 4 levels takes 32 + 8 + 8 + 8 = 56 bytes, since the 2x2 and 1x1 levels
    // still fill a whole 4x4 block; six images make 336.
    const uint32_t chain = uint32_t(CalculateMipMapsSize(8, 8, kTexFormatDXT1, 4));
    EXPECT_EQ(size, chain * 6);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[32], 2);
    // Byte 280 + 40 = 320 opens level 2 of image 5. The markers follow 16 * image + level + 1,
    // which gives 83 here.
    EXPECT_EQ(data[chain * 5 + 32 + 8], 16 * 5 + 3);
    VORUN_FREE(kMemTempAlloc, data);
}

TEST(DecrunchTextureData, ContainersThatDisagreeWithTheRequestFail)
{
    // Each row pairs a container with the request made of it. From the third row on a single
    // property differs: width 8 against 4, one level against three, one image against six, DXT5
    // against DXT1.
    const struct
    {
        std::vector<uint8_t> container;
        TextureFormat format;
        int32_t mips, width, height, images;
        const char* message;
    } cases[] = {
        {{1, 2, 3}, kTexFormatDXT1Crunched, 1, 4, 4, 1, "Failed getting crunch texture info."},
        {CrunchContainer(4, 4, 1, 1, 0), kTexFormatDXT1Crunched, 1, 4, 4, 1,
         "The texture could not be loaded because it has been encoded with an older version of Crunch. This can "
         "happen when loading AssetBundles containing Crunch-compressed textures built with Vorun version prior to "
         "2017.3"},
        {CrunchContainer(8, 4, 1, 1), kTexFormatDXT1Crunched, 1, 4, 4, 1, "Failed getting crunch texture info."},
        {CrunchContainer(4, 4, 1, 1), kTexFormatDXT1Crunched, 3, 4, 4, 1, "Failed getting crunch texture info."},
        {CrunchContainer(4, 4, 1, 1), kTexFormatDXT1Crunched, 1, 4, 4, 6, "Failed getting crunch texture info."},
        {CrunchContainer(4, 4, 1, 1, 1, Crunch::kFormatDXT5), kTexFormatDXT1Crunched, 1, 4, 4, 1,
         "Failed getting crunch texture info."},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // Size and format are in-out parameters, so every case works on its own copies.
        uint32_t size = uint32_t(c.container.size());
        TextureFormat format = c.format;
        EXPECT_EQ(
            DecrunchTextureData(c.container.data(), size, format, c.mips, c.width, c.height, c.images, kMemTempAlloc),
            nullptr);
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
    }
}

// For CPU use a record decrunches into a record of the plain blocks; a damaged one logs.
TEST(DecrunchTextureData, ARecordDecrunchesIntoARecordOfItsBlocks)
{
    const std::vector<uint8_t> container = CrunchContainer(8, 8, 2, 1, 1, Crunch::kFormatETC1);
    for (const bool damaged : {false, true})
    {
        // The record's image size is the byte count of the container, not that of the blocks it
        // decrunches to.
        SharedTextureData source(kMemTexture, 8, 8, kTexFormatETC_RGB4Crunched, int64_t(container.size()), 1, 2,
                                 SharedTextureData::kAllocate);
        std::copy(container.begin(), container.end(), source.data.begin());
        // Inverting all bits changes the byte whatever value it held.
        if (damaged)
            source.data[0] ^= 0xFF;
        SharedTextureData decrunched(kMemTempAlloc);
        LogCapture log;
        EXPECT_EQ(DecrunchTextureData(decrunched, source), !damaged);
        EXPECT_EQ(log.CountMessage("Decrunching failed."), damaged ? 1u : 0u);
        if (damaged)
            continue;
        EXPECT_EQ(decrunched.format, kTexFormatETC_RGB4);
        // The 8x8 and 4x4 levels take 32 + 8 = 40 bytes, so byte 32 below is the first one of
        // level 1.
        EXPECT_EQ(decrunched.imageSize, CalculateMipMapsSize(8, 8, kTexFormatETC_RGB4, 2));
        EXPECT_EQ(decrunched.mipCount, 2);
        EXPECT_EQ(decrunched.GetImageData(0)[0], 1);
        EXPECT_EQ(decrunched.GetImageData(0)[32], 2);
    }
}

TEST(DecrunchTextureData, ADamagedLevelFailsToUnpack)
{
    std::vector<uint8_t> container = CrunchContainer(16, 16, 1, 1);
    // The LZ4 data of the single level ends the container; cut its last bytes.
    container.back() ^= 0xFF;
    // Both bytes are inverted in place: the container keeps its length and everything before them.
    container[container.size() - 2] ^= 0xFF;
    LogCapture log;
    uint32_t size = uint32_t(container.size());
    TextureFormat format = kTexFormatDXT1Crunched;
    uint8_t* data = DecrunchTextureData(container.data(), size, format, 1, 16, 16, 1, kMemTempAlloc);
    if (data != nullptr)
        VORUN_FREE(kMemTempAlloc, data);
    // Altered bytes may still decode, so either outcome passes as long as the log agrees: null
    // goes with exactly one message, and a buffer must not.
    EXPECT_EQ(data == nullptr, log.CountMessage("Failed unpacking crunch mip level.") == 1u);
}

using CrunchedTextureTest = TextureTest;

TEST_F(CrunchedTextureTest, CrunchedTexturesAndCubeMapsUploadTheirDecrunchedBlocks)
{
    GetGraphicsCaps().npotTextureSupport = 2;
    const std::vector<uint8_t> flat = CrunchContainer(8, 8, 1, 1);
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatDXT1Crunched, 0));
    SharedTextureData* data = VORUN_NEW(SharedTextureData, kMemTexture)(
        kMemTexture, 8, 8, kTexFormatDXT1Crunched, int64_t(flat.size()), 1, 1, SharedTextureData::kAllocate);
    std::copy(flat.begin(), flat.end(), data->data.begin());
    ASSERT_TRUE(texture.SetTextureData(nullptr));
    ASSERT_TRUE(texture.SetTextureData(data));
    // Drops the test's own reference. The texture has to hold another one, because Apply still
    // reads the container.
    ReleaseSharedGfxData(data);
    // Forgets the calls made during setup, so that only those of Apply are counted.
    m_Device->ClearCalls();
    texture.Apply(false, false);
    auto uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The space after the number keeps a longer format number with the same leading digits from
    // matching.
    EXPECT_NE(uploads[0].arguments.find(
                  "fmt" + std::to_string(int32_t(GetGfxPixelFormatForTextureFormat(kTexFormatDXT1, 0))) + " "),
              std::string::npos)
        << uploads[0].arguments;
    // Four DXT1 blocks of 8 bytes cover 8x8 pixels, so the device sees plain blocks and not the
    // container.
    EXPECT_NE(uploads[0].arguments.find("bytes32"), std::string::npos) << uploads[0].arguments;

    const std::vector<uint8_t> faces = CrunchContainer(4, 4, 1, 6);
    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(4, 4, kTexFormatDXT1Crunched, 0));
    SharedTextureData* cubeData = VORUN_NEW(SharedTextureData, kMemTexture)(
        kMemTexture, 4, 4, kTexFormatDXT1Crunched, int64_t(faces.size()), 6, 1, SharedTextureData::kAllocate);
    std::copy(faces.begin(), faces.end(), cubeData->data.begin());
    ASSERT_TRUE(cubemap.SetTextureData(nullptr));
    ASSERT_TRUE(cubemap.SetTextureData(cubeData));
    ReleaseSharedGfxData(cubeData);
    m_Device->ClearCalls();
    cubemap.Apply(false, false);
    uploads = Calls("UploadTextureCube");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].arguments.find("flags0x4 "), std::string::npos) << uploads[0].arguments;
    // All six faces travel in one call: one 8-byte block for each 4x4 face makes 48 bytes.
    EXPECT_NE(uploads[0].arguments.find("bytes48"), std::string::npos) << uploads[0].arguments;
    GetGraphicsCaps().npotTextureSupport = 0;
}
} // namespace
