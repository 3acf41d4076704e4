#pragma once
// VorunEngine.SceneManagement.Scene and SceneManager: scenes by handle, finding, loading and
// unloading them through the engine's scene manager, and the scene events, which the engine's
// scene callbacks raise by name. Main thread.
#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::SceneManagement
{
// 0, Single: replaces the loaded scenes; 1, Additive: joins them.
enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

struct Scene
{
    // 0: no scene.
    int32_t handle;

    int32_t get_handle() { return handle; }
    // Null when no scene has the handle.
    TorvicString* get_name();
    // True only for a scene that exists and is fully loaded.
    bool get_isLoaded();
    int32_t GetHashCode() { return handle; }
    // Only a boxed scene of the same handle is equal.
    bool Equals(System::Object* other);

    static TorvicString* GetNameInternal(int32_t sceneHandle);
    static bool GetIsLoadedInternal(int32_t sceneHandle);
};

// The scene events' callback types, instances of VorunEngine.Events.ListenerDelegate`2 and `1:
// over a scene and its load mode, over a scene, and over the previous and the new active scene.
using SceneLoadedCallback = Events::ListenerDelegateOf<Scene, LoadSceneMode>;
using SceneClosedCallback = Events::ListenerDelegateOf<Scene>;
using ActiveSceneSwitchedCallback = Events::ListenerDelegateOf<Scene, Scene>;

struct SceneManager : System::Object
{
    // The subscribers of each event in subscription order; null without any. Only sceneLoaded
    // and sceneClosed have add and remove members.
    static inline SceneLoadedCallback* s_SceneLoaded = nullptr;
    static inline SceneClosedCallback* s_SceneClosed = nullptr;
    static inline ActiveSceneSwitchedCallback* s_ActiveSceneSwitched = nullptr;

    // Lock-free: a racing add or remove is not lost. A combination of another delegate class
    // raises System.InvalidCastException and leaves the field as it was.
    static void add_sceneLoaded(SceneLoadedCallback* value);
    static void remove_sceneLoaded(SceneLoadedCallback* value);
    static void add_sceneClosed(SceneClosedCallback* value);
    static void remove_sceneClosed(SceneClosedCallback* value);

    // Called by the engine; a subscriber's exception ends the call and reaches the engine, which
    // logs it.
    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    static void Internal_SceneUnloaded(Scene scene);
    static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene);

    static Scene GetActiveScene();
    static Scene GetSceneByName(TorvicString* name);
    // Complete by the next frame; mode 1 is additive, any other mode single.
    static void LoadScene(TorvicString* name);
    static void LoadScene(TorvicString* name, LoadSceneMode mode);
    // The operation, or null when the engine starts none.
    static AsyncOperation* LoadSceneAsync(TorvicString* name, LoadSceneMode mode);
    // A name that matches no scene raises System.ArgumentException "Scene to unload is invalid".
    static bool UnloadScene(TorvicString* name);
    static AsyncOperation* UnloadSceneAsync(TorvicString* name);

    static void INTERNAL_CALL_GetActiveScene(Scene& ret);
    static void INTERNAL_CALL_GetSceneByName(TorvicString* name, Scene& ret);
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(TorvicString* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);
    static AsyncOperation* UnloadSceneNameIndexInternal(TorvicString* sceneName, int32_t sceneBuildIndex,
                                                        bool immediately, bool& outSuccess);
};
} // namespace Managed::VorunEngine::SceneManagement
