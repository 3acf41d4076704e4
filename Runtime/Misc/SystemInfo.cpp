/*
 * Answers questions about the device by forwarding them to the shell and the platform layer, with
 * text formatting and unit conversion added where needed. Memory size and language are kept in
 * function-local statics; the rest is asked anew on each call.
 */
#include "Runtime/Misc/SystemInfo.h"

#include "Classes/DeviceQueries.h"
#include "Platform/System/PlatformSystemInfo.h"
#include "Runtime/Utilities/FormatString.h"

#include <atomic>

namespace
{
constexpr uint64_t kBytesPerMB = 1048576;

// Keeps null from reaching the %s conversions.
const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }
} // namespace

EngineString GetOperatingSystem()
{
    return FormatString("%s %s", TextOrEmpty(VorunSystemName()), TextOrEmpty(VorunSystemVersion()));
}

EngineString GetProcessorType()
{
    char architecture[64];
    return EngineString(Platform::GetMachineArchitecture(architecture, sizeof(architecture)) ? architecture
                                                                                             : "UNKNOWN");
}

int32_t GetProcessorCount() { return VorunGetCPUCount(); }

int32_t GetPhysicalMemoryMB()
{
    static std::atomic<int32_t> s_MemoryMB{0};
    int32_t memoryMB = s_MemoryMB.load(std::memory_order_relaxed);
    if (memoryMB != 0)
        return memoryMB;
    // Divided before narrowing: 8 GiB is 8589934592 bytes and gives 8192, while narrowing first
    // would give 0.
    memoryMB = static_cast<int32_t>(Platform::GetPhysicalMemoryBytes() / kBytesPerMB);
    if (memoryMB != 0)
        s_MemoryMB.store(memoryMB, std::memory_order_relaxed);
    return memoryMB;
}

int32_t GetSystemLanguage()
{
    // Asked once, so a language change during the run is not seen.
    static const int32_t s_Language = VorunGetSystemLanguage();
    return s_Language;
}

int32_t GetInternetReachability() { return VorunInternetReachability(); }
bool SupportsVibration() { return VorunIsIPhone(); }
const char* GetDeviceModel() { return VorunDeviceModel(); }
const char* GetDeviceName() { return VorunDeviceName(); }
const char* GetDeviceUniqueIdentifier() { return VorunDeviceIdentifier(); }
