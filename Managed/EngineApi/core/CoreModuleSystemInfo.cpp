/*
 * Exposes operating system, processor, memory, device and graphics queries to managed code by
 * forwarding each one to a native engine function. Every query method hands TorvicInternalCall its
 * own static slot and a signature string, then calls the function pointer it gets back and returns
 * the result unchanged. No reading is stored here, so each call asks the engine again. The
 * registration blocks at the end publish two enums and the SystemInfo methods under their managed
 * names.
 */
#include "Managed/EngineApi/core/CoreModuleSystemInfo.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
// The pattern used by all the query methods here: the slot is a function-local static, so it
// outlives the call and belongs to this query alone. It is atomic because several threads may use
// it at once. It holds a function pointer, not the answer. The string gives the full managed name
// with its parameter list and selects the native function.
TorvicString* SystemInfo::GetOperatingSystem()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetOperatingSystem()")();
}

OperatingSystemFamily SystemInfo::GetOperatingSystemFamily()
{
    // The slot's type carries the enum return type. It has to agree with the native function,
    // since calling through a pointer of another function type is undefined.
    static std::atomic<OperatingSystemFamily (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetOperatingSystemFamily()")();
}

TorvicString* SystemInfo::GetProcessorType()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetProcessorType()")();
}

int32_t SystemInfo::GetProcessorCount()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetProcessorCount()")();
}

// The native name differs from the managed property's: the accessor registered below is
// get_systemMemorySize, and there is no accessor called get_physicalMemoryMB. The string has to
// keep the native spelling.
int32_t SystemInfo::GetPhysicalMemoryMB()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetPhysicalMemoryMB()")();
}

TorvicString* SystemInfo::GetDeviceUniqueIdentifier()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetDeviceUniqueIdentifier()")();
}

// GetGraphicsDeviceName further down has the same function type, so swapping the two strings would
// still compile and would return the other name.
TorvicString* SystemInfo::GetDeviceName()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetDeviceName()")();
}

TorvicString* SystemInfo::GetDeviceModel()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetDeviceModel()")();
}

bool SystemInfo::SupportsAccelerometer()
{
    // The slot is typed for a bool return, so a native function returning a wider integer would
    // not match it.
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::SupportsAccelerometer()")();
}

bool SystemInfo::SupportsLocationService()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::SupportsLocationService()")();
}

bool SystemInfo::SupportsVibration()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::SupportsVibration()")();
}

// Returns the native value as the enum without a range check, so a number with no matching
// enumerator would reach the caller as it is.
DeviceType SystemInfo::GetDeviceType()
{
    static std::atomic<DeviceType (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetDeviceType()")();
}

int32_t SystemInfo::GetGraphicsMemorySize()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetGraphicsMemorySize()")();
}

TorvicString* SystemInfo::GetGraphicsDeviceName()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetGraphicsDeviceName()")();
}

TorvicString* SystemInfo::GetGraphicsDeviceVendor()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetGraphicsDeviceVendor()")();
}

// This query and GetGraphicsDeviceVendorID differ only in their strings and share one function
// type, so the compiler cannot catch a mix-up between them.
int32_t SystemInfo::GetGraphicsDeviceID()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetGraphicsDeviceID()")();
}

int32_t SystemInfo::GetGraphicsDeviceVendorID()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetGraphicsDeviceVendorID()")();
}

// The result is a managed string, not a number, so comparing versions means parsing it;
// GetGraphicsShaderLevel is the one that returns an integer.
TorvicString* SystemInfo::GetGraphicsDeviceVersion()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetGraphicsDeviceVersion()")();
}

int32_t SystemInfo::GetGraphicsShaderLevel()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::GetGraphicsShaderLevel()")();
}

bool SystemInfo::SupportsShadows()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::SupportsShadows()")();
}

bool SystemInfo::SupportsImageEffects()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.SystemInfo::SupportsImageEffects()")();
}

// Each entry pairs a managed name with a C++ enumerator. The number follows the enum's
// declaration, while the quoted name has to be kept in step by hand.
TORVIC_CLASS(kCoreModuleAssembly, OperatingSystemFamily, System::Enum, "VorunEngine", "OperatingSystemFamily",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Other", OperatingSystemFamily::Other);
    Value("MacOSX", OperatingSystemFamily::MacOSX);
    Value("Windows", OperatingSystemFamily::Windows);
    Value("Linux", OperatingSystemFamily::Linux);
}

// Registered as a sealed enum type like the one above. Adding an enumerator to the C++ enum does
// not publish it; it needs a Value entry here too.
TORVIC_CLASS(kCoreModuleAssembly, DeviceType, System::Enum, "VorunEngine", "DeviceType",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Unknown", DeviceType::Unknown);
    Value("Handheld", DeviceType::Handheld);
    Value("Console", DeviceType::Console);
    Value("Desktop", DeviceType::Desktop);
}

TORVIC_CLASS(kCoreModuleAssembly, SystemInfo, System::Object, "VorunEngine", "SystemInfo", kCoreModuleClass)
{
    // The methods come in two groups: the get_ accessors that form the managed properties, then
    // the native queries, marked private. The C++ function is a template argument, so renaming it
    // without updating its entry fails to compile, but a misspelt quoted name does not.
    Method<&SystemInfo::get_operatingSystem>("get_operatingSystem", kCoreModuleAccessor);
    Method<&SystemInfo::get_operatingSystemFamily>("get_operatingSystemFamily", kCoreModuleAccessor);
    Method<&SystemInfo::get_processorType>("get_processorType", kCoreModuleAccessor);
    Method<&SystemInfo::get_processorCount>("get_processorCount", kCoreModuleAccessor);
    // The one accessor whose name has no matching query in the private group; its counterpart
    // there is GetPhysicalMemoryMB.
    Method<&SystemInfo::get_systemMemorySize>("get_systemMemorySize", kCoreModuleAccessor);
    Method<&SystemInfo::get_deviceUniqueIdentifier>("get_deviceUniqueIdentifier", kCoreModuleAccessor);
    Method<&SystemInfo::get_deviceName>("get_deviceName", kCoreModuleAccessor);
    Method<&SystemInfo::get_deviceModel>("get_deviceModel", kCoreModuleAccessor);
    Method<&SystemInfo::get_supportsAccelerometer>("get_supportsAccelerometer", kCoreModuleAccessor);
    Method<&SystemInfo::get_supportsLocationService>("get_supportsLocationService", kCoreModuleAccessor);
    Method<&SystemInfo::get_supportsVibration>("get_supportsVibration", kCoreModuleAccessor);
    Method<&SystemInfo::get_deviceType>("get_deviceType", kCoreModuleAccessor);
    Method<&SystemInfo::get_graphicsMemorySize>("get_graphicsMemorySize", kCoreModuleAccessor);
    Method<&SystemInfo::get_graphicsDeviceName>("get_graphicsDeviceName", kCoreModuleAccessor);
    Method<&SystemInfo::get_graphicsDeviceVendor>("get_graphicsDeviceVendor", kCoreModuleAccessor);
    Method<&SystemInfo::get_graphicsDeviceID>("get_graphicsDeviceID", kCoreModuleAccessor);
    Method<&SystemInfo::get_graphicsDeviceVendorID>("get_graphicsDeviceVendorID", kCoreModuleAccessor);
    Method<&SystemInfo::get_graphicsDeviceVersion>("get_graphicsDeviceVersion", kCoreModuleAccessor);
    Method<&SystemInfo::get_graphicsShaderLevel>("get_graphicsShaderLevel", kCoreModuleAccessor);
    Method<&SystemInfo::get_supportsShadows>("get_supportsShadows", kCoreModuleAccessor);
    Method<&SystemInfo::get_supportsImageEffects>("get_supportsImageEffects", kCoreModuleAccessor);
    // These names repeat the method part of the signature strings passed to TorvicInternalCall,
    // but the two sets are separate literals, so a rename has to be made in both places.
    Method<&SystemInfo::GetOperatingSystem>("GetOperatingSystem", kTorvicMethodPrivate);
    Method<&SystemInfo::GetOperatingSystemFamily>("GetOperatingSystemFamily", kTorvicMethodPrivate);
    Method<&SystemInfo::GetProcessorType>("GetProcessorType", kTorvicMethodPrivate);
    Method<&SystemInfo::GetProcessorCount>("GetProcessorCount", kTorvicMethodPrivate);
    Method<&SystemInfo::GetPhysicalMemoryMB>("GetPhysicalMemoryMB", kTorvicMethodPrivate);
    Method<&SystemInfo::GetDeviceUniqueIdentifier>("GetDeviceUniqueIdentifier", kTorvicMethodPrivate);
    Method<&SystemInfo::GetDeviceName>("GetDeviceName", kTorvicMethodPrivate);
    Method<&SystemInfo::GetDeviceModel>("GetDeviceModel", kTorvicMethodPrivate);
    Method<&SystemInfo::SupportsAccelerometer>("SupportsAccelerometer", kTorvicMethodPrivate);
    Method<&SystemInfo::SupportsLocationService>("SupportsLocationService", kTorvicMethodPrivate);
    Method<&SystemInfo::SupportsVibration>("SupportsVibration", kTorvicMethodPrivate);
    Method<&SystemInfo::GetDeviceType>("GetDeviceType", kTorvicMethodPrivate);
    Method<&SystemInfo::GetGraphicsMemorySize>("GetGraphicsMemorySize", kTorvicMethodPrivate);
    Method<&SystemInfo::GetGraphicsDeviceName>("GetGraphicsDeviceName", kTorvicMethodPrivate);
    Method<&SystemInfo::GetGraphicsDeviceVendor>("GetGraphicsDeviceVendor", kTorvicMethodPrivate);
    Method<&SystemInfo::GetGraphicsDeviceID>("GetGraphicsDeviceID", kTorvicMethodPrivate);
    Method<&SystemInfo::GetGraphicsDeviceVendorID>("GetGraphicsDeviceVendorID", kTorvicMethodPrivate);
    Method<&SystemInfo::GetGraphicsDeviceVersion>("GetGraphicsDeviceVersion", kTorvicMethodPrivate);
    Method<&SystemInfo::GetGraphicsShaderLevel>("GetGraphicsShaderLevel", kTorvicMethodPrivate);
    Method<&SystemInfo::SupportsShadows>("SupportsShadows", kTorvicMethodPrivate);
    Method<&SystemInfo::SupportsImageEffects>("SupportsImageEffects", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
