/*
 * Checks how a window, its root controller, the screen and the device work together, and how
 * controllers keep their presentation links. RecordingController turns its callbacks into a list
 * of texts, so a test can compare their exact order. The fixture gives each of its tests a key
 * window on the main screen, which starts in portrait. The rotation test sets the device's
 * orientation, asks for a rotation and then compares the events, the window and the screen. The
 * transform and presentation tests need no window.
 */
#include "Platform/UIKit/Views/UIViewController.h"

#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordingController : public UIViewController
{
  public:
    // Writable, so that each rotation case can choose what its root accepts.
    uint32_t mask = kUIInterfaceOrientationMaskAll;
    uint32_t SupportedInterfaceOrientations() const override { return mask; }
    void ViewWillAppear(bool) override { events.push_back("will-appear"); }
    void ViewDidAppear(bool) override { events.push_back("did-appear"); }
    void ViewWillDisappear(bool) override { events.push_back("will-disappear"); }
    void ViewDidDisappear(bool) override { events.push_back("did-disappear"); }
    void ViewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator) override
    {
        // Asked before the screen turns; the completion runs after.
        events.push_back("transition " + std::to_string(static_cast<int>(size.width)) + "x" +
                         std::to_string(static_cast<int>(size.height)) + " from " +
                         std::to_string(InterfaceOrientation()));
        // The completion captures this, so the controller must outlive the transition. It reads
        // the orientation when it runs, which is how the log tells the state before the turn from
        // the state after it.
        coordinator->AnimateAlongsideTransition(
            [this] { events.push_back("done " + std::to_string(InterfaceOrientation())); });
    }
    std::vector<std::string> events;
};

class UIViewControllerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        UIScreen::MainScreen().interfaceOrientation = 1;
        m_Window.SetScreen(&UIScreen::MainScreen());
        m_Window.MakeKeyAndVisible();
    }
    void TearDown() override
    {
        m_Window.SetRootViewController(nullptr);
        m_Window.SetScreen(nullptr);
        // The main screen and the current device are shared by the whole process, so a turn left
        // in place would leak into later tests.
        UIScreen::MainScreen().interfaceOrientation = 1;
        UIDevice::CurrentDevice().orientation = 0;
    }
    UIWindow m_Window;
};

TEST_F(UIViewControllerTest, ARootControllerAppearsWithItsViewAndTheOldOneLeaves)
{
    RecordingController first;
    RecordingController second;
    UIView view;
    first.SetView(&view);
    m_Window.SetRootViewController(&first);
    EXPECT_EQ(view.GetSuperview(), &m_Window);
    m_Window.SetRootViewController(&second);
    EXPECT_EQ(view.GetSuperview(), nullptr);
    // Each controller has its own list, so this checks the order within one controller, not how
    // the calls of the two interleave.
    EXPECT_EQ(first.events, (std::vector<std::string>{"will-appear", "did-appear", "will-disappear", "did-disappear"}));
    EXPECT_EQ(second.events, (std::vector<std::string>{"will-appear", "did-appear"}));
    EXPECT_EQ(UIWindow::KeyWindowOf(UIScreen::MainScreen()), &m_Window);
    // The controllers and the view are locals while the window belongs to the fixture, so the
    // window lets go of its root before they are destroyed.
    m_Window.SetRootViewController(nullptr);
}

TEST_F(UIViewControllerTest, TheKeyWindowTurnsToTheDeviceOnlyWhereItsRootAllows)
{
    const UIScreen& screen = UIScreen::MainScreen();
    // Read from the screen in its portrait form; a turn to landscape must swap the two.
    const int w = static_cast<int>(screen.widthPoints);
    const int h = static_cast<int>(screen.heightPoints);
    // In the masks, orientation n is the bit 1 << n: 2 for portrait, 8 for orientation 3, 16 for
    // orientation 4, and 30 for all four. The cases start from orientation 1.
    struct Case
    {
        int32_t device;
        uint32_t mask;
        bool turns;
        // What the application allows the window; 0 for no answer.
        uint32_t application = 0;
    } const cases[] = {
        {3, kUIInterfaceOrientationMaskAll, true},
        {4, 16, true},
        {4, 8, false},  // not supported
        {1, 30, false}, // already there
        {5, 30, false}, // face up: no interface orientation
        {3, 30, true, 8 | 16},
        {3, 30, false, 2}, // the application allows portrait only
        {4, 16 | 2, false, 8 | 2},
    };
    for (const Case& c : cases)
    {
        // The handler refers to the loop's case by reference and is removed at the end of the same
        // pass.
        if (c.application != 0)
            UIWindow::SetApplicationOrientations([&c](const UIWindow&) { return c.application; });
        RecordingController root;
        root.mask = c.mask;
        m_Window.SetRootViewController(&root);
        // Becoming the root has already logged the appearance calls; only the rotation's events
        // are wanted.
        root.events.clear();
        UIScreen::MainScreen().interfaceOrientation = 1;
        UIDevice::CurrentDevice().orientation = c.device;
        EXPECT_EQ(UIViewController::AttemptRotationToDeviceOrientation(), c.turns) << c.device;
        if (c.turns)
        {
            const std::string size = std::to_string(h) + "x" + std::to_string(w);
            // On a 320 by 480 screen turned to 3 this expects "transition 480x320 from 1" and then
            // "done 3". The completion must have run by the time the attempt returns.
            EXPECT_EQ(root.events,
                      (std::vector<std::string>{"transition " + size + " from 1", "done " + std::to_string(c.device)}));
            EXPECT_EQ(m_Window.GetBounds().size.width, h);
        }
        EXPECT_EQ(UIScreen::MainScreen().interfaceOrientation, c.turns ? c.device : 1) << c.device;
        // Root and application must both agree. In the last case 18 & 10 leaves 2, so orientation
        // 4 is refused although the root accepts it. Without an application answer, 30 takes its
        // place and only the root's mask narrows the result.
        EXPECT_EQ(m_Window.SupportedInterfaceOrientations(), c.mask & (c.application != 0 ? c.application : 30u));
        m_Window.SetRootViewController(nullptr);
        EXPECT_EQ(m_Window.SupportedInterfaceOrientations(), 0u) << "no root, nothing to turn";
        UIWindow::SetApplicationOrientations(nullptr);
    }
}

TEST(UIViewControllerRotation, TheTargetTransformTurnsByQuarterTurns)
{
    // a and b are the cosine and sine of the turn: (0, 1) and (0, -1) are quarter turns in
    // opposite directions, (-1, 0) is a half turn. Equal orientations, or the unknown 0, give the
    // identity (1, 0).
    struct Case
    {
        int32_t from;
        int32_t to;
        double a;
        double b;
    } const cases[] = {{1, 3, 0, 1},  {3, 1, 0, -1}, {1, 2, -1, 0}, {4, 3, -1, 0},
                       {1, 4, 0, -1}, {2, 2, 1, 0},  {0, 3, 1, 0}};
    for (const Case& c : cases)
    {
        const CGAffineTransform t = InterfaceRotationTransform(c.from, c.to);
        // Compared with a tolerance, as a cosine computed for a quarter turn need not be exactly
        // 0.
        EXPECT_NEAR(t.a, c.a, 1e-9) << c.from << "->" << c.to;
        EXPECT_NEAR(t.b, c.b, 1e-9) << c.from << "->" << c.to;
    }
}
// A presented controller knows its presenter until it is dismissed, from either side; a
// controller that goes leaves no pointer to itself behind.
TEST(UIViewControllerPresentation, BothSidesKnowEachOtherUntilTheDismissal)
{
    UIViewController root;
    UIViewController first;
    root.PresentViewController(&first);
    EXPECT_EQ(root.GetPresentedViewController(), &first);
    EXPECT_EQ(first.GetPresentingViewController(), &root);
    first.DismissViewController();
    EXPECT_EQ(root.GetPresentedViewController(), nullptr) << "the presented one asks its presenter";
    EXPECT_EQ(first.GetPresentingViewController(), nullptr);

    UIViewController second;
    root.PresentViewController(&first);
    // Presenting a second controller must also clear the first one's link to the presenter, not
    // just overwrite the root's own pointer.
    root.PresentViewController(&second);
    EXPECT_EQ(first.GetPresentingViewController(), nullptr) << "replaced";
    EXPECT_EQ(second.GetPresentingViewController(), &root);
    root.DismissViewController();
    EXPECT_EQ(second.GetPresentingViewController(), nullptr);
    // The replaced controller has no presenter any more, so its dismissal must leave the root
    // alone.
    first.DismissViewController();
    EXPECT_EQ(root.GetPresentedViewController(), nullptr) << "nothing to dismiss";

    {
        // Destroyed while still presented: the root must not keep a pointer to it.
        UIViewController gone;
        root.PresentViewController(&gone);
    }
    EXPECT_EQ(root.GetPresentedViewController(), nullptr);
    {
        // The other direction: here the presenter goes first, and the presented controller must
        // forget it.
        UIViewController presenter;
        presenter.PresentViewController(&first);
    }
    EXPECT_EQ(first.GetPresentingViewController(), nullptr);
}
} // namespace
