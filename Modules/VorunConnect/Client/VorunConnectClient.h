#pragma once
// This player's analytics client: the general client with the "Analytics" container, the values
// kept between runs, the "prefs" remote settings and the advertising id's short deviceInfo. One
// per process, made by the connect module after the session service and destroyed before it.
// Main thread.
#include "Modules/VorunConnect/Client/BaseVorunConnectClient.h"
#include "Modules/VorunConnect/RemoteConfig/PersistentValues.h"
#include "Modules/VorunConnect/RemoteConfig/RemoteConfigSettings.h"
#include "Runtime/Utilities/AnalyticsRecords.h"

class IAdsIdListener
{
  public:
    virtual void OnAdsIdReceived(const EngineString& adsId, bool trackingEnabled, const EngineString& error) = 0;

  protected:
    ~IAdsIdListener() = default;
};

class VorunConnectClient final : public BaseVorunConnectClient,
                                 public IAdsIdListener,
                                 private AdvertisingIdentifierListener
{
  public:
    // Module start-up: makes the instance and registers it; shutdown: the reverse.
    static void Create();
    static void Destroy();
    static VorunConnectClient* Get();

    ~VorunConnectClient() override;

    SessionContainer* CreateSessionContainer() override;
    bool IsServiceEnabled() const override { return m_ServiceEnabled; }
    void OnEnterInitialized() override;
    void SendAppRunningEvent() override;
    // Queues the short deviceInfo when an id came without an error.
    void OnAdsIdReceived(const EngineString& adsId, bool trackingEnabled, const EngineString& error) override;
    // With ads enabled in the settings, in an interactive session and without limited ad
    // tracking; the answer comes through OnAdsIdReceived.
    void RequestAdvertisingIdentifier() override;

    PersistentValues& GetPersistentValues() { return m_Values; }
    RemoteConfigSettings& GetRemoteSettings() { return m_RemoteSettings; }

  private:
    VorunConnectClient();
    // The session service's notifications, the "prefs" settings and the frame step.
    void Register();
    void Unregister();
    static void OnSessionState(int32_t state, uint64_t sessionId, int64_t elapsed);
    static void OnRemoteSettingsUpdated(RemoteConfigSettings& settings, void* userData);
    void OnAdvertisingIdentifier(AdvertisingIdentifierRequest& request, bool trackingEnabled,
                                 const EngineString& message) override;

    PersistentValues m_Values;
    RemoteConfigSettings m_RemoteSettings;
    bool m_Registered = false;
    bool m_LimitAdTracking = false;
    bool m_ServiceEnabled = true;
};
