/*
 * Runs the provider against a real temporary file whose bytes follow from their positions, so a
 * value read back shows which file offset it came from. Each test starts with a successful Init
 * and then checks region arithmetic, reads outside the region, or what remains after an Init that
 * fails.
 */
#include "Modules/Video/VideoDataFileProvider.h"

#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A 5000-byte file whose byte i is i % 251.
class VideoDataFileProviderTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string bytes(5000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i % 251);
        ASSERT_TRUE(WriteTestFile(m_Path, bytes));
    }
    static uint8_t ByteAt(uint64_t position) { return static_cast<uint8_t>(position % 251); }

    // Declared before m_Path, whose initialiser uses it.
    ScopedTemporaryDirectory m_Folder;
    std::string m_Path = m_Folder / "movie.bytes";
};

TEST_F(VideoDataFileProviderTest, ServesTheRegionOfTheFile)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(m_Path.c_str(), 1000, 0));
    EXPECT_EQ(provider.GetSize(), 4000u);
    EXPECT_EQ(provider.GetPosition(), 0u);
    EXPECT_STREQ(provider.GetPath().c_str(), m_Path.c_str());

    std::vector<uint8_t> buffer(500, 0xEE);
    // Region position 3900 is file byte 4900, which leaves 100 bytes of the 500 asked for;
    // buffer[100] must keep its 0xEE filler.
    EXPECT_EQ(provider.ReadAt(3900, 500, buffer.data()), 100u);
    EXPECT_EQ(buffer[0], ByteAt(4900));
    EXPECT_EQ(buffer[99], ByteAt(4999));
    EXPECT_EQ(buffer[100], 0xEE);

    ASSERT_TRUE(provider.Seek(3990));
    EXPECT_EQ(provider.GetPosition(), 3990u);
    // Only 10 bytes remain between 3990 and 4000, and the position advances by those 10, not by
    // 50.
    EXPECT_EQ(provider.Read(50, buffer.data()), 10u);
    EXPECT_EQ(buffer[0], ByteAt(4990));
    EXPECT_EQ(provider.GetPosition(), 4000u);

    VideoDataFileProvider sized;
    ASSERT_TRUE(sized.Init(m_Path.c_str(), 100, 50));
    // A given size ends the region after 50 bytes although the file goes on.
    EXPECT_EQ(sized.Read(1000, buffer.data()), 50u);
    EXPECT_EQ(buffer[0], ByteAt(100));
}

TEST_F(VideoDataFileProviderTest, ReadsOutsideTheRegionGiveNothing)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(m_Path.c_str(), 1000, 0));
    std::vector<uint8_t> buffer(100, 0xEE);
    EXPECT_EQ(provider.ReadAt(4000, 10, buffer.data()), 0u);
    // The largest position plus the offset of 1000 would wrap to 999, which is inside the file, so
    // the range check has to come before the addition.
    EXPECT_EQ(provider.ReadAt(~0ull, 10, buffer.data()), 0u);
    ASSERT_TRUE(provider.Seek(4500));
    EXPECT_EQ(provider.Read(10, buffer.data()), 0u) << "a position past the end";
    EXPECT_EQ(buffer[0], 0xEE);

    // A region that starts past the end of the file is refused and keeps no file.
    EXPECT_FALSE(provider.Init(m_Path.c_str(), 5001, 0));
    EXPECT_FALSE(provider.HasFile());
    EXPECT_EQ(provider.GetSize(), 0u);
    EXPECT_EQ(provider.Read(10, buffer.data()), 0u);
    EXPECT_FALSE(provider.Seek(0));
    EXPECT_TRUE(provider.Init(m_Path.c_str(), 5000, 0)) << "the end itself is an empty region";
    EXPECT_EQ(provider.GetSize(), 0u);
}

TEST_F(VideoDataFileProviderTest, AFailedInitKeepsNoFile)
{
    VideoDataFileProvider provider;
    // A file must be open first, to show that the failed Init drops it.
    ASSERT_TRUE(provider.Init(m_Path.c_str(), 0, 0));
    EXPECT_FALSE(provider.Init((m_Folder / "missing.bytes").c_str(), 0, 0));
    EXPECT_FALSE(provider.HasFile());
    uint8_t byte = 0;
    EXPECT_EQ(provider.ReadAt(0, 1, &byte), 0u);
    EXPECT_EQ(provider.GetPosition(), 0u);
    EXPECT_FALSE(provider.Init(nullptr, 0, 0));
}
} // namespace
