/*
 * Drives a VideoPlayer through loading, playback, texture output, seeking and failure, using small
 * movie files written to a temporary folder. The fixture supplies a GLES context, a clock that
 * moves when a test adds to m_Now, and a delegate that records callbacks as strings in order.
 * Loading is asynchronous, so tests poll RunMainQueue with short sleeps. Whether a test also calls
 * Update decides if the player's own reports arrive, and several tests hold it back to look at the
 * state in between.
 */
#include "Classes/Video/VideoPlayer.h"

#include "Classes/Services/MainDisplayContextGLES.h"
#include "Platform/EAGL/EAGLContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class RecordingDelegate : public VideoPlayerDelegate
{
  public:
    void OnPlayerReady() override { events.push_back("ready"); }
    void OnPlayerDidFinishPlayingVideo() override { events.push_back("finished"); }
    void OnPlayerError(const VideoPlayerError* error) override
    {
        // A null error is what ReportErrorWithString passes on, so "error nil" tells those
        // failures from the ones that carry texts.
        events.push_back(error != nullptr ? "error " + error->localizedDescription : "error nil");
    }
    std::vector<std::string> events;
};

// Movies of 4 x 2 frames, one every 0.25 s (frame i's pixels all i), played on a clock the test
// moves; the main queue is the built-in one the test runs.
class VideoPlayerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-video-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the folder's name is read from `pattern` after the
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(m_Context, nullptr);
        // The context must be current before any texture is made, since the sampling code calls GL
        // directly.
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context.get()));
        VorunSetMainDisplayContextGLES(m_Context.get());
        // Queue, clock and route flag are process-wide and would otherwise carry over from an
        // earlier test.
        VideoPlayer::SetMainQueue(nullptr);
        VideoPlayer::SetClock([this] { return m_Now; });
        VideoPlayer::ResetAudioRouteChangedForTests();
        m_Player.delegate = &m_Delegate;
    }
    void TearDown() override
    {
        // Unloads while the context is still current, so that the textures are released in it.
        m_Player.UnloadPlayer();
        // The clock captures this fixture but is stored statically; left set, it would refer to a
        // destroyed object.
        VideoPlayer::SetClock(nullptr);
        AVURLAsset::SetStreamSource(nullptr);
        std::filesystem::remove_all(m_Folder);
        VorunSetMainDisplayContextGLES(nullptr);
        EAGLContext::SetCurrentContext(nullptr);
    }

    std::string WriteMovie(const char* name, uint32_t frames)
    {
        // The duration follows from the count: 8 frames last 2 s, 4 frames last 1 s. The last
        // frame starts 0.25 s before the end.
        const AVMovieHeader header{4, 2, frames, frames * 0.25, {}};
        std::vector<AVMovieFrame> written;
        // Each frame is 4 * 2 * 4 = 32 bytes, all equal to its index, so a single byte of an
        // uploaded image shows which frame it was.
        for (uint32_t i = 0; i < frames; ++i)
            written.push_back({i * 0.25, std::vector<uint8_t>(4 * 2 * 4, static_cast<uint8_t>(i))});
        const std::string path = (m_Folder / name).string();
        EXPECT_TRUE(WriteAVMovieFile(path, header, written));
        return path;
    }

    // Loads the URL and runs the main queue and the player's work until it is ready.
    void LoadUntilReady(const std::string& url)
    {
        ASSERT_TRUE(m_Player.LoadVideo(url));
        // Up to 1000 tries with a pause of 1 ms bound the wait, so a load that never finishes
        // fails the test and does not hang it.
        for (int i = 0; i < 1000 && !m_Player.ReadyToPlay(); ++i)
        {
            VideoPlayer::RunMainQueue();
            m_Player.Update();
            if (!m_Player.ReadyToPlay())
                usleep(1000);
        }
        ASSERT_TRUE(m_Player.ReadyToPlay());
    }

    std::unique_ptr<EAGLContext> m_Context;
    std::filesystem::path m_Folder;
    double m_Now = 50.0;
    RecordingDelegate m_Delegate;
    // Declared last and so destroyed first, while the delegate it points to and the context still
    // exist.
    VideoPlayer m_Player;
};

TEST_F(VideoPlayerTest, ReadinessComesWithTheItemReadyAndCurrentInEitherOrder)
{
    EXPECT_FLOAT_EQ(m_Player.DurationSeconds(), 0.0f) << "before the item is ready";
    ASSERT_TRUE(m_Player.LoadVideo("file://" + WriteMovie("either.vmov", 8)));
    // Update is left out on purpose: the player comes into being, but neither of its reports is
    // delivered yet.
    for (int i = 0; i < 1000 && m_Player.Player() == nullptr; ++i)
    {
        VideoPlayer::RunMainQueue();
        usleep(1000);
    }
    ASSERT_NE(m_Player.Player(), nullptr);
    EXPECT_FLOAT_EQ(m_Player.DurationSeconds(), 0.0f);
    // The item ready first, then the current item set.
    m_Player.ObserveItemStatus(AVPlayerItemStatusReadyToPlay);
    // The status alone is not enough; the Update that follows brings the report of the current
    // item.
    EXPECT_FALSE(m_Player.ReadyToPlay());
    m_Player.Update();
    EXPECT_TRUE(m_Player.ReadyToPlay());
    EXPECT_EQ(m_Delegate.events, std::vector<std::string>{"ready"});
    EXPECT_FLOAT_EQ(m_Player.DurationSeconds(), 2.0f);
    EXPECT_EQ(m_Player.VideoSize(), (CGSize{4, 2}));

    // The current item set first (the same player), then the item ready.
    m_Player.UnloadPlayer();
    m_Delegate.events.clear();
    ASSERT_TRUE(m_Player.LoadVideo("file://" + WriteMovie("other.vmov", 4)));
    for (int i = 0; i < 1000 && m_Player.Player() == nullptr; ++i)
    {
        VideoPlayer::RunMainQueue();
        usleep(1000);
    }
    // An item without an asset will do, since ObserveCurrentItem looks only at whether the pointer
    // is null.
    AVPlayerItem current(std::shared_ptr<AVURLAsset>{});
    m_Player.ObserveCurrentItem(&current);
    EXPECT_FALSE(m_Player.ReadyToPlay());
    m_Player.ObserveItemStatus(AVPlayerItemStatusReadyToPlay);
    EXPECT_TRUE(m_Player.ReadyToPlay());
    EXPECT_EQ(m_Delegate.events, std::vector<std::string>{"ready"});
}

TEST_F(VideoPlayerTest, ASecondLoadKeepsThePlayerAndIsReadyOnlyWhenTheNewItemIs)
{
    LoadUntilReady("file://" + WriteMovie("first.vmov", 8));
    AVPlayer* first = m_Player.Player();
    ASSERT_TRUE(m_Player.LoadVideo("file://" + WriteMovie("second.vmov", 4)));
    // Waits for readiness to drop, which happens when PrepareAsset takes up the second movie.
    // Without an Update, the new item cannot report in the meantime.
    for (int i = 0; i < 1000 && m_Player.ReadyToPlay(); ++i)
    {
        VideoPlayer::RunMainQueue();
        usleep(1000);
    }
    EXPECT_FALSE(m_Player.ReadyToPlay()) << "the new item has not reported ready";
    m_Player.Update();
    EXPECT_TRUE(m_Player.ReadyToPlay());
    EXPECT_EQ(m_Player.Player(), first);
    EXPECT_FLOAT_EQ(m_Player.DurationSeconds(), 1.0f);
    // One "ready" for each item, though the player itself is the same.
    EXPECT_EQ(m_Delegate.events, (std::vector<std::string>{"ready", "ready"}));
}

TEST_F(VideoPlayerTest, AFileWithoutVideoFramesDoesNotPlayToATexture)
{
    // No video track whose output the reader could add.
    LoadUntilReady("file://" + WriteMovie("no-frames.vmov", 0));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_Player.PlayToTexture());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[prepareReader]Error: canAddOutput returned false\n");
    EXPECT_EQ(m_Delegate.events, (std::vector<std::string>{"ready", "error nil"}));
}

TEST_F(VideoPlayerTest, AStreamPlaysToAViewButNotToATexture)
{
    const std::string path = WriteMovie("stream.vmov", 4);
    // The stream source maps the URL to a local file, so the movie loads without a network while
    // its URL remains a non-file one.
    AVURLAsset::SetStreamSource([path](const std::string& url)
                                { return url == "https://example.invalid/stream.vmov" ? path : std::string(); });
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://example.invalid/stream.vmov"));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///movie.vmov"));
    EXPECT_FALSE(m_Player.PlayToTexture()) << "not ready";
    LoadUntilReady("https://example.invalid/stream.vmov");
    testing::internal::CaptureStdout();
    // The refusal comes from PrepareReader and leaves the player ready, which is why playing to a
    // view still works below.
    EXPECT_FALSE(m_Player.PlayToTexture());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[prepareReader]Error: non-file url. no video to texture.\n");
    EXPECT_EQ(m_Delegate.events, (std::vector<std::string>{"ready", "error nil"}));
    VideoPlayerView view(CGRect{{0, 0}, {320, 480}});
    EXPECT_TRUE(m_Player.PlayToView(view));
    EXPECT_EQ(view.Player(), m_Player.Player());
    EXPECT_TRUE(m_Player.IsPlaying());
}

TEST_F(VideoPlayerTest, TheTextureReadsPastThePlayerTimeAndUploadsOnlyTheLast)
{
    LoadUntilReady("file://" + WriteMovie("texture.vmov", 8));
    ASSERT_TRUE(m_Player.PlayToTexture());
    // The player stands at 0, equal to the initial m_CurTime, so the request returns before it
    // reads anything.
    EXPECT_EQ(m_Player.CurFrameTexture(), 0) << "the time has not moved";
    EXPECT_EQ(m_Player.SamplesRead(), 0);
    // The decoder is behind: at 0.6 s it reads 0, 0.25, 0.5 and 0.75 and uploads the last.
    m_Now += 0.6;
    const intptr_t texture = m_Player.CurFrameTexture();
    EXPECT_NE(texture, 0);
    EXPECT_EQ(m_Player.SamplesRead(), 4);
    EXPECT_EQ(m_Player.Sampling().cvImageBuffer->BaseAddress()[0], 3) << "the last frame read";
    const CVTextureRef uploaded = m_Player.Sampling().cvTextureCacheTexture;
    EXPECT_EQ(m_Player.VideoSize(), (CGSize{4, 2}));
    // The same player time again: the same texture, nothing read.
    EXPECT_EQ(m_Player.CurFrameTexture(), texture);
    EXPECT_EQ(m_Player.SamplesRead(), 4);
    // Still before the frame read: no new upload.
    m_Now += 0.1;
    // Comparing the cached texture object as well shows that it was not made anew.
    EXPECT_EQ(m_Player.CurFrameTexture(), texture);
    EXPECT_EQ(m_Player.Sampling().cvTextureCacheTexture, uploaded);
    // Past the last frame the reader runs out: no texture.
    m_Now += 5.0;
    // At 5.7 s the reader goes through the remaining frames, 1.0 to 1.75, finds no more and the
    // texture is released.
    EXPECT_EQ(m_Player.CurFrameTexture(), 0);
}

TEST_F(VideoPlayerTest, SeeksGoToWholeSecondsAndTheEndIsReported)
{
    LoadUntilReady("file://" + WriteMovie("seek.vmov", 8));
    EXPECT_TRUE(m_Player.PlayVideoPlayer());
    m_Player.SeekTo(1.7f);
    // 1.7 is floored to 1.0. The clock stands still, so the position stays exact through the pause
    // and resume below.
    EXPECT_DOUBLE_EQ(m_Player.Player()->CurrentTime(), 1.0);
    m_Player.Pause();
    EXPECT_FALSE(m_Player.IsPlaying());
    m_Player.Resume();
    EXPECT_TRUE(m_Player.IsPlaying());
    EXPECT_TRUE(m_Player.SetAudioVolume(0.5f));
    EXPECT_FLOAT_EQ(m_Player.AudioVolume(), 0.5f);
    // From 1.0 the player would reach 2.5, past the 2 s of the movie, so the next Update reports
    // the end and playback stops.
    m_Now += 1.5;
    m_Player.Update();
    EXPECT_EQ(m_Delegate.events, (std::vector<std::string>{"ready", "finished"}));
    EXPECT_FALSE(m_Player.IsPlaying());
    m_Player.Rewind();
    EXPECT_DOUBLE_EQ(m_Player.Player()->CurrentTime(), 0.0);
}

// After a route change a stopped player is set going again by the texture's next request.
TEST_F(VideoPlayerTest, ARouteChangeRestartsAStoppedTexturePlayer)
{
    LoadUntilReady("file://" + WriteMovie("route.vmov", 8));
    ASSERT_TRUE(m_Player.PlayToTexture());
    // Stands in for the stop that a route change can cause; PostRouteChange then raises the flag.
    m_Player.Pause();
    AVAudioSession::SharedInstance().PostRouteChange();
    EXPECT_TRUE(VideoPlayer::AudioRouteChanged());
    m_Player.CurFrameTexture();
    EXPECT_TRUE(m_Player.IsPlaying());
}

TEST_F(VideoPlayerTest, AFailedLoadReportsThePrepareError)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_Player.LoadVideo("file://" + (m_Folder / "missing.vmov").string()));
    for (int i = 0; i < 1000 && m_Delegate.events.empty(); ++i)
    {
        VideoPlayer::RunMainQueue();
        usleep(1000);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Only the beginning is compared, because ReportError prints the failure reason on a second
    // line.
    EXPECT_EQ(out.rfind("[prepareAsset]Error: the file cannot be opened\n", 0), 0u) << out;
    EXPECT_EQ(m_Delegate.events, std::vector<std::string>{"error the file cannot be opened"});
    // The failure is found before any player is made.
    EXPECT_EQ(m_Player.Player(), nullptr);
    EXPECT_FALSE(m_Player.LoadVideo(""));
}

TEST(VideoPlayerScaling, AspectFillWhenTheAspectsAgreeToAPixel)
{
    EXPECT_TRUE(VideoPlayer::CheckScalingModeAspectFill({1920, 1080}, {1334, 750}));
    // A 4:3 movie: the aspect ratio is about 0.75, so 1440 shrinks to about 1080 and no longer
    // matches.
    EXPECT_FALSE(VideoPlayer::CheckScalingModeAspectFill({1440, 1080}, {1334, 750}));
}
} // namespace
