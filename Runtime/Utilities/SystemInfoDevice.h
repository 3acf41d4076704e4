#pragma once
// What the engine knows of the device and its system beside SystemInfo.h: forwarders to the
// shell's answers, and what the engine builds from them. Main thread, except GetProcessorCount
// (any thread).
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <string>
#include <vector>

// The device and system answers only the shell can give, installed at launch before the engine
// asks (the system version and language are read once). Without a source the texts are null, the
// numbers 0, the language 42 (unknown), the processor count the host's, the idle timer and the
// clipboard are left alone (which reads as the empty string), and no display size is written.
struct DeviceQuerySource
{
    const char* (*systemName)();
    const char* (*systemVersion)();
    const char* (*deviceModel)();
    const char* (*deviceName)();
    const char* (*deviceIdentifier)();
    int32_t (*processorCount)();
    int32_t (*systemLanguage)();
    int32_t (*internetReachability)();
    bool (*isIPhone)();
    int32_t (*deviceGeneration)();
    std::vector<std::string> (*loadedImageNames)();
    float (*screenDPI)();
    bool (*isWideColorDisplay)();
    bool (*isIdleTimerEnabled)();
    void (*setIdleTimerEnabled)(bool enabled);
    std::string (*clipboardText)();
    void (*setClipboardText)(const char* text);
    void (*displaySystemSize)(const void* screen, int32_t* width, int32_t* height);
    void (*activateDisplay)(const void* screen, int32_t* width, int32_t* height);
};
// Null removes the source.
void SetDeviceQuerySource(const DeviceQuerySource* source);

// "%s %s" of the system name and version.
EngineString GetOperatingSystem();
// The system version as major × 10000 + minor × 100 + patch, read once; fields the text lacks
// count 0, and a text without a leading number (or none) gives 0.
int32_t GetOSVersionNumber();
int32_t OperatingSystemVersionNumberFromText(const char* version);
// Whether any loaded image's name holds "ARKit".
bool IsARKitLoaded();
// The processor architecture, or "UNKNOWN".
EngineString GetProcessorType();
int32_t GetProcessorCount();
// The engine's language number of the preferred language (42 when unknown).
int32_t GetSystemLanguage();
// 0 not reachable, 1 through the cellular network, 2 otherwise.
int32_t GetInternetReachability();
// Phones vibrate; other devices do not.
bool SupportsVibration();
// The device model's generation number; 0 for a model the shell does not know.
int32_t GetDeviceGeneration();
// Null when the device does not tell.
const char* GetDeviceModel();
const char* GetDeviceName();
const char* GetDeviceUniqueIdentifier();
// The screen density of the device model; 0 when it is not known.
float GetDeviceScreenDPI();
bool IsWideColorDisplay();
// The system idle timer, which puts the screen to sleep.
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
// The system clipboard's text; null sets the empty string.
std::string GetClipboardText();
void SetClipboardText(const char* text);
// A native screen's system size, and its rendering size once the shell has activated the screen
// (an external screen gets its view and surface on first use); nothing is written for a null or
// unknown screen.
void GetDisplaySystemSize(const void* screen, int32_t* width, int32_t* height);
void ActivateDisplay(const void* screen, int32_t* width, int32_t* height);

// The device capabilities only the shell can answer, installed at launch. The touch-pressure
// answer is asked once, when the source is installed; the others at each query. Without a
// source every answer is false.
struct DeviceCapabilitySource
{
    bool (*gyroAvailable)();
    bool (*compassHeadingAvailable)();
    // The engine view's.
    bool (*multipleTouchEnabled)();
    bool (*touchPressureSupported)();
};
// Null removes the source.
void SetDeviceCapabilitySource(const DeviceCapabilitySource* source);
bool IsGyroAvailable();
bool IsCompassHeadingAvailable();
bool IsMultipleTouchEnabled();
bool IsTouchPressureSupported();
