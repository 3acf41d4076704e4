#include "Managed/EngineApi/core/CoreModuleScenes.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine::SceneManagement
{
namespace
{
// The build index that asks the engine to find the scene by name (or path).
constexpr int32_t kByName = -1;
} // namespace

TorvicString* Scene::get_name() { return GetNameInternal(handle); }
bool Scene::get_isLoaded() { return GetIsLoadedInternal(handle); }

bool Scene::Equals(System::Object* other)
{
    const Scene* scene = UnboxedValue<Scene>(other);
    return scene != nullptr && scene->handle == handle;
}

TorvicString* Scene::GetNameInternal(int32_t sceneHandle)
{
    static std::atomic<TorvicString* (*)(int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.SceneManagement.Scene::GetNameInternal(System.Int32)")(sceneHandle);
}

bool Scene::GetIsLoadedInternal(int32_t sceneHandle)
{
    static std::atomic<bool (*)(int32_t)> slot;
    return TorvicInternalCall(slot,
                              "VorunEngine.SceneManagement.Scene::GetIsLoadedInternal(System.Int32)")(sceneHandle);
}

Scene SceneManager::GetActiveScene()
{
    Scene scene{};
    INTERNAL_CALL_GetActiveScene(scene);
    return scene;
}

Scene SceneManager::GetSceneByName(TorvicString* name)
{
    Scene scene{};
    INTERNAL_CALL_GetSceneByName(name, scene);
    return scene;
}

void SceneManager::LoadScene(TorvicString* name) { LoadSceneAsyncNameIndexInternal(name, kByName, false, true); }

void SceneManager::LoadScene(TorvicString* name, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(name, kByName, mode == LoadSceneMode::Additive, true);
}

AsyncOperation* SceneManager::LoadSceneAsync(TorvicString* name, LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(name, kByName, mode == LoadSceneMode::Additive, false);
}

bool SceneManager::UnloadScene(TorvicString* name)
{
    bool success = false;
    UnloadSceneNameIndexInternal(name, kByName, true, success);
    return success;
}

AsyncOperation* SceneManager::UnloadSceneAsync(TorvicString* name)
{
    bool success = false;
    return UnloadSceneNameIndexInternal(name, kByName, false, success);
}

namespace
{
// The event field becomes `change(current)` by compare-exchange against the value read, again
// from the value found when another writer got in between.
template <class D, class Change> void ChangeEvent(D*& field, Change change)
{
    std::atomic_ref<D*> event(field);
    D* seen = event.load();
    for (;;)
    {
        System::Delegate* result = change(seen);
        if (result != nullptr && result->klass != TorvicClassOf<D>())
            TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
        if (event.compare_exchange_weak(seen, static_cast<D*>(result)))
            return;
    }
}

template <class D> void AddTo(D*& field, D* value)
{
    ChangeEvent(field, [value](D* current) { return System::Delegate::Combine(current, value); });
}

template <class D> void RemoveFrom(D*& field, D* value)
{
    ChangeEvent(field, [value](D* current) { return System::Delegate::Remove(current, value); });
}
} // namespace

void SceneManager::add_sceneLoaded(SceneLoadedCallback* value) { AddTo(s_SceneLoaded, value); }
void SceneManager::remove_sceneLoaded(SceneLoadedCallback* value) { RemoveFrom(s_SceneLoaded, value); }
void SceneManager::add_sceneClosed(SceneClosedCallback* value) { AddTo(s_SceneClosed, value); }
void SceneManager::remove_sceneClosed(SceneClosedCallback* value) { RemoveFrom(s_SceneClosed, value); }

void SceneManager::Internal_SceneLoaded(Scene scene, LoadSceneMode mode)
{
    if (SceneLoadedCallback* callback = std::atomic_ref<SceneLoadedCallback*>(s_SceneLoaded).load())
        callback->Invoke(scene, mode);
}

void SceneManager::Internal_SceneUnloaded(Scene scene)
{
    if (SceneClosedCallback* callback = std::atomic_ref<SceneClosedCallback*>(s_SceneClosed).load())
        callback->Invoke(scene);
}

void SceneManager::Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene)
{
    if (ActiveSceneSwitchedCallback* callback =
            std::atomic_ref<ActiveSceneSwitchedCallback*>(s_ActiveSceneSwitched).load())
        callback->Invoke(previousActiveScene, newActiveScene);
}

void SceneManager::INTERNAL_CALL_GetActiveScene(Scene& ret)
{
    static std::atomic<void (*)(Scene*)> slot;
    TorvicInternalCall(slot, "VorunEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(VorunEngine."
                             "SceneManagement.Scene&)")(&ret);
}

void SceneManager::INTERNAL_CALL_GetSceneByName(TorvicString* name, Scene& ret)
{
    static std::atomic<void (*)(TorvicString*, Scene*)> slot;
    TorvicInternalCall(slot, "VorunEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneByName(System.String,"
                             "VorunEngine.SceneManagement.Scene&)")(name, &ret);
}

AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(TorvicString* sceneName, int32_t sceneBuildIndex,
                                                              bool isAdditive, bool mustCompleteNextFrame)
{
    static std::atomic<AsyncOperation* (*)(TorvicString*, int32_t, bool, bool)> slot;
    return TorvicInternalCall(slot, "VorunEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal("
                                    "System.String,System.Int32,System.Boolean,System.Boolean)")(
        sceneName, sceneBuildIndex, isAdditive, mustCompleteNextFrame);
}

AsyncOperation* SceneManager::UnloadSceneNameIndexInternal(TorvicString* sceneName, int32_t sceneBuildIndex,
                                                           bool immediately, bool& outSuccess)
{
    static std::atomic<AsyncOperation* (*)(TorvicString*, int32_t, bool, bool*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.SceneManagement.SceneManager::UnloadSceneNameIndexInternal(System."
                                    "String,System.Int32,System.Boolean,System.Boolean&)")(sceneName, sceneBuildIndex,
                                                                                           immediately, &outSuccess);
}

TORVIC_CLASS(kCoreModuleAssembly, LoadSceneMode, System::Enum, "VorunEngine.SceneManagement", "LoadSceneMode",
             kCoreModuleStruct)
{
    Value("Single", LoadSceneMode::Single);
    Value("Additive", LoadSceneMode::Additive);
}

TORVIC_CLASS(kCoreModuleAssembly, Scene, System::ValueType, "VorunEngine.SceneManagement", "Scene", kCoreModuleStruct)
{
    Field("handle", &Scene::handle, kTorvicFieldPrivate);
    Method<&Scene::get_handle>("get_handle", kCoreModuleAccessor);
    Method<&Scene::get_name>("get_name", kCoreModuleAccessor);
    Method<&Scene::get_isLoaded>("get_isLoaded", kCoreModuleAccessor);
    Virtual<&Scene::GetHashCode>("GetHashCode");
    Virtual<&Scene::Equals>("Equals");
    Method<&Scene::GetNameInternal>("GetNameInternal", kTorvicMethodPrivate);
    Method<&Scene::GetIsLoadedInternal>("GetIsLoadedInternal", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, SceneLoadedCallback, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`2", kCoreModuleClass | kTorvicTypeSealed)
{
    GenericInstance<Events::GenericDefinitionOf<Events::ListenerDelegateOf, 2>, Scene, LoadSceneMode>();
    Method<&SceneLoadedCallback::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kCoreModuleAssembly, SceneClosedCallback, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`1", kCoreModuleClass | kTorvicTypeSealed)
{
    GenericInstance<Events::GenericDefinitionOf<Events::ListenerDelegateOf, 1>, Scene>();
    Method<&SceneClosedCallback::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kCoreModuleAssembly, ActiveSceneSwitchedCallback, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`2", kCoreModuleClass | kTorvicTypeSealed)
{
    GenericInstance<Events::GenericDefinitionOf<Events::ListenerDelegateOf, 2>, Scene, Scene>();
    Method<&ActiveSceneSwitchedCallback::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kCoreModuleAssembly, SceneManager, System::Object, "VorunEngine.SceneManagement", "SceneManager",
             kCoreModuleClass)
{
    StaticField("sceneLoaded", &SceneManager::s_SceneLoaded, kTorvicFieldPrivate);
    StaticField("sceneClosed", &SceneManager::s_SceneClosed, kTorvicFieldPrivate);
    StaticField("activeSceneSwitched", &SceneManager::s_ActiveSceneSwitched, kTorvicFieldPrivate);
    Method<&SceneManager::add_sceneLoaded>("add_sceneLoaded", kCoreModuleAccessor);
    Method<&SceneManager::remove_sceneLoaded>("remove_sceneLoaded", kCoreModuleAccessor);
    Method<&SceneManager::add_sceneClosed>("add_sceneClosed", kCoreModuleAccessor);
    Method<&SceneManager::remove_sceneClosed>("remove_sceneClosed", kCoreModuleAccessor);
    Method<&SceneManager::Internal_SceneLoaded>("Internal_SceneLoaded", kTorvicMethodPrivate);
    Method<&SceneManager::Internal_SceneUnloaded>("Internal_SceneUnloaded", kTorvicMethodPrivate);
    Method<&SceneManager::Internal_ActiveSceneChanged>("Internal_ActiveSceneChanged", kTorvicMethodPrivate);
    Method<&SceneManager::GetActiveScene>("GetActiveScene");
    Method<&SceneManager::GetSceneByName>("GetSceneByName");
    Method<static_cast<void (*)(TorvicString*)>(&SceneManager::LoadScene)>("LoadScene");
    DefaultArguments(Method<static_cast<void (*)(TorvicString*, LoadSceneMode)>(&SceneManager::LoadScene)>("LoadScene"),
                     1, {"LoadSceneMode.Single"});
    DefaultArguments(Method<&SceneManager::LoadSceneAsync>("LoadSceneAsync"), 1, {"LoadSceneMode.Single"});
    Method<&SceneManager::UnloadScene>("UnloadScene");
    Method<&SceneManager::UnloadSceneAsync>("UnloadSceneAsync");
    Method<&SceneManager::INTERNAL_CALL_GetActiveScene>("INTERNAL_CALL_GetActiveScene", kTorvicMethodPrivate);
    Method<&SceneManager::INTERNAL_CALL_GetSceneByName>("INTERNAL_CALL_GetSceneByName", kTorvicMethodPrivate);
    Method<&SceneManager::LoadSceneAsyncNameIndexInternal>("LoadSceneAsyncNameIndexInternal", kTorvicMethodPrivate);
    Method<&SceneManager::UnloadSceneNameIndexInternal>("UnloadSceneNameIndexInternal", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::SceneManagement
