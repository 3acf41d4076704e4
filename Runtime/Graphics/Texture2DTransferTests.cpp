/*
 * Writes textures into memory streams, reads them back into fresh ones and compares sizes,
 * settings and pixels. Data whose stored size does not fit its layout has to be dropped with one
 * message while the rest of the stream is still read to its end. Most streams are also handed to
 * WriteTextureSeed, which stores them as fuzz seeds when a directory is set.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/Graphics/TextureTestSupport.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
using Bytes = TransferTest::Bytes;
using Texture2DTransferTest = TextureTest;

TEST_F(Texture2DTransferTest, TexturesRoundTripThroughBothReads)
{
    Texture2D& texture = Make<Texture2D>();
    texture.SetName("Checker");
    ASSERT_TRUE(texture.InitTexture(4, 2, kTexFormatRGB24, kTexture2DInitMipMaps));
    // The 24 + 6 + 3 bytes of the three levels get distinct values up to 32 * 7 = 224, so a
    // shifted or missing byte fails the comparison.
    for (size_t i = 0; i < texture.GetTextureData()->data.size(); ++i)
        const_cast<SharedTextureData*>(texture.GetTextureData())->data[i] = uint8_t(i * 7);
    texture.GetSettingsForWrite().m_WrapV = 1;
    texture.SetLightmapFormat(3);
    const Bytes bytes = TransferTest::WriteStreamOf(ObjectRoot{texture});
    WriteTextureSeed("rgb24-mips-stream", 0, bytes);
    // The same bytes serve both seeds; bit 0 of the mode selects the checked read.
    WriteTextureSeed("rgb24-mips-checked", 1, bytes);

    TypeTree tree;
    // Only the checked read uses the tree, which describes the layout the bytes were written with.
    BuildTypeTreeForObject(texture, tree, 0);
    for (int mode = 0; mode < 2; ++mode)
    {
        Texture2D& read = Make<Texture2D>();
        // Starts as true, so a read that never reports its result fails the test.
        bool failed = true;
        if (mode == 0)
            TransferTest::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed);
        else
            TransferTest::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_FALSE(failed);
        ASSERT_NE(read.GetTextureData(), nullptr);
        EXPECT_EQ(read.GetDataWidth(), 4);
        // The levels are 4x2, 2x1 and 1x1: the longer side decides the count.
        EXPECT_EQ(read.GetMipCount(), 3);
        EXPECT_EQ(read.GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(read.GetSettings().m_WrapV, 1);
        EXPECT_EQ(read.GetLightmapFormat(), 3);
        EXPECT_EQ(std::memcmp(read.GetTextureData()->data.data(), texture.GetTextureData()->data.data(),
                              size_t(texture.GetTextureData()->imageSize)),
                  0);
    }
}

TEST_F(Texture2DTransferTest, CompressedUnalignedTexturesKeepTheirBlocks)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(5, 3, kTexFormatDXT1, 0));
    const Bytes bytes = TransferTest::WriteStreamOf(ObjectRoot{texture});
    WriteTextureSeed("dxt1-unaligned-stream", 0, bytes);
    Texture2D& read = Make<Texture2D>();
    TransferTest::ReadStreamOf(bytes, ObjectRoot{read});
    ASSERT_NE(read.GetTextureData(), nullptr);
    // 5x3 pixels round up to 8x4, which is two DXT1 blocks of 8 bytes; the width on the GPU is the
    // rounded one.
    EXPECT_EQ(read.GetTextureData()->imageSize, 16);
    EXPECT_EQ(read.GetGPUWidth(), 8);
}

TEST_F(Texture2DTransferTest, StoredSizesThatDisagreeWithTheLayoutLeaveNoData)
{
    Texture2D& texture = Make<Texture2D>();
    // Takes away the texture's current data before the mismatched record is set.
    ASSERT_TRUE(texture.SetTextureData(nullptr));
    // A 4x4 RGBA32 image needs 64 bytes, but this record claims 10.
    SharedTextureData* wrong = VORUN_NEW(SharedTextureData, kMemTexture)(kMemTexture, 4, 4, kTexFormatRGBA32, 10, 1, 1,
                                                                         SharedTextureData::kAllocate);
    ASSERT_TRUE(texture.SetTextureData(wrong));
    ReleaseSharedGfxData(wrong);
    const Bytes bytes = TransferTest::WriteStreamOf(ObjectRoot{texture});
    WriteTextureSeed("wrong-size-stream", 0, bytes);

    Texture2D& read = Make<Texture2D>();
    LogCapture log;
    bool failed = true;
    // Dropping the data must not stop the read early, or whatever follows in a file would be read
    // from the wrong place.
    EXPECT_EQ(TransferTest::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
    EXPECT_EQ(read.GetTextureData(), nullptr);
    // The dimensions go together with the data, so no size is left that has no pixels behind it.
    EXPECT_EQ(read.GetDataWidth(), 0);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("its data is dropped"), std::string::npos);
}
// Pixels in the resource file: nothing is written inline, the sizes stay, and reading keeps the
// stream for the upload; a stream that can not hold the image leaves the texture without data.
TEST_F(Texture2DTransferTest, StreamedPixelsStayInTheResourceFile)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
    // 4x4 pixels of 4 bytes need exactly 64; a stream of 60 falls one pixel short.
    for (const uint32_t streamSize : {64u, 60u})
    {
        StreamingInfo& stream = texture.GetStreamDataForWrite();
        stream.path = "sharedassets0.assets.resS";
        stream.offset = 32;
        stream.size = streamSize;
        const Bytes bytes = TransferTest::WriteStreamOf(ObjectRoot{texture});
        if (streamSize == 64)
            WriteTextureSeed("rgba32-streamed", 0, bytes);
        Texture2D& read = Make<Texture2D>();
        LogCapture log;
        EXPECT_EQ(TransferTest::ReadStreamOf(bytes, ObjectRoot{read}), bytes.size());
        // Null in both rounds, for different reasons: the full stream leaves its pixels in the
        // resource file, the short one is rejected.
        EXPECT_EQ(read.GetTextureData(), nullptr);
        if (streamSize == 64)
        {
            EXPECT_EQ(log.GetCount(), 0u);
            EXPECT_EQ(read.GetDataWidth(), 4);
            EXPECT_EQ(std::string(read.GetStreamData().path.c_str()), "sharedassets0.assets.resS");
            EXPECT_EQ(read.GetStreamData().offset, 32u);
        }
        else
        {
            ASSERT_EQ(log.GetCount(), 1u);
            EXPECT_NE(log.GetEntries()[0].message.find("its data is dropped"), std::string::npos);
            EXPECT_EQ(read.GetDataWidth(), 0);
            // The path is cleared as well, so the rejected stream is not kept for a later upload.
            EXPECT_TRUE(read.GetStreamData().path.empty());
        }
    }
}
} // namespace
