#pragma once
// The analytics tracker's configuration asset, loaded from its resource path on first use (and
// again once the cached one is destroyed), else made in memory with the defaults; and which of its
// accounts each runtime platform sends to. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed
{
struct TrackerAccount : System::Object
{
    TorvicString* name;
    TorvicString* propertyId;

    // The placeholder name and property id.
    void Construct();
    static TrackerAccount* New();
};

struct TrackerPlatformAccount : System::Object
{
    int32_t platform;
    int32_t accountIndex;
    int32_t alternateAccountIndex;

    void Construct() {}
};

struct AnalyticsTrackerSettings : VorunEngine::ScriptableObject
{
    using Accounts = System::Collections::Generic::List<TrackerAccount*>;
    using PlatformAccounts = System::Collections::Generic::List<TrackerPlatformAccount*>;

    // Fields in declaration order.
    Accounts* accounts;
    PlatformAccounts* platformAccounts;
    TorvicString* appName;
    TorvicString* appVersion;
    bool useSecondEndpoint;
    bool escapeValues;
    bool trackingDisabled;
    bool useAlternateAccount;
    bool queueFailedHits;
    bool sendQueueTime;
    bool trackScreens;
    TorvicString* screenNamePrefix;
    TorvicString* screenNameSuffix;
    bool endSessionOnQuit;
    bool announceDebugLog;
    bool trackExceptions;
    bool trackPauseSessions;
    bool sendDeviceInfo;

    static inline AnalyticsTrackerSettings* instance = nullptr;

    static void InitializeStatics() { instance = nullptr; }
    void Construct();

    // Never null.
    static AnalyticsTrackerSettings* get_Instance();
    // A new placeholder account when there are none.
    TrackerAccount* GetAccountForPlatform(int32_t platform, bool useAlternate);
    // 0 for a platform without a mapping and for an index past the accounts.
    int32_t GetAccountIndex(int32_t platform, bool useAlternate);
    void AddAccount(TrackerAccount* account) { accounts->Add(account); }
    void RemoveAccount(TrackerAccount* account) { accounts->Remove(account); }
    void SetPlatformAccount(int32_t platform, int32_t index, bool alternate);
    TorvicArrayOf<TorvicString*>* GetAccountNames();
    // The position of the account's name among the names, 0 when absent.
    int32_t IndexOfAccount(TrackerAccount* account);
};
} // namespace Managed
