#pragma once
// Real time since the process started, from the wall clock and the host's boot moment. main
// takes the first reading as its very first action. Process-wide state, read from any thread.
#include <sys/time.h>

// Seconds since the host booted.
double GetTimeSinceBoot();
// Seconds since the first call; the first call returns 0.
double GetTimeSinceStartup();
// The same as GetTimeSinceStartup, for the shell.
double VorunGetTimeSinceStartup();

// The clock's two sources: the wall clock and the boot moment on its scale.
struct TimeSinceStartupSources
{
    timeval (*readWallClock)();
    timeval (*readBootTime)();
};

// Installs sources (null members: the host's) and forgets every reading, so the next call of
// GetTimeSinceStartup is a first call again. For hosts that script the clock, and tests.
void SetTimeSinceStartupSources(const TimeSinceStartupSources& sources);
