#include "Platform/AVKit/AVPlayerViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AVPlayerViewControllerTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        SetAVKitFrameworkPresent(true);
        SetAVKitPictureInPictureSupported(true);
    }
};

TEST_F(AVPlayerViewControllerTest, TheClassComesFromAVKitsBundleByNameWhileTheFrameworkIsPresent)
{
    struct Case
    {
        const char* path;
        const char* name;
        bool found;
    };
    for (const Case& c : {Case{kAVKitFrameworkPath, "AVPlayerViewController", true},
                          Case{kAVKitFrameworkPath, "AVPlayerViewControllerX", false},
                          Case{"/System/Library/Frameworks/MediaPlayer.framework", "AVPlayerViewController", false},
                          Case{"/System/Library/Frameworks/AVKit.framework/", "AVPlayerViewController", false}})
        EXPECT_EQ(AVKitBundleClassNamed(c.path, c.name) != nullptr, c.found) << c.path << " " << c.name;
    SetAVKitFrameworkPresent(false);
    EXPECT_EQ(AVKitBundleClassNamed(kAVKitFrameworkPath, "AVPlayerViewController"), nullptr);
}

// Without picture in picture the controllers do not respond to its setter until the class is
// given one; replaced implementations answer for every controller.
TEST_F(AVPlayerViewControllerTest, TheClassesImplementationsCanBeGivenAndReplaced)
{
    SetAVKitPictureInPictureSupported(false);
    AVPlayerViewControllerClass* klass = AVKitBundleClassNamed(kAVKitFrameworkPath, "AVPlayerViewController");
    ASSERT_NE(klass, nullptr);
    AVPlayerViewController controller;
    EXPECT_FALSE(controller.SetAllowsPictureInPicturePlayback(false));
    EXPECT_TRUE(controller.AllowsPictureInPicturePlayback());
    int calls = 0;
    klass->setAllowsPictureInPicturePlayback = [&calls](AVPlayerViewController&, bool) { ++calls; };
    EXPECT_TRUE(controller.SetAllowsPictureInPicturePlayback(false));
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(controller.SupportedInterfaceOrientations(), kUIInterfaceOrientationMaskAll);
    EXPECT_FALSE(controller.PrefersStatusBarHidden());
    klass->supportedInterfaceOrientations = [](const AVPlayerViewController&) { return 2u; };
    klass->prefersStatusBarHidden = [](const AVPlayerViewController& self) { return !self.showsPlaybackControls; };
    controller.showsPlaybackControls = false;
    EXPECT_EQ(controller.SupportedInterfaceOrientations(), 2u);
    EXPECT_TRUE(controller.PrefersStatusBarHidden());

    SetAVKitPictureInPictureSupported(true);
    EXPECT_TRUE(controller.SetAllowsPictureInPicturePlayback(false)) << "the class's own setter again";
    EXPECT_FALSE(controller.AllowsPictureInPicturePlayback());
    EXPECT_EQ(controller.SupportedInterfaceOrientations(), kUIInterfaceOrientationMaskAll);
}

class RecordingTransitions : public UIViewControllerTransitioningDelegate
{
  public:
    void AnimationControllerForDismissedController(const UIViewController* dismissed) override
    {
        const auto* controller = static_cast<const AVPlayerViewController*>(dismissed);
        events.push_back(controller->IsBeingDismissed() ? "dismissing" : "not dismissing");
    }
    std::vector<std::string> events;
};

// Presented from a controller over the root view; the user's dismissal asks the delegate while
// the controller is being dismissed, then removes the view.
TEST_F(AVPlayerViewControllerTest, TheUsersDismissalAsksTheDelegateFirst)
{
    UIViewController presenter;
    UIView root{CGRect{{0, 0}, {320, 480}}};
    AVPlayerViewController controller;
    RecordingTransitions transitions;
    controller.transitioningDelegate = &transitions;
    controller.DismissByUser();
    EXPECT_TRUE(transitions.events.empty()) << "not presented";
    controller.PresentFrom(presenter, root);
    EXPECT_TRUE(controller.IsPresented());
    EXPECT_EQ(presenter.GetPresentedViewController(), &controller);
    EXPECT_EQ(controller.view.GetSuperview(), &root);
    EXPECT_EQ(controller.view.GetFrame(), root.GetBounds());
    controller.DismissByUser();
    EXPECT_EQ(transitions.events, std::vector<std::string>{"dismissing"});
    EXPECT_FALSE(controller.IsPresented());
    EXPECT_FALSE(controller.IsBeingDismissed());
    EXPECT_EQ(controller.view.GetSuperview(), nullptr);
    EXPECT_EQ(presenter.GetPresentedViewController(), nullptr);
}
} // namespace
