/*
 * Drives the startup clock through a scripted wall clock and a boot-time source that counts its
 * reads, so elapsed times and boot-time reads are checked without waiting. The sources are plain
 * function pointers with no context argument, so the script lives in globals. The fixture resets
 * those globals before it installs the sources, and its destructor puts the host's back.
 */
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// A wall clock the test moves by hand, and a boot-time source that counts its reads.
int64_t g_WallMicroseconds = 0;
int g_BootTimeReads = 0;

timeval ScriptedWallClock() { return {g_WallMicroseconds / 1000000, g_WallMicroseconds % 1000000}; }
timeval CountedBootTime()
{
    ++g_BootTimeReads;
    return {1000, 250000};
}

class TimeSinceStartupTest : public testing::Test
{
  protected:
    TimeSinceStartupTest()
    {
        g_WallMicroseconds = int64_t{5000} * 1000000 + 900000;
        g_BootTimeReads = 0;
        SetTimeSinceStartupSources({&ScriptedWallClock, &CountedBootTime});
    }
    ~TimeSinceStartupTest() override { SetTimeSinceStartupSources({}); }
};
} // namespace

TEST_F(TimeSinceStartupTest, FirstCallIsZeroAndReadsTheBootTime)
{
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
    EXPECT_EQ(g_BootTimeReads, 1);
    g_WallMicroseconds += 250;
    EXPECT_NEAR(GetTimeSinceStartup(), 0.00025, 1e-9);
    EXPECT_NEAR(VorunGetTimeSinceStartup(), 0.00025, 1e-9);
    // 5000.9 s on the wall clock, booted at 1000.25 s.
    EXPECT_NEAR(GetTimeSinceBoot(), 4000.65025, 1e-9);
}

TEST_F(TimeSinceStartupTest, BootTimeIsReReadOnlyAfter33MillisecondsOrAClockSetBack)
{
    ASSERT_EQ(GetTimeSinceStartup(), 0.0);
    struct Step
    {
        int64_t advanceMicroseconds;
        bool rereads;
    };
    // The gap is counted from the previous call, not from the last boot-time read: the second step
    // lies 43000 microseconds after that read, yet expects none. 33000 is still within the limit
    // and 33001 is not; going back by a single microsecond is enough.
    const Step steps[] = {
        {10000, false},   {33000, false}, {33001, true}, {40000, true},  {0, false},
        {-1000000, true}, {10000, false}, {-1, true},    {999999, true},
    };
    double expected = 0.0;
    for (const Step& step : steps)
    {
        const int readsBefore = g_BootTimeReads;
        g_WallMicroseconds += step.advanceMicroseconds;
        // The boot moment is constant here, so the result follows the wall clock even below zero:
        // after the -1000000 step it is -0.883999.
        expected += static_cast<double>(step.advanceMicroseconds) * 0.000001;
        EXPECT_NEAR(GetTimeSinceStartup(), expected, 1e-9) << step.advanceMicroseconds;
        EXPECT_EQ(g_BootTimeReads - readsBefore, step.rereads ? 1 : 0) << step.advanceMicroseconds;
    }
}

TEST_F(TimeSinceStartupTest, InstallingSourcesStartsAgain)
{
    // Time that passes between installing the sources and the first call is not counted.
    g_WallMicroseconds += 2000000;
    ASSERT_EQ(GetTimeSinceStartup(), 0.0);
    g_WallMicroseconds += 1500000;
    EXPECT_NEAR(GetTimeSinceStartup(), 1.5, 1e-9);
    SetTimeSinceStartupSources({&ScriptedWallClock, &CountedBootTime});
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
}

TEST(TimeSinceStartupHost, HostClockStartsAtZero)
{
    SetTimeSinceStartupSources({});
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
    EXPECT_GT(GetTimeSinceBoot(), 0.0);
    EXPECT_GE(GetTimeSinceStartup(), 0.0);
}
