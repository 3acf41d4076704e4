/*
 * Exercises loading, reading and refusal with small movie files written into a temporary folder,
 * plus one movie served from memory by a delegate. The fixture's Load blocks until the completion
 * has run and the loading thread is joined, so each test then checks settled statuses, errors and
 * bytes. Expected sizes and request counts follow from the file layout: a 32-byte header, then 8
 * bytes of time and 4 bytes a pixel for each frame.
 */
#include "Platform/AVFoundation/AVAsset.h"

#include <gtest/gtest.h>

#include "Platform/Dispatch/DispatchQueue.h"

#include <algorithm>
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
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string; it
        // then holds the folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-av-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Three 2 x 1 frames at 0, 0.5 and 1 s, frame i's pixels all of value i.
    std::string WriteThreeFrames(const char* name)
    {
        // Each frame has 2 * 1 * 4 = 8 pixel bytes and 8 bytes of time, so the file is 32 + 3 * 16
        // = 80 bytes long.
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
        // The predicate also covers a completion that ran before the wait began; the time limit
        // turns a lost completion into a failure instead of a hang.
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return called; }));
        EXPECT_NE(caller, std::this_thread::get_id());
        lock.unlock();
        // The completion refers to this function's locals, so its thread is joined before they go
        // out of scope.
        asset.WaitUntilLoaded();
    }

    std::filesystem::path m_Folder;
};

TEST_F(AVAssetTest, AFileAssetLoadsItsKeysAndReadsItsFramesInOrder)
{
    AVURLAsset asset("file://" + WriteThreeFrames("three.vmov"));
    EXPECT_EQ(asset.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusUnknown);
    // The unknown key is asked together with known ones to show that it fails alone and does not
    // spoil their load.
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
    // The fourth call finds the header's count of three used up, which is what moves the status to
    // completed.
    EXPECT_FALSE(reader.CopyNextFrame(frame));
    EXPECT_EQ(reader.Status(), AVAssetReaderStatusCompleted);
}

TEST_F(AVAssetTest, OnlyWholeMovieFilesBehindFileURLsLoad)
{
    // No stream source is set, so the path comes out empty and the load fails without any network
    // access.
    AVURLAsset remote("http://example.invalid/movie.vmov");
    EXPECT_FALSE(remote.IsFileURL());
    Load(remote, {kAVAssetTracksKey});
    EXPECT_EQ(remote.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusFailed);
    EXPECT_EQ(remote.LoadError(), "not a file URL");
    // The reader sees that the tracks did not load and fails before it tries to open anything.
    AVAssetReader remoteReader(remote);
    EXPECT_FALSE(remoteReader.StartReading());
    EXPECT_EQ(remoteReader.Status(), AVAssetReaderStatusFailed);

    // A file cut short by one byte fails its header's size check.
    const std::string path = WriteThreeFrames("short.vmov");
    // The header still describes 80 bytes while the file now has 79.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    AVURLAsset cut("file://" + path);
    Load(cut, {kAVAssetTracksKey});
    EXPECT_EQ(cut.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusFailed);
    EXPECT_EQ(cut.LoadError(), "the file's size does not match its frames");
    // The parsed header is published on success alone, so the asset keeps its zeros.
    EXPECT_EQ(cut.Header().frameCount, 0u);

    // The text is longer than the 32-byte header, so it is refused for its content and not for its
    // length. The temporary stream closes at the end of the statement, before the load opens the
    // file.
    std::ofstream((m_Folder / "text.vmov").string()) << "not a movie at all, but long enough to hold a header";
    AVURLAsset text("file://" + (m_Folder / "text.vmov").string());
    Load(text, {kAVAssetTracksKey});
    EXPECT_EQ(text.LoadError(), "not a movie file");
}

TEST_F(AVAssetTest, TheWriterRefusesFramesThatDoNotFitTheHeader)
{
    const std::string path = (m_Folder / "bad.vmov").string();
    // Two frames are promised within one second; each call below breaks one rule of that promise.
    const AVMovieHeader header{2, 1, 2, 1.0, {}};
    const std::vector<uint8_t> pixels(8, 0);
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.0, pixels}})) << "one frame of two";
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.5, pixels}, {0.25, pixels}})) << "out of order";
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.0, pixels}, {2.0, pixels}})) << "past the duration";
    EXPECT_FALSE(WriteAVMovieFile(path, header, {{0.0, pixels}, {0.5, std::vector<uint8_t>(4)}})) << "short pixels";
    // The same header with fitting frames is accepted, so the refusals above come from the frames
    // and not from the header or path.
    EXPECT_TRUE(WriteAVMovieFile(path, header, {{0.0, pixels}, {0.5, pixels}}));
    EXPECT_EQ(std::filesystem::file_size(path), kAVMovieHeaderSize + 2 * (8 + 8));
}

TEST_F(AVAssetTest, AudioTracksRoundTripAndTheirRecordsAreChecked)
{
    const std::string path = (m_Folder / "audio.vmov").string();
    // Each track lists its channels, sample rate, frame count and language: 3 stereo frames need 6
    // samples, 2 mono frames need 2.
    AVMovieHeader header{1, 1, 1, 0.5, {{2, 48000, 3, "eng"}, {1, 8000, 2, ""}}};
    const std::vector<float> stereo = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f};
    ASSERT_TRUE(WriteAVMovieFile(path, header, {{0.0, {1, 2, 3, 4}}}, {stereo, {0.5f, -0.5f}}));
    // After the header come the 4-byte track count, two 16-byte records, one frame of 8 + 4 bytes
    // and the samples: 3 * 2 * 4 = 24 and 2 * 1 * 4 = 8. That makes 112 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), kAVMovieHeaderSize + 4 + 2 * 16 + 12 + 24 + 8);
    AVURLAsset asset("file://" + path);
    Load(asset, {kAVAssetTracksKey});
    ASSERT_EQ(asset.LoadError(), "");
    const std::vector<AVAssetTrack> audio = asset.TracksWithMediaType(AVMediaTypeAudio);
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].languageCode, "eng");
    EXPECT_EQ(audio[0].formatDescriptions[0].channels, 2u);
    EXPECT_EQ(audio[1].formatDescriptions[0].sampleRate, 8000.0);
    // The video track has ID 1, so the audio tracks have 2 and 3.
    EXPECT_EQ(audio[1].trackID, 3);
    // The 9s mark places ReadAudio must leave alone: from frame 1 of 3 it has 2 stereo frames to
    // give, so it fills four floats and the last two stay.
    std::vector<float> read(6, 9.0f);
    EXPECT_EQ(asset.ReadAudio(0, 1, 5, read.data()), 2u) << "clipped to the track";
    EXPECT_EQ(read, (std::vector<float>{0.2f, -0.2f, 0.3f, -0.3f, 9.0f, 9.0f}));
    EXPECT_EQ(asset.ReadAudio(1, 0, 2, read.data()), 2u);
    EXPECT_EQ(read[1], -0.5f);
    EXPECT_EQ(asset.ReadAudio(2, 0, 1, read.data()), 0u) << "no such track";

    // Tracks the writer refuses, and records the reader refuses.
    const std::vector<uint8_t> pixel(4, 0);
    struct Refused
    {
        AVMovieAudioTrack track;
        size_t samples;
    };
    // Where the track itself is wrong, the sample count still equals channels times frames, so
    // nothing else can cause the refusal. The last case is the reverse: a valid track of 2 frames
    // given 1 sample.
    for (const Refused& r : {Refused{{0, 48000, 1, ""}, 0}, Refused{{9, 48000, 1, ""}, 9}, Refused{{1, 0, 1, ""}, 1},
                             Refused{{1, 400000, 1, ""}, 1}, Refused{{1, 8000, 1, "Eng"}, 1},
                             Refused{{1, 8000, 1, "engl"}, 1}, Refused{{1, 8000, 2, ""}, 1}})
        EXPECT_FALSE(WriteAVMovieFile(path, {1, 1, 1, 0.5, {r.track}}, {{0.0, pixel}}, {std::vector<float>(r.samples)}))
            << r.track.channels << " " << r.track.sampleRate << " " << r.track.language;

    // A valid file to damage below: 32 + 4 + 16 + 12 + 4 = 68 bytes.
    ASSERT_TRUE(WriteAVMovieFile(path, {1, 1, 1, 0.5, {{1, 8000, 1, "de"}}}, {{0.0, pixel}}, {{0.25f}}));
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    struct Broken
    {
        size_t offset;
        uint8_t value;
        const char* error;
    };
    // Each entry changes one byte. The track count starts at 32, the single record at 36, its
    // frame count at 44 and its language at 48. With "de" at 48 and 49, byte 50 must end the
    // language, so an 'x' at 51 comes after that end. A frame count of 2 calls for 4 bytes more
    // than the file has.
    const Broken broken[] = {
        {32, 0, "the movie's audio track count is out of range"},
        {32, 9, "the movie's audio track count is out of range"},
        {32, 2, "the movie's audio track records are cut short"},
        {38, 1, "an audio track's channels, rate or language is out of range"} /* the padding after channels */,
        {50, 'X', "an audio track's channels, rate or language is out of range"},
        {51, 'x', "an audio track's channels, rate or language is out of range"} /* a letter after the end */,
        {44, 2, "the file's size does not match its frames"} /* one more audio frame */,
    };
    for (const Broken& b : broken)
    {
        std::vector<uint8_t> copy = bytes;
        // Two records would end at 36 + 32 = 68, exactly this file's length, so a count of two
        // fits until the copy is cut to 60 bytes.
        copy[b.offset] = b.value;
        // The records are cut short only when the file is too; keep the copy that short.
        if (std::string(b.error).find("cut short") != std::string::npos)
            copy.resize(kAVMovieHeaderSize + 4 + 16 + 8);
        AVMovieHeader parsed;
        std::string error;
        EXPECT_FALSE(ParseAVMovieHeader(copy.data(), copy.size(), copy.size(), parsed, error)) << b.offset;
        EXPECT_EQ(error, b.error) << b.offset;
    }
}

// Serves a movie file's bytes as the client's own scheme, at most `limit` bytes a request.
class FileLoaderDelegate : public AVAssetResourceLoaderDelegate
{
  public:
    FileLoaderDelegate(std::vector<uint8_t> bytes, uint64_t limit) : m_Bytes(std::move(bytes)), m_Limit(limit) {}

    bool ShouldWaitForLoadingOfRequestedResource(AVAssetResourceLoader&,
                                                 const std::shared_ptr<AVAssetResourceLoadingRequest>& request) override
    {
        ++requests;
        // A refusal leaves the request unfinished, which is fine because the loader does not wait
        // for one that was declined.
        if (request->URL().rfind("movie:", 0) != 0)
            return false;
        if (auto* information = request->ContentInformationRequest())
            information->contentLength = m_Bytes.size();
        // Null for an information request, whose length is zero, so that one finishes without
        // data.
        if (auto* data = request->GetDataRequest())
        {
            const uint64_t length = std::min(data->requestedLength, m_Limit);
            if (data->requestedOffset + length > m_Bytes.size())
            {
                // An error still counts as taking the request: returning true makes the asker
                // wait, find it finished and read the error.
                request->FinishLoadingWithError("past the end");
                return true;
            }
            // The array needs delete[], so the shared pointer gets the array deleter.
            // RespondWithData copies the bytes and drops this last reference.
            auto* copy = new uint8_t[length];
            std::copy_n(m_Bytes.begin() + static_cast<std::ptrdiff_t>(data->requestedOffset), length, copy);
            request->RespondWithData(AVResponseData(copy, std::default_delete<uint8_t[]>()), length);
        }
        // Finished before the asker starts waiting, so its wait returns at once.
        request->FinishLoading();
        return true;
    }
    void DidCancelLoadingRequest(AVAssetResourceLoader&, const std::shared_ptr<AVAssetResourceLoadingRequest>&) override
    {
    }

    int requests = 0;

  private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Limit;
};

TEST_F(AVAssetTest, AnAssetOfAnotherSchemeLoadsThroughItsResourceLoaderInShortResponses)
{
    const std::string path = WriteThreeFrames("served.vmov");
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    // Declared before the asset, so it outlives the asset that keeps a plain pointer to it.
    FileLoaderDelegate delegate(bytes, 5);
    AVURLAsset asset("movie:served");
    asset.ResourceLoader().SetDelegate(&delegate, &DispatchQueue::Global(DispatchQueuePriority::High));
    Load(asset, {kAVAssetTracksKey});
    ASSERT_EQ(asset.StatusOfValue(kAVAssetTracksKey), AVKeyValueStatusLoaded) << asset.LoadError();
    EXPECT_EQ(asset.Header().frameCount, 3u);
    // The whole movie fits in the largest header size, so reading the header fetches all 80 bytes:
    // 80 / 5 = 16 requests after the first.
    EXPECT_EQ(delegate.requests, 1 + 16) << "the information, then the 80-byte file 5 bytes at a time";
    uint8_t frame[16] = {};
    // The third record starts at 32 + 32 = 64. Its first 8 bytes are the time, so index 8 is the
    // first pixel byte, and frame 2 is filled with 2s. At 5 bytes a request this read takes four.
    ASSERT_TRUE(asset.ReadBytes(kAVMovieHeaderSize + 16 * 2, 16, frame));
    EXPECT_EQ(frame[8], 2) << "the third frame's pixels";
    // Offset 76 leaves 4 bytes, so asking for 8 is refused before the delegate is called.
    EXPECT_FALSE(asset.ReadBytes(bytes.size() - 4, 8, frame)) << "past the end";

    AVURLAsset unserved("movie:unserved");
    Load(unserved, {kAVAssetTracksKey});
    EXPECT_EQ(unserved.LoadError(), "not a file URL") << "no delegate";
    // A delegate is set but declines this scheme, so the load already fails at the information
    // request.
    AVURLAsset refused("other:served");
    refused.ResourceLoader().SetDelegate(&delegate, &DispatchQueue::Global(DispatchQueuePriority::High));
    Load(refused, {kAVAssetTracksKey});
    EXPECT_EQ(refused.LoadError(), "the resource loader gave no content information");
}

// The asset's destruction waits for a load still running; its completion has run by then.
TEST_F(AVAssetTest, DestroyingAnAssetWaitsForItsLoad)
{
    // Declared outside the block so that it outlives the asset. A plain bool is enough, as the
    // join in the destructor orders the thread's write before the check.
    bool completed = false;
    {
        AVURLAsset asset("file://" + WriteThreeFrames("wait.vmov"));
        asset.LoadValuesAsynchronously({kAVAssetTracksKey}, [&completed] { completed = true; });
    }
    EXPECT_TRUE(completed);
}
} // namespace
