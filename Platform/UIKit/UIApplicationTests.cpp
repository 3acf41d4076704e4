/*
 * Runs applications from short event scripts on a scripted clock and checks what the receivers
 * saw: a window, the motion hardware, controllers, an alert, the GameKit handler, the network
 * reachability and the delegate. Each script ends with a terminate line, which is what makes Run
 * return. Much of the state involved is process-wide, such as the main screen, the device and the
 * controller list, so the tests that change it put it back before they end.
 */
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/GameController/GCController.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"

#include "Platform/System/PlatformNetworkReachability.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIViewController.h"
#include "Platform/UIKit/Views/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Logs each touch callback as text such as "began 50,50 @0.50": the phase, the point in this view
// cut to whole numbers, and the time. Only the first touch of a set is logged, which is enough for
// scripts that move one contact at a time.
class RecordingWindow : public UIView
{
  public:
    using UIView::UIView;
    void TouchesBegan(const UITouchSet& t, const UIEvent&) override { Record("began", *t[0]); }
    void TouchesMoved(const UITouchSet& t, const UIEvent&) override { Record("moved", *t[0]); }
    void TouchesEnded(const UITouchSet& t, const UIEvent&) override { Record("ended", *t[0]); }
    void TouchesCancelled(const UITouchSet& t, const UIEvent&) override { Record("cancelled", *t[0]); }
    std::vector<std::string> calls;

  private:
    void Record(const char* name, const UITouch& touch)
    {
        const CGPoint at = touch.LocationInView(this);
        // std::to_string prints six decimals, so 1.5 becomes "1.500000" and its first four
        // characters "1.50". The cut leaves two decimals only for times below 10, so scripts using
        // this window should stay under that.
        calls.push_back(std::string(name) + " " + std::to_string(static_cast<int>(at.x)) + "," +
                        std::to_string(static_cast<int>(at.y)) + " @" + std::to_string(touch.timestamp).substr(0, 4));
    }
};

// Accepts the launch and leaves the other callbacks at their defaults, for tests that watch some
// other receiver.
struct QuietDelegate : UIApplicationDelegate
{
    bool DidFinishLaunching() override { return true; }
};

// A script that does not parse fails the test with the parser's message, but EXPECT does not stop
// it: the caller still gets whatever events were read.
std::vector<ShellEvent> Parse(const char* text)
{
    std::vector<ShellEvent> events;
    std::string error;
    EXPECT_TRUE(ParseShellEvents(text, events, error)) << error;
    return events;
}

TEST(UIApplication, ScriptedTouchesSensorsAndControllersReachTheirReceivers)
{
    // Both are shared by the whole process; a sample or controller left by an earlier test would
    // upset the newest sample and the count checked below.
    CMMotionHardware::Shared().Reset();
    GCController::DetachAll();
    ScriptedShellClock clock;
    UIApplication application(clock);
    RecordingWindow window(CGRectMake(0, 0, 100, 200));
    window.multipleTouchEnabled = true;
    application.SetKeyWindow(&window);
    // Two lines must have no effect: contact 8 moves at 1.5 although it first goes down at 2, and
    // controller 9 is given a button press without being attached.
    application.SetEvents(Parse("0.5 tap 0.5 0.25\n"
                                "1 touch-down 7 0.1 0.1\n"
                                "1.5 touch-move 7 0.2 0.1\n"
                                "1.5 touch-move 8 0.2 0.1\n"
                                "2 touch-up 7 0.2 0.2\n"
                                "2 touch-down 8 0 0\n"
                                "2 touch-cancel 8\n"
                                "2.5 accelerometer 0.5 0.25 -1\n"
                                "3 controller-attach 4 extended gravity-motion\n"
                                "3 controller-stick 4 left 0 1\n"
                                "3 controller-button 4 a 1\n"
                                "3 controller-gravity 4 0 0 -1\n"
                                "3 controller-button 9 a 1\n"
                                "3.5 terminate\n"));
    QuietDelegate delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    // Fractions of the 100 by 200 window: the tap at 0.5 0.25 lands on 50,50 and the lift at 0.2
    // 0.2 on 20,40. The three lines at time 2 keep their script order, and the cancel, which names
    // no point, reports the contact's last one.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"began 50,50 @0.50", "ended 50,50 @0.50", "began 10,20 @1.00",
                                                      "moved 20,20 @1.50", "ended 20,40 @2.00", "began 0,0 @2.00",
                                                      "cancelled 0,0 @2.00"}));
    ASSERT_NE(CMMotionHardware::Shared().NewestSample(), nullptr);
    EXPECT_EQ(CMMotionHardware::Shared().NewestSample()->acceleration.y, 0.25);
    EXPECT_EQ(CMMotionHardware::Shared().NewestSample()->timestamp, 2.5);
    // Only controller 4 exists; the press for 9 did not create one.
    ASSERT_EQ(GCController::Controllers().size(), 1u);
    GCController& controller = *GCController::Controllers()[0];
    EXPECT_EQ(controller.GetExtendedGamepad()->leftThumbstick.yAxis.value, 1.0f);
    EXPECT_TRUE(controller.GetExtendedGamepad()->buttonA.pressed);
    EXPECT_EQ(controller.GetMotion()->gravity.z, -1.0);
    GCController::DetachAll();
    CMMotionHardware::Shared().Reset();
}

TEST(UIApplication, AnAlertIsAnsweredByItsEventLineInsideANestedRunLoop)
{
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(Parse("0.35 alert-tap Ok\n1 terminate\n"));
    struct AlertDelegate : UIApplicationDelegate
    {
        bool DidFinishLaunching() override
        {
            // Queued, not called directly, so that the wait for the answer runs inside a turn of
            // the main loop and is truly nested. ShowAlert is also a separate function because
            // ASSERT_TRUE needs one that returns void.
            UIApplication::Shared()->MainRunLoop().PerformAfterDelay(0.0, [this] { ShowAlert(); });
            return true;
        }
        void ShowAlert()
        {
            UIAlertController alert("Debug", "attach now", 1);
            bool done = false;
            // Writes to a local of ShowAlert, which is still alive because the function waits
            // until done is set.
            alert.AddAction({"Ok", 0, [&] { done = true; }});
            ASSERT_TRUE(alert.Present());
            // The refused alert is a temporary, destroyed at the end of this statement. Its
            // destructor must leave the first alert shown, or the tap at 0.35 would find none.
            EXPECT_FALSE(UIAlertController("Other", "", 1).Present()) << "one alert at a time";
            RunLoop& loop = UIApplication::Shared()->MainRunLoop();
            // Each pass runs the loop for a further 0.1, ending near 0.1, 0.2, 0.3 and 0.4. The
            // tap at 0.35 falls in the fourth pass, which still runs to its end: four slices, and
            // an answer seen at 0.4 instead of 0.35.
            while (!done)
            {
                ++slices;
                loop.RunUntilDate(loop.GetClock().Now() + 0.1);
            }
            EXPECT_EQ(UIAlertController::Presented(), nullptr);
            answeredAt = loop.GetClock().Now();
        }
        int slices = 0;
        double answeredAt = 0.0;
    } delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    EXPECT_EQ(delegate.slices, 4);
    EXPECT_NEAR(delegate.answeredAt, 0.4, 1e-5) << "the scripted clock counts whole microseconds";
}
TEST(UIApplication, GameKitLinesGoToTheGameKitHandlerWhileOneIsSet)
{
    ScriptedShellClock clock;
    UIApplication application(clock);
    // The second dismiss comes after the handler has removed itself, so four lines give only three
    // recorded kinds.
    application.SetEvents(Parse("0.1 gamekit-sign-in\n0.2 gamekit-sign-in-cancel\n0.3 gamekit-dismiss\n"
                                "0.4 gamekit-dismiss\n1 terminate\n"));
    std::vector<ShellEventKind> kinds;
    UIApplication::SetGameKitEventHandler(
        [&](ShellEventKind kind)
        {
            kinds.push_back(kind);
            // Replaces the handler while it is running, which works because the application calls
            // a copy. It also leaves no handler behind that refers to this test's locals.
            if (kind == ShellEventKind::GameKitDismiss)
                UIApplication::SetGameKitEventHandler(nullptr);
        });
    QuietDelegate delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    EXPECT_EQ(kinds, (std::vector<ShellEventKind>{ShellEventKind::GameKitSignIn, ShellEventKind::GameKitSignInCancel,
                                                  ShellEventKind::GameKitDismiss}));
}

TEST(UIApplication, AReachabilityLineAnswersTheNetworksReachabilityFromThenOn)
{
    struct Case
    {
        const char* script;
        uint32_t flags;
    };
    // The last line wins: 2 then 1 ends reachable over WWAN, 0 then 2 ends reachable without it,
    // and 0 alone gives no flags.
    const Case cases[] = {
        {"0.1 reachability 2\n0.2 reachability 1\n1 terminate\n",
         Platform::kReachabilityReachable | Platform::kReachabilityIsWWAN},
        {"0.1 reachability 0\n1 terminate\n", 0u},
        {"0.1 reachability 0\n0.2 reachability 2\n1 terminate\n", Platform::kReachabilityReachable},
    };
    for (const Case& c : cases)
    {
        ScriptedShellClock clock;
        UIApplication application(clock);
        application.SetEvents(Parse(c.script));
        QuietDelegate delegate;
        EXPECT_EQ(application.Run(delegate), 0);
        // Starts with every bit set, so a call that reported success without writing the flags
        // would fail the comparison.
        uint32_t flags = 0xFFFFFFFFu;
        ASSERT_TRUE(Platform::GetNetworkReachabilityFlags(flags));
        EXPECT_EQ(flags, c.flags) << c.script;
    }
    // The scripted answer outlives the applications that set it, so it has to be withdrawn here.
    // Only the WWAN bit is checked afterwards, since the other flags depend on the machine running
    // the test.
    Platform::SetScriptedNetworkReachability(-1);
    uint32_t host = 0xFFFFFFFFu;
    ASSERT_TRUE(Platform::GetNetworkReachabilityFlags(host));
    EXPECT_EQ(host & Platform::kReachabilityIsWWAN, 0u) << "the host's answer again";
}

TEST(UIApplication, OpeningAURLWritesItToTheLog)
{
    ScriptedShellClock clock;
    UIApplication application(clock);
    // OpenURL needs neither a delegate nor a running loop, so the application is not run here.
    testing::internal::CaptureStderr();
    application.OpenURL("vorun://open?a=1");
    application.OpenURL(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "openURL: vorun://open?a=1\nopenURL: (null)\n");
}

TEST(UIApplication, TheDelegateHearsLocalNotificationsAndLimitsTheWindowsTurns)
{
    struct LandscapeDelegate : UIApplicationDelegate
    {
        bool DidFinishLaunching() override { return true; }
        void DidReceiveLocalNotification(const std::map<std::string, std::string>& notification) override
        {
            notifications.push_back(notification);
        }
        uint32_t SupportedInterfaceOrientationsForWindow(const UIWindow& window) const override
        {
            asked.push_back(&window);
            // Bit n of the mask stands for orientation n: 8 is bit 3 and 16 is bit 4, so the
            // application allows only 3 and 4.
            return 8u | 16u;
        }
        std::vector<std::map<std::string, std::string>> notifications;
        // Mutable because the query that fills it is const.
        mutable std::vector<const UIWindow*> asked;
    };
    UIScreen& screen = UIScreen::MainScreen();
    screen.interfaceOrientation = 1;
    UIWindow window(screen.Bounds());
    window.SetScreen(&screen);
    window.MakeKeyAndVisible();
    UIViewController root;
    window.SetRootViewController(&root);
    ScriptedShellClock clock;
    UIApplication application(clock);
    // The extra blanks around "Your turn" must not reach the delegate. Of the two turns, 2 has to
    // be refused and 4 taken.
    application.SetEvents(Parse("0.1 local-notification  Your turn \n0.2 device-orientation 2\n"
                                "0.3 device-orientation 4\n0.4 terminate\n"));
    LandscapeDelegate delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    EXPECT_EQ(delegate.notifications, (std::vector<std::map<std::string, std::string>>{{{"alertBody", "Your turn"}}}));
    // Upside down is the root's but not the application's; landscape left is both.
    EXPECT_EQ(screen.interfaceOrientation, 4);
    // One question for each turn line, the refused one included.
    EXPECT_EQ(delegate.asked, (std::vector<const UIWindow*>{&window, &window}));
    // Run has removed the delegate's limit by now, so the mask is 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(window.SupportedInterfaceOrientations(), 30u) << "all four once the application has gone";
    // Locals are destroyed in reverse order, root before the window, so the window lets go of it
    // first.
    window.SetRootViewController(nullptr);
    window.SetScreen(nullptr);
    screen.interfaceOrientation = 1;
    UIDevice::CurrentDevice().orientation = 0;
}

TEST(UIApplication, ADeviceTurnTurnsTheKeyWindowWhereItsRootAllows)
{
    // Portrait and landscape right only: the upside-down turn is refused, the landscape one taken.
    struct LandscapeOrPortrait : UIViewController
    {
        uint32_t SupportedInterfaceOrientations() const override { return 2u | 8u; }
        void ViewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator) override
        {
            turns.push_back(std::to_string(static_cast<int>(size.width)) + "x" +
                            std::to_string(static_cast<int>(size.height)));
            // Logs the view's width from within the animation, so the order of entries in turns
            // shows that the new size is announced first and the view already has it when the
            // animation block runs.
            coordinator->AnimateAlongsideTransition(
                [this] { turns.push_back("view " + std::to_string(static_cast<int>(view.GetBounds().size.width))); });
        }
        UIView view;
        std::vector<std::string> turns;
    };
    UIScreen& screen = UIScreen::MainScreen();
    screen.interfaceOrientation = 1;
    UIDevice& device = UIDevice::CurrentDevice();
    // Without this the application stores the device's orientation but posts nothing, and notified
    // would stay empty.
    device.generatesDeviceOrientationNotifications = true;
    const CGRect portrait = screen.Bounds();
    UIWindow window(portrait);
    window.SetScreen(&screen);
    window.MakeKeyAndVisible();
    LandscapeOrPortrait root;
    root.view.SetFrame(portrait);
    // Lets the view stretch with the window; at a fixed size it would still log the portrait width
    // after the turn.
    root.view.autoresizingMask = 2u | 16u;
    root.SetView(&root.view);
    window.SetRootViewController(&root);
    std::vector<int32_t> notified;
    // Reads the device, not the notification, which also checks that the orientation is stored
    // before the post.
    const int token = NSNotificationCenter::DefaultCenter().AddObserver(kUIDeviceOrientationDidChangeNotification,
                                                                        [&](const NSNotification&)
                                                                        { notified.push_back(device.orientation); });
    // Other tests may already have raised this count, so it is compared with its value before the
    // run and not with zero.
    const int32_t attempts = UIViewController::RotationAttemptCount();
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(Parse("0.1 device-orientation 2\n0.2 device-orientation 3\n0.3 terminate\n"));
    QuietDelegate delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    // The observer refers to locals of this test, so it must not stay registered after they are
    // gone.
    NSNotificationCenter::DefaultCenter().RemoveObserver(token);
    // Width and height swapped: a 320 by 480 screen would give "480x320".
    const std::string landscape = std::to_string(static_cast<int>(portrait.size.height)) + "x" +
                                  std::to_string(static_cast<int>(portrait.size.width));
    // Both turns are announced, though the interface follows only the second: the device did turn
    // to 2, and only the window refused it.
    EXPECT_EQ(notified, (std::vector<int32_t>{2, 3}));
    // The root's view follows the window's new size before the transition completes.
    EXPECT_EQ(root.turns,
              (std::vector<std::string>{landscape, "view " + std::to_string(static_cast<int>(portrait.size.height))}));
    EXPECT_EQ(screen.interfaceOrientation, 3);
    EXPECT_EQ(UIViewController::RotationAttemptCount(), attempts) << "the system's own turns are no attempts";
    window.SetRootViewController(nullptr);
    window.SetScreen(nullptr);
    screen.interfaceOrientation = 1;
    device.orientation = 0;
    device.generatesDeviceOrientationNotifications = false;
}
} // namespace
