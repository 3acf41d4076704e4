/*
 * Joins the general client to this player: it hears session changes through a global callback,
 * gets its container from the cloud manager and turns an advertising id into a queued event. The
 * static callbacks find the instance through Get. A request for the id leaves with the client as
 * listener, and the answer comes back through OnAdvertisingIdentifier, which passes it to
 * OnAdsIdReceived.
 */
#include "Modules/VorunConnect/Client/VorunConnectClient.h"

#include "Modules/CloudWebServices/AppLifecycleEvents.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Modules/VorunConnect/DeviceInfo/DeviceInfoEvent.h"
#include "Modules/VorunConnect/Session/VorunConnectService.h"
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"
#include "Modules/VorunConnect/VorunConnectSettings.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/PlatformFacts.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

namespace
{
// Periodic app-running reports are off in this player, so the step has nothing to do.
void VorunConnectClientUpdate() {}
} // namespace

VorunConnectClient::VorunConnectClient() : m_RemoteSettings("prefs", &OnRemoteSettingsUpdated, nullptr)
{
    // The base works through a pointer to values that this class owns. They are constructed after
    // the base, so the pointer is of use only from here on.
    m_PersistentValues = &m_Values;
}

VorunConnectClient::~VorunConnectClient()
{
    // Stopping sends appStop through this class's slots, so it runs before the base goes.
    Shutdown();
}

void VorunConnectClient::Create()
{
    if (GetVorunConnectClientPtr() != nullptr)
        return;
    VorunConnectClient* client = VORUN_NEW(VorunConnectClient, kMemCloudService)();
    SetVorunConnectClientPtr(client);
    // Registered after the pointer is stored, because OnSessionState looks the client up through
    // Get and drops the notification when it finds none.
    client->Register();
}

void VorunConnectClient::Destroy()
{
    VorunConnectClient* client = Get();
    if (client == nullptr)
        return;
    // The callbacks are taken off first, so that none reaches a client being deleted. The pointer
    // is cleared last, so Get still answers while the destructor runs Shutdown.
    client->Unregister();
    VORUN_DELETE(client, kMemCloudService);
    SetVorunConnectClientPtr(nullptr);
}

VorunConnectClient* VorunConnectClient::Get() { return static_cast<VorunConnectClient*>(GetVorunConnectClientPtr()); }

void VorunConnectClient::Register()
{
    // The flag makes a second call do nothing, so the session callback is not added twice.
    if (m_Registered)
        return;
    GlobalCallbacks::Get().sessionStateChanged.Register(&OnSessionState);
    m_RemoteSettings.Attach(m_ConfigHandler);
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateVorunConnectClientUpdate] = &VorunConnectClientUpdate;
    m_Registered = true;
}

void VorunConnectClient::Unregister()
{
    if (!m_Registered)
        return;
    GlobalCallbacks::Get().sessionStateChanged.Unregister(&OnSessionState);
    m_RemoteSettings.Detach();
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateVorunConnectClientUpdate] = nullptr;
    m_Registered = false;
}

void VorunConnectClient::OnSessionState(int32_t state, uint64_t sessionId, int64_t)
{
    if (VorunConnectClient* client = Get())
        client->OnSessionStateChanged(state, sessionId);
}

void VorunConnectClient::OnRemoteSettingsUpdated(RemoteConfigSettings& settings, void*)
{
    InvokeRemoteSettingsUpdated(settings.IsUpdatedFromServer());
}

SessionContainer* VorunConnectClient::CreateSessionContainer()
{
    CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr();
    SessionContainer* container = manager != nullptr ? manager->GetOrCreateContainer(kCloudServiceAnalytics) : nullptr;
    // The result carries a reference added for the caller, who has to release it; without a
    // manager it is null.
    if (container != nullptr)
        container->AddRef();
    return container;
}

void VorunConnectClient::OnEnterInitialized()
{
    // With limited ad tracking the header carries a fixed word in place of the identifier. A null
    // identifier leaves the field as it was, and an empty field is left out of the JSON.
    if (m_LimitAdTracking)
        m_SessionHeader.deviceId = "unknown";
    else if (const char* device = GetDeviceUniqueIdentifier())
        m_SessionHeader.deviceId = device;
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build != nullptr && build->buildGUID.IsValid())
        m_SessionHeader.buildGuid = GUIDToString(build->buildGUID);
    // Called last, so that the base step finds the device and build fields filled.
    BaseVorunConnectClient::OnEnterInitialized();
}

void VorunConnectClient::RequestAdvertisingIdentifier()
{
    // Runtime platform 11 always asks; this player's asks when ads are enabled.
    VorunConnectSettings* settings = GetVorunConnectSettingsPtr();
    const bool adsEnabled = settings != nullptr && settings->GetAdsSettings().IsEnabled();
    if ((GetRuntimePlatform() != 11 && !adsEnabled) || !IsInteractiveSession() || m_LimitAdTracking)
        return;
    if (AdvertisingIdentifierRequest* request = GetAdvertisingIdentifierRequest())
        request->Request(this);
}

void VorunConnectClient::OnAdvertisingIdentifier(AdvertisingIdentifierRequest& request, bool trackingEnabled,
                                                 const EngineString& message)
{
    OnAdsIdReceived(request.GetAdvertisingIdentifier(), trackingEnabled, message);
}

void VorunConnectClient::SendAppRunningEvent()
{
    AppRunningEvent running;
    const VorunConnectService* service = VorunConnectService::Get();
    // The division turns milliseconds into whole seconds and drops the rest: 1999 gives 1. Without
    // a service the session duration is 0.
    running.duration = service != nullptr ? static_cast<uint32_t>(service->GetSessionElapsedTime() / 1000) : 0;
    running.focusDuration = static_cast<uint32_t>(m_FocusDuration / 1000);
    running.playDuration = static_cast<uint32_t>(m_PlayDuration / 1000);
    running.userDuration = static_cast<uint32_t>(m_UserDuration / 1000);
    QueueEvent(running, false);
}

void VorunConnectClient::OnAdsIdReceived(const EngineString& adsId, bool trackingEnabled, const EngineString& error)
{
    // An id that comes together with an error is dropped as well.
    if (!error.empty() || adsId.empty())
        return;
    DeviceInfoEvent device(adsId, trackingEnabled);
    QueueEvent(device, false);
}
