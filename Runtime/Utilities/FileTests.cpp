/*
 * Exercises File on real files in a temporary directory: reads, reopening, a failed open and the
 * timed retry. Both forms of Read share one position, so in the first test each expected value
 * depends on the reads before it.
 */
#include "Runtime/Utilities/FileUtilities/File.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <chrono>
#include <string>

namespace
{
TEST(File, OpenReadAndClose)
{
    ScopedTemporaryDirectory directory;
    ASSERT_TRUE(WriteTestFile(directory / "data", "0123456789"));

    File file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open((directory / "data").c_str(), kFilePermissionRead));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetFileLength(), 10u);
    EXPECT_EQ(file.GetPath().to_std_string(), directory / "data");

    char buffer[16] = {};
    // The read at 2 leaves the position at 2 + 3 = 5, where the read without a position then
    // continues.
    EXPECT_EQ(file.Read(2, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "567");
    // Past the end: what is there, and the position follows the bytes read.
    EXPECT_EQ(file.Read(buffer, 16), 2u);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.Read(buffer, 4), 0u);

    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // IsOpen is false by now, so Read never reaches the deleted accessor.
    EXPECT_EQ(file.Read(0, buffer, 4), 0u);
    EXPECT_EQ(file.GetFileLength(), 0u);
}

TEST(File, OpeningAgainClosesTheFirstFile)
{
    ScopedTemporaryDirectory directory;
    ASSERT_TRUE(WriteTestFile(directory / "a", "A"));
    ASSERT_TRUE(WriteTestFile(directory / "b", "BB"));
    File file;
    ASSERT_TRUE(file.Open((directory / "a").c_str(), kFilePermissionRead));
    ASSERT_TRUE(file.Open((directory / "b").c_str(), kFilePermissionRead));
    // Two bytes is the length of b; 1 would mean that a was still the file in use.
    EXPECT_EQ(file.GetFileLength(), 2u);
}

TEST(File, AFailedOpenLeavesNothingOpen)
{
    ScopedTemporaryDirectory directory;
    File file;
    LogCapture log;
    EXPECT_FALSE(file.Open((directory / "missing").c_str(), kFilePermissionRead));
    EXPECT_FALSE(file.IsOpen());
    // With a start of 0, rfind matches only at the front of the message, so this finds entries
    // that begin with the close error.
    for (const CapturedLogEntry& entry : log.GetEntries())
        EXPECT_NE(entry.message.rfind("Closing file", 0), 0u) << entry.message;
}

TEST(File, TheRetryFlagTriesFiveTimesWithPausesBetween)
{
    ScopedTemporaryDirectory directory;
    File file;
    // A steady clock cannot be set back during the sleeps, so the lower bound of 4 * 0.2 - 0.01 =
    // 0.79 s holds.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open((directory / "missing").c_str(), kFilePermissionRead, File::kOpenRetry));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Four sleeps of 0.2 s come before the five attempts fail; sleeps never end early.
    EXPECT_GE(seconds, 4 * File::kOpenRetryDelaySeconds - 0.01);
}
} // namespace
