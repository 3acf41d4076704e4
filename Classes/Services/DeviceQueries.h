#pragma once
// The shell's answers to the engine's device and system questions. Texts are NUL-terminated,
// owned by the shell and cached for the life of the process; null when the device does not tell.
// The model is the host's machine name ("x86_64" here), which no table knows: generation 0,
// density 0. Main thread, except the processor count (any thread).
#include <cstdint>
#include <string>
#include <vector>

const char* VorunDeviceModel();
const char* VorunDeviceName();
const char* VorunSystemName();
const char* VorunSystemVersion();
// An identifier of this machine for this application (never the machine's own id).
const char* VorunVendorIdentifier();
const char* VorunDeviceIdentifier();
// From the advertising framework, opened by its path at each call: the identifier, re-read each
// time (the string returned stays valid until the identifier changes), and the user's tracking
// choice. Null and false while the framework is missing.
const char* VorunAdvertisingIdentifier();
bool VorunAdvertisingTrackingEnabled();
// Cached once it is known (greater than 0).
int32_t VorunGetCPUCount();
// The first preferred language; null when there is none.
const char* VorunPreferredLanguage();
// The engine's language number of the preferred language; 42 when none is known.
int32_t VorunGetSystemLanguage();
int32_t VorunDeviceGeneration();
// The screen density of the device model; 0 for a model the table does not know.
float VorunGetScreenDPI();
bool VorunDeviceHasStylusSupport();
bool VorunIsWideColorDisplay();
// True when the device model begins with "iPhone".
bool VorunIsIPhone();
// 0 not reachable (or the flags cannot be read), 1 reachable through the cellular network,
// 2 reachable otherwise.
int32_t VorunInternetReachability();
// The system idle timer: enabled is the inverse of the application's idleTimerDisabled.
bool VorunIsIdleTimerEnabled();
void VorunSetIdleTimerEnabled(bool enabled);
const char* VorunExecutablePath();
// Every loaded image but the executable.
std::vector<std::string> VorunLoadedImageNames();

// Installs these answers, the clipboard's text and the display manager's screen sizes as the
// engine's device query source (SetDeviceQuerySource); at launch, before the engine starts.
void InstallDeviceQuerySource();

// The tables behind the answers.
int32_t DeviceGenerationFromModel(const char* model);
float ScreenDPIFromGeneration(int32_t generation);
int32_t SystemLanguageFromTag(const char* tag);
int32_t InternetReachabilityFromFlags(bool flagsRead, uint32_t flags);

// Test support: a model to answer instead of the host's (null restores the host's); the
// answers that follow from the model are asked again.
void SetDeviceModelForTesting(const char* model);
// The preferred languages are asked again on next use.
void ResetPreferredLanguageCache();
