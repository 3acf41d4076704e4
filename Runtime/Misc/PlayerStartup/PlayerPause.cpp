/*
 * Passes pause, focus, low memory and quit on to the engine services, the native callbacks and the
 * scripts. Two file-level values hold the current pause state and the last focus sent, so a
 * repeated event is not announced twice. Both depend on the build settings being present, while
 * the quit looks at the player settings slot instead. The work is done within the call, on the
 * main thread.
 */
#include "Runtime/Misc/PlayerStartup/PlayerPause.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/IAudio.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
int32_t g_PlayerPause = kPlayerRunning;
// The last focus value delivered to scripts.
int32_t g_PlayerFocus = 0;

void SendBoolToEveryone(const MessageIdentifier& message, bool value)
{
    MessageData data;
    data.type = &BuiltinType::Bool;
    data.data = value ? 1 : 0;
    SendMessageToEveryone(message, data);
}
} // namespace

void SetPlayerPause(int32_t state, bool notify)
{
    VORUN_ASSERT_MAIN_THREAD();
    // A pause that comes before the build settings exist is dropped, not stored: the state stays
    // as it was and the caller has to send it again.
    if (state == g_PlayerPause || GetBuildSettingsPtr() == nullptr)
        return;
    const bool pausing = state != kPlayerRunning;
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(pausing);
    GetDirectorManager().SetPaused(pausing);
    // The first frame after a pause does not count the time spent paused.
    if (pausing)
    {
        if (TimeManager* time = GetTimeManagerIfExists())
            time->UseDefaultStepNextFrame();
        GetScreenManager().ReleaseCursor();
    }
    // Stored before the callbacks run, so a callback that asks GetPlayerPause gets the new state.
    g_PlayerPause = state;
    if (notify)
        GlobalCallbacks::Get().pauseStateChanged.Invoke(state == kPlayerPaused);
}

int32_t GetPlayerPause() { return g_PlayerPause; }
void SetPlayerPauseStateDirectly(int32_t state) { g_PlayerPause = state; }

void PlayerSetFocus(bool focused)
{
    VORUN_ASSERT_MAIN_THREAD();
    // True lifts the unfocused bit from the cursor mask and false sets it.
    GetScreenManager().SetCursorLockSuppressed(focused, ScreenManager::kSuppressedUnfocused);
    // An early focus is not recorded. With the stored value at 0, true before the build settings
    // exist leaves 0, so the same call later still reaches the scripts.
    if (GetBuildSettingsPtr() == nullptr || static_cast<int32_t>(focused) == g_PlayerFocus)
        return;
    g_PlayerFocus = focused ? 1 : 0;
    SendBoolToEveryone(OnApplicationFocusMessage, focused);
}

void PlayerNotifyLowMemory()
{
    VORUN_ASSERT_MAIN_THREAD();
    GlobalCallbacks::Get().lowMemory.Invoke();
    if (GetMonoManagerPtr() != nullptr)
        InvokeApplicationCallLowMemory();
}

bool PlayerQuitRequest(bool force)
{
    VORUN_ASSERT_MAIN_THREAD();
    // An empty slot means the player never started: the quit is granted with no flag set and no
    // message sent, and the input manager is not touched.
    if (GetManagerFromContext(kPlayerSettings) == nullptr)
        return true;
    InputManager& input = GetInputManager();
    input.m_PlayerStopRequested = true;
    input.m_QuitRequested = true;
    MessageData none;
    SendMessageToEveryone(OnApplicationQuitMessage, none);
    // Without a script runtime nobody is asked. With one, the scripts are asked even when the quit
    // is forced, but then a refusal has no effect.
    const bool scripting = GetMonoManagerPtr() != nullptr;
    // Scripts may refuse a quit that is not forced.
    if (scripting && !InvokeApplicationWantsToQuit() && !force)
    {
        input.m_PlayerStopRequested = false;
        input.m_QuitRequested = false;
        return false;
    }
    if (scripting)
        InvokeApplicationInternalQuit();
    if (IAudio* audio = GetIAudio())
        audio->StopVideos();
    // The network manager shuts down before the master server interface; an empty slot is skipped.
    for (int32_t slot : {kNetworkManager, kMasterServerInterface})
        if (GameManager* manager = GetManagerFromContext(slot))
            manager->ShutdownNetworking();
    ScreenManager& screen = GetScreenManager();
    screen.SetCursorLockState(0);
    screen.ReleaseCursor();
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Stop();
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->RemoveLoadedScenes();
    return true;
}
