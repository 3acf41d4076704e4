/*
 * Drives RunLoop on a ScriptedShellClock, so a wait jumps straight to its due time and many
 * simulated seconds pass quickly, with the same readings on each run. The RunLoop tests check the
 * order of work within and across turns, stopping from a callback, and timers that never stall.
 * The ScriptedShellClock tests check that a wait never ends short of its time, that the clock
 * never moves back, and that background work settles before a jump. The settler test shares two
 * globals with its callback, a plain function that can't capture the test's locals.
 */
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Utilities/ScriptedClockSettlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
TEST(RunLoop, TimersPerformsQueueAndInputRunInTurnOrderOnTheScriptedClock)
{
    ScriptedShellClock clock;
    RunLoop loop(clock);
    std::vector<std::string> log;
    int ticks = 0;
    const RunLoop::TimerId timer = loop.AddTimer(0.5,
                                                 [&]
                                                 {
                                                     log.push_back("tick " + std::to_string(clock.Now()));
                                                     ++ticks;
                                                 });
    loop.PerformAfterDelay(0.0, [&] { log.push_back("perform"); });
    loop.DispatchAsync(
        [&]
        {
            log.push_back("queued");
            loop.DispatchAsync([&] { log.push_back("queued later"); });
        });
    std::vector<double> inputs = {1.0};
    // A due time of -1 stands for no pending input. The handler empties the list, so the source
    // reports -1 from then on and the closing RunOneTurn can return false.
    loop.SetInputSource({[&] { return inputs.empty() ? -1.0 : inputs.front(); },
                         [&](double now)
                         {
                             log.push_back("input " + std::to_string(now));
                             inputs.clear();
                         }});
    while (ticks < 3 && loop.RunOneTurn())
    {
    }
    loop.RemoveTimer(timer);
    // The block queued from within a block runs after the zero-delay perform, not straight after
    // its parent. At 1.0 both the input and the second tick are due, and the input goes first.
    const std::vector<std::string> expected = {"queued",         "perform",       "queued later", "tick 0.500000",
                                               "input 1.000000", "tick 1.000000", "tick 1.500000"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(loop.RunOneTurn()) << "nothing left to wait for";
}

TEST(RunLoop, StopEndsTheRun)
{
    ScriptedShellClock clock;
    RunLoop loop(clock);
    int ticks = 0;
    loop.AddTimer(1.0 / 60.0,
                  [&]
                  {
                      if (++ticks == 10)
                          loop.Stop();
                  });
    loop.Run();
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(clock.Now(), 10.0 / 60.0, 1e-5);
    EXPECT_TRUE(loop.IsStopped());
}
// A sum of thirtieths drifts above the exact tick times; every wait must still reach its tick,
// or the loop turns forever without firing.
TEST(RunLoop, ATimerKeepsFiringWhenItsTickTimesAreNotWholeMicroseconds)
{
    ScriptedShellClock clock;
    RunLoop loop(clock);
    int ticks = 0;
    loop.AddTimer(1.0 / 30.0, [&] { ++ticks; });
    for (int turn = 0; turn < 3000; ++turn)
        ASSERT_TRUE(loop.RunOneTurn());
    EXPECT_EQ(ticks, 3000);
    EXPECT_NEAR(clock.Now(), 100.0, 1e-4);
}

TEST(ScriptedShellClock, AWaitReachesItsTimeAndNeverGoesBack)
{
    ScriptedShellClock clock;
    for (double time : {0.1, 1.0 / 3.0, 1.2000000004, 7.0})
    {
        clock.WaitUntil(time);
        EXPECT_GE(clock.Now(), time);
        // Rounding up to a whole microsecond costs less than this: 1/3 becomes 333334
        // microseconds, about 0.67 past the time asked for.
        EXPECT_LT(clock.Now() - time, 1.5e-6);
    }
    clock.WaitUntil(2.0);
    EXPECT_DOUBLE_EQ(clock.Now(), 7.0);
    clock.WaitUntil(std::nan(""));
    EXPECT_DOUBLE_EQ(clock.Now(), 7.0);
}

// What each settler saw: the clock's reading when it ran. Settlers stay for the process, so the
// recorder stops with its test.
std::vector<double> g_SettledAt;
const ScriptedShellClock* g_SettledClock = nullptr;
void RecordSettle()
{
    if (g_SettledClock != nullptr)
        g_SettledAt.push_back(g_SettledClock->Now());
}

TEST(ScriptedShellClock, BackgroundWorkSettlesBeforeEachJumpAndOnlyThen)
{
    ScriptedShellClock clock;
    g_SettledClock = &clock;
    g_SettledAt.clear();
    AddScriptedClockSettler(&RecordSettle);
    AddScriptedClockSettler(&RecordSettle);
    clock.WaitUntil(0.5);
    clock.WaitUntil(0.25);
    clock.WaitUntil(0.5);
    clock.WaitUntil(std::nan(""));
    clock.WaitUntil(1.0);
    clock.WaitUntil(1e300);
    // The settler stays registered after the test, so without this a later jump would read a clock
    // that no longer exists.
    g_SettledClock = nullptr;
    // The waits for 0.25, the second 0.5 and NaN move nothing and leave no reading. The 1e300 wait
    // still settles, at 1.0, before the clock goes to its end. Registering the same function twice
    // gives one reading a jump.
    EXPECT_EQ(g_SettledAt, (std::vector<double>{0.0, 0.5, 1.0})) << "once a jump, before it, and never in place";
}
} // namespace
