/*
 * Runs the blocking alert inside a whole application whose clock and events are scripted, so that
 * the slices and the moment of return can be worked out beforehand. Each test queues the alert
 * from the launch callback, and its delegate keeps what was seen until Run returns.
 */
#include "Classes/DebugAlert.h"

#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"

#include <gtest/gtest.h>

namespace
{
// A global because DebugAlertPump is a plain function pointer and cannot carry a counter with it.
int g_Pumps = 0;
void CountPump() { ++g_Pumps; }

TEST(DebugAlert, ThePumpRunsBeforeEachSliceUntilOkIsTapped)
{
    ScriptedShellClock clock;
    UIApplication application(clock);
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("0.25 alert-tap Ok\n", events, error)) << error;
    application.SetEvents(events);
    struct Delegate : UIApplicationDelegate
    {
        bool DidFinishLaunching() override
        {
            RunLoop& loop = UIApplication::Shared()->MainRunLoop();
            // Queued rather than called directly, so that the launch callback returns before the
            // alert starts to block.
            loop.PerformAfterDelay(0.0,
                                   [&loop, this]
                                   {
                                       g_Pumps = 0;
                                       VorunShowDebugAlert("You can attach a debugger now", &CountPump);
                                       returnedAt = loop.GetClock().Now();
                                       // Ends Run, so the expectations below it are reached.
                                       UIApplication::Shared()->Terminate();
                                   });
            return true;
        }
        // Stays negative when the alert never returns, which the comparison with 0.3 then reports.
        double returnedAt = -1.0;
    } delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    // Slices end at 0.1, 0.2 and 0.3; the tap at 0.25 lands in the third.
    EXPECT_EQ(g_Pumps, 3);
    EXPECT_NEAR(delegate.returnedAt, 0.3, 1e-5);
    EXPECT_EQ(UIAlertController::Presented(), nullptr);
}
TEST(DebugAlert, ATerminationWhileTheAlertWaitsEndsTheWait)
{
    ScriptedShellClock clock;
    UIApplication application(clock);
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("0.25 terminate\n", events, error)) << error;
    application.SetEvents(events);
    struct Delegate : UIApplicationDelegate
    {
        bool DidFinishLaunching() override
        {
            UIApplication::Shared()->MainRunLoop().PerformAfterDelay(0.0,
                                                                     [this]
                                                                     {
                                                                         // No tap is scripted here, so only the stopped loop
                                                                         // can end the wait; the null pump also covers a wait
                                                                         // that has nothing to call.
                                                                         VorunShowDebugAlert("waiting", nullptr);
                                                                         returned = true;
                                                                     });
            return true;
        }
        bool returned = false;
    } delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    EXPECT_TRUE(delegate.returned);
}
} // namespace
