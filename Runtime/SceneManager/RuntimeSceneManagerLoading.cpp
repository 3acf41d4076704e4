/*
 * Turns a scene name or build index into file paths and starts the load of that scene.
 * GetScenePaths resolves the request against the build settings, LoadSceneAsync creates and lists
 * the scene record, and CreateSceneLoadOperation queues the operation that fills it. LoadScene
 * takes the same path and then drains the preload queue, so it returns after the load. The record
 * joins the manager's list before its loading starts, so lookups can meet a scene that is still
 * loading.
 */
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

bool GetScenePaths(const char* name, int32_t buildIndex, ScenePaths& out)
{
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return false;
    int32_t index = buildIndex;
    // Only -1 asks for a lookup by name; another index wins over the name. ("Menu", 2) takes entry
    // 2 without reading the name, ("Menu", -1) searches for it, and -5 fails the range check below
    // even with a name given.
    if (buildIndex == -1)
        index = name != nullptr && name[0] != '\0' ? settings->GetSceneIndex(name) : -1;
    if (index < 0 || index >= static_cast<int32_t>(settings->scenes.size()))
        return false;
    out.scenePath = settings->GetScenePathAt(index);
    const std::vector<EngineString>& levels = settings->GetLevelNames();
    // The level names can be fewer than the scenes. The file is then left empty and the scene path
    // alone is enough to succeed.
    out.levelFile = static_cast<size_t>(index) < levels.size() ? levels[index] : EngineString();
    if (out.scenePath.empty() && out.levelFile.empty())
        return false;
    out.sharedAssetsPath = FormatString("sharedassets%d.assets", index);
    out.buildIndex = index;
    return true;
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsyncByNameOrIndex(const char* name, int32_t buildIndex,
                                                                     bool additive, bool mustCompleteNextFrame)
{
    ScenePaths paths;
    if (GetScenePaths(name, buildIndex, paths))
        return LoadSceneAsync(paths, GUID(), additive ? kSceneLoadAdditive : kSceneLoadSingle, mustCompleteNextFrame,
                              nullptr);
    // The index decides the message first, so index 4 with a name is reported by its index. A name
    // with -1 or -5 is reported by the name.
    if (buildIndex >= 0)
        ErrorString(FormatString("Scene with build index: %d couldn't be loaded because it has not been added to the "
                                 "build settings.\nTo add a scene to the build settings use the menu File->Build "
                                 "Settings...",
                                 buildIndex)
                        .c_str());
    else if (name != nullptr && name[0] != '\0')
        ErrorString(FormatString("Scene '%s' couldn't be loaded because it has not been added to the build settings "
                                 "or the AssetBundle has not been loaded.\nTo add a scene to the build settings use "
                                 "the menu File->Build Settings...",
                                 name)
                        .c_str());
    else
        ErrorString(
            FormatString("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex)
                .c_str());
    return nullptr;
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsync(const ScenePaths& paths, const GUID& guid, SceneLoadMode mode,
                                                        bool mustCompleteNextFrame, SceneRecord** outScene)
{
    SceneRecord* scene = VORUN_NEW(SceneRecord, kMemSceneManager)(kMemSceneManager);
    scene->SetHandle(static_cast<int32_t>(AllocateNextInstanceID()));
    scene->SetPath(paths.scenePath);
    scene->SetSharedAssetsPath(paths.sharedAssetsPath);
    scene->SetGUID(guid);
    scene->SetBuildIndex(paths.buildIndex);
    m_Scenes.push_back(scene);
    if (outScene != nullptr)
        *outScene = scene;
    return CreateSceneLoadOperation(*scene, paths.levelFile, mode, mustCompleteNextFrame);
}

LoadSceneOperation* RuntimeSceneManager::CreateSceneLoadOperation(SceneRecord& scene, const EngineString& levelFile,
                                                                  SceneLoadMode mode, bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = VORUN_NEW(LoadSceneOperation, kMemSceneLoad)(
        kMemSceneLoad, *GetPersistentManager(), scene, levelFile, mode, mustCompleteNextFrame);
    // State, reference and loading list are set before the operation is queued, so the record is
    // already marked as loading when the queue gets to it.
    scene.SetLoadState(SceneRecord::kLoading);
    scene.AddRef();
    m_LoadingScenes.push_back(&scene);
    GetPreloadManager().AddToQueue(*operation);
    // A single load replaces the scenes, so what only they used is collected after it.
    if (mode == kSceneLoadSingle)
        CreateUnloadUnusedAssetsOperation(true)->Release();
    return operation;
}

SceneRecord* RuntimeSceneManager::LoadScene(const ScenePaths& paths, const GUID& guid, SceneLoadMode mode,
                                            bool mustCompleteNextFrame)
{
    SceneRecord* scene = nullptr;
    LoadSceneOperation* operation = LoadSceneAsync(paths, guid, mode, mustCompleteNextFrame, &scene);
    // Drains the whole queue, so loads queued earlier finish here too, as does the collection that
    // a single load queues behind itself.
    GetPreloadManager().CompleteAllOperations();
    // The record outlives this release because the manager's list holds it, so the pointer can
    // still be returned.
    operation->Release();
    return scene;
}
