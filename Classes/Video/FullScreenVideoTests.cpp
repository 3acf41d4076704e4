#include "Classes/Video/FullScreenVideo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// A root view of 1334 x 750 points, an engine whose pauses are recorded and a run loop the test
// turns; movies of 2 x 1 frames, 0.25 s each, of the size the test asks for in their header.
class FullScreenVideoTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-fullscreen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        VideoPlayer::SetMainQueue(nullptr);
        VideoPlayer::SetClock([this] { return m_Now; });
        FullScreenVideoHost host;
        host.pauseEngine = [this](bool pause)
        {
            m_Pauses.push_back(pause);
            m_Paused = pause;
        };
        host.engineIsPaused = [this] { return m_Paused; };
        host.performAfterDelay = [this](double delay, std::function<void()> task)
        { m_Tasks.emplace_back(m_Now + delay, std::move(task)); };
        host.rootView = &m_Root;
        SetFullScreenVideoHost(std::move(host));
    }
    void TearDown() override
    {
        if (AVKitVideoPlayback* playback = CurrentAVKitVideoPlayback())
            playback->Finish();
        RunLoopFor(0.0);
        SetFullScreenVideoHost(FullScreenVideoHost());
        VideoPlayer::SetClock(nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    std::string WriteMovie(uint32_t width, uint32_t height, uint32_t frames)
    {
        std::vector<AVMovieFrame> written;
        for (uint32_t i = 0; i < frames; ++i)
            written.push_back({i * 0.25, std::vector<uint8_t>(size_t{width} * height * 4, 0)});
        const std::string path = (m_Folder / ("movie" + std::to_string(m_Movies++) + ".vmov")).string();
        EXPECT_TRUE(WriteAVMovieFile(path, {width, height, frames, frames * 0.25}, written));
        return "file://" + path;
    }

    // Turns the run loop: the due tasks run, the clock moves on by the seconds in 1/60 s steps.
    void RunLoopFor(double seconds)
    {
        const double end = m_Now + seconds;
        do
        {
            std::vector<std::pair<double, std::function<void()>>> due;
            for (auto it = m_Tasks.begin(); it != m_Tasks.end();)
                if (it->first <= m_Now)
                {
                    due.push_back(std::move(*it));
                    it = m_Tasks.erase(it);
                }
                else
                    ++it;
            for (auto& task : due)
                task.second();
            m_Now += 1.0 / 60.0;
        } while (m_Now < end);
    }

    // Turns the run loop until the playback shows (its asset loads on another thread).
    void RunUntilPresented()
    {
        for (int i = 0; i < 2000 && m_Root.GetSubviews().empty(); ++i)
        {
            RunLoopFor(0.0);
            usleep(500);
        }
        ASSERT_FALSE(m_Root.GetSubviews().empty());
    }

    std::filesystem::path m_Folder;
    int m_Movies = 0;
    double m_Now = 10.0;
    UIView m_Root{CGRect{{0, 0}, {1334, 750}}};
    std::vector<bool> m_Pauses;
    bool m_Paused = false;
    std::vector<std::pair<double, std::function<void()>>> m_Tasks;
};

TEST_F(FullScreenVideoTest, TheEnginePausesForTheMovieAndResumesAtItsEnd)
{
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
    VorunPlayFullScreenMovie(WriteMovie(1920, 1080, 4), 0xff000000u, true, kAVLayerVideoGravityResizeAspect, false);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying());
    EXPECT_EQ(m_Pauses, std::vector<bool>{true});
    EXPECT_EQ(CurrentAVKitVideoPlayback()->Controller(), nullptr) << "started on the next run-loop turn";
    RunUntilPresented();
    AVKitVideoPlayback& playback = *CurrentAVKitVideoPlayback();
    ASSERT_NE(playback.Controller(), nullptr);
    EXPECT_EQ(playback.Controller()->player, playback.Player()->Player());
    EXPECT_FALSE(playback.Controller()->allowsPictureInPicturePlayback);
    EXPECT_EQ(playback.Controller()->view.GetFrame(), m_Root.GetBounds());
    EXPECT_EQ(playback.VideoGravity(), kAVLayerVideoGravityResizeAspectFill) << "1920 x 1080 on 1334 x 750";
    EXPECT_TRUE(playback.Player()->IsPlaying());
    // The movie runs its second and ends.
    RunLoopFor(1.5);
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_TRUE(m_Root.GetSubviews().empty());
    EXPECT_EQ(m_Pauses, (std::vector<bool>{true, false}));
}

TEST_F(FullScreenVideoTest, AnotherAspectKeepsAspectFit)
{
    VorunPlayFullScreenMovie(WriteMovie(1440, 1080, 4), 0, true, kAVLayerVideoGravityResizeAspect, false);
    RunUntilPresented();
    EXPECT_EQ(CurrentAVKitVideoPlayback()->VideoGravity(), kAVLayerVideoGravityResizeAspect);
}

TEST_F(FullScreenVideoTest, ATapEndsTheMovieOnlyWithCancelOnTouch)
{
    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, false, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    AVKitVideoPlayback* playback = CurrentAVKitVideoPlayback();
    EXPECT_FALSE(playback->Controller()->hasCancelRecognizer);
    playback->HandleTap(3);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying()) << "no recogniser, no tap";

    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, false, kAVLayerVideoGravityResize, true);
    RunUntilPresented();
    playback = CurrentAVKitVideoPlayback();
    EXPECT_TRUE(playback->Controller()->hasCancelRecognizer);
    playback->HandleTap(1);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying()) << "only an ended tap";
    playback->HandleTap(3);
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_FALSE(m_Paused);
}

TEST_F(FullScreenVideoTest, TheUsersDismissalEndsThePlayback)
{
    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, true, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    CurrentAVKitVideoPlayback()->Controller()->DismissByUser();
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_TRUE(m_Root.GetSubviews().empty());
    EXPECT_FALSE(m_Paused);
}

// Someone else resumed the engine: the finish neither pauses nor resumes it again; a second
// finish finds nothing.
TEST_F(FullScreenVideoTest, AFinishAfterAnotherResumeLeavesTheEngineAlone)
{
    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, true, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    m_Paused = false;
    AVKitVideoPlayback* playback = CurrentAVKitVideoPlayback();
    playback->Finish();
    playback->Finish();
    EXPECT_EQ(m_Pauses, std::vector<bool>{true});
}

TEST_F(FullScreenVideoTest, ALoadErrorFinishesAtOnceAndTryResumePlaysAgain)
{
    testing::internal::CaptureStdout();
    VorunPlayFullScreenMovie("file://" + (m_Folder / "missing.vmov").string(), 0, true, kAVLayerVideoGravityResize,
                             false);
    for (int i = 0; i < 2000 && VorunIsFullScreenVideoPlaying(); ++i)
    {
        RunLoopFor(0.0);
        usleep(500);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_EQ(out.rfind("[prepareAsset]Error: ", 0), 0u) << out;
    EXPECT_EQ(m_Pauses, (std::vector<bool>{true, false}));

    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, true, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    CurrentAVKitVideoPlayback()->Player()->Pause();
    VorunTryResumeFullScreenVideo();
    EXPECT_TRUE(CurrentAVKitVideoPlayback()->Player()->IsPlaying());
}
} // namespace
