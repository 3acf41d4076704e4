/*
 * Checks the stream against real files in a temporary directory: which reads bypass the page
 * buffer, what a read past the end reports, and whether buffered and direct writes land in order.
 */
#include "Runtime/GI/Enlighten/VorunGeoStream.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Tools/DataWriter/GIData/GIDataFileWriter.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
TEST(VorunGeoStream, SmallReadsComeFromThePageAndStraddlingReadsFromTheFile)
{
    ScopedTemporaryDirectory directory;
    std::vector<uint8_t> bytes(10000);
    // The byte at offset i is i modulo 256, so data taken from a wrong offset shows up unless it
    // is off by a multiple of 256.
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    ASSERT_TRUE(GIDataFileWriter::WriteGIFile(directory.Path(), "data", bytes));
    struct Case
    {
        uint64_t position;
        size_t size;
        bool direct;
    };
    // The offset in the page plus the size must not exceed 4096: 4000 + 96 just fits, while 4090 +
    // 12 = 4102 does not. The last case is served from a final page of only 1808 bytes.
    for (const Case c : {Case{0, 16, false}, Case{4000, 96, false}, Case{4090, 12, true}, Case{100, 5000, true},
                         Case{8192, 1808, false}})
    {
        // A new stream for each case starts with an empty buffer and a clear direct-read flag,
        // which one direct read would leave set.
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath((directory / "data").c_str(), kFilePermissionRead));
        VorunGeoStream stream(file);
        std::vector<uint8_t> out(c.size);
        stream.SetPosition(c.position);
        ASSERT_EQ(stream.Read(out.data(), 1, c.size), c.size) << c.position;
        EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + long(c.position))) << c.position;
        EXPECT_EQ(stream.HadDirectRead(), c.direct) << c.position;
        EXPECT_EQ(stream.GetPosition(), c.position + c.size);
        EXPECT_TRUE(stream.IsOk());
    }
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath((directory / "data").c_str(), kFilePermissionRead));
    VorunGeoStream stream(file);
    EXPECT_EQ(stream.GetSize(), 10000u);
    stream.SetPosition(9990);
    uint8_t tail[20];
    // Only 10 of the 20 bytes exist, so the single item is incomplete and counts as 0.
    EXPECT_EQ(stream.Read(tail, 20, 1), 0u) << "past the end";
    EXPECT_FALSE(stream.IsOk());
}

TEST(VorunGeoStream, WritesReachTheFileInOrder)
{
    ScopedTemporaryDirectory directory;
    const std::string path = directory / "out";
    {
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath(path.c_str(), kFilePermissionWrite));
        VorunGeoStream stream(file);
        const uint32_t small = 0x01020304;
        std::vector<uint8_t> large(9000, 7);
        EXPECT_EQ(stream.Write(&small, 4, 1), 1u);
        // Too big for the buffer: the 4 pending bytes are flushed first, then these 9000 go
        // directly to offset 4.
        EXPECT_EQ(stream.Write(large.data(), 1, large.size()), large.size());
        EXPECT_EQ(stream.Write(&small, 2, 2), 2u);
        EXPECT_TRUE(stream.IsOk());
    }
    // The inner scope has ended, so the stream's destructor has written the last 4 bytes: 4 + 9000
    // + 4 = 9008.
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(path.c_str(), kFilePermissionRead));
    EXPECT_EQ(file.Size(), 9008u);
    VorunGeoStream stream(file);
    uint32_t first = 0, last = 0;
    stream.Read(&first, 4, 1);
    stream.SetPosition(9004);
    stream.Read(&last, 4, 1);
    EXPECT_EQ(first, 0x01020304u);
    EXPECT_EQ(last, 0x01020304u);
}
} // namespace
