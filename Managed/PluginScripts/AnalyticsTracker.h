#pragma once
// The analytics tracker's process-wide side: the one hit builder and the delivery of the payloads
// it makes, posted and forgotten or, when failed hits are queued, posted by a coroutine on the
// tracker component that stores a failed hit and starts a resend pass after a delivered one.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibRandom.h"

#include <cstdint>

namespace Managed
{
struct AnalyticsTracker : VorunEngine::MonoBehaviour
{
    // One live payload's send: 0 post, 1 judge, 2 the last frame, -1 finished.
    struct SendRoutine : System::Object
    {
        int32_t state;
        System::Object* current;
        TorvicArrayOf<uint8_t>* body;
        TorvicString* payload;
        VorunEngine::WWW* request;

        bool MoveNext();
        System::Object* get_Current() { return current; }
        void Reset();
        void Dispose() { state = -1; }
    };

    TorvicString* campaignSource;
    TorvicString* campaignName;
    TorvicString* campaignContent;

    static inline AnalyticsTracker* instance = nullptr;
    static inline HitBuilder* builder = nullptr;
    // The active scene's name when a screen view last tracked it.
    static inline TorvicString* lastScreen = nullptr;
    // Set while HandleLog runs: an entry logged meanwhile (by the hit's own delivery, say) is not
    // tracked again.
    static inline bool handlingLog = false;
    static inline TorvicString* clientId = nullptr;
    // Set after the process's first hit, the session start.
    static inline bool sessionStarted = false;
    // Seeded once per process from the local time's ticks.
    static inline System::Random* random = nullptr;
    // Made on first use and kept; every tracker that starts up subscribes it.
    static inline VorunEngine::SceneManagement::SceneLoadedCallback* sceneLoadedHandler = nullptr;

    static void InitializeStatics();

    // A second tracker removes its own game object; the first one keeps its object across scenes,
    // makes the builder and sends the start's hits.
    void Awake();
    // Finds a tracker, else adds one to the tracker's object (found by name or made), whose Awake
    // sets everything up.
    static void EnsureInstance();
    // Makes sure of a tracker first when there is no builder yet.
    static HitBuilder* get_Builder();
    static TorvicString* get_ClientId() { return clientId; }
    static void SetPropertyId(TorvicString* value);
    static void SaveIds();
    // The stored client id, else 8 random capital letters and the device's identifier, stored.
    static void LoadClientId();
    static TorvicString* RandomLetters(int32_t count);
    static void SendInitialScreenView();
    // Twenty events about the device, once per installation.
    static void SendDeviceInfo();
    static void OnSceneLoaded(VorunEngine::SceneManagement::Scene scene,
                              VorunEngine::SceneManagement::LoadSceneMode mode);
    static void SendPayload(TorvicString* payload);
    // Posts the UTF-8 bytes of the text through the builder's request and does not wait.
    static VorunEngine::WWW* PostNow(TorvicString* text);
    // Stores the payload with the local time now, when failed hits are queued.
    static void EnqueueFailedHit(TorvicString* payload);
    static void DispatchStoredHits();

    // Automatic hits.
    static void TrackSceneChange();
    // Errors and exceptions of the engine log become exception hits.
    static void HandleLog(TorvicString* message, TorvicString* stackTrace, VorunEngine::LogType type);
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    // The campaign values of a link's query, sent with a screen view of the last screen.
    void TrackCampaignUrl(TorvicString* link);
    // The settings' prefix, the name and the settings' suffix.
    static TorvicString* AutomaticScreenName(TorvicString* sceneName);
    TorvicString* get_campaignSource() { return campaignSource; }
    void set_campaignSource(TorvicString* value) { campaignSource = value; }
    TorvicString* get_campaignName() { return campaignName; }
    void set_campaignName(TorvicString* value) { campaignName = value; }
    TorvicString* get_campaignContent() { return campaignContent; }
    void set_campaignContent(TorvicString* value) { campaignContent = value; }
};
} // namespace Managed
