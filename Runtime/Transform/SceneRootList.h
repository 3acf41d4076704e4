#pragma once
// The part of the scene manager the transforms use: each scene's list of root transforms, the
// active scene and the stack of scenes being loaded. Main thread. The scene subsystem owns the
// rest of a scene (its objects, loading, culling masks) and takes this over.
#include "Runtime/Transform/Transform.h"

#include <cstdint>

class RuntimeScene
{
  public:
    RuntimeScene();
    ~RuntimeScene();
    RuntimeScene(const RuntimeScene&) = delete;
    RuntimeScene& operator=(const RuntimeScene&) = delete;

    // Front to back: the most recently added root first.
    Transform* GetFirstRoot() const;
    static Transform* GetNextRoot(const Transform& root);
    size_t GetRootCount() const;
    Transform::RootListNode& GetRootListHead() { return m_Roots; }

  private:
    Transform::RootListNode m_Roots;
};

class RuntimeSceneManager
{
  public:
    RuntimeScene* GetActiveScene() const { return m_ActiveScene; }
    void SetActiveScene(RuntimeScene* scene) { m_ActiveScene = scene; }
    void PushLoadingScene(RuntimeScene* scene);
    void PopLoadingScene();
    // The top of the loading stack when it is not null, else the active scene.
    RuntimeScene* GetSceneForLoadedRoots() const;

  private:
    static constexpr int32_t kMaxLoadingDepth = 16;
    RuntimeScene* m_ActiveScene = nullptr;
    RuntimeScene* m_Loading[kMaxLoadingDepth] = {};
    int32_t m_LoadingCount = 0;
};

RuntimeSceneManager& GetRuntimeSceneManager();

// Links an unlinked root at the front of the scene's list.
void AddRootTransformToScene(RuntimeScene& scene, Transform& transform);
void RemoveRootTransformFromScene(Transform& transform);
