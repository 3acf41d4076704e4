#pragma once
// The host's tick clock: a monotonic count for measuring waits. Here a tick is a nanosecond of
// CLOCK_MONOTONIC (timebase 1/1). A source may be installed in its place so that code which
// measures waits can be driven with scripted ticks. Any thread; install a source while no other
// thread reads the clock.
#include <cstdint>

namespace Platform
{
struct TickTimebase
{
    uint32_t numerator;
    uint32_t denominator;
};

using TickClockSource = uint64_t (*)();

uint64_t ReadTickClock();
TickTimebase GetTickTimebase();
uint64_t TicksToNanoseconds(uint64_t ticks);
// Null restores the host's clock.
void SetTickClockSource(TickClockSource source);
} // namespace Platform
