/*
 * Adds the time since boot back onto the reported boot time and expects the current wall clock,
 * within a second either way.
 */
#include "Platform/System/PlatformWallClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <time.h>

namespace
{
// A single 64-bit count, so times compare directly across second boundaries.
int64_t Microseconds(const timeval& time) { return int64_t{time.tv_sec} * 1000000 + time.tv_usec; }
} // namespace

TEST(PlatformWallClock, BootTimeIsTheWallClockLessTheTimeSinceBoot)
{
    const timeval boot = Platform::ReadBootTime();
    timespec sinceBoot{};
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    const timeval now = Platform::ReadWallClock();
    // The subtraction can leave negative microseconds, so the range shows that the borrow took
    // place.
    EXPECT_GE(boot.tv_usec, 0);
    EXPECT_LT(boot.tv_usec, 1000000);
    const int64_t reconstructed = Microseconds(boot) + int64_t{sinceBoot.tv_sec} * 1000000 + sinceBoot.tv_nsec / 1000;
    // The reads follow each other closely; a second leaves room for a busy machine.
    EXPECT_LE(reconstructed, Microseconds(now) + 1000000);
    EXPECT_GE(reconstructed, Microseconds(now) - 1000000);
    EXPECT_LT(Microseconds(boot), Microseconds(now));
}
