/*
 * Hands out one cached settings object and turns a platform number into an account in two steps: a
 * platform entry holds positions in the account list, and the position picks the account. Callers
 * start at get_Instance, which fills the cache when it has to. SetPlatformAccount writes the
 * entries that GetAccountIndex reads, and both go by the first entry for a platform. Positions are
 * checked against the list's length when read, not when stored. The registrations at the end give
 * the runtime the classes' fields and methods by name.
 */
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"

#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>

namespace Managed
{
namespace
{
constexpr char kResourcePath[] = "AnalyticsTrackerSettings";
constexpr char kPlaceholderName[] = "Default account";
constexpr char kPlaceholderPropertyId[] = "property-placeholder";
constexpr char kDefaultAppName[] = "Vorun App";
constexpr char kDefaultAppVersion[] = "1.0";
constexpr char kDefaultScreenPrefix[] = "Scene ";

} // namespace

void TrackerAccount::Construct()
{
    name = ScriptText(kPlaceholderName);
    propertyId = ScriptText(kPlaceholderPropertyId);
}

// Allocation and construction are separate steps here; without the Construct call the account
// would lack its placeholder texts.
TrackerAccount* TrackerAccount::New()
{
    auto* account = NewScriptObject<TrackerAccount>();
    account->Construct();
    return account;
}

void AnalyticsTrackerSettings::Construct()
{
    // Both lists start empty, so GetAccountForPlatform answers with placeholder accounts until one
    // is added.
    accounts = Accounts::New();
    platformAccounts = PlatformAccounts::New();
    appName = ScriptText(kDefaultAppName);
    appVersion = ScriptText(kDefaultAppVersion);
    useSecondEndpoint = false;
    escapeValues = true;
    trackingDisabled = false;
    useAlternateAccount = false;
    queueFailedHits = true;
    sendQueueTime = true;
    trackScreens = true;
    screenNamePrefix = ScriptText(kDefaultScreenPrefix);
    screenNameSuffix = ScriptText("");
    endSessionOnQuit = true;
    announceDebugLog = false;
    trackExceptions = true;
    trackPauseSessions = true;
    sendDeviceInfo = true;
}

AnalyticsTrackerSettings* AnalyticsTrackerSettings::get_Instance()
{
    torvic_class_init(TorvicClassOf<AnalyticsTrackerSettings>());
    // The engine's equality also counts a destroyed object as null. A plain pointer test would go
    // on returning the destroyed settings.
    if (VorunEngine::Object::op_Equality(instance, nullptr))
    {
        VorunEngine::Object* loaded = VorunEngine::Resources::Load(ScriptText(kResourcePath));
        // The class is checked before the cast, because an asset of another type may lie at the
        // same path; it is then treated like a missing one.
        instance = loaded != nullptr &&
                           torvic_class_is_assignable_from(TorvicClassOf<AnalyticsTrackerSettings>(), loaded->klass)
                       ? reinterpret_cast<AnalyticsTrackerSettings*>(loaded)
                       : nullptr;
        // The made object is cached like a loaded one, so later calls see changes made to it.
        if (instance == nullptr)
            instance = VorunEngine::ScriptableObject::CreateInstance<AnalyticsTrackerSettings>();
    }
    return instance;
}

TrackerAccount* AnalyticsTrackerSettings::GetAccountForPlatform(int32_t platform, bool useAlternate)
{
    // The placeholder is made anew on each call and is not added to the list, so changes to it do
    // not reach later callers.
    if (accounts->get_Count() == 0)
        return TrackerAccount::New();
    return accounts->get_Item(GetAccountIndex(platform, useAlternate));
}

// With two accounts and an entry for the platform holding accountIndex 1 and alternateAccountIndex
// 5, the normal lookup gives 1, while the alternate one gives 0 because 5 is past the end.
int32_t AnalyticsTrackerSettings::GetAccountIndex(int32_t platform, bool useAlternate)
{
    for (int32_t i = 0; i < platformAccounts->get_Count(); ++i)
    {
        TrackerPlatformAccount* entry = platformAccounts->get_Item(i);
        if (entry->platform != platform)
            continue;
        const int32_t index = useAlternate ? entry->alternateAccountIndex : entry->accountIndex;
        return index < accounts->get_Count() ? index : 0;
    }
    // An unmapped platform falls back to the first account. GetAccountForPlatform has ruled out an
    // empty list before it uses this position.
    return 0;
}

// The index is stored as given. With one account, index 1 reads back as 0 from GetAccountIndex
// until a second account is added, and as 1 from then on.
void AnalyticsTrackerSettings::SetPlatformAccount(int32_t platform, int32_t index, bool alternate)
{
    for (int32_t i = 0; i < platformAccounts->get_Count(); ++i)
    {
        // An existing entry is changed in place, which keeps its other index and avoids a second
        // entry that lookups would not reach.
        TrackerPlatformAccount* entry = platformAccounts->get_Item(i);
        if (entry->platform != platform)
            continue;
        (alternate ? entry->alternateAccountIndex : entry->accountIndex) = index;
        return;
    }
    auto* entry = NewScriptObject<TrackerPlatformAccount>();
    entry->platform = platform;
    (alternate ? entry->alternateAccountIndex : entry->accountIndex) = index;
    platformAccounts->Add(entry);
}

// Builds a new array in which position i belongs to account i; IndexOfAccount relies on this to
// return a name's position as an account index.
TorvicArrayOf<TorvicString*>* AnalyticsTrackerSettings::GetAccountNames()
{
    auto* names = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(accounts->get_Count());
    for (int32_t i = 0; i < accounts->get_Count(); ++i)
        TorvicArrayAt(names, i) = accounts->get_Item(i)->name;
    return names;
}

// Matches by name, not by object, so a separate account with an equal name is found too. For the
// names "A", "B", "B" the third account gives 1. A result of 0 can mean the first account or no
// match.
int32_t AnalyticsTrackerSettings::IndexOfAccount(TrackerAccount* account)
{
    TorvicArrayOf<TorvicString*>* names = GetAccountNames();
    const int32_t count = static_cast<int32_t>(reinterpret_cast<TorvicArray*>(names)->length);
    for (int32_t i = 0; i < count; ++i)
        if (System::Collections::Generic::TorvicEquals(TorvicArrayAt(names, i), account->name))
            return i;
    return 0;
}

TORVIC_CLASS(kPluginScriptsAssembly, TrackerAccount, System::Object, "", "TrackerAccount",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("name", &TrackerAccount::name);
    Field("propertyId", &TrackerAccount::propertyId);
    Constructor<&TrackerAccount::Construct>();
}

TORVIC_CLASS(kPluginScriptsAssembly, TrackerPlatformAccount, System::Object, "", "TrackerPlatformAccount",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("platform", &TrackerPlatformAccount::platform);
    Field("accountIndex", &TrackerPlatformAccount::accountIndex);
    Field("alternateAccountIndex", &TrackerPlatformAccount::alternateAccountIndex);
    Constructor<&TrackerPlatformAccount::Construct>();
}

// A new setting needs its field in the struct, a default in Construct and a line here, or the
// runtime does not know it by name.
TORVIC_CLASS(kPluginScriptsAssembly, AnalyticsTrackerSettings, VorunEngine::ScriptableObject, "",
             "AnalyticsTrackerSettings", kTorvicTypePublic)
{
    using S = AnalyticsTrackerSettings;
    Field("accounts", &S::accounts);
    Field("platformAccounts", &S::platformAccounts);
    Field("appName", &S::appName);
    Field("appVersion", &S::appVersion);
    Field("useSecondEndpoint", &S::useSecondEndpoint);
    Field("escapeValues", &S::escapeValues);
    Field("trackingDisabled", &S::trackingDisabled);
    Field("useAlternateAccount", &S::useAlternateAccount);
    Field("queueFailedHits", &S::queueFailedHits);
    Field("sendQueueTime", &S::sendQueueTime);
    Field("trackScreens", &S::trackScreens);
    Field("screenNamePrefix", &S::screenNamePrefix);
    Field("screenNameSuffix", &S::screenNameSuffix);
    Field("endSessionOnQuit", &S::endSessionOnQuit);
    Field("announceDebugLog", &S::announceDebugLog);
    Field("trackExceptions", &S::trackExceptions);
    Field("trackPauseSessions", &S::trackPauseSessions);
    Field("sendDeviceInfo", &S::sendDeviceInfo);
    StaticField("instance", &S::instance, kTorvicFieldPrivate);
    // The class initialisation at the top of get_Instance comes before the cache is read; a reset
    // to null after the first store would drop the cached settings.
    StaticConstructor<&S::InitializeStatics>();
    Constructor<&S::Construct>();
    Method<&S::get_Instance>("get_Instance", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&S::GetAccountForPlatform>("GetAccountForPlatform");
    Method<&S::GetAccountIndex>("GetAccountIndex");
    Method<&S::AddAccount>("AddAccount");
    Method<&S::RemoveAccount>("RemoveAccount");
    Method<&S::SetPlatformAccount>("SetPlatformAccount");
    Method<&S::GetAccountNames>("GetAccountNames");
    Method<&S::IndexOfAccount>("IndexOfAccount");
}
} // namespace Managed
