/*
 * Answers device memory queries from a test override if one is set, otherwise from a cached host
 * reading. The graphics estimate is built on the same answer, so an override changes both.
 */
#include "Runtime/Utilities/SystemInfo.h"

#include "Platform/System/PlatformPhysicalMemory.h"

#include <algorithm>
#include <atomic>
#include <bit>

bool GetAdvertisingIdentifier(EngineString& identifier, bool& trackingEnabled)
{
    // No advertising framework on this host.
    identifier.clear();
    trackingEnabled = false;
    return true;
}

namespace
{
constexpr int64_t kNoOverride = -1;
std::atomic<int64_t> g_PhysicalMemoryMBOverride{kNoOverride};
} // namespace

uint32_t GetPhysicalMemoryMB()
{
    const int64_t forced = g_PhysicalMemoryMBOverride.load(std::memory_order_relaxed);
    if (forced >= 0)
        return uint32_t(forced);
    // Zero means not read yet. Threads that race here each ask the host and store their reading;
    // no other data depends on it, so relaxed order is enough.
    static std::atomic<uint32_t> s_PhysicalMemoryMB{0};
    uint32_t megabytes = s_PhysicalMemoryMB.load(std::memory_order_relaxed);
    if (megabytes == 0)
    {
        // Divided before narrowing, because byte counts from 4 GiB up do not fit 32 bits.
        megabytes = uint32_t(Platform::GetPhysicalMemoryBytes() / (1024 * 1024));
        s_PhysicalMemoryMB.store(megabytes, std::memory_order_relaxed);
    }
    return megabytes;
}

// 3000 MiB rounds up to 4096 and gives 1024; 1 MiB gives 0 by integer division.
uint32_t GetGraphicsMemoryEstimateMB() { return std::bit_ceil(std::max<uint32_t>(1, GetPhysicalMemoryMB())) / 4; }

void SetPhysicalMemoryMBOverride(int64_t megabytes)
{
    g_PhysicalMemoryMBOverride.store(megabytes < 0 ? kNoOverride : megabytes, std::memory_order_relaxed);
}
