#pragma once
// The scenes of the running player: those being loaded, the loaded ones, the active one and the
// "DontDestroyOnLoad" scene whose roots survive scene changes. It activates, unloads and merges
// scenes, answers lookups and starts scene loads (LoadSceneOperation). Main thread.
//
// Ownership: the scene list and the loading list hold one reference on each of their scenes; a
// load operation holds one on its scene.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"

#include <cstdint>
#include <set>

class GenericSlowGarbageCollector;
class LoadSceneOperation;
class Object;
class UnloadSceneOperation;

// LoadSceneOperation modes.
enum SceneLoadMode : int32_t
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstScene = 2,
};

// Where a scene of the build lives.
struct ScenePaths
{
    EngineString scenePath;
    EngineString levelFile;
    EngineString sharedAssetsPath;
    int32_t buildIndex = -1;
};

class RuntimeSceneManager
{
  public:
    static constexpr const char* kDontDestroyOnLoadSceneName = "DontDestroyOnLoad";

    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // Lookups among the listed scenes; the handle lookup also finds the "DontDestroyOnLoad" scene.
    virtual SceneRecord* GetSceneByHandle(int32_t handle);
    SceneRecord* GetSceneByPath(const char* path);
    // ASCII case ignored.
    SceneRecord* GetSceneByName(const char* name);
    SceneRecord* GetSceneByBuildIndex(int32_t index);
    // The active scene, else the top of the integrating stack, else null.
    SceneRecord* GetActiveScene();
    // Every listed scene whose load state is not 0.
    void GetScenes(dynamic_array<SceneRecord*>& out);
    size_t GetSceneCount() const { return m_Scenes.size(); }
    SceneRecord* GetSceneAt(size_t index) const { return m_Scenes[index]; }
    SceneRecord& GetDontDestroyOnLoadScene() { return m_DontDestroyOnLoadScene; }
    size_t GetLoadingSceneCount() const { return m_LoadingScenes.size(); }

    // Only a loaded scene that is not active yet.
    bool SetActiveScene(SceneRecord* scene);
    SceneRecord* CreateScene();
    SceneRecord* CreateAndActivateEmptyScene();

    // A component stands for its game object; only roots move to the "DontDestroyOnLoad" scene.
    bool DontDestroyOnLoad(Object* object);
    // Everything strongly reachable from the "DontDestroyOnLoad" scene's roots.
    void CollectDontDestroyOnLoadObjects(std::set<InstanceID>& ids);

    bool CanUnloadScene(SceneRecord* scene);
    // Synchronous: destroys the scene's objects and removes it.
    bool UnloadScene(SceneRecord* scene);
    // Null when refused; otherwise queued, and the returned operation carries the caller's reference.
    UnloadSceneOperation* UnloadSceneAsync(SceneRecord* scene);
    void UnloadSceneInternal(SceneRecord& scene);
    bool RemoveScene(SceneRecord* scene);
    // After a single-mode load destroyed the previous scenes' objects: every scene not loading
    // leaves the list; there is no active scene afterwards.
    void RemoveLoadedScenes();
    // Player shutdown: unloads and removes every scene still loading.
    void UnloadLoadingScenes();
    virtual void MergeScenes(SceneRecord* source, SceneRecord* destination);

    // Loading (RuntimeSceneManagerLoading.cpp). Null after the error for a scene not in the build.
    LoadSceneOperation* LoadSceneAsyncByNameOrIndex(const char* name, int32_t buildIndex, bool additive,
                                                    bool mustCompleteNextFrame);
    // The returned operation carries the caller's reference; the scene is out, unreferenced.
    LoadSceneOperation* LoadSceneAsync(const ScenePaths& paths, const GUID& guid, SceneLoadMode mode,
                                       bool mustCompleteNextFrame, SceneRecord** outScene);
    LoadSceneOperation* CreateSceneLoadOperation(SceneRecord& scene, const EngineString& levelFile, SceneLoadMode mode,
                                                 bool mustCompleteNextFrame);
    // LoadSceneAsync, then every queued operation completes; the scene, listed.
    SceneRecord* LoadScene(const ScenePaths& paths, const GUID& guid, SceneLoadMode mode, bool mustCompleteNextFrame);

    // The load operation's final main-thread step.
    void PushIntegratingScene(SceneRecord& scene);
    void FinishSceneLoad(SceneRecord& scene, SceneLoadMode mode);
    SceneRecord* GetIntegratingScene() const
    {
        return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
    }

  private:
    static void MarkLevelManagersReachable(const void* manager, GenericSlowGarbageCollector& collector);
    static void ReportSceneUnloaded(int32_t handle);
    static void ReportActiveSceneChanged(int32_t previous, int32_t next);
    SceneRecord* FindListed(bool (*matches)(const SceneRecord&, const void*), const void* key);
    bool IsListed(const SceneRecord* scene) const;
    void ReleaseFromLoadingList(SceneRecord& scene);

    dynamic_array<SceneRecord*> m_Scenes;
    dynamic_array<SceneRecord*> m_LoadingScenes;
    SceneRecord* m_ActiveScene = nullptr;
    dynamic_array<SceneRecord*> m_IntegratingScenes;
    SceneRecord m_DontDestroyOnLoadScene;
};

// The one manager: made by CreateRuntimeSceneManager at runtime initialisation.
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();
// Null before creation.
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
RuntimeSceneManager& GetRuntimeSceneManager();

// The build's scene of the name or index; false for a scene not in the build settings.
bool GetScenePaths(const char* name, int32_t buildIndex, ScenePaths& out);
