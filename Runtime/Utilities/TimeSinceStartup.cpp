#include "Runtime/Utilities/TimeSinceStartup.h"

#include "Platform/System/PlatformWallClock.h"

#include <cstdint>
#include <mutex>

namespace
{
// The boot moment is re-read when more than 33 ms passed since the previous reading, or when
// the wall clock went back (the difference, taken as unsigned, is then huge).
constexpr uint64_t kBootTimeRereadMicroseconds = 33001;

struct StartupClockState
{
    TimeSinceStartupSources sources{&Platform::ReadWallClock, &Platform::ReadBootTime};
    timeval bootTime{};
    timeval lastReading{};
    double startupTime = 0.0;
};
StartupClockState g_StartupClock;
// Readings come from any thread (the engine's workers read the time too).
std::mutex g_StartupClockMutex;

// later - earlier, the microseconds borrowing one second when negative.
struct ClockDifference
{
    int64_t seconds;
    int64_t microseconds;
};

ClockDifference Subtract(const timeval& earlier, const timeval& later)
{
    ClockDifference difference{int64_t{later.tv_sec} - int64_t{earlier.tv_sec},
                               int64_t{later.tv_usec} - int64_t{earlier.tv_usec}};
    if (difference.microseconds < 0)
    {
        difference.microseconds += 1000000;
        --difference.seconds;
    }
    return difference;
}

double TimeSinceBootLocked()
{
    StartupClockState& clock = g_StartupClock;
    const timeval now = clock.sources.readWallClock();
    const ClockDifference sinceLast = Subtract(clock.lastReading, now);
    const uint64_t sinceLastMicroseconds = static_cast<uint64_t>(sinceLast.seconds * 1000000 + sinceLast.microseconds);
    if (sinceLastMicroseconds >= kBootTimeRereadMicroseconds)
        clock.bootTime = clock.sources.readBootTime();
    clock.lastReading = now;
    const ClockDifference sinceBoot = Subtract(clock.bootTime, now);
    return static_cast<double>(sinceBoot.seconds) + static_cast<double>(sinceBoot.microseconds) * 0.000001;
}
} // namespace

double GetTimeSinceBoot()
{
    std::lock_guard<std::mutex> lock(g_StartupClockMutex);
    return TimeSinceBootLocked();
}

double GetTimeSinceStartup()
{
    std::lock_guard<std::mutex> lock(g_StartupClockMutex);
    const double sinceBoot = TimeSinceBootLocked();
    if (g_StartupClock.startupTime == 0.0)
    {
        g_StartupClock.startupTime = sinceBoot;
        return 0.0;
    }
    return sinceBoot - g_StartupClock.startupTime;
}

double VorunGetTimeSinceStartup() { return GetTimeSinceStartup(); }

void SetTimeSinceStartupSources(const TimeSinceStartupSources& sources)
{
    std::lock_guard<std::mutex> lock(g_StartupClockMutex);
    g_StartupClock = StartupClockState{};
    if (sources.readWallClock != nullptr)
        g_StartupClock.sources.readWallClock = sources.readWallClock;
    if (sources.readBootTime != nullptr)
        g_StartupClock.sources.readBootTime = sources.readBootTime;
}
