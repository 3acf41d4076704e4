#pragma once
// One scene of the running player: its identity (handle, path, build index), its load state, its
// four level managers and the list of its root transforms. Main thread. Records are reference
// counted; the scene manager (Runtime/SceneManager) keeps the list of them and installs the
// queries by which new roots find their scene.
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <cstdint>

class GameManager;
class PostLoadQueue;

class SceneRecord : public ThreadSharedObject<SceneRecord>
{
  public:
    enum LoadState : int32_t
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };
    static constexpr int32_t kLevelManagerCount = 4;

    explicit SceneRecord(MemLabelId label);
    // Unlinks the roots still listed.
    ~SceneRecord();

    // A scene path also sets the name: its last component without extension.
    void SetPath(const EngineString& path);
    const EngineString& GetPath() const { return m_Path; }
    const EngineString& GetName() const { return m_Name; }
    void SetSharedAssetsPath(const EngineString& path) { m_SharedAssetsPath = path; }
    const EngineString& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    int32_t GetHandle() const { return m_Handle; }
    void SetHandle(int32_t handle) { m_Handle = handle; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    void SetBuildIndex(int32_t index) { m_BuildIndex = index; }
    LoadState GetLoadState() const { return m_LoadState; }
    void SetLoadState(LoadState state) { m_LoadState = state; }
    const GUID& GetGUID() const { return m_GUID; }
    void SetGUID(const GUID& guid) { m_GUID = guid; }
    // The scene's culling mask, which its renderers' scene nodes carry; only the top bit (seen by
    // every camera that is not bound to a scene) by default.
    static constexpr uint64_t kDefaultSceneCullingMask = uint64_t(1) << 63;
    uint64_t GetSceneCullingMask() const { return m_SceneCullingMask; }
    void SetSceneCullingMask(uint64_t mask) { m_SceneCullingMask = mask; }

    // Level managers, index 0-3 for manager-context slots 24-27.
    InstanceID GetLevelManagerID(int32_t index) const { return m_LevelManagers[index]; }
    // The manager object of the slot, loaded when needed; null for none.
    GameManager* GetLevelManager(int32_t index) const;
    // Takes the level managers among the queue's managers; a slot still empty gets a new object.
    static void CollectLevelManagers(SceneRecord& scene, const PostLoadQueue& queue);
    // Writes every existing manager into its manager-context slot.
    void InstallLevelManagers() const;
    // Destroys the managers and clears the slots.
    void DestroyLevelManagers();

    // Roots in the order they were added.
    Transform* GetFirstRoot() const;
    static Transform* GetNextRoot(const Transform& root);
    size_t GetRootCount() const;
    bool HasRoots() const { return m_Roots.next != &m_Roots; }
    // Appends a transform in no root list and makes this its scene, then tells the
    // hierarchy-attached callbacks (GlobalCallbacks::hierarchyAttachedToScene) its game object.
    static void AddRootTransform(SceneRecord& scene, Transform& transform);
    static void RemoveRootTransform(Transform& transform);
    // Unlinks every root without destroying it.
    void UnlinkAllRoots();
    // Moves every root of source to the end of this scene's list.
    void TakeRootsFrom(SceneRecord& source);

  private:
    int32_t m_Handle = 0;
    EngineString m_Path;
    EngineString m_Name;
    EngineString m_SharedAssetsPath;
    GUID m_GUID;
    int32_t m_BuildIndex = -1;
    LoadState m_LoadState = kNotLoaded;
    uint64_t m_SceneCullingMask = kDefaultSceneCullingMask;
    InstanceID m_LevelManagers[kLevelManagerCount] = {};
    Transform::RootListNode m_Roots;
};

// The scenes that receive roots, answered by the scene manager that installs the queries; a
// query left null answers no scene. Main thread.
struct SceneRootTargets
{
    using Query = SceneRecord* (*)();
    // Roots made at run time: the active scene.
    Query activeScene = nullptr;
    // Roots that finish loading: the scene being integrated, else the active scene.
    Query sceneForLoadedRoots = nullptr;
};
SceneRootTargets& GetSceneRootTargets();
