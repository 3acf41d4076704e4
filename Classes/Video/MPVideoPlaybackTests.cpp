#include "Classes/Video/MPVideoPlayback.h"

#include "Classes/Video/FullScreenVideoTestFixture.h"
#include "Classes/Video/ViewControllerNotifications.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class MPVideoPlaybackTest : public FullScreenVideoTest
{
  protected:
    MPVideoPlayback& Play(const std::string& url, int64_t scalingMode = MPMovieScalingModeAspectFit,
                          bool cancelOnTouch = false)
    {
        StartMPVideoPlayback(url, 0xff000000u, 0, scalingMode, cancelOnTouch);
        return *CurrentMPVideoPlayback();
    }
};

// The movie's view covers the root view from the next run-loop turn, follows the layouts of the
// root view, and goes with the end of the movie, which resumes the engine.
TEST_F(MPVideoPlaybackTest, TheEnginePausesForTheMovieAndResumesAtItsEnd)
{
    MPVideoPlayback& playback = Play(WriteMovie(2, 1, 4));
    EXPECT_EQ(m_Pauses, std::vector<bool>{true});
    EXPECT_EQ(playback.MoviePlayer(), nullptr) << "started on the next run-loop turn";
    RunLoopFor(0.0);
    MPMoviePlayerController* player = playback.MoviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->backgroundColor, 0xff000000u);
    EXPECT_EQ(player->controlStyle, 0);
    EXPECT_EQ(player->View().GetSuperview(), &m_Root);
    EXPECT_EQ(player->View().GetFrame(), m_Root.GetBounds());
    EXPECT_EQ(player->MovieSourceType(), MPMovieSourceTypeFile) << "its types were posted";
    EXPECT_TRUE(player->IsPlaying());

    m_Root.SetFrame(CGRect{{0, 0}, {750, 1334}});
    NSNotificationCenter::DefaultCenter().Post(NSNotification{kVorunViewDidLayoutSubviews, &m_RootController, {}});
    EXPECT_EQ(player->View().GetFrame(), m_Root.GetBounds());

    RunLoopFor(1.5);
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_TRUE(m_Root.GetSubviews().empty());
    EXPECT_EQ(m_Pauses, (std::vector<bool>{true, false}));
    // Finished: the notifications reach it no more.
    NSNotificationCenter::DefaultCenter().Post(NSNotification{kVorunViewDidLayoutSubviews, &m_RootController, {}});
}

TEST_F(MPVideoPlaybackTest, AWideMovieTurnsAspectFitToAspectFill)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        int64_t scalingMode;
        int64_t expected;
    };
    for (const Case& c : {Case{1920, 1080, MPMovieScalingModeAspectFit, MPMovieScalingModeAspectFill},
                          Case{1440, 1080, MPMovieScalingModeAspectFit, MPMovieScalingModeAspectFit},
                          Case{1920, 1080, MPMovieScalingModeFill, MPMovieScalingModeFill}})
    {
        MPVideoPlayback& playback = Play(WriteMovie(c.width, c.height, 4), c.scalingMode);
        RunLoopFor(0.0);
        ASSERT_NE(playback.MoviePlayer(), nullptr);
        EXPECT_EQ(playback.MoviePlayer()->scalingMode, c.expected) << c.width << " x " << c.height;
        playback.Finish();
    }
}

// A tap ends the movie only with cancel-by-tap and only once ended; a route change plays on; a
// second finish leaves the engine alone.
TEST_F(MPVideoPlaybackTest, TapsRouteChangesAndASecondFinish)
{
    MPVideoPlayback* playback = &Play(WriteMovie(2, 1, 40));
    RunLoopFor(0.0);
    EXPECT_FALSE(playback->HasCancelRecognizer());
    playback->HandleTap(3);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying()) << "no recogniser, no tap";
    playback->MoviePlayer()->Pause();
    AVAudioSession::SharedInstance().PostRouteChange();
    EXPECT_TRUE(playback->MoviePlayer()->IsPlaying());

    playback = &Play(WriteMovie(2, 1, 40), MPMovieScalingModeAspectFit, true);
    RunLoopFor(0.0);
    EXPECT_TRUE(playback->HasCancelRecognizer());
    playback->HandleTap(1);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying()) << "only an ended tap";
    playback->HandleTap(3);
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_FALSE(m_Paused);
    m_Pauses.clear();
    playback->Finish();
    EXPECT_TRUE(m_Pauses.empty());
}

// An unreadable movie (no source type) finishes at once; a URL that gives no movie player shows
// nothing and leaves the engine paused until the finish.
TEST_F(MPVideoPlaybackTest, MoviesThatCannotPlay)
{
    Play("file://" + (m_Folder / "missing.vmov").string());
    RunLoopFor(0.0);
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_EQ(m_Pauses, (std::vector<bool>{true, false}));

    m_Pauses.clear();
    MPVideoPlayback& playback = Play("https://example.invalid/movie.vmov");
    RunLoopFor(0.5);
    EXPECT_EQ(playback.MoviePlayer(), nullptr);
    EXPECT_TRUE(m_Root.GetSubviews().empty());
    EXPECT_TRUE(m_Paused);
    playback.Finish();
    EXPECT_EQ(m_Pauses, (std::vector<bool>{true, false}));
}
} // namespace
