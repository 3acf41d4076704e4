/*
 * Drives the root controllers through a real window, view and screen manager, and checks what the
 * user would see and what the engine is told. Most of the fixture's tests set the allowed
 * orientations or the device's position, make a request and then read the shown controller and a
 * log of callbacks. The screen, device, screen manager and notification center are shared by the
 * whole process, so each test has to put back what it changes. The later tests need no fixture:
 * they cover start-up, the rotation arithmetic and the information dictionary.
 */
#include "Classes/VorunRootViewControllers.h"

#include "Classes/OrientationSupport.h"
#include "Classes/VorunAppController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/QuartzCore/CATransaction.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace VorunViewControllerTests
{

namespace
{
// Relies on a failed assertion arriving as an exception whose text is the bare message. The
// comparison is exact, so a change of case or punctuation in a message fails the test.
void ExpectAssertion(const std::function<void()>& call, const std::string& text)
{
    try
    {
        call();
        ADD_FAILURE() << "no assertion: " << text;
    }
    catch (const std::exception& failure)
    {
        EXPECT_EQ(std::string(failure.what()), text);
    }
}

class VorunRootViewControllersTest : public testing::Test
{
  protected:
    // Brings each test to the same start: portrait on screen and device, no orientation allowed
    // for autorotation, and the portrait controller as the window's root.
    void SetUp() override
    {
        ResetScreenManagerIPhoneState();
        // The argument is a set of engine bits, 1, 2, 4 and 8 for orientations 1 to 4, so 15
        // switches off all four.
        GetScreenManager().SetIsOrientationEnabled(15, false);
        UIScreen::MainScreen().interfaceOrientation = 1;
        UIDevice::CurrentDevice().orientation = 1;
        m_Window.SetScreen(&UIScreen::MainScreen());
        // Both calls get the same controller, since one is kept for each orientation: the first
        // call starts with it, the second makes the transition to it.
        m_Controllers.WillStartWithViewController(m_Controllers.CreateRootViewControllerForOrientation(1), m_View);
        m_Controllers.TransitionToViewController(m_Controllers.CreateRootViewControllerForOrientation(1));
        // The start itself may turn the view, so both logs are emptied last and a test sees only
        // its own entries.
        m_Rotations.clear();
        m_TransactionDepths.clear();
    }
    void TearDown() override
    {
        // m_Controllers is declared last and therefore destroyed first. Clearing the root here
        // keeps the window from outliving it with a controller still set.
        m_Window.SetRootViewController(nullptr);
        m_Window.SetScreen(nullptr);
        ResetScreenManagerIPhoneState();
        GetScreenManager().SetIsOrientationEnabled(15, false);
        UIScreen::MainScreen().interfaceOrientation = 1;
        UIDevice::CurrentDevice().orientation = 0;
    }
    // A request takes two steps: the screen manager notes it as pending, then the controllers pick
    // it up and act on it. Without the second call nothing would turn.
    void Request(int32_t orientation)
    {
        GetScreenManager().RequestOrientation(orientation);
        m_Controllers.CheckOrientationRequest();
    }
    const UIViewController* Shown() const { return m_Window.GetRootViewController(); }

    UIWindow m_Window;
    UIView m_View;
    std::vector<std::string> m_Rotations;
    // The open layer transactions at each turn of the view.
    std::vector<int32_t> m_TransactionDepths;
    // Has to stay below the window and the logs: it is built from the window, and its callbacks
    // write to the logs. The turn callback receives the new orientation first but logs the old one
    // first, so a turn from 1 to 2 reads "1->2". "did" and "engine" mark the other two logged
    // callbacks, which makes the order of all three visible in one list.
    VorunRootViewControllers m_Controllers{m_Window,
                                           {[this](int32_t to, int32_t from)
                                            {
                                                m_Rotations.push_back(std::to_string(from) + "->" + std::to_string(to));
                                                m_TransactionDepths.push_back(CATransaction::Depth());
                                            },
                                            [this] { m_Rotations.push_back("did"); }, [] { return true; },
                                            [this] { m_Rotations.push_back("engine"); }}};
};

// Covers the locked controllers, whose mask is 1 shifted by the orientation (3 gives 8), then the
// rejected orientations, then the autorotating controller's mask.
TEST_F(VorunRootViewControllersTest, EachOrientationHasItsOwnKeptControllerAndMask)
{
    struct Case
    {
        int32_t orientation;
        uint32_t mask;
        const char* type;
    } const cases[] = {{1, 2, "PortraitOnly"},
                       {2, 4, "PortraitUpsideDownOnly"},
                       {3, 8, "LandscapeRightOnly"},
                       {4, 16, "LandscapeLeftOnly"}};
    for (const Case& c : cases)
    {
        VorunViewControllerBase* controller = m_Controllers.CreateRootViewControllerForOrientation(c.orientation);
        EXPECT_EQ(controller->SupportedInterfaceOrientations(), c.mask) << c.type;
        // A second call has to return the same pointer, not just a controller of the same type.
        EXPECT_EQ(m_Controllers.CreateRootViewControllerForOrientation(c.orientation), controller) << "kept";
    }
    EXPECT_NE(
        dynamic_cast<VorunLandscapeLeftOnlyViewController*>(m_Controllers.CreateRootViewControllerForOrientation(4)),
        nullptr);
    const auto defaultController = m_Controllers.CreateVorunViewControllerDefault();
    // 0 and 5 lie just outside the range 1 to 4. The two functions' messages differ only in the
    // case of the first letter, which the exact comparison tells apart.
    ExpectAssertion([&] { m_Controllers.CreateRootViewControllerForOrientation(0); },
                    "Bad UIInterfaceOrientation provided");
    ExpectAssertion([&] { m_Controllers.CreateVorunViewControllerForOrientation(5); },
                    "bad UIInterfaceOrientation provided");
    ExpectAssertion([&] { defaultController->SupportedInterfaceOrientations(); },
                    "VorunDefaultViewController should be used only if vorun is set to autorotate");
    // Engine orientations 1 and 3 allowed: UIKit's portrait and landscape right.
    GetScreenManager().SetIsOrientationEnabled(1 | 4, true);
    // Request 5 means autorotation. The query that asserted just above now succeeds, and the
    // engine's bits 1 and 4 come back as UIKit's 2 and 8, each moved up by one place.
    GetScreenManager().RequestOrientation(5);
    EXPECT_EQ(defaultController->SupportedInterfaceOrientations(), 2u | 8u);
}

// Follows one locked request from the engine's call to the shown controller, then repeats it to
// prove that an unchanged orientation costs no turn and no transaction.
TEST_F(VorunRootViewControllersTest, AFixedOrientationRequestLocksTheInterfaceOnce)
{
    int posted = 0;
    const void* object = nullptr;
    const int token = NSNotificationCenter::DefaultCenter().AddObserver(kVorunViewWillAppear,
                                                                        [&](const NSNotification& notification)
                                                                        {
                                                                            ++posted;
                                                                            object = notification.object;
                                                                        });
    // The counter covers the whole process, so the test compares against this starting value and
    // not against a fixed number.
    const int64_t commits = CATransaction::CommitCount();
    Request(2);
    // Removed before the second request, so the count covers the first request alone. The callback
    // also refers to local variables and must not outlive them.
    NSNotificationCenter::DefaultCenter().RemoveObserver(token);
    // The turn and the controller swap happen inside one layer transaction.
    EXPECT_EQ(m_TransactionDepths, (std::vector<int32_t>{1, 1}));
    // The two depths recorded above belong to the two turns in the log below, "1->2" and "0->2".
    // Depth 0 here shows that the transaction was closed again.
    EXPECT_EQ(CATransaction::Depth(), 0);
    EXPECT_EQ(CATransaction::CommitCount(), commits + 1);
    EXPECT_NE(dynamic_cast<const VorunPortraitUpsideDownOnlyViewController*>(Shown()), nullptr);
    EXPECT_EQ(m_View.GetSuperview(), &m_Window);
    EXPECT_EQ(m_Controllers.CurrentOrientation(), 2);
    EXPECT_EQ(UIScreen::MainScreen().interfaceOrientation, 2);
    // A shared application need not exist in a test run, so its status bar is checked only when
    // there is one.
    if (const UIApplication* application = UIApplication::Shared())
    {
        EXPECT_EQ(application->statusBarOrientation, 2);
    }
    EXPECT_FALSE(IsOrientationRequestPending());
    // The engine hears first; the locked controller sets the orientation as it appears; the turn.
    EXPECT_EQ(m_Rotations, (std::vector<std::string>{"engine", "1->2", "0->2", "did", "did"}));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(object, Shown()) << "posted with the window's root controller";
    m_Rotations.clear();
    Request(2);
    EXPECT_TRUE(m_Rotations.empty()) << "the current orientation again changes nothing";
    EXPECT_EQ(CATransaction::CommitCount(), commits + 1);
    m_Controllers.CheckOrientationRequest();
    EXPECT_TRUE(m_Rotations.empty()) << "nothing pending";
}

// The interface starts at 1 and the device lies at 4, so switching to autorotation must ask UIKit
// once and produce the single turn "1->4".
TEST_F(VorunRootViewControllersTest, AutorotationShowsTheDefaultControllerAndTurnsToTheDevice)
{
    GetScreenManager().SetIsOrientationEnabled(15, true);
    UIDevice::CurrentDevice().orientation = 4;
    const int32_t attempts = UIViewController::RotationAttemptCount();
    Request(5);
    EXPECT_NE(dynamic_cast<const VorunDefaultViewController*>(Shown()), nullptr);
    EXPECT_EQ(UIViewController::RotationAttemptCount(), attempts + 1);
    EXPECT_EQ(UIScreen::MainScreen().interfaceOrientation, 4);
    EXPECT_EQ(m_Controllers.CurrentOrientation(), 4);
    EXPECT_EQ(m_Rotations, (std::vector<std::string>{"1->4", "did"}));

    // The device turns to an orientation the engine no longer allows: no callbacks at all.
    GetScreenManager().SetIsOrientationEnabled(2, false);
    m_Rotations.clear();
    UIDevice::CurrentDevice().orientation = 2;
    // Engine bit 2 is orientation 2, where the device now points. The attempt reports failure, and
    // the interface stays at 4.
    EXPECT_FALSE(UIViewController::AttemptRotationToDeviceOrientation());
    EXPECT_TRUE(m_Rotations.empty());
    EXPECT_EQ(UIScreen::MainScreen().interfaceOrientation, 4);
}

// Separates two cases of a shrinking set of orientations: losing one that is not in use keeps the
// controller, losing the current one replaces it.
TEST_F(VorunRootViewControllersTest, LosingTheCurrentOrientationSwapsInTheSecondaryController)
{
    GetScreenManager().SetIsOrientationEnabled(15, true);
    UIDevice::CurrentDevice().orientation = 3;
    Request(5);
    const UIViewController* first = Shown();
    ASSERT_EQ(UIScreen::MainScreen().interfaceOrientation, 3);
    // The screen manager tells the controllers of each change. Still allowed: UIKit is only asked
    // again.
    SetAllowedOrientationsReceiver(&m_Controllers);
    // The callback is a plain function that carries no object, so the receiver is registered
    // beforehand for it to find the controllers.
    SetAllowedOrientationsChangedCallback(&RefreshAllowedOrientations);
    GetScreenManager().SetIsOrientationEnabled(1, false);
    EXPECT_EQ(Shown(), first);
    // Landscape right (engine orientation 3) no longer allowed: another controller object.
    GetScreenManager().SetIsOrientationEnabled(4, false);
    // Both registrations are global and would otherwise still lead to this fixture's controllers
    // after the test has ended.
    SetAllowedOrientationsChangedCallback(nullptr);
    SetAllowedOrientationsReceiver(nullptr);
    EXPECT_NE(Shown(), first);
    EXPECT_NE(dynamic_cast<const VorunDefaultViewController*>(Shown()), nullptr);
    EXPECT_EQ(m_Controllers.CreateRootViewController(), Shown()) << "the new one is the kept default";
    int visited = 0;
    m_Controllers.ExecuteForEveryViewController([&](VorunViewControllerBase&) { ++visited; });
    // The replaced default controller is still visited along with the new one, so 3 is the
    // portrait controller from SetUp plus two autorotating ones.
    EXPECT_EQ(visited, 3) << "portrait, both autorotating";
}

TEST_F(VorunRootViewControllersTest, TheTopMostControllerFollowsPresentations)
{
    UIViewController first;
    UIViewController second;
    m_Controllers.RootController()->PresentViewController(&first);
    first.PresentViewController(&second);
    EXPECT_EQ(m_Controllers.TopMostController(), &second);
    // Dismissing at the root drops the whole chain, root to first to second. It also ends the
    // presentations before the two local controllers go out of scope.
    m_Controllers.RootController()->DismissViewController();
    EXPECT_EQ(m_Controllers.TopMostController(), m_Controllers.RootController());
    // The engine's queued requests reach every controller.
    SetViewControllerRequestReceiver(&m_Controllers);
    VorunNotifyHideHomeButtonChange();
    VorunNotifyDeferSystemGesturesChange();
    SetViewControllerRequestReceiver(nullptr);
    // The counters start at 0 on the root controller, so 1 means that each notification led to
    // exactly one update there.
    EXPECT_EQ(m_Controllers.RootController()->HomeIndicatorUpdateCount(), 1);
    EXPECT_EQ(m_Controllers.RootController()->SystemGestureUpdateCount(), 1);
}

TEST_F(VorunRootViewControllersTest, ListenersHearTheNotificationsTheyAnswerUntilRemoved)
{
    std::vector<std::string> heard;
    VorunViewControllerListener listener;
    listener.viewWillAppear = [&](const NSNotification& n) { heard.push_back(n.name); };
    listener.viewDidDisappear = [&](const NSNotification& n) { heard.push_back(n.name); };
    listener.interfaceDidChangeOrientation = [&](const NSNotification& n) { heard.push_back(n.name); };
    AddViewControllerObserver(listener);
    // A handler set after the listener was added is not observed.
    listener.viewDidAppear = [&](const NSNotification& n) { heard.push_back(n.name); };
    // Swaps the portrait controller for the landscape right one, so the old one's disappearance
    // and the new one's appearance are both posted.
    Request(3);
    // From any sender, names that nothing in the shell posts included.
    NSNotificationCenter::DefaultCenter().Post({kVorunInterfaceDidChangeOrientation, &heard, {}});
    NSNotificationCenter::DefaultCenter().Post({kVorunInterfaceWillChangeOrientation, nullptr, {}});
    // Three entries remain: the late viewDidAppear handler was not registered, and the "will
    // change" post has no handler in this listener.
    EXPECT_EQ(heard, (std::vector<std::string>{kVorunViewDidDisappear, kVorunViewWillAppear,
                                               kVorunInterfaceDidChangeOrientation}));
    RemoveViewControllerObserver(listener);
    heard.clear();
    Request(4);
    NSNotificationCenter::DefaultCenter().Post({kVorunInterfaceDidChangeOrientation, nullptr, {}});
    EXPECT_TRUE(heard.empty()) << "removed from every name";
    // Removing a listener that is no longer registered has to be accepted as well.
    RemoveViewControllerObserver(listener);
}

// The assertion has to come before anything is built, so the window and the root controllers are
// still null afterwards.
TEST(VorunAppControllerUI, CreateUIWantsTheViewAndTheWindowFirst)
{
    VorunAppController controller;
    ExpectAssertion([&] { controller.CreateUI(); }, "_vorunView should be inited at this point");
    EXPECT_EQ(controller.GetWindow(), nullptr);
    EXPECT_EQ(controller.GetRootControllers(), nullptr);
}

TEST(VorunViewControllerRotation, TheTargetTransformLeadsToTheNewOrientation)
{
    // Goes through all 16 pairs, including the four without a turn, and checks that the two
    // functions undo each other.
    for (int32_t from = 1; from <= 4; ++from)
        for (int32_t to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, InterfaceRotationTransform(from, to)), to) << from << "->" << to;
}

// Stands in where a controller needs a handler but the test reads only its preferences.
struct IgnoringHandler final : VorunInterfaceOrientationHandler
{
    void UpdateAppOrientation(int32_t) override {}
    void InterfaceWillChangeOrientationTo(int32_t) override {}
    void InterfaceDidChangeOrientationFrom(int32_t) override {}
    const void* NotificationObject() const override { return nullptr; }
};

// Replaces the previous file as a whole. The body goes in unescaped and must be complete key and
// value elements; the file is closed on return, before it is read.
void WriteInfo(const std::string& folder, const std::string& body)
{
    std::ofstream file(folder + "/Info.plist", std::ios::binary | std::ios::trunc);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << body << "</dict></plist>\n";
}

// The rows cover no keys at all, values that differ from the defaults, an explicit false that
// triggers the warning, and an explicit true that does not. An indicator of -1 stands for a
// missing key.
TEST(VorunViewControllerInfo, TheInformationDictionarysKeysAndTheirDefaults)
{
    struct Case
    {
        const char* body;
        bool hidden;
        int32_t style;
        int32_t indicator;
        bool warns;
    } const cases[] = {
        {"", true, 0, -1, false},
        {"<key>UIStatusBarHidden</key><false/><key>UIStatusBarStyle</key><string>UIStatusBarStyleLightContent</string>"
         "<key>Vorun_LoadingActivityIndicatorStyle</key><integer>2</integer>",
         false, 1, 2, false},
        {"<key>UIStatusBarStyle</key><string>UIStatusBarStyleDefault</string>"
         "<key>UIViewControllerBasedStatusBarAppearance</key><false/>",
         true, 0, -1, true},
        {"<key>UIViewControllerBasedStatusBarAppearance</key><true/>", true, 0, -1, false},
    };
    ScopedTemporaryDirectory folder;
    const std::string previous = MainBundlePath();
    SetMainBundlePath(folder.Path());
    for (const Case& c : cases)
    {
        WriteInfo(folder.Path(), c.body);
        // Without this, the first row's cached answers, hidden and style 0, would also answer for
        // the second row, which expects visible and style 1.
        ResetStatusBarPreferencesForTesting();
        IgnoringHandler handler;
        VorunPortraitOnlyViewController controller(handler);
        EXPECT_EQ(controller.PrefersStatusBarHidden(), c.hidden) << c.body;
        EXPECT_EQ(controller.PreferredStatusBarStyle(), c.style) << c.body;
        EXPECT_EQ(VorunLoadingActivityIndicatorStyle(), c.indicator) << c.body;
        testing::internal::CaptureStdout();
        WarnAboutStatusBarAppearanceSetting();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("Setting UIViewControllerBasedStatusBarAppearance to NO is no longer supported.") !=
                      std::string::npos,
                  c.warns)
            << c.body;
    }
    // Forgets the last row's values, so that later tests do not read preferences from the
    // temporary folder.
    ResetStatusBarPreferencesForTesting();
    SetMainBundlePath(previous);
}
} // namespace

} // namespace VorunViewControllerTests
