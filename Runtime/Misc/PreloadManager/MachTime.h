#pragma once
// The engine's monotonic time stamps ("mach time") and their conversion. On this host the time
// base is CLOCK_MONOTONIC nanoseconds, numerator and denominator 1. Any thread.
#include <cstdint>

// A source of mach time stamps; durations are measured through one so tests can drive them.
using MachClock = uint64_t (*)();

// Reads the time base; start-up calls it once. Conversions before it use 1/1 as well.
void InitTimebase();
uint64_t GetMachTime();
// t x numerator / denominator; 0 when the denominator is 0.
uint64_t MachTimeToNanoseconds(uint64_t machTime);
double MachTimeToMilliseconds(uint64_t machTime);
