/*
 * Keeps the records of the player's scenes and moves them through their load states up to release.
 * The scene list and the loading list own references, while the integrating stack and the active
 * pointer own none, so the active pointer has to be cleared when its scene leaves the list. An
 * unload hands activity to another loaded scene, destroys the roots, reports the handle and then
 * drops the record. A finishing load leaves the stack and the loading list, becomes active if no
 * scene is, and is then reported to managed code. Creating the manager also installs the two
 * functions that tell which scene new roots belong to.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/Misc/LoadTimeMethods/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/SceneManager/SceneManagerScripting.h"
#include "Runtime/SceneManager/UnloadSceneOperation.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace
{
RuntimeSceneManager* g_RuntimeSceneManager = nullptr;

SceneRecord* ActiveSceneForRoots() { return GetRuntimeSceneManager().GetActiveScene(); }

// Roots that appear during integration go to the scene on top of the integrating stack even while
// another scene is active, as in an additive load; GetActiveScene alone would name the active one.
SceneRecord* SceneForLoadedRoots()
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    SceneRecord* integrating = manager.GetIntegratingScene();
    return integrating != nullptr ? integrating : manager.GetActiveScene();
}

// A handle of 0 stands for "no scene", for instance as the previous scene when activeSceneChanged
// reports the first activation.
int32_t HandleOf(const SceneRecord* scene) { return scene != nullptr ? scene->GetHandle() : 0; }

int32_t NewSceneHandle() { return static_cast<int32_t>(AllocateNextInstanceID()); }

RegisterRuntimeInitializeAndCleanup g_RuntimeSceneManagerRegistration([](void*) { CreateRuntimeSceneManager(); },
                                                                      [](void*) { DestroyRuntimeSceneManager(); });
} // namespace

// The "DontDestroyOnLoad" scene is a member and never enters m_Scenes. It therefore counts in no
// scene total, and CanUnloadScene, which accepts listed scenes only, refuses it.
RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_LoadingScenes(kMemSceneManager), m_IntegratingScenes(kMemSceneManager),
      m_DontDestroyOnLoadScene(kMemSceneManager)
{
    m_DontDestroyOnLoadScene.SetHandle(NewSceneHandle());
    m_DontDestroyOnLoadScene.SetPath(kDontDestroyOnLoadSceneName);
    m_DontDestroyOnLoadScene.SetLoadState(SceneRecord::kLoaded);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.extraUnusedAssetRoots.Register(&MarkLevelManagersReachable, this);
    callbacks.sceneUnloaded.Register(&ReportSceneUnloaded);
    callbacks.activeSceneChanged.Register(&ReportActiveSceneChanged);
}

// The callbacks go first, with the same function and pointer pairs as in the constructor, so none
// can reach a manager being torn down. A scene in both lists is released twice, once for each
// list's reference.
RuntimeSceneManager::~RuntimeSceneManager()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.extraUnusedAssetRoots.Unregister(&MarkLevelManagersReachable, this);
    callbacks.sceneUnloaded.Unregister(&ReportSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&ReportActiveSceneChanged);
    for (SceneRecord* scene : m_LoadingScenes)
        scene->Release();
    for (SceneRecord* scene : m_Scenes)
        scene->Release();
}

// Reports the level managers of the listed scenes, whatever their load state, as roots of the
// unused-asset collection, which could otherwise take them for unused. Empty slots hold
// kInstanceIDNone and are skipped.
void RuntimeSceneManager::MarkLevelManagersReachable(const void* manager, GenericSlowGarbageCollector& collector)
{
    const RuntimeSceneManager& self = *static_cast<const RuntimeSceneManager*>(manager);
    for (const SceneRecord* scene : self.m_Scenes)
        for (int32_t index = 0; index < SceneRecord::kLevelManagerCount; ++index)
            if (scene->GetLevelManagerID(index) != kInstanceIDNone)
                MarkInstanceIDReachable(scene->GetLevelManagerID(index), collector);
}

void RuntimeSceneManager::ReportSceneUnloaded(int32_t handle) { InvokeManagedSceneUnloaded(handle); }

void RuntimeSceneManager::ReportActiveSceneChanged(int32_t previous, int32_t next)
{
    InvokeManagedActiveSceneChanged(previous, next);
}

// Linear search in list order: of two scenes with the same path, the one listed earlier wins. The
// callers' lambdas capture nothing, which is what lets them convert to a plain function pointer;
// the value sought travels through key and need only live for the call.
SceneRecord* RuntimeSceneManager::FindListed(bool (*matches)(const SceneRecord&, const void*), const void* key)
{
    for (SceneRecord* scene : m_Scenes)
        if (matches(*scene, key))
            return scene;
    return nullptr;
}

bool RuntimeSceneManager::IsListed(const SceneRecord* scene) const
{
    return scene != nullptr && std::find(m_Scenes.begin(), m_Scenes.end(), scene) != m_Scenes.end();
}

SceneRecord* RuntimeSceneManager::GetSceneByHandle(int32_t handle)
{
    SceneRecord* listed = FindListed([](const SceneRecord& scene, const void* key)
                                     { return scene.GetHandle() == *static_cast<const int32_t*>(key); },
                                     &handle);
    if (listed != nullptr)
        return listed;
    return m_DontDestroyOnLoadScene.GetHandle() == handle ? &m_DontDestroyOnLoadScene : nullptr;
}

// Case counts here, unlike in the name lookup: for a scene at "Levels/Start", the path
// "levels/start" finds nothing.
SceneRecord* RuntimeSceneManager::GetSceneByPath(const char* path)
{
    return FindListed([](const SceneRecord& scene, const void* key)
                      { return std::strcmp(scene.GetPath().c_str(), static_cast<const char*>(key)) == 0; },
                      path);
}

SceneRecord* RuntimeSceneManager::GetSceneByName(const char* name)
{
    return FindListed([](const SceneRecord& scene, const void* key)
                      { return StrICmp(scene.GetName().c_str(), static_cast<const char*>(key)) == 0; },
                      name);
}

SceneRecord* RuntimeSceneManager::GetSceneByBuildIndex(int32_t index)
{
    return FindListed([](const SceneRecord& scene, const void* key)
                      { return scene.GetBuildIndex() == *static_cast<const int32_t*>(key); },
                      &index);
}

// The fallback matters while scenes are being replaced: RemoveLoadedScenes has cleared the pointer
// and the new scene is not activated yet, but callers still get the scene being integrated.
SceneRecord* RuntimeSceneManager::GetActiveScene()
{
    return m_ActiveScene != nullptr ? m_ActiveScene : GetIntegratingScene();
}

void RuntimeSceneManager::GetScenes(dynamic_array<SceneRecord*>& out)
{
    out.clear();
    for (SceneRecord* scene : m_Scenes)
        if (scene->GetLoadState() != SceneRecord::kNotLoaded)
            out.push_back(scene);
}

bool RuntimeSceneManager::SetActiveScene(SceneRecord* scene)
{
    if (scene == nullptr || scene->GetLoadState() != SceneRecord::kLoaded || scene == m_ActiveScene)
        return false;
    SceneRecord* previous = m_ActiveScene;
    // Changed before the level managers are installed and the callback runs, so a listener that
    // asks for the active scene already gets the new one.
    m_ActiveScene = scene;
    scene->InstallLevelManagers();
    GlobalCallbacks::Get().activeSceneChanged.Invoke(HandleOf(previous), scene->GetHandle());
    return true;
}

SceneRecord* RuntimeSceneManager::CreateScene()
{
    // The reference the record is created with becomes the scene list's own, so none is added on
    // listing; RemoveScene gives it back.
    SceneRecord* scene = VORUN_NEW(SceneRecord, kMemSceneManager)(kMemSceneManager);
    scene->SetHandle(NewSceneHandle());
    m_Scenes.push_back(scene);
    PostLoadQueue empty(kMemTempAlloc);
    SceneRecord::CollectLevelManagers(*scene, empty);
    // Has to precede activation, because SetActiveScene refuses any state but kLoaded.
    scene->SetLoadState(SceneRecord::kLoaded);
    return scene;
}

SceneRecord* RuntimeSceneManager::CreateAndActivateEmptyScene()
{
    SceneRecord* scene = CreateScene();
    SetActiveScene(scene);
    return scene;
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    GameObject* gameObject = nullptr;
    if (object != nullptr && object->Is(GameObject::GetClassType()))
        gameObject = static_cast<GameObject*>(object);
    else if (object != nullptr && object->Is(Vorun::Component::GetClassType()))
        gameObject = static_cast<Vorun::Component*>(object)->GetGameObjectPtr();
    // Null, other kinds of object and components without a game object are refused silently; the
    // warning below is for game objects that are not roots or have no Transform.
    if (gameObject == nullptr)
        return false;
    Transform* transform = gameObject->QueryComponent<Transform>();
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    // A root is linked into its scene's list through its own transform, so it must leave the
    // present list before it joins another.
    SceneRecord::RemoveRootTransform(*transform);
    SceneRecord::AddRootTransform(m_DontDestroyOnLoadScene, *transform);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<InstanceID>& ids)
{
    ids.clear();
    // The roots share one set, so an object reached from two of them is recorded once.
    for (Transform* root = m_DontDestroyOnLoadScene.GetFirstRoot(); root != nullptr;
         root = SceneRecord::GetNextRoot(*root))
        CollectReferencedIDs(root->GetGameObject().GetInstanceID(), ids);
}

bool RuntimeSceneManager::CanUnloadScene(SceneRecord* scene)
{
    if (!IsListed(scene))
        return false;
    switch (scene->GetLoadState())
    {
    case SceneRecord::kLoading:
    case SceneRecord::kUnloading: return false;
    case SceneRecord::kNotLoaded: return true;
    case SceneRecord::kLoaded: break;
    }
    // Only kLoaded scenes count. With one scene loaded and a second still loading the count is 1,
    // so the loaded one is refused and the warning is logged.
    const size_t loaded =
        std::count_if(m_Scenes.begin(), m_Scenes.end(),
                      [](const SceneRecord* listed) { return listed->GetLoadState() == SceneRecord::kLoaded; });
    if (loaded > 1)
        return true;
    WarningString(FormatString("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                               "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                               scene->GetName().c_str(), scene->GetBuildIndex())
                      .c_str());
    return false;
}

bool RuntimeSceneManager::UnloadScene(SceneRecord* scene)
{
    if (!CanUnloadScene(scene))
        return false;
    // Marked before anything is destroyed, so a second unload request made from code that runs
    // during the destruction is refused by CanUnloadScene.
    scene->SetLoadState(SceneRecord::kUnloading);
    UnloadSceneInternal(*scene);
    RemoveScene(scene);
    return true;
}

UnloadSceneOperation* RuntimeSceneManager::UnloadSceneAsync(SceneRecord* scene)
{
    if (!CanUnloadScene(scene))
        return nullptr;
    UnloadSceneOperation* operation =
        VORUN_NEW(UnloadSceneOperation, kMemSceneManager)(kMemSceneManager, scene->GetHandle());
    // Set when queued, not when the operation runs, so repeated requests are refused meanwhile.
    // The scene also stops counting as loaded: with A and B loaded, queuing A leaves a count of 1,
    // and a request to unload B is then refused.
    scene->SetLoadState(SceneRecord::kUnloading);
    GetPreloadManager().AddToQueue(*operation);
    return operation;
}

void RuntimeSceneManager::UnloadSceneInternal(SceneRecord& scene)
{
    // Activity moves on before the destruction, so that code running during it does not find the
    // dying scene active.
    if (m_ActiveScene == &scene)
    {
        for (SceneRecord* other : m_Scenes)
        {
            if (other != &scene && other->GetLoadState() == SceneRecord::kLoaded)
            {
                SetActiveScene(other);
                break;
            }
        }
        // No other listed scene was loaded, so the pointer stays empty for the rest of the unload.
        if (m_ActiveScene == &scene)
            m_ActiveScene = nullptr;
    }
    // The head is read afresh each round, because destroying a root changes the list and a
    // remembered next root could be gone.
    while (Transform* root = scene.GetFirstRoot())
    {
        DestroyObjectHighLevel(&root->GetGameObject());
        // A root whose destruction was refused leaves the list all the same, so this ends.
        if (scene.GetFirstRoot() == root)
            SceneRecord::RemoveRootTransform(*root);
    }
    // Both UnloadScene and UnloadLoadingScenes remove the record only after this, so listeners can
    // still look the handle up.
    GlobalCallbacks::Get().sceneUnloaded.Invoke(scene.GetHandle());
    scene.DestroyLevelManagers();
    scene.SetLoadState(SceneRecord::kNotLoaded);
}

// Gives back the scene list's reference, which may be the last one: after true, a caller without a
// reference of its own must not touch the scene. An unlisted pointer is only compared, never
// followed, and nothing is released for it.
bool RuntimeSceneManager::RemoveScene(SceneRecord* scene)
{
    auto it = std::find(m_Scenes.begin(), m_Scenes.end(), scene);
    if (it == m_Scenes.end())
        return false;
    m_Scenes.erase(it);
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    scene->Release();
    return true;
}

void RuntimeSceneManager::RemoveLoadedScenes()
{
    // These reports go out in a pass of their own, before any level manager is destroyed or record
    // released.
    for (SceneRecord* scene : m_Scenes)
        if (scene->GetLoadState() == SceneRecord::kLoaded)
            GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->GetHandle());
    // The list is rebuilt instead of erased from while it is walked. For scenes that are loaded,
    // loading and not loaded, the first and third are released and only the second is swapped back
    // in.
    dynamic_array<SceneRecord*> kept(kMemSceneManager);
    for (SceneRecord* scene : m_Scenes)
    {
        if (scene->GetLoadState() == SceneRecord::kLoaded)
        {
            scene->DestroyLevelManagers();
            // Objects that survive the change may still be linked here as roots; they must not
            // stay in the list of a record that can be freed by the release below.
            scene->UnlinkAllRoots();
        }
        if (scene->GetLoadState() == SceneRecord::kLoading)
            kept.push_back(scene);
        else
            scene->Release();
    }
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
}

// Does nothing for a scene that is not on the loading list, such as one made by CreateScene, so
// each release matches one listing.
void RuntimeSceneManager::ReleaseFromLoadingList(SceneRecord& scene)
{
    auto it = std::find(m_LoadingScenes.begin(), m_LoadingScenes.end(), &scene);
    if (it == m_LoadingScenes.end())
        return;
    m_LoadingScenes.erase(it);
    scene.Release();
}

void RuntimeSceneManager::UnloadLoadingScenes()
{
    while (!m_LoadingScenes.empty())
    {
        SceneRecord* scene = m_LoadingScenes.front();
        // Taken off before the unload, whose callbacks may alter the list; the loop then starts
        // again at the front instead of keeping an iterator.
        m_LoadingScenes.erase(m_LoadingScenes.begin());
        // The scene list's reference keeps it alive through the unload.
        const bool listed = IsListed(scene);
        scene->Release();
        // With no reference from the scene list, the release above may have freed the record, so
        // it is not touched again.
        if (!listed)
            continue;
        UnloadSceneInternal(*scene);
        RemoveScene(scene);
    }
}

void RuntimeSceneManager::MergeScenes(SceneRecord* source, SceneRecord* destination)
{
    if (source == nullptr || destination == nullptr || source == destination)
        return;
    // The roots move first, so the unload at the end finds the source without them and destroys
    // none of the merged objects. The callback runs in between, while the source is still listed.
    destination->TakeRootsFrom(*source);
    GlobalCallbacks::Get().scenesMerged.Invoke(source->GetHandle(), destination->GetHandle());
    UnloadScene(source);
}

void RuntimeSceneManager::PushIntegratingScene(SceneRecord& scene) { m_IntegratingScenes.push_back(&scene); }

void RuntimeSceneManager::FinishSceneLoad(SceneRecord& scene, SceneLoadMode mode)
{
    if (!m_IntegratingScenes.empty())
        m_IntegratingScenes.back()->SetLoadState(SceneRecord::kLoaded);
    auto integrating = std::find(m_IntegratingScenes.begin(), m_IntegratingScenes.end(), &scene);
    if (integrating != m_IntegratingScenes.end())
        m_IntegratingScenes.erase(integrating);
    // The scene list's reference outlives the loading list's.
    ReleaseFromLoadingList(scene);
    // After RemoveLoadedScenes the pointer is null and this scene takes over; an additive load
    // beside an active scene leaves that one active.
    if (m_ActiveScene == nullptr)
        SetActiveScene(&scene);
    // Reported once the scene is off the loading list and the active scene is settled, so managed
    // listeners see the finished state; the load-time methods run after them.
    InvokeManagedSceneLoaded(scene.GetHandle(), mode);
    if (RuntimeInitializeOnLoadManager::IsRunningLoadMode(mode))
    {
        if (RuntimeInitializeOnLoadManager* methods = GetRuntimeInitializeOnLoadManager())
            methods->ExecuteMethods(false);
    }
}

void CreateRuntimeSceneManager()
{
    if (g_RuntimeSceneManager != nullptr)
        return;
    g_RuntimeSceneManager = VORUN_NEW(RuntimeSceneManager, kMemSceneManager)();
    // Installed after the global pointer is set, since both functions go through
    // GetRuntimeSceneManager, which asserts that it is not null.
    SceneRootTargets& targets = GetSceneRootTargets();
    targets.activeScene = &ActiveSceneForRoots;
    targets.sceneForLoadedRoots = &SceneForLoadedRoots;
}

void DestroyRuntimeSceneManager()
{
    if (g_RuntimeSceneManager == nullptr)
        return;
    // Reset before the deletion, so that root handling during the teardown no longer calls into
    // the manager.
    GetSceneRootTargets() = SceneRootTargets();
    DeleteWithLabel(g_RuntimeSceneManager, kMemSceneManager);
    g_RuntimeSceneManager = nullptr;
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr() { return g_RuntimeSceneManager; }

RuntimeSceneManager& GetRuntimeSceneManager()
{
    VORUN_ASSERT(g_RuntimeSceneManager != nullptr, "the scene manager is created at runtime initialisation");
    return *g_RuntimeSceneManager;
}
