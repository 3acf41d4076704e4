#include "Platform/UIKit/RunLoop.h"

#include <gtest/gtest.h>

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
} // namespace
