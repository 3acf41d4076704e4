#include "Managed/EngineApi/core/CoreModuleWallClock.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <ctime>

namespace CoreModuleWallClockTests
{
using Managed::VorunEngine::WallClock;

constexpr int64_t kUnixEpochTicks = 621355968000000000;
constexpr int64_t kTicksPerSecond = 10000000;

uint64_t KindOf(Managed::System::DateTime value) { return value.dateData >> 62; }

// Whole seconds of the clock DateTime.Now reads. time() reads a coarser copy of it, which just
// after a second begins lags behind by up to a timer tick, so it cannot bracket a reading.
time_t RealtimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

TEST(CoreModuleWallClockTest, TheEpochIsUniversalAndNowIsTheLocalTimeOfTheHostClock)
{
    EnsureTestScriptingRuntime();
    torvic_class_init(TorvicClassOf<WallClock>());
    EXPECT_EQ(WallClock::s_Epoch.get_Ticks(), kUnixEpochTicks);
    EXPECT_EQ(KindOf(WallClock::s_Epoch), 1u) << "universal time";

    const time_t before = RealtimeSeconds();
    const Managed::System::DateTime now = WallClock::get_now();
    const time_t after = RealtimeSeconds();
    EXPECT_EQ(KindOf(now), 2u) << "local time";
    tm local{};
    localtime_r(&before, &local);
    // Back to universal seconds through the zone's offset at that moment.
    const int64_t seconds = (now.get_Ticks() - kUnixEpochTicks) / kTicksPerSecond - local.tm_gmtoff;
    EXPECT_GE(seconds, static_cast<int64_t>(before));
    EXPECT_LE(seconds, static_cast<int64_t>(after));
}
} // namespace CoreModuleWallClockTests
