/*
 * Checks the default clock against CLOCK_MONOTONIC, then installs a scripted source and removes it
 * again.
 */
#include "Platform/System/PlatformTickClock.h"

#include <gtest/gtest.h>

#include <time.h>

namespace
{
uint64_t g_ScriptedTicks = 0;
uint64_t ReadScriptedTicks() { return g_ScriptedTicks; }
} // namespace

TEST(PlatformTickClock, CountsMonotonicNanosecondsWithATimebaseOfOne)
{
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    // Read after the reference time, so it may equal it but not precede it.
    const uint64_t ticks = Platform::ReadTickClock();
    const uint64_t beforeNs = static_cast<uint64_t>(before.tv_sec) * 1000000000u + before.tv_nsec;
    EXPECT_GE(ticks, beforeNs);
    EXPECT_GE(Platform::ReadTickClock(), ticks);
    EXPECT_EQ(Platform::GetTickTimebase().numerator, 1u);
    EXPECT_EQ(Platform::GetTickTimebase().denominator, 1u);
    EXPECT_EQ(Platform::TicksToNanoseconds(12345), 12345u);
}

TEST(PlatformTickClock, AnInstalledSourceAnswersUntilItIsRemoved)
{
    Platform::SetTickClockSource(&ReadScriptedTicks);
    g_ScriptedTicks = 7;
    EXPECT_EQ(Platform::ReadTickClock(), 7u);
    // Stepping back from 7 to 2 shows that a source's readings pass through without being forced
    // to rise.
    g_ScriptedTicks = 2;
    EXPECT_EQ(Platform::ReadTickClock(), 2u);
    // The source is process-wide; left installed, it would feed scripted ticks to later tests.
    Platform::SetTickClockSource(nullptr);
    EXPECT_GT(Platform::ReadTickClock(), 1000u);
}
