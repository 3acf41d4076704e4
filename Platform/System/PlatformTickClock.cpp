/*
 * Serves tick reads through one replaceable function pointer that starts out at the monotonic
 * clock.
 */
#include "Platform/System/PlatformTickClock.h"

#include <atomic>
#include <time.h>

namespace Platform
{
namespace
{
uint64_t ReadMonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// Atomic, so a read sees either the old or the new function; relaxed order does not publish data a
// source depends on.
std::atomic<TickClockSource> g_Source{&ReadMonotonicNanoseconds};
} // namespace

uint64_t ReadTickClock() { return g_Source.load(std::memory_order_relaxed)(); }

TickTimebase GetTickTimebase() { return TickTimebase{1, 1}; }

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    const TickTimebase timebase = GetTickTimebase();
    // Multiplying before dividing keeps fractions; at 1/1, 12345 stays 12345.
    return ticks * timebase.numerator / timebase.denominator;
}

void SetTickClockSource(TickClockSource source)
{
    g_Source.store(source != nullptr ? source : &ReadMonotonicNanoseconds, std::memory_order_relaxed);
}
} // namespace Platform
