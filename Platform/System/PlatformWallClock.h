#pragma once
// The host's wall clock and the wall-clock time at which the host booted. Any thread.
#include <sys/time.h>

namespace Platform
{
// gettimeofday: seconds and microseconds since the epoch. Moves when the clock is set.
timeval ReadWallClock();
// The boot moment on the wall clock's scale: the wall clock now minus the time since boot
// (CLOCK_BOOTTIME, which counts time spent suspended). Setting the wall clock moves it.
timeval ReadBootTime();
} // namespace Platform
