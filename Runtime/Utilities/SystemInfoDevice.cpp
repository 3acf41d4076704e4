#include "Runtime/Utilities/SystemInfoDevice.h"

#include "Classes/DeviceQueries.h"
#include "Platform/System/PlatformSystemInfo.h"
#include "Runtime/Utilities/FormatString.h"

namespace
{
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

int32_t GetSystemLanguage()
{
    static const int32_t s_Language = VorunGetSystemLanguage();
    return s_Language;
}

int32_t GetInternetReachability() { return VorunInternetReachability(); }
bool SupportsVibration() { return VorunIsIPhone(); }
const char* GetDeviceModel() { return VorunDeviceModel(); }
const char* GetDeviceName() { return VorunDeviceName(); }
const char* GetDeviceUniqueIdentifier() { return VorunDeviceIdentifier(); }
