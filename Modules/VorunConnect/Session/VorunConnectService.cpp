/*
 * Carries one player session across pauses and restarts by holding its id, elapsed time and last
 * pause time both in members and in PlayerPrefs. Engine notifications reach static handlers, which
 * pass a state to ChangeSessionState on the single g_Service. That step reads the clock, updates
 * members and preferences, and then tells the native and managed listeners. A start loads the
 * stored entries, a pause saves the two times and a stop zeroes the entries. The cloud user id
 * takes its own path through GetCloudUserId and does not affect the session.
 */
#include "Modules/VorunConnect/Session/VorunConnectService.h"

#include "Modules/CloudWebServices/EventGroup.h"
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"
#include "Platform/System/PlatformWallClock.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/WellKnownFolders.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Utilities/CityHash.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// A value stored under a renamed key would read as absent: the next start would open a new
// session, and a user could get another cloud id.
constexpr const char* kCloudUserIdKey = "vorun.cloud_userid";
constexpr const char* kSessionIdKey = "vorun.player_sessionid";
constexpr const char* kElapsedTimeKey = "vorun.player_session_elapsed_time";
constexpr const char* kBackgroundTimeKey = "vorun.player_session_background_time";
constexpr const char* kNoCloudUserId = "00000000000000000000000000000000";
// The files of older players that kept the user id among the analytics values.
constexpr const char* kLegacyValuesFolders[] = {"%s/Vorun/%s/Analytics", "%s/Vorun/%s/Cloud/Analytics"};

VorunConnectService* g_Service = nullptr;

// The entries kept across a reset of the preferences.
struct PreservedPreferences
{
    EngineString cloudUserId;
    uint64_t sessionId = 0;
    uint64_t elapsedTime = 0;
    uint64_t backgroundTime = 0;
};
// Filled by the save pass of OnPreferencesSaveAndRestore and read by its restore pass. It belongs
// to the process, not to the service, and keeps the last copy after a restore.
PreservedPreferences g_Preserved;

int64_t HostWallClockMs()
{
    // The seconds are widened before the multiplication so that a 32-bit tv_sec cannot overflow. 5
    // s and 250999 us give 5250; the rest of a millisecond is dropped.
    const timeval now = Platform::ReadWallClock();
    return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_usec) / 1000;
}

// Never null, since SetWallClock falls back to the host clock, so callers invoke it without a
// check.
VorunConnectService::WallClock g_WallClock = &HostWallClockMs;

// A leading decimal number; 0 when absent or not a number.
uint64_t ReadPreferenceNumber(const char* key)
{
    const EngineString text = PlayerPrefs::GetString(key, EngineString());
    return std::strtoull(text.c_str(), nullptr, 10);
}

void WritePreferenceNumber(const char* key, uint64_t value)
{
    PlayerPrefs::SetString(key, FormatString("%llu", static_cast<unsigned long long>(value)));
}

// Hashes the GUID to 64 bits and clears the top one, so the id stays non-negative when
// ChangeSessionState casts it to int64_t for the managed side. A hash of 0x8000000000000005
// becomes 5.
uint64_t MakeSessionId()
{
    const GUID guid = GenerateGUID();
    return CityHash64(guid.data, sizeof(guid.data)) & ~(uint64_t{1} << 63);
}

// The text of the first "userid" member's string value; empty when the member, its colon or its
// quotation marks are not found before the end of the text.
EngineString FindUserIdMember(const EngineString& text)
{
    const char* const end = text.c_str() + text.size();
    static constexpr char kName[] = "\"userid\"";
    const char* at = static_cast<const char*>(memmem(text.c_str(), text.size(), kName, sizeof(kName) - 1));
    if (at == nullptr)
        return EngineString();
    // Moves past the closing quotation mark of the name, so that the mark found after the colon
    // opens the value. If the text ends right here, the search length is 0 and memchr finds
    // nothing.
    at += sizeof(kName) - 1;
    const char* colon = static_cast<const char*>(std::memchr(at, ':', static_cast<size_t>(end - at)));
    if (colon == nullptr)
        return EngineString();
    const char* open = static_cast<const char*>(std::memchr(colon, '"', static_cast<size_t>(end - colon)));
    if (open == nullptr)
        return EngineString();
    ++open;
    const char* close = static_cast<const char*>(std::memchr(open, '"', static_cast<size_t>(end - open)));
    if (close == nullptr)
        return EngineString();
    return EngineString(open, static_cast<size_t>(close - open));
}
} // namespace

void VorunConnectService::Create()
{
    if (g_Service != nullptr)
        return;
    // The pointer is set before registration because the static handlers reach the instance
    // through it.
    g_Service = VORUN_NEW(VorunConnectService, kMemCloudService)();
    g_Service->RegisterCallbacks();
}

void VorunConnectService::Destroy()
{
    if (g_Service == nullptr)
        return;
    g_Service->UnregisterCallbacks();
    VORUN_DELETE(g_Service, kMemCloudService);
    g_Service = nullptr;
}

VorunConnectService* VorunConnectService::Get() { return g_Service; }

void VorunConnectService::SetWallClock(WallClock clock) { g_WallClock = clock != nullptr ? clock : &HostWallClockMs; }

int64_t VorunConnectService::GetWallClockTime() { return g_WallClock(); }

// Each registration here has its counterpart in UnregisterCallbacks; one added here alone would
// stay listed after Destroy.
void VorunConnectService::RegisterCallbacks()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.pauseStateChanged.Register(&OnPauseStateChanged);
    callbacks.beforePlayerCleanup.Register(&OnStopped);
    callbacks.beforeDomainUnload.Register(&OnStopped);
    callbacks.sceneObjectsLoaded.Register(&OnSceneObjectsLoaded);
    PlayerPrefs::GetSaveAndRestoreCallbacks().Register(&OnPreferencesSaveAndRestore);
    m_Registered = true;
}

void VorunConnectService::UnregisterCallbacks()
{
    if (!m_Registered)
        return;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.pauseStateChanged.Unregister(&OnPauseStateChanged);
    callbacks.beforePlayerCleanup.Unregister(&OnStopped);
    callbacks.beforeDomainUnload.Unregister(&OnStopped);
    callbacks.sceneObjectsLoaded.Unregister(&OnSceneObjectsLoaded);
    PlayerPrefs::GetSaveAndRestoreCallbacks().Unregister(&OnPreferencesSaveAndRestore);
    m_Registered = false;
}

// Works on the preferences and not on the members, so both passes act the same whatever the
// session state.
void VorunConnectService::OnPreferencesSaveAndRestore(int32_t restore)
{
    if (restore == 0)
    {
        g_Preserved.cloudUserId = PlayerPrefs::GetString(kCloudUserIdKey, EngineString());
        g_Preserved.sessionId = ReadPreferenceNumber(kSessionIdKey);
        g_Preserved.elapsedTime = ReadPreferenceNumber(kElapsedTimeKey);
        g_Preserved.backgroundTime = ReadPreferenceNumber(kBackgroundTimeKey);
        return;
    }
    if (!g_Preserved.cloudUserId.empty())
        PlayerPrefs::SetString(kCloudUserIdKey, g_Preserved.cloudUserId);
    const std::pair<const char*, uint64_t> numbers[] = {{kSessionIdKey, g_Preserved.sessionId},
                                                        {kElapsedTimeKey, g_Preserved.elapsedTime},
                                                        {kBackgroundTimeKey, g_Preserved.backgroundTime}};
    // A 0 stands for absent or cleared and is not written, so an entry set since the reset stays:
    // with a saved elapsed time of 0, a new entry of 5 is still 5 afterwards.
    for (const auto& [key, value] : numbers)
        if (value != 0)
            WritePreferenceNumber(key, value);
}

void VorunConnectService::OnPauseStateChanged(bool paused)
{
    if (g_Service != nullptr)
        g_Service->ChangeSessionState(paused ? kSessionPaused : kSessionResumed);
}

// Serves both player cleanup and domain unload. When one follows the other, the second finds the
// state already stopped and is dropped, so listeners hear of one stop.
void VorunConnectService::OnStopped()
{
    if (g_Service != nullptr)
        g_Service->ChangeSessionState(kSessionStopped);
}

void VorunConnectService::OnSceneObjectsLoaded(int32_t, PostLoadQueue&, int32_t loadMode)
{
    if (g_Service != nullptr && (loadMode == 2 || loadMode == 4))
        g_Service->ChangeSessionState(kSessionStarted);
}

// Keeps the session when it has an id, the gap since the last pause is at most the timeout, and
// some time was counted. A gap of 1800000 ms keeps it; 1800001 begins another. The elapsed time
// matters after a process that ended before its first pause: the id is stored, but the time is
// still the 0 written below.
void VorunConnectService::BeginSessionIfExpired(int64_t now, bool& sessionChanged)
{
    if (m_SessionId != 0 && now - m_BackgroundTime <= kSessionTimeoutMs && m_SessionElapsedTime != 0)
        return;
    m_SessionElapsedTime = 0;
    m_SessionId = MakeSessionId();
    WritePreferenceNumber(kSessionIdKey, m_SessionId);
    WritePreferenceNumber(kElapsedTimeKey, 0);
    sessionChanged = true;
}

void VorunConnectService::ChangeSessionState(int32_t state)
{
    // Repeats are dropped, and the stopped state is left by a start alone, so a pause or resume
    // that comes earlier writes nothing and notifies nobody.
    if (state == m_SessionState || (m_SessionState == kSessionStopped && state != kSessionStarted))
        return;
    const int64_t now = g_WallClock();
    m_SessionState = state;
    bool sessionChanged = false;
    switch (state)
    {
    case kSessionStarted:
    case kSessionResumed:
        if (state == kSessionStarted)
        {
            // A new process has zeroed members, so a start takes them from the preferences. A
            // resume relies on the members the pause left.
            m_SessionId = ReadPreferenceNumber(kSessionIdKey);
            m_SessionElapsedTime = static_cast<int64_t>(ReadPreferenceNumber(kElapsedTimeKey));
            m_BackgroundTime = static_cast<int64_t>(ReadPreferenceNumber(kBackgroundTimeKey));
        }
        // Counting restarts from here, which leaves the background gap out of the elapsed time.
        m_ResumeTime = now;
        BeginSessionIfExpired(now, sessionChanged);
        break;
    case kSessionPaused:
        // A resume time of 0 means the clock gave no reading at the start; subtracting it would
        // add the whole time since 1970.
        if (m_ResumeTime != 0)
            m_SessionElapsedTime += now - m_ResumeTime;
        m_BackgroundTime = now;
        WritePreferenceNumber(kElapsedTimeKey, static_cast<uint64_t>(m_SessionElapsedTime));
        WritePreferenceNumber(kBackgroundTimeKey, static_cast<uint64_t>(m_BackgroundTime));
        break;
    default:
        // The next start begins a new session; the values in memory stay.
        WritePreferenceNumber(kSessionIdKey, 0);
        WritePreferenceNumber(kElapsedTimeKey, 0);
        WritePreferenceNumber(kBackgroundTimeKey, 0);
        break;
    }
    // Listeners run last, so one that queries the service sees the new state. Whether the session
    // is new is told to the managed side alone.
    GlobalCallbacks::Get().sessionStateChanged.Invoke(m_SessionState, m_SessionId, m_SessionElapsedTime);
    InvokeAnalyticsSessionInfoCallSessionStateChanged(m_SessionState, static_cast<int64_t>(m_SessionId),
                                                      m_SessionElapsedTime, sessionChanged);
}

int64_t VorunConnectService::GetSessionElapsedTime() const
{
    if ((m_SessionState == kSessionStarted || m_SessionState == kSessionResumed) && m_ResumeTime != 0)
        return m_SessionElapsedTime + (g_WallClock() - m_ResumeTime);
    return m_SessionElapsedTime;
}

EngineString VorunConnectService::ReadLegacyCloudUserId() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const EngineString projectId = settings != nullptr ? settings->cloudProjectId : EngineString();
    const EngineString dataPath = GetPersistentDataPath();
    for (const char* folder : kLegacyValuesFolders)
    {
        EngineString text;
        const EngineString path = FormatString(folder, dataPath.c_str(), projectId.c_str()) + "/values";
        // The first file that can be read ends the search, even when it holds no user id; the
        // caller then makes a new one.
        if (ReadWholeFile(path.c_str(), text))
            return FindUserIdMember(text);
    }
    return EngineString();
}

// Tries the member, the preferences, the legacy files and then a new GUID, and keeps the result in
// the member, so later calls do not look at the preferences again. The reference points at that
// member and is valid until Destroy.
const EngineString& VorunConnectService::GetCloudUserId()
{
    if (!m_CloudUserId.empty())
        return m_CloudUserId;
    EngineString stored = PlayerPrefs::GetString(kCloudUserIdKey, EngineString());
    if (!stored.empty() && stored != kNoCloudUserId)
    {
        m_CloudUserId = stored;
        return m_CloudUserId;
    }
    m_CloudUserId = ReadLegacyCloudUserId();
    if (!m_CloudUserId.empty())
    {
        PlayerPrefs::SetString(kCloudUserIdKey, m_CloudUserId);
        return m_CloudUserId;
    }
    const GUID guid = GenerateGUID();
    // Zero padding keeps the id at 32 characters: a word of 0x1a gives 0000001a.
    m_CloudUserId = FormatString("%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
    PlayerPrefs::SetString(kCloudUserIdKey, m_CloudUserId);
    PlayerPrefs::Sync();
    return m_CloudUserId;
}
