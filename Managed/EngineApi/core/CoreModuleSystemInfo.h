/*
 * Gives managed code a static view of the machine it runs on. The struct has two layers: inline
 * accessors that carry the managed property names, and below them the declared entry points they
 * forward to. No field is kept and nothing is cached here, so each read of a property asks its
 * entry point again.
 */
#pragma once
// VorunEngine.SystemInfo: the device, its system and its graphics hardware. Each property returns
// the internal call of the same class unchanged. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// The number comes straight from the entry point with no range check. Because the underlying type
// is fixed, the enum can hold a number outside 0 to 3, so a switch over it needs a default branch.
enum class OperatingSystemFamily : int32_t
{
    Other = 0,
    MacOSX = 1,
    Windows = 2,
    Linux = 3,
};

// Zero is Unknown, so a zeroed value never reads as a real kind of device.
enum class DeviceType : int32_t
{
    Unknown = 0,
    Handheld = 1,
    Console = 2,
    Desktop = 3,
};

struct SystemInfo : System::Object
{
    static TorvicString* get_operatingSystem() { return GetOperatingSystem(); }
    static OperatingSystemFamily get_operatingSystemFamily() { return GetOperatingSystemFamily(); }
    static TorvicString* get_processorType() { return GetProcessorType(); }
    static int32_t get_processorCount() { return GetProcessorCount(); }
    // The entry point's name differs from the property's and carries the unit: the result is in
    // megabytes, and no conversion happens on the way.
    static int32_t get_systemMemorySize() { return GetPhysicalMemoryMB(); }
    static TorvicString* get_deviceUniqueIdentifier() { return GetDeviceUniqueIdentifier(); }
    static TorvicString* get_deviceName() { return GetDeviceName(); }
    static TorvicString* get_deviceModel() { return GetDeviceModel(); }
    static bool get_supportsAccelerometer() { return SupportsAccelerometer(); }
    static bool get_supportsLocationService() { return SupportsLocationService(); }
    static bool get_supportsVibration() { return SupportsVibration(); }
    static DeviceType get_deviceType() { return GetDeviceType(); }
    static int32_t get_graphicsMemorySize() { return GetGraphicsMemorySize(); }
    static TorvicString* get_graphicsDeviceName() { return GetGraphicsDeviceName(); }
    static TorvicString* get_graphicsDeviceVendor() { return GetGraphicsDeviceVendor(); }
    static int32_t get_graphicsDeviceID() { return GetGraphicsDeviceID(); }
    static int32_t get_graphicsDeviceVendorID() { return GetGraphicsDeviceVendorID(); }
    static TorvicString* get_graphicsDeviceVersion() { return GetGraphicsDeviceVersion(); }
    static int32_t get_graphicsShaderLevel() { return GetGraphicsShaderLevel(); }
    static bool get_supportsShadows() { return SupportsShadows(); }
    static bool get_supportsImageEffects() { return SupportsImageEffects(); }

    // The declarations follow the order of the accessors above, one for each. A new property needs
    // both halves with the same return type.
    static TorvicString* GetOperatingSystem();
    static OperatingSystemFamily GetOperatingSystemFamily();
    static TorvicString* GetProcessorType();
    static int32_t GetProcessorCount();
    static int32_t GetPhysicalMemoryMB();
    static TorvicString* GetDeviceUniqueIdentifier();
    static TorvicString* GetDeviceName();
    static TorvicString* GetDeviceModel();
    static bool SupportsAccelerometer();
    static bool SupportsLocationService();
    static bool SupportsVibration();
    static DeviceType GetDeviceType();
    static int32_t GetGraphicsMemorySize();
    static TorvicString* GetGraphicsDeviceName();
    static TorvicString* GetGraphicsDeviceVendor();
    static int32_t GetGraphicsDeviceID();
    static int32_t GetGraphicsDeviceVendorID();
    static TorvicString* GetGraphicsDeviceVersion();
    static int32_t GetGraphicsShaderLevel();
    static bool SupportsShadows();
    static bool SupportsImageEffects();
};
} // namespace Managed::VorunEngine
