// The native side of the managed VorunEngine.SystemInfo: the device and its system. Main
// thread.
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/PlatformFacts.h"
#include "Runtime/Utilities/SystemInfo.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <iterator>

namespace
{
// The managed DeviceType: 1 handheld.
constexpr int32_t kDeviceType = 1;

// Hands over the stored size, so the managed length does not depend on finding a terminator.
ScriptingStringPtr NewString(const EngineString& text) { return ScriptingStringNewLength(text.c_str(), text.size()); }
// Null for a text the device does not give.
ScriptingStringPtr NewStringOrNull(const char* text) { return text != nullptr ? ScriptingStringNew(text) : nullptr; }

ScriptingStringPtr OperatingSystem() { return NewString(GetOperatingSystem()); }
ScriptingStringPtr ProcessorType() { return NewString(GetProcessorType()); }
// This getter and the next two return a plain pointer that may be null, which has to reach script
// as a null string.
ScriptingStringPtr DeviceUniqueIdentifier() { return NewStringOrNull(GetDeviceUniqueIdentifier()); }
ScriptingStringPtr DeviceName() { return NewStringOrNull(GetDeviceName()); }
ScriptingStringPtr DeviceModel() { return NewStringOrNull(GetDeviceModel()); }
// In whole MiB; the managed call answers an int32.
int32_t PhysicalMemoryMB() { return static_cast<int32_t>(GetPhysicalMemoryMB()); }
// A fixed answer; the device is not asked.
int32_t DeviceType() { return kDeviceType; }

// Pastes the class prefix on by joining adjacent literals, so member has to be a string literal:
// "GetDeviceName" becomes "VorunEngine.SystemInfo::GetDeviceName".
#define SYSTEM_INFO_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.SystemInfo::" member, reinterpret_cast<const void*>(&function)                                    \
    }
// Functions that already use types the managed call can take, such as GetProcessorCount and
// SupportsVibration, are bound directly, without a wrapper above. The cast hides their types, so a
// changed return type in the engine would still compile here and break the managed call; such a
// change needs a wrapper like PhysicalMemoryMB.
const InternalCallDefinition kSystemInfoCalls[] = {
    SYSTEM_INFO_CALL("GetOperatingSystem", OperatingSystem),
    SYSTEM_INFO_CALL("GetOperatingSystemFamily", GetOperatingSystemFamily),
    SYSTEM_INFO_CALL("GetProcessorType", ProcessorType),
    SYSTEM_INFO_CALL("GetProcessorCount", GetProcessorCount),
    SYSTEM_INFO_CALL("GetPhysicalMemoryMB", PhysicalMemoryMB),
    SYSTEM_INFO_CALL("GetDeviceUniqueIdentifier", DeviceUniqueIdentifier),
    SYSTEM_INFO_CALL("GetDeviceName", DeviceName),
    SYSTEM_INFO_CALL("GetDeviceModel", DeviceModel),
    SYSTEM_INFO_CALL("SupportsAccelerometer", SupportsAccelerometer),
    SYSTEM_INFO_CALL("SupportsLocationService", SupportsLocationService),
    SYSTEM_INFO_CALL("SupportsVibration", SupportsVibration),
    SYSTEM_INFO_CALL("GetDeviceType", DeviceType),
};
#undef SYSTEM_INFO_CALL
// Defined after the array it points to, since initialisation follows the order of definition
// within a source file.
const InternalCallTable g_SystemInfoCalls(0, kSystemInfoCalls, std::size(kSystemInfoCalls));
} // namespace
