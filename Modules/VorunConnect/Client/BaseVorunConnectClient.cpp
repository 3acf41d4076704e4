#include "Modules/VorunConnect/Client/BaseVorunConnectClient.h"

#include "Modules/CloudWebServices/AppLifecycleEvents.h"
#include "Modules/CloudWebServices/EventRecord.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/VorunConnect/Client/ConnectClientState.h"
#include "Modules/VorunConnect/Client/ConnectDeviceFacts.h"
#include "Modules/VorunConnect/ConnectMainThreadJobs.h"
#include "Modules/VorunConnect/RemoteConfig/ConfigHandler.h"
#include "Modules/VorunConnect/RemoteConfig/PersistentValues.h"
#include "Modules/VorunConnect/Session/VorunConnectService.h"
#include "Modules/VorunConnect/VorunConnectSettings.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Files/WellKnownFolders.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Utilities/ApplicationInfo.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/PlatformFacts.h"
#include "Runtime/Utilities/VersionNumber.h"

#include <utility>

namespace
{
constexpr const char* kConnectSection = "connect";
constexpr const char* kConfigFile = "config";
constexpr const char* kValuesFile = "values";
constexpr const char* kValuesPreference = "vorun.analytics_values";

BaseVorunConnectClient* g_Client = nullptr;
std::atomic<uint64_t> g_NextGeneration{1};

using Headers = std::vector<std::pair<EngineString, EngineString>>;

bool IsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}

void SendEventThroughClient(void* userData, CloudServiceEvent& event)
{
    static_cast<BaseVorunConnectClient*>(userData)->SendEvent(event);
}
} // namespace

BaseVorunConnectClient* GetVorunConnectClientPtr() { return g_Client; }
void SetVorunConnectClientPtr(BaseVorunConnectClient* client) { g_Client = client; }

struct BaseVorunConnectClient::MainThreadJob
{
    uint64_t generation;
    void (*run)(BaseVorunConnectClient& client);
};

BaseVorunConnectClient::BaseVorunConnectClient()
    : m_ConfigHandler(VORUN_NEW(ConfigHandler, kMemCloudService)()),
      m_Generation(g_NextGeneration.fetch_add(1, std::memory_order_relaxed))
{
}

// The derived client shuts down first: stopping sends events through its slots.
BaseVorunConnectClient::~BaseVorunConnectClient()
{
    if (m_Container != nullptr)
    {
        m_Container->WaitForJobs();
        m_Container->SetListener(nullptr);
        m_Container->Release();
        m_Container = nullptr;
    }
    if (m_ConnectListenerRegistered)
        m_ConfigHandler->UnregisterSectionListener(EngineString(kConnectSection), &OnConnectSection, this);
    DiscardPendingEvents();
    m_ConfigHandler->Release();
}

void BaseVorunConnectClient::PostToMainThread(void (*run)(BaseVorunConnectClient& client))
{
    MainThreadJob* job = VORUN_NEW(MainThreadJob, kMemCloudService)(MainThreadJob{m_Generation, run});
    PostConnectMainThreadJob(&RunMainThreadJob, job);
}

void BaseVorunConnectClient::RunMainThreadJob(void* userData)
{
    MainThreadJob* job = static_cast<MainThreadJob*>(userData);
    // A job of a client destroyed meanwhile finds no client of its generation.
    if (g_Client != nullptr && g_Client->m_Generation == job->generation)
        job->run(*g_Client);
    VORUN_DELETE(job, kMemCloudService);
}

ConfigValue BaseVorunConnectClient::GetConnectConfig() const
{
    std::lock_guard<std::mutex> lock(m_ConnectLock);
    return m_ConnectConfig;
}

size_t BaseVorunConnectClient::GetPendingEventCount() const
{
    std::lock_guard<std::mutex> lock(m_PendingLock);
    return m_PendingEvents.size();
}

void BaseVorunConnectClient::OnConnectSection(const void* userData, const EngineString& section,
                                              JsonDocumentRead& reader, bool)
{
    BaseVorunConnectClient& client = *static_cast<BaseVorunConnectClient*>(const_cast<void*>(userData));
    std::lock_guard<std::mutex> lock(client.m_ConnectLock);
    reader.Transfer(section.c_str(), client.m_ConnectConfig);
}

void BaseVorunConnectClient::OnSessionStateChanged(int32_t sessionState, uint64_t sessionId)
{
    const bool sameSession = sessionId == m_SessionHeader.sessionId;
    // Kept until a start reports it, so that a pause before the start does not hide it.
    m_SessionChanged = m_SessionChanged || !sameSession;
    m_SessionHeader.sessionId = sessionId;
    switch (sessionState)
    {
    case kSessionPaused: RequestState(kConnectPaused); break;
    case kSessionStopped: Shutdown(); break;
    case kSessionStarted:
    case kSessionResumed:
        if (GetState() == kConnectNone || GetState() == kConnectStopped)
            if (!InitializeFromSettings())
                return;
        if (sessionState == kSessionResumed && sameSession)
            RequestState(kConnectStarted);
        else if (RequestState(kConnectStarted))
            RequestAdvertisingIdentifier();
        break;
    default: break;
    }
}

bool BaseVorunConnectClient::InitializeFromSettings()
{
    const VorunConnectSettings* settings = GetVorunConnectSettingsPtr();
    if (settings == nullptr)
        return false;
    if (settings->m_TestMode)
    {
        if (!settings->m_TestConfigUrl.empty())
            m_TestConfigUrl = settings->m_TestConfigUrl;
        if (!settings->m_TestEventUrl.empty())
        {
            m_TestEventUrl = settings->m_TestEventUrl;
            m_TestSecondEventUrl = settings->m_TestEventUrl;
        }
        m_TestInitMode = settings->m_TestInitMode >= 0 && settings->m_TestInitMode < 3 ? settings->m_TestInitMode : 0;
    }
    else if (IsBatchMode())
        return false;
    const PlayerSettings* player = GetPlayerSettingsPtr();
    m_CloudProjectId = player != nullptr ? player->cloudProjectId : EngineString();
    m_LocalProjectId = player != nullptr ? GUIDToString(player->productGUID) : EngineString();
    m_ApplicationId = m_CloudProjectId.empty() ? FormatString("local.%s", m_LocalProjectId.c_str()) : m_CloudProjectId;
    return RequestState(kConnectInitialized);
}

bool BaseVorunConnectClient::RequestState(int32_t state)
{
    if (m_Busy)
        return false;
    const int32_t current = GetState();
    const int32_t target = DecideConnectState(current, state, !m_ConfigEnabled, m_ConfigApplied, m_SessionChanged);
    if (target == kConnectStateRefused)
        return false;
    m_Busy = true;
    m_PreviousState = current;
    EnterState(target);
    m_Busy = false;
    return true;
}

void BaseVorunConnectClient::EnterState(int32_t state)
{
    switch (state)
    {
    case kConnectInitialized: OnEnterInitialized(); break;
    case kConnectConfigRequested: OnEnterConfigRequested(); break;
    case kConnectStarted: OnEnterStarted(); break;
    case kConnectPaused: OnEnterPaused(); break;
    case kConnectStopped: OnEnterStopped(); break;
    default: break;
    }
}

void BaseVorunConnectClient::OnEnterInitialized()
{
    m_State.store(kConnectInitialized, std::memory_order_release);
    ConnectSessionHeader& header = m_SessionHeader;
    header.appId = m_ApplicationId;
    if (VorunConnectService* service = VorunConnectService::Get())
        header.userId = service->GetCloudUserId();
    header.sdkVersion = FormatString("u%s", kEngineVersionString);
    header.platform = GetPlatformName();
    header.platformId = static_cast<uint32_t>(GetRuntimePlatform());
    header.localProjectId = m_LocalProjectId;
    header.debugDevice = IsDebugBuild();
    m_ConfigApplied = false;
    m_PersistentValuesInFile = !GetPersistentDataPath().empty();
    if (m_Container == nullptr)
        m_Container = CreateSessionContainer();
    if (!m_ConnectListenerRegistered)
        m_ConnectListenerRegistered =
            m_ConfigHandler->RegisterSectionListener(EngineString(kConnectSection), &OnConnectSection, this);
    if (m_Container != nullptr)
    {
        m_Container->Initialize(m_ApplicationId, static_cast<uint32_t>(m_TestInitMode));
        m_Container->SetListener(this);
    }
}

void BaseVorunConnectClient::OnEnterConfigRequested()
{
    m_State.store(kConnectConfigRequested, std::memory_order_release);
    // A request still under way from before the pause finishes the start.
    if (m_PreviousState == kConnectPaused && !m_ConfigApplied)
        return;
    m_ConfigApplied = false;
    m_ConfigFileReadOnce = false;
    m_ConfigFetchedFromServer = false;
    m_ConfigReadAfterDownload = false;
    m_LastConfigResponseCode = -1;
    m_ConfigHandler->ResetHash();
    if (m_Container != nullptr)
        m_Container->ReadFileAsync(kConfigFile);
}

void BaseVorunConnectClient::OnFileRead(const EngineString&, const EngineString& contents, bool success)
{
    if (GetState() == kConnectStopped)
        return;
    m_ConfigHandler->ApplyDocument(contents, m_ConfigFetchedFromServer, success, m_LastConfigResponseCode);
    if (!m_PersistentValuesLoaded.exchange(true))
        LoadPersistentValues();
    if (!m_ConfigFileReadOnce.exchange(true))
    {
        PostToMainThread([](BaseVorunConnectClient& client) { client.BuildConfigRequest(); });
        return;
    }
    m_ConfigReadAfterDownload = true;
    if (GetState() == kConnectConfigRequested)
        PostToMainThread([](BaseVorunConnectClient& client) { client.ApplyConfig(); });
}

void BaseVorunConnectClient::BuildConfigRequest()
{
    if (GetState() == kConnectStopped || m_Container == nullptr)
        return;
    m_ConfigHandler->GetBeforeFetchListeners().Invoke();
    m_ConfigRequestBody = "{\"common\":";
    m_ConfigRequestBody += m_SessionHeader.ToJsonText();
    m_ConfigRequestBody += "}\n";
    const EngineString url = m_TestConfigUrl.empty() ? GetConnectConfig().configEndPoint : m_TestConfigUrl;
    Headers headers{{"Accept", "*/*"}, {"Content-Type", "application/json"}};
    // The server answers 304 while the configuration it would send is the one kept.
    const EngineString etag = m_PersistentValues->GetConfigEtag();
    if (!etag.empty())
        headers.emplace_back("If-None-Match", etag);
    m_ConfigFetchedFromServer = false;
    m_LastConfigResponseCode = -1;
    // Downloads belong to the main thread, which also runs the container's updates of them.
    m_Container->DownloadFile(kConfigFile, url.c_str(), headers, m_ConfigRequestBody);
}

void BaseVorunConnectClient::OnDownloadFinished(const EngineString&, const EngineString& etag, bool,
                                                int64_t responseCode)
{
    if (GetState() == kConnectStopped || m_Container == nullptr)
        return;
    if (!etag.empty())
        m_PersistentValues->SetConfigEtag(etag);
    m_ConfigFetchedFromServer = responseCode != 0;
    m_LastConfigResponseCode = static_cast<int32_t>(responseCode);
    m_Container->ReadFileAsync(kConfigFile);
}

void BaseVorunConnectClient::ApplyConfig()
{
    const ConfigValue connect = GetConnectConfig();
    m_ConfigEnabled = connect.enabled;
    if (!m_ConfigEnabled)
        DiscardPendingEvents();
    if (connect.protocolVersion >= 0)
        m_ProtocolVersion = connect.protocolVersion;
    m_AppRunningIndex = 0;
    m_AppRunningInterval = connect.appRunningTimeoutInSec.empty()
                               ? kDefaultAppRunningInterval
                               : static_cast<uint32_t>(connect.appRunningTimeoutInSec.front());
    m_ConfigApplied = true;
    if (GetState() == kConnectConfigRequested)
        RequestState(kConnectStarted);
}

void BaseVorunConnectClient::FillDispatchConfig(const ConfigValue& connect)
{
    DispatchConfig& config = m_DispatchConfig;
    const GroupingConfig& grouping = connect.session.grouping;
    config.defaultKind = m_ProtocolBase != 0 ? 2 : 1;
    config.maxEventsPerPost = grouping.maxNumInGroup;
    config.archiveExpiry = grouping.archivedSessionExpiryTimeInSec;
    config.maxContinuousRequests = grouping.maxContinuousRequest;
    config.continuousRequestPause = grouping.maxContinuousRequestTimeoutInSec;
    config.eventsUrl = m_TestEventUrl.empty() ? connect.eventsEndPoint : m_TestEventUrl;
    config.secondEventsUrl = m_TestSecondEventUrl.empty() ? connect.eventsNewEndPoint : m_TestSecondEventUrl;
    config.retryDelays = connect.session.dispatchRetryInSec;
    config.protocolVersion = static_cast<uint32_t>(m_ProtocolVersion);
    config.eventNamePrefix = m_EventNamePrefix;
}

void BaseVorunConnectClient::OnEnterStarted()
{
    m_State.store(kConnectStarted, std::memory_order_release);
    const ConfigValue connect = GetConnectConfig();
    if (m_Container != nullptr)
    {
        if (m_SessionChanged)
            m_Container->ResetRetryDelay();
        const GroupingConfig& grouping = connect.session.grouping;
        m_Container->StartSession(m_SessionHeader.ToJsonText(), grouping.maxNumInQueue, grouping.maxTimeoutInSec);
        Headers headers;
        if (IsDebugBuild())
            headers.emplace_back("debug_device", "true");
        FillDispatchConfig(connect);
        m_Container->StartDispatching(m_DispatchConfig, headers);
    }
    const bool installedBefore = m_PersistentValues->GetAppInstalled();
    if (m_SessionChanged)
    {
        AppStartEvent start;
        SendEvent(start);
        if (!installedBefore)
        {
            AppInstallEvent install;
            install.vorunVersion = kEngineVersionString;
            install.appVersion = GetApplicationVersion();
            SendEvent(install);
            m_PersistentValues->SetAppInstalled(true);
        }
    }
    DeviceInfoEvent device(CollectDeviceIdentity());
    RunDeviceInfoCheck(installedBefore, device, m_DeviceSnapshot, *m_PersistentValues,
                       {&CollectDeviceDetails, &CollectXRDeviceFacts, &SendEventThroughClient, this});
    SavePersistentValues();
    HandPendingEventsToContainer();
    m_SessionChanged = false;
}

void BaseVorunConnectClient::OnSessionInterrupted()
{
    SendAppRunningEvent();
    SavePersistentValues();
}

void BaseVorunConnectClient::OnEnterPaused()
{
    m_State.store(kConnectPaused, std::memory_order_release);
    OnSessionInterrupted();
    if (m_Container != nullptr)
    {
        m_Container->Flush();
        m_Container->PauseSession(true);
    }
}

void BaseVorunConnectClient::OnEnterStopped()
{
    if (m_PreviousState == kConnectStarted)
        OnSessionInterrupted();
    AppStopEvent stop;
    SendEvent(stop);
    if (m_Container != nullptr)
        m_Container->Flush();
    m_State.store(kConnectStopped, std::memory_order_release);
    if (m_Container != nullptr)
    {
        m_Container->StopSession();
        m_Container->StopDispatching();
    }
}

void BaseVorunConnectClient::Shutdown()
{
    if (GetState() == kConnectNone || m_Container == nullptr || m_Busy)
        return;
    RequestState(kConnectStopped);
    if (m_ConnectListenerRegistered)
    {
        m_ConfigHandler->UnregisterSectionListener(EngineString(kConnectSection), &OnConnectSection, this);
        m_ConnectListenerRegistered = false;
    }
    // No read may answer into a client that let its container go.
    m_Container->WaitForJobs();
    m_Container->SetListener(nullptr);
    m_Container->Release();
    m_Container = nullptr;
}

bool BaseVorunConnectClient::SendEvent(CloudServiceEvent& event) { return QueueEvent(event, true); }

bool BaseVorunConnectClient::QueueEvent(CloudServiceEvent& event, bool sendNow)
{
    if (!IsServiceEnabled())
        return false;
    event.SetTimeStamp(static_cast<uint64_t>(VorunConnectService::GetWallClockTime()));
    const uint32_t version = static_cast<uint32_t>(m_ProtocolVersion);
    const EngineString text = event.ToJsonText(version, m_EventNamePrefix.c_str());
    const int32_t kind = m_ProtocolVersion == m_ProtocolBase ? 0 : (m_ProtocolVersion != 0 ? 2 : 1);
    QueueEventRecord(EventRecord::Create(text.c_str(), text.size(), static_cast<uint32_t>(event.GetFlags()), kind),
                     sendNow);
    return true;
}

void BaseVorunConnectClient::QueueEventRecord(EventRecord* record, bool sendNow)
{
    // A container whose session does not run refuses the record; it waits with the others then.
    if (m_Container != nullptr && (sendNow || GetState() == kConnectStarted) && m_Container->QueueEvent(record))
    {
        record->Release();
        return;
    }
    std::lock_guard<std::mutex> lock(m_PendingLock);
    m_PendingEvents.push_back(record);
}

void BaseVorunConnectClient::DiscardPendingEvents()
{
    std::vector<EventRecord*> pending;
    {
        std::lock_guard<std::mutex> lock(m_PendingLock);
        pending.swap(m_PendingEvents);
    }
    for (EventRecord* record : pending)
        record->Release();
}

void BaseVorunConnectClient::HandPendingEventsToContainer()
{
    std::vector<EventRecord*> pending;
    {
        std::lock_guard<std::mutex> lock(m_PendingLock);
        pending.swap(m_PendingEvents);
    }
    for (EventRecord* record : pending)
    {
        if (m_Container != nullptr)
            m_Container->QueueEvent(record);
        record->Release();
    }
}

void BaseVorunConnectClient::LoadPersistentValues()
{
    EngineString text;
    if (m_PersistentValuesInFile)
    {
        if (m_Container != nullptr)
            m_Container->ReadFile(kValuesFile, text);
    }
    else
        text = PlayerPrefs::GetString(kValuesPreference, EngineString());
    if (!text.empty())
        m_PersistentValues->ReadJsonText(text);
}

void BaseVorunConnectClient::SavePersistentValues()
{
    const EngineString text = m_PersistentValues->ToJsonText();
    if (!m_PersistentValuesInFile)
        PlayerPrefs::SetString(kValuesPreference, text);
    else if (m_Container != nullptr)
        m_Container->WriteFile(kValuesFile, text.c_str(), text.size());
}
