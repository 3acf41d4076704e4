#pragma once
// The shell's answers to the engine's device and system questions. Texts are NUL-terminated,
// owned by the shell and cached for the life of the process; null when the device does not tell.
// Main thread, except the processor count (any thread).
#include <cstdint>

// The device model, name and identifier: this host is no phone and names none of them.
const char* VorunDeviceModel();
const char* VorunDeviceName();
const char* VorunDeviceIdentifier();
const char* VorunSystemName();
const char* VorunSystemVersion();
// Cached once it is known (greater than 0).
int32_t VorunGetCPUCount();
// The engine's language number of the preferred language; 42 when none is known.
int32_t VorunGetSystemLanguage();
// The screen density of the device model; 0 for a model the table does not know.
float VorunGetScreenDPI();
// True when the device model begins with "iPhone".
bool VorunIsIPhone();
// 0 not reachable (or the flags cannot be read), 1 reachable through the cellular network,
// 2 reachable otherwise. This host has no reachability service, so 0.
int32_t VorunInternetReachability();
