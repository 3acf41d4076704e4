/*
 * Answers questions about the device by calling function pointers in two installed tables, one for
 * general queries and one for capabilities. Each query checks both the table and its entry, so a
 * partly filled table falls back entry by entry. Most answers are fetched anew on each call, but
 * the version number, the language and the touch-pressure answer are kept. The tables must
 * therefore be installed before the first call that keeps an answer.
 */
#include "Runtime/Utilities/SystemInfoDevice.h"

#include "Platform/System/PlatformSystemInfo.h"
#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Utilities/FormatString.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* DeviceTextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

const DeviceCapabilitySource* g_CapabilitySource = nullptr;
bool g_TouchPressureSupported = false;
// The table is referenced, not copied: it must stay alive while installed, and changes to its
// entries take effect at the next query.
const DeviceQuerySource* g_QuerySource = nullptr;

bool Ask(bool (*query)()) { return query != nullptr && query(); }

// The installed source's answer to QUERY, or FALLBACK without one.
template <typename Answer> Answer AskShell(Answer (*DeviceQuerySource::*query)(), Answer fallback)
{
    // The member pointer picks the entry, so one template serves the queries that take no
    // arguments, whatever type they answer with.
    return g_QuerySource != nullptr && g_QuerySource->*query != nullptr ? (g_QuerySource->*query)() : fallback;
}

const char* AskShellText(const char* (*DeviceQuerySource::*query)()) { return AskShell<const char*>(query, nullptr); }
} // namespace

void SetDeviceQuerySource(const DeviceQuerySource* source) { g_QuerySource = source; }

EngineString GetOperatingSystem()
{
    // Null texts become empty before formatting, so without a source the result is a single space.
    return FormatString("%s %s", DeviceTextOrEmpty(AskShellText(&DeviceQuerySource::systemName)),
                        DeviceTextOrEmpty(AskShellText(&DeviceQuerySource::systemVersion)));
}

// Reads up to three dot-separated numbers and stops at the first field that does not parse,
// keeping those before it. "12.1.3" gives 120000 + 100 + 3 = 120103, and "13.x.2" stops at the x
// and gives 130000.
int32_t OperatingSystemVersionNumberFromText(const char* version)
{
    if (version == nullptr)
        return 0;
    // The fields of "%d.%d.%d", read without the scanner, whose overflow is undefined.
    const char* const end = version + std::strlen(version);
    const char* cursor = version;
    int64_t fields[3] = {};
    for (int64_t& field : fields)
    {
        while (cursor < end && std::isspace(static_cast<unsigned char>(*cursor)))
            ++cursor;
        // std::from_chars accepts a minus sign but neither leading white space nor a plus sign, so
        // both are skipped by hand.
        if (cursor < end && *cursor == '+')
            ++cursor;
        int32_t value = 0;
        const std::from_chars_result read = std::from_chars(cursor, end, value);
        // Covers a missing number and one too large for 32 bits; either way the field stays 0, so
        // "99999999999.1" gives 0.
        if (read.ec != std::errc())
            break;
        field = value;
        cursor = read.ptr;
        if (cursor == end || *cursor != '.')
            break;
        ++cursor;
    }
    // Summed in 64 bits because a parsed major can overflow 32: 300000 * 10000 is 3000000000,
    // which the clamp lowers to INT32_MAX. A negative major still adds its minor, so "-1.2" gives
    // -10000 + 200 = -9800.
    const int64_t number = fields[0] * 10000 + fields[1] * 100 + fields[2];
    return static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

int32_t GetOSVersionNumber()
{
    // Initialised by the first call and kept for the life of the process, even when another source
    // is installed later or the first call found none.
    static const int32_t s_Number =
        OperatingSystemVersionNumberFromText(AskShellText(&DeviceQuerySource::systemVersion));
    return s_Number;
}

bool IsARKitLoaded()
{
    const std::vector<std::string> images = AskShell(&DeviceQuerySource::loadedImageNames, std::vector<std::string>());
    // A substring match, since an image name may be a full path.
    return std::any_of(images.begin(), images.end(),
                       [](const std::string& name) { return name.find("ARKit") != std::string::npos; });
}

EngineString GetProcessorType()
{
    char architecture[64];
    return EngineString(Platform::GetMachineArchitecture(architecture, sizeof(architecture)) ? architecture
                                                                                             : "UNKNOWN");
}

int32_t GetProcessorCount()
{
    // The fallback is an ordinary argument, so the host is asked for its count even when the
    // source then answers.
    return AskShell(&DeviceQuerySource::processorCount, static_cast<int32_t>(Platform::GetProcessorCount()));
}

int32_t GetSystemLanguage()
{
    // Kept from the first call like the version number, including the fallback 42.
    static const int32_t s_Language = AskShell(&DeviceQuerySource::systemLanguage, 42);
    return s_Language;
}

int32_t GetInternetReachability() { return AskShell(&DeviceQuerySource::internetReachability, 0); }
bool SupportsVibration() { return AskShell(&DeviceQuerySource::isIPhone, false); }
int32_t GetDeviceGeneration() { return AskShell(&DeviceQuerySource::deviceGeneration, 0); }

const char* GetDeviceModel() { return AskShellText(&DeviceQuerySource::deviceModel); }
const char* GetDeviceName() { return AskShellText(&DeviceQuerySource::deviceName); }
const char* GetDeviceUniqueIdentifier() { return AskShellText(&DeviceQuerySource::deviceIdentifier); }
float GetDeviceScreenDPI() { return AskShell(&DeviceQuerySource::screenDPI, 0.0f); }
bool IsWideColorDisplay() { return AskShell(&DeviceQuerySource::isWideColorDisplay, false); }
bool IsIdleTimerEnabled() { return AskShell(&DeviceQuerySource::isIdleTimerEnabled, false); }

void SetIdleTimerEnabled(bool enabled)
{
    if (g_QuerySource != nullptr && g_QuerySource->setIdleTimerEnabled != nullptr)
        g_QuerySource->setIdleTimerEnabled(enabled);
}

std::string GetClipboardText() { return AskShell(&DeviceQuerySource::clipboardText, std::string()); }

void SetClipboardText(const char* text)
{
    // Null is replaced here, so the source's function receives a valid string from this path.
    if (g_QuerySource != nullptr && g_QuerySource->setClipboardText != nullptr)
        g_QuerySource->setClipboardText(text != nullptr ? text : "");
}

void GetDisplaySystemSize(const void* screen, int32_t* width, int32_t* height)
{
    // Without an entry the outputs keep their old values, so callers should set them beforehand.
    if (g_QuerySource != nullptr && g_QuerySource->displaySystemSize != nullptr)
        g_QuerySource->displaySystemSize(screen, width, height);
}

void ActivateDisplay(const void* screen, int32_t* width, int32_t* height)
{
    if (g_QuerySource != nullptr && g_QuerySource->activateDisplay != nullptr)
        g_QuerySource->activateDisplay(screen, width, height);
}

void SetDeviceCapabilitySource(const DeviceCapabilitySource* source)
{
    g_CapabilitySource = source;
    // Asked here and stored, so later queries do not reach the source; installing null resets the
    // answer to false.
    g_TouchPressureSupported = source != nullptr && Ask(source->touchPressureSupported);
}

bool IsGyroAvailable() { return g_CapabilitySource != nullptr && Ask(g_CapabilitySource->gyroAvailable); }
bool IsCompassHeadingAvailable()
{
    return g_CapabilitySource != nullptr && Ask(g_CapabilitySource->compassHeadingAvailable);
}
bool IsMultipleTouchEnabled() { return g_CapabilitySource != nullptr && Ask(g_CapabilitySource->multipleTouchEnabled); }
bool IsTouchPressureSupported() { return g_TouchPressureSupported; }
