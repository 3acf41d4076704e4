#include "Platform/UIKit/ShellClock.h"

#include "Runtime/Utilities/ScriptedClockSettlers.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// The scripted clock the engine's time reads, from any thread; one at a time.
std::atomic<const std::atomic<int64_t>*> g_ScriptedMicroseconds{nullptr};
// The scripted wall clock starts at a fixed moment after a fixed boot, so readings replay.
constexpr int64_t kScriptedWallStart = int64_t{1000} * 1000000;

timeval ScriptedWallClock()
{
    const std::atomic<int64_t>* microseconds = g_ScriptedMicroseconds.load(std::memory_order_acquire);
    const int64_t now =
        kScriptedWallStart + (microseconds != nullptr ? microseconds->load(std::memory_order_relaxed) : 0);
    return {static_cast<time_t>(now / 1000000), static_cast<suseconds_t>(now % 1000000)};
}
timeval ScriptedBootTime() { return {100, 0}; }
} // namespace

double RealShellClock::Now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
}

void RealShellClock::WaitUntil(double time)
{
    std::this_thread::sleep_until(
        m_Start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(time)));
}

ScriptedShellClock::ScriptedShellClock()
{
    g_ScriptedMicroseconds.store(&m_Microseconds, std::memory_order_release);
    SetTimeSinceStartupSources({&ScriptedWallClock, &ScriptedBootTime});
}

ScriptedShellClock::~ScriptedShellClock()
{
    const std::atomic<int64_t>* mine = &m_Microseconds;
    if (g_ScriptedMicroseconds.compare_exchange_strong(mine, nullptr))
    {
        SetTimeSinceStartupSources({});
    }
}

double ScriptedShellClock::Now() const { return static_cast<double>(m_Microseconds.load()) / 1e6; }

void ScriptedShellClock::WaitUntil(double time)
{
    if (std::isnan(time))
        return;
    if (!(time * 1e6 < 9.0e18))
    {
        // A time past the clock's range leaves it at its end.
        SettleScriptedClockWork();
        m_Microseconds = std::max(m_Microseconds.load(), int64_t{9000000000000000000});
        return;
    }
    // The first whole microsecond whose reading is not before `time`, so whatever is due at
    // `time` is due once the wait returns, however the caller's sum of intervals rounded.
    int64_t target = static_cast<int64_t>(std::floor(time * 1e6));
    while (static_cast<double>(target) / 1e6 < time)
        ++target;
    if (target > m_Microseconds.load())
    {
        SettleScriptedClockWork();
        m_Microseconds.store(target);
    }
}
