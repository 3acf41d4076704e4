/*
 * Writes textures into in-memory streams, reads them back into fresh objects and compares sizes,
 * settings, pixels and log output. One read follows the stream's fixed field order, the other is
 * driven by a type tree, which is also how the version 1 layout gets in. The failure cases expect
 * a texture without data, one log entry and a stream consumed to its end. Pixels are covered
 * inline, in a resource file and in the other byte order. Many cases also pass their bytes to
 * WriteTextureSeed under a name of their own.
 */
#include "Runtime/Graphics/Texture/Texture2D.h"

#include "Runtime/Graphics/Texture/GLTextureSettingsTransfer.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace
{
using Bytes = InMemoryTransfer::Bytes;
using Texture2DTransferTest = TextureTest;

// A 4x2 texture has three levels, 4x2, 2x1 and 1x1, which is where the expected mip count of 3
// comes from. The wrap mode and lightmap format are set to explicit values, so a field that is
// skipped or read out of order shows up in the comparisons.
TEST_F(Texture2DTransferTest, TexturesRoundTripThroughBothReads)
{
    Texture2D& texture = Make<Texture2D>();
    texture.SetName("Checker");
    ASSERT_TRUE(texture.InitTexture(4, 2, kTexFormatRGB24, kTexture2DInitMipMaps));
    // The multiplier gives neighbouring bytes different values, so shifted or truncated pixel data
    // fails the comparison. The product wraps to eight bits after index 36, as 37 * 7 = 259 is
    // stored as 3.
    for (size_t i = 0; i < texture.GetTextureData()->data.size(); ++i)
        const_cast<SharedTextureData*>(texture.GetTextureData())->data[i] = uint8_t(i * 7);
    texture.GetSettingsForWrite().m_WrapV = 1;
    texture.SetLightmapFormat(3);
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{texture});
    // The same bytes are kept under two names, one for each of the two reads in the loop below.
    WriteTextureSeed("rgb24-mips-stream", 0, bytes);
    WriteTextureSeed("rgb24-mips-checked", 1, bytes);

    // The tree is built from the object that was written, so it describes exactly the layout of
    // the bytes.
    TypeTree tree;
    BuildTypeTreeForObject(texture, tree, 0);
    for (int mode = 0; mode < 2; ++mode)
    {
        Texture2D& read = Make<Texture2D>();
        // Starting from true proves that the read itself clears the flag; a helper that left it
        // alone would fail the check.
        bool failed = true;
        if (mode == 0)
            InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed);
        else
            InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_FALSE(failed);
        ASSERT_NE(read.GetTextureData(), nullptr);
        EXPECT_EQ(read.GetDataWidth(), 4);
        EXPECT_EQ(read.GetMipCount(), 3);
        EXPECT_EQ(read.GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(read.GetSettings().m_WrapV, 1);
        EXPECT_EQ(read.GetLightmapFormat(), 3);
        // The comparison covers imageSize bytes and not data.size(), because the buffer may hold
        // spare bytes beyond the image.
        EXPECT_EQ(std::memcmp(read.GetTextureData()->data.data(), texture.GetTextureData()->data.data(),
                              size_t(texture.GetTextureData()->imageSize)),
                  0);
    }
}

// DXT1 stores 4x4 pixel blocks of 8 bytes each. A 5x3 image therefore needs two blocks across and
// one down, 2 * 1 * 8 = 16 bytes, while its GPU width goes from 5 up to 8. Sizes computed from the
// raw pixel count would lose the second block.
TEST_F(Texture2DTransferTest, CompressedUnalignedTexturesKeepTheirBlocks)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(5, 3, kTexFormatDXT1, 0));
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{texture});
    WriteTextureSeed("dxt1-unaligned-stream", 0, bytes);
    Texture2D& read = Make<Texture2D>();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
    ASSERT_NE(read.GetTextureData(), nullptr);
    EXPECT_EQ(read.GetTextureData()->imageSize, 16);
    EXPECT_EQ(read.GetGPUWidth(), 8);
}

// Also a crunched texture without a container, whose image count no byte count then bounds.
TEST_F(Texture2DTransferTest, StoredSizesThatDisagreeWithTheLayoutLeaveNoData)
{
    // One row per stored record that contradicts its own sizes. A 5x4 RGBA32 image needs 5 * 4 * 4
    // = 80 bytes but the first row claims 10; the second claims 1 << 28 images with zero bytes
    // each, so a reader must not allocate or loop by that count.
    struct Case
    {
        const char* seed;
        TextureFormat format;
        int64_t imageSize;
        int32_t imageCount;
    };
    for (const Case& stored : {Case{"wrong-size-stream", kTexFormatRGBA32, 10, 1},
                               Case{"crunched-without-container-stream", kTexFormatETC_RGB4Crunched, 0, 1 << 28}})
    {
        Texture2D& texture = Make<Texture2D>();
        // Clears whatever data the new texture holds before the handmade record goes in.
        // InitTexture is bypassed because it would compute a size that agrees with the format.
        ASSERT_TRUE(texture.SetTextureData(nullptr));
        // Storage is requested only when there are bytes to store, so the crunched row has a
        // record without a buffer.
        SharedTextureData* wrong = VORUN_NEW(SharedTextureData, kMemTexture)(
            kMemTexture, 5, 4, stored.format, stored.imageSize, stored.imageCount, 1,
            stored.imageSize > 0 ? SharedTextureData::kAllocate : 0u);
        ASSERT_TRUE(texture.SetTextureData(wrong));
        // Gives up the reference from the creation above. The record is still written out on the
        // next line, so the texture has to hold a reference of its own by now.
        ReleaseSharedGfxData(wrong);
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{texture});
        WriteTextureSeed(stored.seed, 0, bytes);

        Texture2D& read = Make<Texture2D>();
        // The capture starts after the write, so the single expected entry can only come from the
        // read.
        LogCapture log;
        bool failed = true;
        // Dropping the pixels must still consume the whole stream; otherwise whatever is stored
        // behind this object would be read from the wrong position.
        EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        EXPECT_EQ(read.GetTextureData(), nullptr) << stored.seed;
        EXPECT_EQ(read.GetDataWidth(), 0);
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find("its data is dropped"), std::string::npos);
    }
}
// Pixels in the resource file: nothing is written inline, the sizes stay, and reading a texture
// that is not readable keeps the stream for the upload; a stream that can not hold the image
// leaves the texture without data.
TEST_F(Texture2DTransferTest, StreamedPixelsStayInTheResourceFile)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
    texture.SetIsReadable(false);
    // A 4x4 RGBA32 image takes 4 * 4 * 4 = 64 bytes, so 64 fits exactly and 60 is one pixel short.
    // The same source texture serves both rounds and only its stream size changes.
    for (const uint32_t streamSize : {64u, 60u})
    {
        StreamingInfo& stream = texture.GetStreamDataForWrite();
        stream.path = "sharedassets0.assets.resS";
        stream.offset = 32;
        stream.size = streamSize;
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{texture});
        if (streamSize == 64)
            WriteTextureSeed("rgba32-streamed", 0, bytes);
        Texture2D& read = Make<Texture2D>();
        LogCapture log;
        EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}), bytes.size());
        // Null in both rounds, for different reasons: the valid stream is left for the upload, the
        // short one is refused. The sizes, the path and the log tell the two apart.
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
            // Sizes and path are cleared together, so a refused texture does not look like one
            // whose pixels wait in a file.
            EXPECT_EQ(read.GetDataWidth(), 0);
            EXPECT_TRUE(read.GetStreamData().path.empty());
        }
    }
}
// A file of the other byte order stores its 16-bit pixel words swapped, inline and in its
// resource file alike: a readable texture holds them in its own order either way.
TEST_F(Texture2DTransferTest, OtherByteOrderFilesSwapStreamedPixelsAsInlineOnes)
{
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    const std::string path = testing::TempDir() + "OtherByteOrderPixels-" + std::to_string(::getpid()) + ".resS";
    // Eight filler bytes come before the pixels and match the stream offset of 8 set below. A read
    // that ignored the offset would pick up 0xEE bytes and fail the comparison.
    Bytes resource(8, 0xEE);
    const Bytes stored = OtherByteOrderPixelBytes();
    resource.insert(resource.end(), stored.begin(), stored.end());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a texture opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(resource.data()), std::streamsize(resource.size()));
    for (const bool streamed : {false, true})
    {
        SCOPED_TRACE(streamed ? "streamed" : "inline");
        Texture2D& texture = Make<Texture2D>();
        ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGB565, 0));
        // The source holds the words in native order in both rounds, and the result is compared
        // with the same native words, so a missing swap and a double swap both fail.
        std::memcpy(const_cast<uint8_t*>(texture.GetTextureData()->data.data()), kRGB565PixelWords,
                    sizeof(kRGB565PixelWords));
        // Once the path is set the pixels are no longer written inline, so the reader has to take
        // them from the file, where they are already stored swapped.
        if (streamed)
        {
            StreamingInfo& stream = texture.GetStreamDataForWrite();
            stream.path = path.c_str();
            stream.offset = 8;
            stream.size = sizeof(kRGB565PixelWords);
        }
        Texture2D& read = Make<Texture2D>();
        ReadFromOtherByteOrder(texture, read);
        ASSERT_NE(read.GetTextureData(), nullptr);
        EXPECT_EQ(std::memcmp(read.GetTextureData()->data.data(), kRGB565PixelWords, sizeof(kRGB565PixelWords)), 0);
    }
    std::remove(path.c_str());
}

// The stored form of version 1: "m_MipMap" (bool) where version 2 stores the mip count.
struct LegacyTexture2D
{
    EngineString name{kMemString};
    int32_t fallback = 4;
    bool downscale = false;
    int32_t width = 4;
    int32_t height = 4;
    int32_t completeImageSize = 0;
    int32_t format = int32_t(kTexFormatRGBA32);
    bool mipMap = false;
    bool readable = true;
    int32_t imageCount = 1;
    int32_t dimension = 2;
    GLTextureSettings settings;
    int32_t lightmapFormat = 0;
    int32_t colorSpace = 0;
    std::vector<uint8_t> pixels;
    StreamingInfo stream{0, 0, EngineString(kMemString)};

    // The order of the calls is the stored layout, so moving one changes the bytes and the tree
    // alike. The Align calls pad after the bools, so that the integers behind them start on an
    // aligned position.
    template <typename Kind> void Transfer(Kind& transfer)
    {
        if (!transfer.BeginField("Base", "Texture2D", 0, this))
            return;
        transfer.SetVersion(1);
        transfer.Transfer("m_Name", name, 0x4000);
        transfer.Transfer("m_ForcedFallbackFormat", fallback);
        transfer.Transfer("m_DownscaleFallback", downscale);
        transfer.Align();
        transfer.Transfer("m_Width", width, 0x10);
        transfer.Transfer("m_Height", height, 0x10);
        transfer.Transfer("m_CompleteImageSize", completeImageSize, 0x10);
        transfer.Transfer("m_TextureFormat", format, 0x1);
        transfer.Transfer("m_MipMap", mipMap);
        transfer.Transfer("m_IsReadable", readable);
        transfer.Align();
        transfer.Transfer("m_ImageCount", imageCount, 0x10);
        transfer.Transfer("m_TextureDimension", dimension, 0x1);
        transfer.Transfer("m_TextureSettings", settings);
        transfer.Transfer("m_LightmapFormat", lightmapFormat);
        transfer.Transfer("m_ColorSpace", colorSpace);
        // The count goes out before the bytes and is taken from the vector, not from
        // completeImageSize, so a test has to keep the two equal.
        int32_t byteCount = int32_t(pixels.size());
        transfer.TransferTypelessSize("image data", byteCount, 0x1);
        transfer.TransferTypelessBytes(byteCount, pixels.data());
        transfer.TransferStreamingInfo("m_StreamData", stream);
        transfer.EndField();
    }
};
// Lets the stream writer, which calls its root with a transfer object, drive the legacy struct in
// place of a real texture. It keeps a reference, so the struct must outlive the call.
struct LegacyRoot
{
    LegacyTexture2D& texture;
    template <typename Kind> void operator()(Kind& transfer) const { texture.Transfer(transfer); }
};

// m_MipMap true gives the full chain of the GPU size, false one level.
TEST_F(Texture2DTransferTest, VersionOneFilesStoreWhetherThereAreMips)
{
    for (const bool mipMap : {true, false})
    {
        LegacyTexture2D legacy;
        legacy.mipMap = mipMap;
        // The chain of a 4x4 RGBA32 texture is 64 bytes for 4x4, 16 for 2x2 and 4 for 1x1, 84 in
        // all and three levels; without mips it is the first 64.
        legacy.completeImageSize = mipMap ? 64 + 16 + 4 : 64;
        legacy.pixels.assign(size_t(legacy.completeImageSize), 0x42);
        TypeTree tree;
        {
            // The inner scope ends the builder before the tree is used for reading.
            TypeTreeBuilder builder(tree, 0, &legacy, sizeof(legacy));
            legacy.Transfer(builder);
        }
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(LegacyRoot{legacy});
        Texture2D& read = Make<Texture2D>();
        LogCapture log;
        bool failed = true;
        // The read goes through the tree because the tree carries version 1 and the name m_MipMap;
        // the bytes alone do not say which layout they follow.
        EXPECT_EQ(InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_EQ(log.GetCount(), 0u);
        EXPECT_EQ(read.GetMipCount(), mipMap ? 3 : 1);
        ASSERT_NE(read.GetTextureData(), nullptr);
        EXPECT_EQ(read.GetTextureData()->data[0], 0x42);
    }
}
} // namespace
