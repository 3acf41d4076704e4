#include "Platform/AVFoundation/AVAsset.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// A folder of its own for each test's movie files.
class AVAssetTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-av-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Three 2 x 1 frames at 0, 0.5 and 1 s, frame i's pixels all of value i.
    std::string WriteThreeFrames(const char* name)
    {
        const AVMovieHeader header{2, 1, 3, 1.5, {}};
        std::vector<AVMovieFrame> frames;
        for (int i = 0; i < 3; ++i)
            frames.push_back({i * 0.5, std::vector<uint8_t>(8, static_cast<uint8_t>(i))});
        const std::string path = (m_Folder / name).string();
        EXPECT_TRUE(WriteAVMovieFile(path, header, frames));
        return path;
    }

    // Loads the keys and waits for the completion, which must run on another thread.
    void Load(AVURLAsset& asset, const std::vector<std::string>& keys)
    {
        std::mutex mutex;
        std::condition_variable done;
        bool called = false;
        std::thread::id caller;
        asset.LoadValuesAsynchronously(keys,
                                       [&]
                                       {
                                           std::lock_guard<std::mutex> lock(mutex);
                                           called = true;
                                           caller = std::this_thread::get_id();
                                           done.notify_one();
                                       });
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return called; }));
        EXPECT_NE(caller, std::this_thread::get_id());
        lock.unlock();
        asset.WaitUntilLoaded();
    }

    std::filesystem::path m_Folder;
};

TEST_F(AVAssetTest, AFileAssetLoadsItsKeysAndReadsItsFramesInOrder)
{
    AVURLAsset asset("file://" + WriteThreeFrames("three.vmov"));
    EXPECT_EQ(asset.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusUnknown);
    Load(asset, {kAVAssetTracksKey, kAVAssetPlayableKey, "lyrics"});
    EXPECT_EQ(asset.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusLoaded);
    EXPECT_EQ(asset.StatusOfValue(kAVAssetPlayableKey), AVKeyValueStatusLoaded);
    EXPECT_EQ(asset.StatusOfValue("lyrics"), AVKeyValueStatusFailed) << "an unknown key";
    EXPECT_EQ(asset.Header().width, 2u);
    EXPECT_EQ(asset.Header().frameCount, 3u);
    EXPECT_DOUBLE_EQ(asset.Header().duration, 1.5);

    AVAssetReader reader(asset);
    ASSERT_TRUE(reader.StartReading());
    AVMovieFrame frame;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(reader.CopyNextFrame(frame)) << i;
        EXPECT_DOUBLE_EQ(frame.time, i * 0.5);
        EXPECT_EQ(frame.bgra, std::vector<uint8_t>(8, static_cast<uint8_t>(i)));
    }
    EXPECT_FALSE(reader.CopyNextFrame(frame));
    EXPECT_EQ(reader.Status(), AVAssetReaderStatusCompleted);
}

TEST_F(AVAssetTest, OnlyWholeMovieFilesBehindFileURLsLoad)
{
    AVURLAsset remote("http://example.invalid/movie.vmov");
    EXPECT_FALSE(remote.IsFileURL());
    Load(remote, {kAVAssetTracksKey});
    EXPECT_EQ(remote.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusFailed);
    EXPECT_EQ(remote.LoadError(), "not a file URL");
    AVAssetReader remoteReader(remote);
    EXPECT_FALSE(remoteReader.StartReading());
    EXPECT_EQ(remoteReader.Status(), AVAssetReaderStatusFailed);

    // A file cut short by one byte fails its header's size check.
    const std::string path = WriteThreeFrames("short.vmov");
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    AVURLAsset cut("file://" + path);
    Load(cut, {kAVAssetTracksKey});
    EXPECT_EQ(cut.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusFailed);
    EXPECT_EQ(cut.LoadError(), "the file's size does not match its frames");
    EXPECT_EQ(cut.Header().frameCount, 0u);

    std::ofstream((m_Folder / "text.vmov").string()) << "not a movie at all, but long enough to hold a header";
    AVURLAsset text("file://" + (m_Folder / "text.vmov").string());
    Load(text, {kAVAssetTracksKey});
    EXPECT_EQ(text.LoadError(), "not a movie file");
}

TEST_F(AVAssetTest, TheWriterRefusesFramesThatDoNotFitTheHeader)
{
    const std::string path = (m_Folder / "bad.vmov").string();
    const AVMovieHeader header{2, 1, 2, 1.0, {}};
    const std::vector<uint8_t> pixels(8, 0);
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.0, pixels}})) << "one frame of two";
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.5, pixels}, {0.25, pixels}})) << "out of order";
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.0, pixels}, {2.0, pixels}})) << "past the duration";
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.0, pixels}, {0.5, std::vector<uint8_t>(4)}})) << "short pixels";
    EXPECT_TRUE(WriteAVMovieFile(path, header, {{0.0, pixels}, {0.5, pixels}}));
    EXPECT_EQ(std::filesystem::file_size(path), kAVMovieHeaderSize + 2 * (8 + 8));
}

// The asset's destruction waits for a load still running; its completion has run by then.
TEST_F(AVAssetTest, DestroyingAnAssetWaitsForItsLoad)
{
    bool completed = false;
    {
        AVURLAsset asset("file://" + WriteThreeFrames("wait.vmov"));
        asset.LoadValuesAsynchronously({kAVAssetTracksKey}, [&completed] { completed = true; });
    }
    EXPECT_TRUE(completed);
}
} // namespace
