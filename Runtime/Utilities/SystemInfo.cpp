#include "Runtime/Utilities/SystemInfo.h"

#include "Platform/System/PlatformPhysicalMemory.h"

#include <atomic>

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
    static const uint32_t s_PhysicalMemoryMB = uint32_t(Platform::GetPhysicalMemoryBytes() / (1024 * 1024));
    return s_PhysicalMemoryMB;
}

void SetPhysicalMemoryMBOverride(int64_t megabytes)
{
    g_PhysicalMemoryMBOverride.store(megabytes < 0 ? kNoOverride : megabytes, std::memory_order_relaxed);
}
