/*
 * Reads the platform's tick clock and scales ticks by a time base kept in two atomics, which
 * InitTimebase fills.
 */
#include "Runtime/Misc/PreloadManager/MachTime.h"

#include "Platform/System/PlatformTickClock.h"

#include <atomic>

namespace
{
std::atomic<uint32_t> g_TimebaseNumerator{1};
std::atomic<uint32_t> g_TimebaseDenominator{1};
} // namespace

void InitTimebase()
{
    const Platform::TickTimebase timebase = Platform::GetTickTimebase();
    g_TimebaseNumerator.store(timebase.numerator, std::memory_order_relaxed);
    g_TimebaseDenominator.store(timebase.denominator, std::memory_order_relaxed);
}

uint64_t GetMachTime() { return Platform::ReadTickClock(); }

uint64_t MachTimeToNanoseconds(uint64_t machTime)
{
    const uint32_t denominator = g_TimebaseDenominator.load(std::memory_order_relaxed);
    if (denominator == 0)
        return 0;
    // Multiplying first keeps the fraction: 3 ticks at 125/3 give 375 / 3 = 125, whereas dividing
    // first would give 41 x 3 = 123.
    return machTime * g_TimebaseNumerator.load(std::memory_order_relaxed) / denominator;
}

double MachTimeToMilliseconds(uint64_t machTime) { return static_cast<double>(MachTimeToNanoseconds(machTime)) / 1e6; }
