#pragma once
// The player session that analytics reports on: a 63-bit id, the milliseconds played in it and
// the moment the app last went to the background, kept in the player preferences so that a
// session survives restarts and short trips to the background (30 minutes). The engine's
// lifecycle notifications become the four session states; each change goes to the native
// listeners (GlobalCallbacks::sessionStateChanged) and to the managed AnalyticsSessionInfo. Also
// the stable cloud user id. One per process, made by the connect module. Main thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class PostLoadQueue;

enum AnalyticsSessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

class VorunConnectService
{
  public:
    // Milliseconds since the Unix epoch.
    using WallClock = int64_t (*)();
    // A session resumed after a longer background stretch is a new one.
    static constexpr int64_t kSessionTimeoutMs = 1800000;

    // Makes the instance when there is none and registers its lifecycle callbacks.
    static void Create();
    // Unregisters the callbacks and destroys the instance.
    static void Destroy();
    static VorunConnectService* Get();
    // Null restores the host's wall clock; for tests.
    static void SetWallClock(WallClock clock);
    // The analytics clock: milliseconds since the Unix epoch, 0 when the clock cannot be read.
    static int64_t GetWallClockTime();

    // The notifications' common step; see the state rules in the source.
    void ChangeSessionState(int32_t state);

    int32_t GetSessionState() const { return m_SessionState; }
    uint64_t GetSessionId() const { return m_SessionId; }
    // Includes the running stretch in states 1 and 3.
    int64_t GetSessionElapsedTime() const;
    // Read from the preferences or the legacy analytics files on first request, else made.
    const EngineString& GetCloudUserId();

  private:
    VorunConnectService() = default;
    void RegisterCallbacks();
    void UnregisterCallbacks();
    void BeginSessionIfExpired(int64_t now, bool& sessionChanged);
    EngineString ReadLegacyCloudUserId() const;

    static void OnPauseStateChanged(bool paused);
    static void OnStopped();
    static void OnSceneObjectsLoaded(int32_t sceneHandle, PostLoadQueue& loadedObjects, int32_t loadMode);
    // (0) copies the cloud user id and the session entries; (1) writes back those that are set.
    static void OnPreferencesSaveAndRestore(int32_t restore);

    bool m_Registered = false;
    int32_t m_SessionState = kSessionStopped;
    uint64_t m_SessionId = 0;
    int64_t m_SessionElapsedTime = 0;
    int64_t m_ResumeTime = 0;
    int64_t m_BackgroundTime = 0;
    EngineString m_CloudUserId;
};
