/*
 * Drives the full-screen movie functions through the fixture's host and checks the view tree, the
 * presented controllers and the recorded engine pauses. A typical test starts a movie, turns the
 * run loop by hand until a view appears on the root view, then ends the movie by time, tap,
 * dismissal, error or a direct Finish. Playback follows the fixture's own clock, which moves only
 * as the loop is turned, while an AVKit asset loads on another thread and needs real waiting. The
 * host and the framework switches are shared by the whole process, so TearDown puts them back and
 * finishes whatever a test leaves current.
 */
#include "Classes/Video/FullScreenVideo.h"

#include "Classes/Video/FullScreenVideoTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST_F(FullScreenVideoTest, TheEnginePausesForTheMovieAndResumesAtItsEnd)
{
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
    VorunPlayFullScreenMovie(WriteMovie(1920, 1080, 4), 0xff000000u, true, kAVLayerVideoGravityResizeAspect, false);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying());
    EXPECT_EQ(m_Pauses, std::vector<bool>{true});
    // The engine is paused inside the call itself, but the controller does not exist until the
    // loop is turned, so this check has to come before RunUntilPresented.
    EXPECT_EQ(CurrentAVKitVideoPlayback()->Controller(), nullptr) << "started on the next run-loop turn";
    RunUntilPresented();
    AVKitVideoPlayback& playback = *CurrentAVKitVideoPlayback();
    ASSERT_NE(playback.Controller(), nullptr);
    EXPECT_EQ(playback.Controller()->player, playback.Player()->Player());
    EXPECT_FALSE(playback.Controller()->AllowsPictureInPicturePlayback());
    EXPECT_EQ(m_RootController.GetPresentedViewController(), playback.Controller()) << "the top-most presents it";
    EXPECT_EQ(playback.Controller()->view.GetFrame(), m_Root.GetBounds());
    // Aspect fit was asked for, but 1920 / 1080 = 1.778 and 1334 / 750 = 1.779 are so close that
    // filling crops less than a point, so the gravity is switched.
    EXPECT_EQ(playback.VideoGravity(), kAVLayerVideoGravityResizeAspectFill) << "1920 x 1080 on 1334 x 750";
    EXPECT_TRUE(playback.Player()->IsPlaying());
    // The movie runs its second and ends.
    RunLoopFor(1.5);
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_TRUE(m_Root.GetSubviews().empty());
    // One pause and one resume: a second false here would mean that the end of the movie was
    // handled twice.
    EXPECT_EQ(m_Pauses, (std::vector<bool>{true, false}));
}

TEST_F(FullScreenVideoTest, AnotherAspectKeepsAspectFit)
{
    // 1440 / 1080 = 1.333 is far from the root view's 1.779; filling would cut off a visible part
    // of the picture, so the requested gravity has to survive.
    VorunPlayFullScreenMovie(WriteMovie(1440, 1080, 4), 0, true, kAVLayerVideoGravityResizeAspect, false);
    RunUntilPresented();
    EXPECT_EQ(CurrentAVKitVideoPlayback()->VideoGravity(), kAVLayerVideoGravityResizeAspect);
}

TEST_F(FullScreenVideoTest, ATapEndsTheMovieOnlyWithCancelOnTouch)
{
    // 40 frames of 0.25 s make a 10 s movie, so it does not reach its own end while the taps are
    // checked.
    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, false, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    AVKitVideoPlayback* playback = CurrentAVKitVideoPlayback();
    EXPECT_FALSE(playback->Controller()->hasCancelRecognizer);
    playback->HandleTap(3);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying()) << "no recogniser, no tap";

    // The first movie is still playing here. Starting the second finishes it, which empties the
    // root view; otherwise RunUntilPresented would return at once on the old view.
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
    // The test never calls Finish: the dismissal has to reach the playback through the
    // transitioning delegate.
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
    // Set directly rather than through the host's pauseEngine, so the resume leaves no entry in
    // m_Pauses and a false recorded later could come only from the playback.
    m_Paused = false;
    // Taken before the first Finish, because a finished playback is no longer the current one and
    // could not be looked up for the second call.
    AVKitVideoPlayback* playback = CurrentAVKitVideoPlayback();
    playback->Finish();
    playback->Finish();
    EXPECT_EQ(m_Pauses, std::vector<bool>{true});
}

TEST_F(FullScreenVideoTest, ALoadErrorFinishesAtOnceAndTryResumePlaysAgain)
{
    // The capture has to begin before the movie starts, since the error is printed while the asset
    // loads; it ends with GetCapturedStdout below.
    testing::internal::CaptureStdout();
    VorunPlayFullScreenMovie("file://" + (m_Folder / "missing.vmov").string(), 0, true, kAVLayerVideoGravityResize,
                             false);
    // RunUntilPresented cannot be used, as a movie that fails to load never shows a view. The
    // bound of 2000 turns makes a playback that never finishes fail the test instead of hanging
    // it.
    for (int i = 0; i < 2000 && VorunIsFullScreenVideoPlaying(); ++i)
    {
        RunLoopFor(0.0);
        // Gives the loading thread real time; RunLoopFor moves just the test's clock.
        usleep(500);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    // rfind with position 0 matches only at the start of the text, so this is a prefix check and
    // the rest of the message may vary.
    EXPECT_EQ(out.rfind("[prepareAsset]Error: ", 0), 0u) << out;
    EXPECT_EQ(m_Pauses, (std::vector<bool>{true, false}));

    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, true, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    CurrentAVKitVideoPlayback()->Player()->Pause();
    VorunTryResumeFullScreenVideo();
    EXPECT_TRUE(CurrentAVKitVideoPlayback()->Player()->IsPlaying());
}
// A root view controller allowing portrait only, with the status bar shown.
class PortraitController : public UIViewController
{
  public:
    // 2 is UIKit's portrait mask, 1 shifted by the portrait orientation's value 1.
    uint32_t SupportedInterfaceOrientations() const override { return 2; }
};

// The player view controller's class is set up for the playbacks: a setter where systems without
// picture in picture lack one, the root controller's orientations, and the status bar hidden
// while the current playback hides its controls.
TEST_F(FullScreenVideoTest, ThePlayerControllersClassTakesTheRootControllersPreferences)
{
    // Switched off before IsSupported is called, because that call sets up the class and adds the
    // setter where it is lacking.
    SetAVKitPictureInPictureSupported(false);
    PortraitController root;
    // A copy of the fixture's host with two callbacks replaced, so pauses, tasks and the root view
    // still go to the fixture.
    FullScreenVideoHost host = GetFullScreenVideoHost();
    host.rootViewController = [&root] { return &root; };
    // One level is enough, since nothing but the movie's controller is presented over this root.
    host.topMostController = [&root]
    { return root.GetPresentedViewController() != nullptr ? root.GetPresentedViewController() : &root; };
    SetFullScreenVideoHost(host);
    ASSERT_TRUE(AVKitVideoPlayback::IsSupported());
    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, false, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    AVPlayerViewController* controller = CurrentAVKitVideoPlayback()->Controller();
    EXPECT_EQ(root.GetPresentedViewController(), controller);
    EXPECT_TRUE(controller->SetAllowsPictureInPicturePlayback(true)) << "the class was given a setter";
    EXPECT_EQ(controller->SupportedInterfaceOrientations(), 2u);
    EXPECT_TRUE(controller->PrefersStatusBarHidden()) << "no controls";
    // Made apart from the playback, so the class's behaviour can still be asked for after the
    // finish without touching the finished playback's controller.
    AVPlayerViewController other;
    // The movie must end inside the test body: the host's callbacks refer to the local root
    // controller, which is gone by the time TearDown runs.
    CurrentAVKitVideoPlayback()->Finish();
    EXPECT_EQ(root.GetPresentedViewController(), nullptr) << "the top-most was this controller";
    EXPECT_FALSE(other.PrefersStatusBarHidden()) << "no current playback: the root controller's";
}

// Another controller presented over the root one presents the movie, and the finish dismisses
// only the movie's controller.
TEST_F(FullScreenVideoTest, TheTopMostControllerPresentsTheMovie)
{
    UIViewController shown;
    m_RootController.PresentViewController(&shown);
    VorunPlayFullScreenMovie(WriteMovie(2, 1, 40), 0, true, kAVLayerVideoGravityResize, false);
    RunUntilPresented();
    AVPlayerViewController* controller = CurrentAVKitVideoPlayback()->Controller();
    EXPECT_EQ(shown.GetPresentedViewController(), controller);
    EXPECT_EQ(controller->GetPresentingViewController(), &shown);
    CurrentAVKitVideoPlayback()->Finish();
    EXPECT_EQ(shown.GetPresentedViewController(), nullptr);
    EXPECT_EQ(m_RootController.GetPresentedViewController(), &shown);
    EXPECT_TRUE(m_Root.GetSubviews().empty());
    // The fixture's root controller outlives the local one, so the presentation is undone before
    // the local one goes out of scope.
    m_RootController.DismissViewController();
}

// Without AVKit the MediaPlayer kind plays the movie; without either framework nothing starts.
TEST_F(FullScreenVideoTest, WithoutAVKitTheMediaPlayerKindPlays)
{
    SetAVKitFrameworkPresent(false);
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    VorunPlayFullScreenMovie(WriteMovie(1920, 1080, 4), 0, true, kAVLayerVideoGravityResizeAspect, true);
    EXPECT_EQ(CurrentAVKitVideoPlayback(), nullptr);
    MPVideoPlayback* playback = CurrentMPVideoPlayback();
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(VorunIsFullScreenVideoPlaying());
    // One turn is enough for this kind: the movie player is created within the start task itself,
    // with no wait for a loading thread.
    RunLoopFor(0.0);
    ASSERT_NE(playback->MoviePlayer(), nullptr);
    // Style 3 stands for shown controls; with showControls false it would be 0.
    EXPECT_EQ(playback->MoviePlayer()->controlStyle, 3);
    EXPECT_TRUE(playback->HasCancelRecognizer());
    playback->Finish();
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());

    SetMediaPlayerFrameworkPresent(false);
    // Drops the pause and resume of the movie above, so an empty list proves that the next call
    // did not touch the engine.
    m_Pauses.clear();
    VorunPlayFullScreenMovie(WriteMovie(2, 1, 4), 0, true, kAVLayerVideoGravityResize, false);
    EXPECT_FALSE(VorunIsFullScreenVideoPlaying());
    EXPECT_TRUE(m_Pauses.empty());
}
} // namespace
