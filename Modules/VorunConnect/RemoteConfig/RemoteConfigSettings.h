#pragma once
// The key-value pairs of one section of the remote configuration (the client's "prefs", or a
// section a script asked for). Filled on the scheduler thread when a document is applied, read
// anywhere under the object's lock; its update callback runs on the main thread afterwards. An
// object without user data also carries the handler-wide notifications to the managed
// RemoteSettings class. Created and destroyed on the main thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <mutex>

class ConfigHandler;
class JsonDocumentRead;

struct RemoteConfigValue
{
    enum Type : int32_t
    {
        kInt = 0,
        kLong = 1,
        kUnsignedLong = 2,
        kDouble = 3,
        kBool = 4,
        kString = 5,
    };
    Type type = kInt;
    union
    {
        int32_t intValue;
        int64_t longValue;
        uint64_t unsignedLongValue;
        double doubleValue;
        bool boolValue;
    };
    EngineString stringValue;

    RemoteConfigValue() : longValue(0) {}
};

class RemoteConfigSettings
{
  public:
    // Main thread, after the values changed.
    using UpdateCallback = void (*)(RemoteConfigSettings& settings, void* userData);

    RemoteConfigSettings(const char* section, UpdateCallback callback, void* userData);
    // Detaches first; an update posted before and not yet run is dropped.
    ~RemoteConfigSettings();
    RemoteConfigSettings(const RemoteConfigSettings&) = delete;
    RemoteConfigSettings& operator=(const RemoteConfigSettings&) = delete;

    // Nothing when no handler is given or one is attached already.
    void Attach(ConfigHandler* handler);
    void Detach();

    const EngineString& GetSection() const { return m_Section; }
    bool IsAttached() const { return m_Handler != nullptr; }
    bool IsUpdatedFromServer() const;
    // A copy, taken under the lock.
    std::map<EngineString, RemoteConfigValue> GetValues() const;
    // The arguments of the last update-completed notification: fetched, changed, response code.
    void GetLastCompletion(bool& fetched, bool& changed, int32_t& responseCode) const;

  private:
    struct UpdateJob;
    static void OnSectionUpdated(const void* userData, const EngineString& section, JsonDocumentRead& reader,
                                 bool fetchedFromServer);
    static void OnBeforeFetch(const void* userData);
    static void OnUpdateCompleted(const void* userData, bool fetched, bool changed, int32_t responseCode);
    static void RunUpdateCallback(void* userData);
    static void RunUpdateCompleted(void* userData);

    EngineString m_Section;
    UpdateCallback m_Callback;
    void* m_UserData;
    // Identifies the object to the main-thread jobs it posts, which may outlive it.
    uint64_t m_Serial;
    ConfigHandler* m_Handler = nullptr;
    mutable std::mutex m_Lock;
    std::map<EngineString, RemoteConfigValue> m_Values;
    bool m_UpdatedFromServer = false;
    bool m_LastFetched = false;
    bool m_LastChanged = false;
    int32_t m_LastResponseCode = 0;
};
