#include "Runtime/Misc/PreloadManager/MachTime.h"

#include <atomic>
#include <time.h>

namespace
{
std::atomic<uint32_t> g_TimebaseNumerator{1};
std::atomic<uint32_t> g_TimebaseDenominator{1};
} // namespace

void InitTimebase()
{
    // CLOCK_MONOTONIC counts nanoseconds already.
    g_TimebaseNumerator.store(1, std::memory_order_relaxed);
    g_TimebaseDenominator.store(1, std::memory_order_relaxed);
}

uint64_t GetMachTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t MachTimeToNanoseconds(uint64_t machTime)
{
    const uint32_t denominator = g_TimebaseDenominator.load(std::memory_order_relaxed);
    if (denominator == 0)
        return 0;
    return machTime * g_TimebaseNumerator.load(std::memory_order_relaxed) / denominator;
}

double MachTimeToMilliseconds(uint64_t machTime) { return static_cast<double>(MachTimeToNanoseconds(machTime)) / 1e6; }
