#pragma once
// What the engine knows of the device and its system, for the script API, the analytics and
// the graphics capabilities. Forwarders to the shell's answers, and what the engine builds from
// them. Main thread, except GetProcessorCount and GetPhysicalMemoryMB (any thread).
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// "%s %s" of the system name and version.
EngineString GetOperatingSystem();
// The processor architecture, or "UNKNOWN".
EngineString GetProcessorType();
int32_t GetProcessorCount();
// Physical memory in MiB, computed in 64 bits and cached once it is known (0 is asked again).
int32_t GetPhysicalMemoryMB();
// The engine's language number of the preferred language (42 when unknown).
int32_t GetSystemLanguage();
// 0 not reachable, 1 through the cellular network, 2 otherwise.
int32_t GetInternetReachability();
// Phones vibrate; other devices do not.
bool SupportsVibration();
// Null when the device does not tell.
const char* GetDeviceModel();
const char* GetDeviceName();
const char* GetDeviceUniqueIdentifier();
