/*
 * Answers from fixed values or from the host, and keeps what the host said in function statics so
 * that the returned pointers stay valid.
 */
#include "Classes/DeviceQueries.h"

#include "Platform/System/PlatformSystemInfo.h"
#include "Platform/System/PlatformSystemThread.h"

#include <atomic>
#include <cstring>

namespace
{
constexpr int32_t kUnknownLanguage = 42;

// A host text read once; null when the host cannot tell.
struct CachedHostText
{
    // Must stay declared before known: members are initialised in this order, and the other way
    // round the zero fill would wipe the text just read.
    char text[256] = {};
    bool known = false;

    explicit CachedHostText(bool (*read)(char*, size_t)) : known(read(text, sizeof(text))) {}
    const char* Get() const { return known ? text : nullptr; }
};
} // namespace

const char* VorunDeviceModel() { return nullptr; }
const char* VorunDeviceName() { return nullptr; }
const char* VorunDeviceIdentifier() { return nullptr; }

const char* VorunSystemName()
{
    // A failed read is kept too, so the answer then stays null.
    static const CachedHostText s_Name(&Platform::GetSystemName);
    return s_Name.Get();
}

const char* VorunSystemVersion()
{
    static const CachedHostText s_Version(&Platform::GetSystemVersion);
    return s_Version.Get();
}

int32_t VorunGetCPUCount()
{
    // Relaxed order is enough because no other data depends on the count. Threads that race here
    // may each ask the host, and a count of 0 or less is not stored, so the next call asks again.
    static std::atomic<int32_t> s_Count{0};
    int32_t count = s_Count.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    count = Platform::GetProcessorCount();
    if (count > 0)
        s_Count.store(count, std::memory_order_relaxed);
    return count;
}

int32_t VorunGetSystemLanguage() { return kUnknownLanguage; }

float VorunGetScreenDPI() { return 0.0f; }

bool VorunIsIPhone()
{
    const char* model = VorunDeviceModel();
    return model != nullptr && std::strncmp(model, "iPhone", 6) == 0;
}

int32_t VorunInternetReachability() { return 0; }
