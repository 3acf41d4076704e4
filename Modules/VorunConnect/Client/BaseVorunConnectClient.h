#pragma once
// The analytics client: follows the player session, fetches the remote configuration, builds the
// session header of every event group, sends the lifecycle events and queues them into the
// "Analytics" session container, whose dispatcher posts them.
//
// Threads: the session notifications, the state changes, downloads and the configuration's
// application run on the main thread. File reads answer on the container's scheduler thread
// (OnFileRead), which hands work back through the main-thread job queue. Events may be queued
// from either thread; the pending list and the "connect" section are guarded by locks.
#include "Modules/CloudWebServices/DispatchConfig.h"
#include "Modules/CloudWebServices/ICloudServiceHandlerListener.h"
#include "Modules/VorunConnect/Client/ConnectSessionHeader.h"
#include "Modules/VorunConnect/DeviceInfo/DeviceInfoCheck.h"
#include "Modules/VorunConnect/RemoteConfig/ConfigValue.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CloudServiceEvent;
class ConfigHandler;
class JsonDocumentRead;
class PersistentValues;
class SessionContainer;
struct EventRecord;

class BaseVorunConnectClient : public ICloudServiceHandlerListener
{
  public:
    static constexpr uint32_t kDefaultAppRunningInterval = 3600;

    // Main thread.
    void OnDownloadFinished(const EngineString& name, const EngineString& etag, bool changed,
                            int64_t responseCode) override;
    // Scheduler thread.
    void OnFileRead(const EngineString& name, const EngineString& contents, bool success) override;
    ~BaseVorunConnectClient() override;

    // Stops the client (state 5) and lets the container go.
    virtual void Shutdown();
    // Takes over the caller's reference.
    virtual void QueueEventRecord(EventRecord* record, bool sendNow);
    virtual bool QueueEvent(CloudServiceEvent& event, bool sendNow);
    virtual SessionContainer* CreateSessionContainer() = 0;
    virtual bool IsServiceEnabled() const = 0;
    virtual void OnEnterInitialized();
    virtual void OnEnterConfigRequested();
    virtual void OnEnterStarted();
    virtual void OnSessionInterrupted();
    virtual void OnEnterPaused();
    virtual void OnEnterStopped();
    virtual void SendAppRunningEvent() = 0;
    virtual bool SendEvent(CloudServiceEvent& event);
    // Asks the platform for the advertising id once a start on a new session was accepted; the
    // general client asks nothing.
    virtual void RequestAdvertisingIdentifier() {}

    // From the session service: (session state 0-3, session id).
    void OnSessionStateChanged(int32_t sessionState, uint64_t sessionId);

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    int32_t GetProtocolVersion() const { return m_ProtocolVersion; }
    uint32_t GetAppRunningInterval() const { return m_AppRunningInterval; }
    const EngineString& GetApplicationId() const { return m_ApplicationId; }
    const ConnectSessionHeader& GetSessionHeader() const { return m_SessionHeader; }
    const EngineString& GetConfigRequestBody() const { return m_ConfigRequestBody; }
    ConfigHandler& GetConfigHandler() { return *m_ConfigHandler; }
    SessionContainer* GetSessionContainer() const { return m_Container; }
    // A copy, taken under the section's lock.
    ConfigValue GetConnectConfig() const;
    size_t GetPendingEventCount() const;

  protected:
    BaseVorunConnectClient();

    // Reads the connect settings; false when there are none, or in batch mode without test mode.
    bool InitializeFromSettings();
    // False when refused (a change running, the current state, or the transition table).
    bool RequestState(int32_t state);
    void LoadPersistentValues();
    void SavePersistentValues();

    std::atomic<int32_t> m_State{0};
    // The state left by the change that runs.
    int32_t m_PreviousState = 0;
    int32_t m_ProtocolBase = 0;
    int32_t m_ProtocolVersion = 1;
    EngineString m_EventNamePrefix{"analytics"};
    EngineString m_ApplicationId;
    EngineString m_CloudProjectId;
    EngineString m_LocalProjectId;
    bool m_Busy = false;
    std::atomic<int32_t> m_LastConfigResponseCode{-1};
    std::atomic<bool> m_ConfigFetchedFromServer{false};
    std::atomic<bool> m_PersistentValuesLoaded{false};
    std::atomic<bool> m_ConfigFileReadOnce{false};
    std::atomic<bool> m_ConfigReadAfterDownload{false};
    bool m_ConfigApplied = false;
    bool m_ConfigEnabled = true;
    bool m_SessionChanged = false;
    bool m_PersistentValuesInFile = false;
    uint32_t m_AppRunningInterval = kDefaultAppRunningInterval;
    uint32_t m_AppRunningIndex = 0;
    uint64_t m_LastAppRunningTime = 0;
    bool m_PeriodicAppRunning = false;
    uint64_t m_FocusDuration = 0;
    uint64_t m_PlayDuration = 0;
    uint64_t m_UserDuration = 0;
    EngineString m_TestConfigUrl;
    EngineString m_TestEventUrl;
    EngineString m_TestSecondEventUrl;
    EngineString m_ConfigRequestBody;
    DispatchConfig m_DispatchConfig;
    SessionContainer* m_Container = nullptr;
    mutable std::mutex m_PendingLock;
    std::vector<EventRecord*> m_PendingEvents;
    DeviceInfoSnapshot m_DeviceSnapshot;
    ConnectSessionHeader m_SessionHeader;
    ConfigHandler* m_ConfigHandler;
    // Written on the scheduler thread when a document is applied, read on the main thread.
    mutable std::mutex m_ConnectLock;
    ConfigValue m_ConnectConfig;
    bool m_ConnectListenerRegistered = false;
    int32_t m_TestInitMode = 0;
    PersistentValues* m_PersistentValues = nullptr;
    // Tells this client's main-thread jobs from those of a client made after it.
    uint64_t m_Generation;

  private:
    struct MainThreadJob;
    void PostToMainThread(void (*run)(BaseVorunConnectClient& client));
    static void RunMainThreadJob(void* userData);
    static void OnConnectSection(const void* userData, const EngineString& section, JsonDocumentRead& reader,
                                 bool fetchedFromServer);
    void EnterState(int32_t state);
    void BuildConfigRequest();
    void ApplyConfig();
    void DiscardPendingEvents();
    void HandPendingEventsToContainer();
    void FillDispatchConfig(const ConfigValue& connect);
};

// The live client, or null; main thread.
BaseVorunConnectClient* GetVorunConnectClientPtr();
void SetVorunConnectClientPtr(BaseVorunConnectClient* client);
