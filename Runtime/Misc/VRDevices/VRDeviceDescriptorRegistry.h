#pragma once
// VR device descriptors that native plug-ins register through the plug-in interface table
// (kVRDeviceInterfaceID). A descriptor is accepted only for a device that the build settings
// enable ("enabledVRDevices"), and one is kept per device name, ignoring case. Main thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// A fixed-size record copied as it is; it begins with the device name as NUL-terminated text.
// The rest belongs to the plug-in.
struct VRDeviceDescriptor
{
    static constexpr size_t kSize = 832;
    char bytes[kSize];
};

// The table registered with the plug-in interface registry.
struct VRDeviceInterface
{
    void (*RegisterDeviceDescriptor)(const VRDeviceDescriptor* descriptor);
    // The engine has no VR interface of its own: answers null.
    void* (*GetEngineVRInterface)();
};

inline constexpr uint64_t kVRDeviceInterfaceIDFirst = 0x3c1feeff22f14e65ull;
inline constexpr uint64_t kVRDeviceInterfaceIDSecond = 0x80ccba4f19682df3ull;

void RegisterVRDeviceDescriptor(const VRDeviceDescriptor& descriptor);
// In registration order; null before start-up and after shutdown.
const dynamic_array<VRDeviceDescriptor>* GetVRDeviceDescriptors();
