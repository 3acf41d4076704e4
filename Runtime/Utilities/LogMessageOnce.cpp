#include "Runtime/Utilities/LogMessageOnce.h"

#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StaticObjectSlot.h"

#include <cstring>
#include <new>
#include <set>

namespace
{
struct LoggedOnceKey
{
    EngineString message;
    int32_t mode;
    int32_t instanceID;
};

// A key to look up without copying the text.
struct LoggedOnceProbe
{
    const char* message;
    size_t length;
    int32_t mode;
    int32_t instanceID;
};

// The EngineString order on raw bytes: unsigned over the common length, the shorter first.
bool TextLess(const char* a, size_t aLength, const char* b, size_t bLength)
{
    const size_t common = aLength < bLength ? aLength : bLength;
    const int order = std::memcmp(a, b, common);
    return order != 0 ? order < 0 : aLength < bLength;
}

// Ordered by instance id, then mode, then text.
struct LoggedOnceOrder
{
    using is_transparent = void;

    static bool Less(int32_t aInstance, int32_t aMode, const char* aText, size_t aLength, int32_t bInstance,
                     int32_t bMode, const char* bText, size_t bLength)
    {
        if (aInstance != bInstance)
            return aInstance < bInstance;
        if (aMode != bMode)
            return aMode < bMode;
        return TextLess(aText, aLength, bText, bLength);
    }
    bool operator()(const LoggedOnceKey& a, const LoggedOnceKey& b) const
    {
        return Less(a.instanceID, a.mode, a.message.c_str(), a.message.size(), b.instanceID, b.mode, b.message.c_str(),
                    b.message.size());
    }
    bool operator()(const LoggedOnceKey& a, const LoggedOnceProbe& b) const
    {
        return Less(a.instanceID, a.mode, a.message.c_str(), a.message.size(), b.instanceID, b.mode, b.message,
                    b.length);
    }
    bool operator()(const LoggedOnceProbe& a, const LoggedOnceKey& b) const
    {
        return Less(a.instanceID, a.mode, a.message, a.length, b.instanceID, b.mode, b.message.c_str(),
                    b.message.size());
    }
};

// Guards the set's contents. Created on first use and never destroyed, so static initialisers
// and exit-time code of any unit may log once.
Mutex& GetLoggedOnceMutex()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* const mutex = new (storage) Mutex();
    return *mutex;
}

struct LoggedOnceSet
{
    // The slot clears its pointer before destroying the set; taking the lock here waits for a
    // thread that read the pointer earlier and is still looking the key up.
    ~LoggedOnceSet()
    {
        Mutex::AutoLock lock(GetLoggedOnceMutex());
        keys.clear();
    }

    std::set<LoggedOnceKey, LoggedOnceOrder> keys;
};

constinit StaticObjectSlot<LoggedOnceSet> g_LogMessages(kMemUtility);

struct LogMessagesSetup
{
    LogMessagesSetup()
    {
        GetLoggedOnceMutex();
        g_LogMessages.Setup("Logging", "LogMessages", StaticObjectSlotBase::kCreateAtStartup, 0);
    }
} g_LogMessagesSetup;
} // namespace

void LogMessageOnce(const char* message, int32_t mode, int32_t instanceID)
{
    if (message == nullptr)
        message = "";
    {
        Mutex::AutoLock lock(GetLoggedOnceMutex());
        if (LoggedOnceSet* loggedOnce = g_LogMessages.Get())
        {
            const LoggedOnceProbe probe{message, std::strlen(message), mode, instanceID};
            if (loggedOnce->keys.find(probe) != loggedOnce->keys.end())
                return;
            loggedOnce->keys.insert(LoggedOnceKey{EngineString(message, probe.length, kMemUtility), mode, instanceID});
        }
    }

    // Posted outside the lock: listeners may log once themselves.
    LogEntry entry;
    entry.message = message;
    entry.mode = mode;
    entry.instanceID = instanceID;
    PostLogEntry(entry);
}

void ClearLoggedOnceMessages()
{
    Mutex::AutoLock lock(GetLoggedOnceMutex());
    if (LoggedOnceSet* loggedOnce = g_LogMessages.Get())
        loggedOnce->keys.clear();
}
