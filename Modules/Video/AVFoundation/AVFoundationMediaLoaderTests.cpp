/*
 * Drives the media loader through real movie files written to a temporary folder, on a clock and a
 * main queue that the tests advance by hand. The fixture wires a loader to a fake owner whose
 * callbacks append errors and count events. A test opens a movie, turns the queue and the player
 * until the loader is ready or has failed, then moves the clock and compares positions, frames,
 * audio levels and callback counts. Nothing queued for the main thread runs until the queue is
 * turned, so tests can look at the state between a call and its completion. The last tests
 * terminate, destroy or close the loader with work outstanding and expect that work to be dropped.
 */
#include "Modules/Video/AVFoundation/AVFoundationMediaLoader.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The owner: its table of audio-track outputs and what its callbacks saw.
class TestPlayback : public AVFoundationVideoPlayback
{
  public:
    VideoAudioTrackTable& GetAudioTrackOutputs() override { return table; }

    VideoAudioTrackTable table;
    std::vector<std::string> errors;
    // Plain counters suffice because the loader calls its owner on the main thread, which is also
    // the thread that reads them.
    int ready = 0;
    int ends = 0;
    int seeks = 0;
};

void OnError(void* target, const EngineString& message)
{
    // The text is copied into the list, so it can be compared after the callback has returned.
    static_cast<TestPlayback*>(target)->errors.push_back(message.c_str());
}
void OnReady(void* target) { ++static_cast<TestPlayback*>(target)->ready; }
void OnEnd(void* target) { ++static_cast<TestPlayback*>(target)->ends; }
void OnSeek(void* target) { ++static_cast<TestPlayback*>(target)->seeks; }

// 25 frames a second of 32 x 32 pixels, frame i all of value i, and the audio tracks given (a
// sine of 0.5 in every channel, track by track).
struct MovieShape
{
    // The defaults make a one-second clip without sound: 25 frames at 25 a second. Tests that pass
    // empty braces rely on this.
    uint32_t width = 32;
    uint32_t height = 32;
    uint32_t frames = 25;
    std::vector<AVMovieAudioTrack> audio;
};

// Owns everything the loader points into: the playback object, the PlayerPriv and the clock value.
// The loader is the last member, so the objects it refers to are constructed before it and outlive
// it.
class AVFoundationMediaLoaderTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-loader-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable string, which
        // afterwards holds the name of the created folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        // The clock reads m_Now through the fixture, so time stands still unless a test adds to
        // it, and positions can be checked exactly.
        AVFoundationMediaLoader::SetClock([this] { return m_Now; });
        m_Priv.playback = &m_Playback;
        m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, false);
        m_Priv.loader = m_Loader.get();
    }
    void TearDown() override
    {
        // The order matters. The loader goes first so that blocks still queued find it gone, and
        // the queue is then emptied so that none leaks into the next test. The clock is reset
        // because it captures this fixture, and the folder is removed once no loader uses its
        // files.
        m_Loader.reset();
        DispatchQueue::RunMainQueue();
        AVFoundationMediaLoader::SetClock(nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    // Writes the movie and returns its path. Frame i starts at i / 25 seconds and has four bytes
    // per pixel, all equal to i, so one byte identifies a copied frame. The value wraps after 255.
    std::string WriteMovie(const char* name, const MovieShape& shape)
    {
        AVMovieHeader header{shape.width, shape.height, shape.frames, shape.frames / 25.0, shape.audio};
        std::vector<AVMovieFrame> frames;
        for (uint32_t i = 0; i < shape.frames; ++i)
            frames.push_back(
                {i / 25.0, std::vector<uint8_t>(size_t{shape.width} * shape.height * 4, static_cast<uint8_t>(i))});
        std::vector<std::vector<float>> audio;
        for (const AVMovieAudioTrack& track : shape.audio)
        {
            std::vector<float> samples(size_t{track.frameCount} * track.channels);
            // Samples are interleaved, and the integer division gives each channel of a frame the
            // same value: for stereo, samples 6 and 7 both belong to frame 3.
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = 0.5f * std::sin(static_cast<float>(i / track.channels) * 0.05f + 0.3f);
            audio.push_back(std::move(samples));
        }
        const std::string path = (m_Folder / name).string();
        // EXPECT is used since the ASSERT macros return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(WriteAVMovieFile(path, header, frames, audio));
        return path;
    }

    void Listen()
    {
        m_Loader->SetErrorCallback(OnError, &m_Playback);
        m_Loader->SetReadyCallback(OnReady, &m_Playback);
        m_Loader->SetReachedEndCallback(OnEnd, &m_Playback);
    }

    // Runs the main queue and the player until the condition holds (the asset loads on its own
    // thread, so the loop may turn a few times).
    void RunUntil(const std::function<bool()>& condition)
    {
        // There is no time limit, so the condition must be one that surely comes true. A wait for
        // something that may fail has to accept the failure as well.
        while (!condition())
        {
            DispatchQueue::RunMainQueue();
            m_Loader->Update();
            // Gives the loading thread a chance to run, as this loop would otherwise spin while
            // there is nothing to do on the main thread.
            std::this_thread::yield();
        }
    }
    void RunUntilReady()
    {
        // An error ends the wait too, so callers must still check IsReady or the error list
        // afterwards.
        RunUntil([this] { return m_Loader->IsReady() || !m_Playback.errors.empty(); });
    }
    // Runs the seeks and blocks queued so far.
    void Settle()
    {
        // Update comes first so that a seek it finishes has its completion run in the same round.
        // The further rounds serve work queued by those blocks, such as a seek to the start on
        // looping. The clock does not move here.
        for (int i = 0; i < 3; ++i)
        {
            m_Loader->Update();
            DispatchQueue::RunMainQueue();
        }
    }

    std::filesystem::path m_Folder;
    double m_Now = 10.0;
    TestPlayback m_Playback;
    PlayerPriv m_Priv;
    std::unique_ptr<AVFoundationMediaLoader> m_Loader;
};

TEST(AVFoundationMediaLoaderRules, TimesScaleByTheirTimeScaleOrByTheInverseFactor)
{
    struct Case
    {
        CMTime time;
        int32_t factor;
        double seconds;
    };
    // Traced: 600/600 by 2 becomes 600/1200, half a second. For 1000/1000000000 by 4 the scale
    // would be 4000000000, beyond the 32-bit maximum of 2147483647, so the value becomes 250 and
    // the scale stays.
    const Case cases[] = {
        {CMTimeMake(600, 600), 2, 0.5},
        {CMTimeMake(3, 1), 4, 0.75},
        {CMTimeMake(1000, 1000000000), 4, 250e-9} /* the scale overflows: the value is divided */,
        {CMTimeMake(-5, 1), 0, -INFINITY},
        {CMTimeMake(5, 1), 0, INFINITY},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CMTimeGetSeconds(ScaleVideoTime(c.time, c.factor)), c.seconds) << c.time.value;
    // Seconds alone would not tell the two ways of scaling apart; the unchanged time scale shows
    // that the value was divided.
    EXPECT_EQ(ScaleVideoTime(CMTimeMake(1000, 1000000000), 4).timescale, 1000000000);
    EXPECT_FALSE(CMTimeIsValid(ScaleVideoTime(kCMTimeZero, 0))) << "a zero value";
    EXPECT_TRUE(CMTimeIsPositiveInfinity(ScaleVideoTime(kCMTimePositiveInfinity, 3)));

    // A data rate, a frame rate and the chunk expected for their quotient. 2000000 / 25 is 80000
    // bytes a frame, which is raised to the minimum of 131072, and 1e12 / 25 is cut to the maximum
    // of 16777216. A frame rate of zero must give the minimum, although the plain quotient would
    // be infinite.
    struct Chunk
    {
        double rate;
        double fps;
        uint64_t chunk;
    };
    // 786432 bytes a frame lie midway between 524288 and 1048576: the higher wins the tie.
    const Chunk chunks[] = {{2000000, 25, 131072},        {786432 * 30.0, 30, 1048576}, {786431 * 30.0, 30, 524288},
                            {786433 * 30.0, 30, 1048576}, {1e12, 25, 16777216},         {1e6, 0, 131072}};
    for (const Chunk& c : chunks)
        EXPECT_EQ(VideoReadChunkSize(c.rate, c.fps), c.chunk) << c.rate << " at " << c.fps;
}

TEST_F(AVFoundationMediaLoaderTest, AnEngineFileOpensThroughTheCustomSchemeAndReportsItsTracksOnceReady)
{
    // Replaces the fixture's loader with one for split alpha. Listen has to follow, because the
    // callbacks are registered on the loader itself.
    m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, true);
    Listen();
    // Two frames at 25 a second give the 0.08 seconds expected below.
    const std::string path = WriteMovie("split.vmov", {1920, 1080, 2, {}});
    EXPECT_EQ(m_Loader->GetTimeScale(), 1000000000);
    ASSERT_TRUE(m_Loader->OpenWithFile(path.c_str(), 0, 0));
    // Opening twice without Close in between is refused, and the load already under way carries
    // on.
    EXPECT_FALSE(m_Loader->OpenWithFile(path.c_str(), 0, 0)) << "a data provider exists";
    EXPECT_EQ(m_Loader->GetTimeScale(), 1000000000) << "before the tracks are ready";
    EXPECT_EQ(m_Loader->GetWidth(), 0u);
    EXPECT_EQ(m_Loader->GetHeight(), 0u);
    EXPECT_EQ(m_Loader->GetDuration(), 0.0);
    EXPECT_EQ(m_Loader->GetFrameRate(), 0.0);
    RunUntilReady();
    ASSERT_TRUE(m_Playback.errors.empty()) << m_Playback.errors.front();
    EXPECT_EQ(m_Playback.ready, 1);
    EXPECT_EQ(m_Loader->GetWidth(), 960u) << "split alpha halves the width";
    EXPECT_EQ(m_Loader->GetHeight(), 1080u);
    EXPECT_EQ(m_Loader->GetPixelFormat(), 1);
    EXPECT_EQ(m_Loader->GetTimeScale(), kAVMovieVideoTimeScale);
    EXPECT_DOUBLE_EQ(m_Loader->GetDuration(), 0.08);
    EXPECT_NEAR(m_Loader->GetFrameRate(), 25.0, 1e-4);
    EXPECT_EQ(m_Loader->GetNumAudioTracks(), 0);
    EXPECT_NE(m_Loader->GetPlayer()->CurrentItem()->Asset()->URL().find("vorunvideo:///"), std::string::npos);

    // The frame at 0.05 s is the second, new once.
    CVPixelBufferRef frame = m_Loader->CopyPixelBufferForItemTime(CMTimeMake(50, 1000));
    ASSERT_NE(frame, nullptr);
    // Split alpha halves only the reported width; the pixel buffer keeps the full 1920 with both
    // halves.
    EXPECT_EQ(frame->Width(), 1920u);
    // The second frame covers 0.04 to 0.08 seconds and is filled with 1. Checking the first and
    // the last byte shows that the whole buffer was filled.
    EXPECT_EQ(frame->BaseAddress()[0], 1);
    EXPECT_EQ(frame->BaseAddress()[1920 * 1080 * 4 - 1], 1);
    EXPECT_TRUE(frame->Attributes().metalCompatible && frame->Attributes().openGLESCompatible);
    // 0.06 still lies within the frame handed out for 0.05, so the output has nothing new and the
    // caller must be ready for null.
    EXPECT_EQ(m_Loader->CopyPixelBufferForItemTime(CMTimeMake(60, 1000)), nullptr) << "the same frame";
    // Going back to time zero selects a different frame from the last one handed out, so a buffer
    // is returned again.
    ASSERT_NE(m_Loader->CopyPixelBufferForItemTime(kCMTimeZero), nullptr);

    m_Loader->Close();
    EXPECT_FALSE(m_Loader->IsReady());
    EXPECT_EQ(m_Loader->GetTimeScale(), 1000000000);
}

// A request of more than eight chunks gets eight and is finished; the asset asks again for the rest.
TEST_F(AVFoundationMediaLoaderTest, CustomSchemeReadsDeliverAtMostEightChunksARequest)
{
    Listen();
    // Four seconds of stereo sound make the file long enough to exceed what a single request may
    // deliver.
    const std::string path = WriteMovie("long.vmov", {32, 32, 25, {{2, 48000, 192000, "eng"}}});
    ASSERT_TRUE(m_Loader->OpenWithFile(path.c_str(), 0, 0));
    RunUntilReady();
    ASSERT_TRUE(m_Loader->IsReady());
    const uint64_t size = std::filesystem::file_size(path);
    // The file must reach beyond offset 100 plus eight chunks; otherwise the read would stop at
    // the end of the file and the limit would go untested.
    ASSERT_GT(size, 1048576u + 100);
    std::vector<uint8_t> bytes(1200000, 0);
    AVAssetResourceLoader resourceLoader;
    resourceLoader.SetDelegate(m_Loader.get(), &DispatchQueue::Global(DispatchQueuePriority::High));
    // Asks for 1200000 bytes from offset 100. With eight chunks delivered, 151424 of them stay
    // unserved.
    auto request =
        std::make_shared<AVAssetResourceLoadingRequest>("vorunvideo:///movie", true, 100, bytes.size(), bytes.data());
    ASSERT_TRUE(resourceLoader.Load(request));
    EXPECT_EQ(request->DeliveredBytes(), 1048576u) << "8 chunks of 131072";
    // The file was opened with offset 0 and size 0, and the length reported is that of the whole
    // file.
    EXPECT_EQ(request->Information().contentLength, size);
    EXPECT_EQ(request->Information().contentType, "public.mpeg-4");
    EXPECT_TRUE(request->Information().byteRangeAccessSupported);
    std::vector<uint8_t> file(size);
    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_EQ(std::fread(file.data(), 1, size, in), size);
    std::fclose(in);
    // The request's buffer starts at its own offset, so byte 0 of the buffer is byte 100 of the
    // file.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 1048576, file.begin() + 100));

    // An offset equal to the size is the first position past the last byte, so this is the
    // smallest offset that must be refused.
    auto past = std::make_shared<AVAssetResourceLoadingRequest>("vorunvideo:///movie", false, size, 10, bytes.data());
    EXPECT_FALSE(resourceLoader.Load(past)) << "nothing to read past the end";
    auto other = std::make_shared<AVAssetResourceLoadingRequest>("https://x/movie", false, 0, 10, bytes.data());
    EXPECT_FALSE(resourceLoader.Load(other)) << "another scheme";
    resourceLoader.SetDelegate(nullptr, nullptr);
}

TEST_F(AVFoundationMediaLoaderTest, URLStringsLoseBackslashesAndAFilePrefixInAnyCase)
{
    Listen();
    std::string path = WriteMovie("url.vmov", {});
    std::string url = "FiLe://" + path;
    // This turns the slashes of the prefix as well; the next line puts back its seven characters,
    // leaving backslashes in the path alone.
    std::replace(url.begin(), url.end(), '/', '\\');
    url.replace(0, 7, "FiLe://");
    // Capturing starts just before the call, so the single entry expected is the warning about
    // backslashes. It quotes the string as it was passed in.
    LogCapture log;
    ASSERT_TRUE(m_Loader->OpenWithURL(url.c_str()));
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed to "
              "'/'.\n" +
                  url + "\n");
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeWarning);
    RunUntilReady();
    EXPECT_TRUE(m_Loader->IsReady());
    // The stored URL has forward slashes and one lower-case prefix, whatever the case of the
    // prefix passed in.
    EXPECT_EQ(m_Loader->GetPlayer()->CurrentItem()->Asset()->URL(), "file://" + path);
    EXPECT_FALSE(m_Loader->OpenWithURL("")) << "an empty string";
}

TEST_F(AVFoundationMediaLoaderTest, ATracksKeyThatFailsIsRetriedFourTimesThenReported)
{
    Listen();
    const std::string missing = (m_Folder / "missing.vmov").string();
    ASSERT_TRUE(m_Loader->OpenWithURL(missing.c_str())) << "the asset is made; its keys fail later";
    RunUntil([this] { return !m_Playback.errors.empty(); });
    // The path was passed without a scheme, yet the message names it with the file prefix: the
    // loader adds it before making the asset.
    EXPECT_EQ(m_Playback.errors, std::vector<std::string>{"Player failed to load \"file://" + missing + "\""});
    // The counter includes the final failure: four failures each lead to a reopening, and the
    // fifth exceeds the limit of four and is reported. The owner hears one error, not five.
    EXPECT_EQ(m_Loader->GetFailedLoadTracksAttempts(), 5) << "four reopenings, then the failure";
    EXPECT_EQ(m_Loader->GetStatus(), kVideoStatusFailed);
    EXPECT_FALSE(m_Loader->IsReady());
}

TEST_F(AVFoundationMediaLoaderTest, FastRatesTimeCompressTheCompositionByAPowerOfTwo)
{
    Listen();
    // 100 frames at 25 a second last 4 seconds, the length that the compressed durations below are
    // measured against.
    ASSERT_TRUE(m_Loader->OpenWithURL(WriteMovie("rate.vmov", {32, 32, 100, {}}).c_str()));
    RunUntilReady();
    ASSERT_TRUE(m_Loader->IsReady());
    AVPlayer& player = *m_Loader->GetPlayer();
    AVPlayerItem& item = *player.CurrentItem();
    EXPECT_DOUBLE_EQ(item.Duration(), 4.0) << "multiplier 1 once ready";

    // Rate 5 is split into a composition squeezed by 4 and a player rate of 5 / 4 = 1.25, so 4
    // seconds of movie become 1 second on the player's time line.
    m_Loader->SetPlaybackRate(5.0f);
    m_Loader->Play();
    EXPECT_FLOAT_EQ(player.Rate(), 1.25f);
    EXPECT_DOUBLE_EQ(item.Duration(), 1.0) << "rescaled by 4";
    EXPECT_EQ(item.audioTimePitchAlgorithm, AVAudioTimePitchAlgorithmTimeDomain);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.0) << "the pending time while rescaling";
    // Lets the seek that belongs to the rescale finish; until then the loader reports the pending
    // time instead of the player's.
    Settle();
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.0, 1e-9);
    m_Now += 0.4;
    // The player advances 0.4 * 1.25 = 0.5 seconds in the compressed composition, and multiplying
    // by 4 gives 2 seconds of the movie. Callers never see compressed time.
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.4 * 1.25 * 4, 1e-6) << "asset seconds";

    // The multiplier is kept while the rate lies above half of it and at most at twice it, which
    // avoids rescaling on small changes. Only the player's rate moves, to 3 / 4.
    m_Loader->SetPlaybackRate(3.0f);
    EXPECT_FLOAT_EQ(player.Rate(), 0.75f) << "3 > 2 and 3 <= 8: the multiplier stays 4";
    EXPECT_DOUBLE_EQ(item.Duration(), 1.0);
    Settle();
    m_Loader->SetPlaybackRate(1.0f);
    EXPECT_FLOAT_EQ(player.Rate(), 1.0f) << "1 <= 4 / 2: back to multiplier 1";
    EXPECT_DOUBLE_EQ(item.Duration(), 4.0);
    Settle();
    // The clock has not moved since the 2 seconds above, so a wrong conversion in either rate
    // change would show here.
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 2.0, 1e-6) << "the time survives the rescales";
}

TEST_F(AVFoundationMediaLoaderTest, SeeksCompleteOnTheMainQueueAndTheEndLoopsOrPauses)
{
    Listen();
    ASSERT_TRUE(m_Loader->OpenWithURL(WriteMovie("end.vmov", {32, 32, 25, {}}).c_str()));
    RunUntilReady();
    ASSERT_TRUE(m_Loader->IsReady());
    m_Loader->SeekTo(CMTimeMake(1, 2), true, OnSeek, &m_Playback, kCMTimeZero, kCMTimePositiveInfinity);
    // The completion is queued rather than called from within SeekTo, so a caller can finish its
    // own work first.
    EXPECT_EQ(m_Playback.seeks, 0);
    Settle();
    EXPECT_EQ(m_Playback.seeks, 1);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.5);

    m_Loader->SetLoop(true);
    m_Loader->Play();
    EXPECT_TRUE(m_Loader->IsPlaying());
    // From 0.5 the clip would reach 1.1, past its end at 1.0, so the end is reported once and
    // playback starts over.
    m_Now += 0.6;
    Settle();
    EXPECT_EQ(m_Playback.ends, 1);
    EXPECT_TRUE(m_Loader->IsPlaying()) << "looping";
    m_Now += 0.25;
    // Looping restarts at zero and does not carry over the 0.1 seconds by which the end was
    // overshot, which would have given 0.35.
    EXPECT_NEAR(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.25, 1e-6) << "from the start again";

    m_Loader->SetLoop(false);
    // 0.25 + 1.0 passes the end again, this time without looping.
    m_Now += 1.0;
    Settle();
    EXPECT_EQ(m_Playback.ends, 2);
    EXPECT_EQ(m_Loader->GetPlayer()->Rate(), 0.0f) << "paused at the end";

    // A stall is logged and resumed by a seek to the time it happened at.
    m_Loader->SeekTo(CMTimeMake(1, 4));
    LogCapture log;
    m_Loader->GetPlayer()->CurrentItem()->PostPlaybackStalled();
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Video playback stalled at 0.25s. Forcing resume.\n\nUnable to maintain real-time playback of clip.");

    // Stop seeks to zero and clears the stored seek callback.
    m_Loader->Stop();
    Settle();
    // Still the one completion from the first seek: neither the restart on looping nor the seeks
    // after it called the old callback again.
    EXPECT_EQ(m_Playback.seeks, 1);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.0);
    EXPECT_FALSE(m_Loader->IsPlaying());
}

// Track 0 has a provider (tapped into it); track 1 has no target and plays directly.
TEST_F(AVFoundationMediaLoaderTest, TappedTracksFeedTheirProvidersAndDirectTracksPlayAtTheirVolume)
{
    Listen();
    const std::string path = WriteMovie("audio.vmov", {32, 32, 25, {{2, 48000, 48000, "eng"}, {1, 22050, 22050, ""}}});
    // The table is filled before opening because by the time the loader is ready it has decided
    // from it which tracks to tap.
    m_Playback.table.tracks.resize(2);
    m_Playback.table.tracks[0].enabled = true;
    m_Playback.table.tracks[0].providerWithoutSource = true;
    m_Playback.table.tracks[1].enabled = true;
    ASSERT_TRUE(m_Loader->OpenWithFile(path.c_str(), 0, 0));
    RunUntilReady();
    ASSERT_TRUE(m_Loader->IsReady());

    EXPECT_EQ(m_Loader->GetNumAudioTracks(), 2);
    struct Track
    {
        uint32_t index;
        const char* language;
        uint16_t channels;
        float volume;
    };
    // Index 2 is one past the last track; the getters answer with an empty code, zeros and not
    // muted instead of failing.
    for (const Track& t : {Track{0, "eng", 2, 1.0f}, Track{1, "", 1, 1.0f}, Track{2, "", 0, 0.0f}})
    {
        EXPECT_STREQ(m_Loader->GetAudioLanguageCode(t.index).c_str(), t.language) << t.index;
        EXPECT_EQ(m_Loader->GetNumAudioChannels(t.index), t.channels) << t.index;
        EXPECT_EQ(m_Loader->GetDirectAudioVolume(t.index), t.volume) << t.index;
        EXPECT_FALSE(m_Loader->GetDirectAudioMute(t.index)) << t.index;
    }
    // The loader has put a provider in the slot with the channels and sample rate of the movie's
    // track.
    const AudioSampleProviderHandle& provider = TrackSampleProviderSlot(m_Playback.table, 0);
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetChannelCount(), 2);
    EXPECT_EQ(provider->GetSampleRate(), 48000u);

    AVPlayer& player = *m_Loader->GetPlayer();
    m_Loader->Play();
    m_Loader->Update();
    m_Now += 0.25;
    m_Loader->Update();
    // The taps run on the audio thread, so the test has to wait for it before it reads provider
    // counts or output levels.
    player.WaitForAudio();
    // A quarter of 48000 is 12000. Frames are counted, not samples, of which stereo has twice as
    // many.
    EXPECT_EQ(provider->GetQueuedFrames(), 12000u) << "a quarter second of stereo frames";
    // The player knows the two audio tracks as 2 and 3, while the loader's own calls use indices 0
    // and 1.
    EXPECT_EQ(player.AudioOutputLevel(2).frames, 0u) << "a tapped track is silent on the player";
    // A quarter of 22050 is 5512.5, and only whole frames are played.
    EXPECT_EQ(player.AudioOutputLevel(3).frames, 5512u);
    EXPECT_NEAR(player.AudioOutputLevel(3).peak, 0.5f, 1e-3);

    // The direct track at half volume, then muted; the tapped track keeps feeding its provider.
    m_Loader->SetDirectAudioVolume(0.5f, 1);
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(1), 0.5f);
    m_Now += 0.25;
    m_Loader->Update();
    player.WaitForAudio();
    // The sine's peak of 0.5 at half volume gives 0.25.
    EXPECT_NEAR(player.AudioOutputLevel(3).peak, 0.25f, 1e-3);
    m_Loader->SetDirectAudioMute(true, 1);
    EXPECT_TRUE(m_Loader->GetDirectAudioMute(1));
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(1), 0.5f) << "kept under the mute";
    m_Now += 0.25;
    m_Loader->Update();
    player.WaitForAudio();
    EXPECT_EQ(player.AudioOutputLevel(3).peak, 0.0f) << "muted";
    // Three quarter seconds of 12000 frames each. Nothing here consumes them, so they pile up, and
    // the volume and mute of the other track leave them untouched.
    EXPECT_EQ(provider->GetQueuedFrames(), 36000u);
    EXPECT_EQ(player.AudioOutputLevel(2).frames, 0u);

    // A seek flushes: the queued frames are marked for skipping.
    m_Loader->SeekTo(CMTimeMake(1, 10));
    m_Loader->Update();
    player.WaitForAudio();
    EXPECT_EQ(provider->GetFramesToSkip(), 36000u);

    // Once the output stops, the taps feed nothing.
    m_Loader->StopOutput();
    EXPECT_TRUE(m_Loader->IsTerminated());
    // The count is taken after StopOutput, so sound fed before the stop does not disturb the
    // comparison.
    const uint32_t before = provider->GetQueuedFrames();
    m_Now += 0.25;
    m_Loader->Update();
    player.WaitForAudio();
    EXPECT_EQ(provider->GetQueuedFrames(), before);
}

TEST_F(AVFoundationMediaLoaderTest, BlocksPostedForALoaderThatStoppedItsOutputAreDropped)
{
    Listen();
    ASSERT_TRUE(m_Loader->OpenWithURL(WriteMovie("stop.vmov", {}).c_str()));
    // Waits only until the player exists. Waiting until the loader is ready would be too late, as
    // the output configuration would have run already.
    RunUntil([this] { return m_Loader->GetPlayer() != nullptr; });
    m_Loader->StopOutput();
    // A fixed number of rounds, because the expected outcome is that nothing happens and there is
    // no condition to wait for.
    for (int i = 0; i < 20; ++i)
    {
        m_Loader->Update();
        DispatchQueue::RunMainQueue();
    }
    EXPECT_FALSE(m_Loader->IsReady()) << "the output configuration was dropped";
    EXPECT_EQ(m_Playback.ready, 0);
    // Errors from other threads are dropped too; on the main thread they are told at once.
    std::thread([this] { m_Loader->ReportError("from %s", "elsewhere"); }).join();
    DispatchQueue::RunMainQueue();
    // Termination holds back queued blocks only; a direct report on the main thread still reaches
    // the owner.
    m_Loader->ReportError("here %d", 1);
    EXPECT_EQ(m_Playback.errors, std::vector<std::string>{"here 1"});
}
// A seek's completion and the ready notification are queued; the loader goes before they run.
TEST_F(AVFoundationMediaLoaderTest, BlocksQueuedForALoaderThatIsGoneAreDropped)
{
    Listen();
    ASSERT_TRUE(m_Loader->OpenWithURL(WriteMovie("gone.vmov", {}).c_str()));
    RunUntilReady();
    ASSERT_TRUE(m_Loader->IsReady());
    m_Loader->SeekTo(CMTimeMake(1, 5), true, OnSeek, &m_Playback, kCMTimeZero, kCMTimeZero);
    m_Loader->Update();
    // Guards the test against passing for nothing: the seek's completion must really be waiting
    // when the loader is destroyed.
    ASSERT_TRUE(DispatchQueue::MainQueueHasBlocks());
    m_Loader.reset();
    DispatchQueue::RunMainQueue();
    EXPECT_EQ(m_Playback.seeks, 0);
}
// Closing while the asset may still be loading: nothing of that load reaches the owner, and the
// loader opens again afterwards.
TEST_F(AVFoundationMediaLoaderTest, ClosingDuringTheLoadTellsTheOwnerNothingAndTheLoaderOpensAgain)
{
    Listen();
    const std::string path = WriteMovie("closing.vmov", {64, 64, 50, {{2, 48000, 96000, "eng"}}});
    // The asset loads on its own thread, so repeating the pair lets Close meet the load at
    // different moments. Opening succeeds each time because Close has released the data provider.
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(m_Loader->OpenWithFile(path.c_str(), 0, 0));
        m_Loader->Close();
        EXPECT_FALSE(m_Loader->IsReady());
    }
    // Registers the callbacks again, so that anything arriving late would be counted even if Close
    // had cleared them.
    Listen();
    for (int i = 0; i < 5; ++i)
        DispatchQueue::RunMainQueue();
    EXPECT_EQ(m_Playback.ready, 0);
    EXPECT_TRUE(m_Playback.errors.empty());

    ASSERT_TRUE(m_Loader->OpenWithFile(path.c_str(), 0, 0));
    RunUntilReady();
    ASSERT_TRUE(m_Loader->IsReady()) << "the loader opens again";
    EXPECT_TRUE(m_Loader->CanStep());
    m_Loader->StepForwards();
    // One step is 1 / 25 of a second, and the new time can be read at once without turning the
    // queue.
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(m_Loader->GetCurrentTime()), 0.04) << "one frame at 25 a second";
}
} // namespace
