/*
 * Reads the wall clock and subtracts the time since boot to get the boot moment.
 */
#include "Platform/System/PlatformWallClock.h"

#include <time.h>

namespace Platform
{
timeval ReadWallClock()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return now;
}

timeval ReadBootTime()
{
    const timeval now = ReadWallClock();
    timespec sinceBoot{};
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    timeval boot{};
    boot.tv_sec = now.tv_sec - sinceBoot.tv_sec;
    boot.tv_usec = now.tv_usec - static_cast<suseconds_t>(sinceBoot.tv_nsec / 1000);
    // Borrows a second: 10 s 200000 us less 3 s 500000 us is 7 s -300000 us, which becomes 6 s
    // 700000 us.
    if (boot.tv_usec < 0)
    {
        boot.tv_usec += 1000000;
        --boot.tv_sec;
    }
    return boot;
}
} // namespace Platform
