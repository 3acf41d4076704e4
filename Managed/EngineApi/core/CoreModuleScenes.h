#pragma once
// VorunEngine.SceneManagement.Scene and SceneManager: scenes by handle, finding, loading and
// unloading them through the engine's scene manager. The engine's scene callbacks reach
// SceneManager by name. Main thread.
#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"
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

struct SceneManager : System::Object
{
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
