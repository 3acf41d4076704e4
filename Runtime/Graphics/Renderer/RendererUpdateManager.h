#pragma once
// Keeps the renderers' world matrix, previous matrix and world bounds current, only for those
// whose transforms changed, in job batches through the transform change dispatch. Each renderer
// kind (13 types) registers its update and job-data callbacks once; the update callbacks run on
// job threads, everything else on the main thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <cstdint>

class Renderer;
class RendererScene;
class Transform;
struct AABB;
struct TransformAccess;

// The renderers of one type in the scene by the transform they entered it with, so an update
// finds a changed transform's renderer without walking its game object's components. An entry
// whose renderer's game object is not the transform's is stale (the game object's transform was
// replaced) and is not used.
using RenderersByTransform = EngineHashMap<const Transform*, Renderer*>;

// The default job data of types without state of their own.
struct RendererUpdateJobData
{
    // The scene's bounds array; null for a renderer outside the scene.
    AABB* sceneBounds;
    int32_t frame;
    uint64_t systemMask;
    // The type's renderers by transform; read only while the update runs.
    const RenderersByTransform* renderers = nullptr;
};

class RendererUpdateManager
{
  public:
    static constexpr int32_t kTypeCount = 13;

    using SceneUpdateCallback = void (*)(RendererScene& scene, int32_t frame);
    using CreateForAllCallback = RendererUpdateJobData* (*)(RendererScene& scene, MemLabelId label);
    using CreateForOneCallback = RendererUpdateJobData* (*)(RendererScene& scene, Renderer& renderer, MemLabelId label);
    using FreeCallback = void (*)(RendererUpdateJobData* data, MemLabelId label);
    // Refreshes the renderers of the given transforms (job threads).
    using UpdateCallback = void (*)(RendererUpdateJobData& data, const TransformAccess* accesses,
                                    const uint64_t* changedMasks, uint32_t count);

    static void Create();
    static void Destroy();

    void RegisterRendererType(uint32_t type, uint64_t extraMask, UpdateCallback update, CreateForAllCallback createAll,
                              CreateForOneCallback createOne, FreeCallback free);
    void SetSceneUpdateCallback(uint32_t type, SceneUpdateCallback callback);
    void UnregisterAll();

    void OnRendererAddedToScene(Renderer& renderer);
    void OnRendererRemovedFromScene(Renderer& renderer);
    // Drops the renderer from its type's renderers by transform (also when it goes without
    // leaving the scene first).
    void ForgetRenderer(Renderer& renderer);
    // Queues the renderer's transform as changed for the interested systems.
    void DirtyRenderer(Renderer& renderer);
    bool IsUpToDate(Renderer& renderer) const;

    void UpdateSingleRenderer(Renderer& renderer);
    void UpdateAll(RendererScene& scene);
    void UpdateRendererType(uint32_t type, RendererScene& scene);
    void RunSceneUpdateCallbacks(RendererScene& scene);

    // The time update's step on frames that want motion vectors.
    void AdvanceFrame()
    {
        ++m_CurrentFrame;
        m_HandledTypeMask = 0;
    }
    int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    int32_t GetLastFrame() const { return m_LastFrame; }
    int32_t GetSystem(uint32_t type) const { return m_Slots[type].system; }

    // Default job-data callbacks.
    static RendererUpdateJobData* CreateDefaultJobDataForAll(RendererScene& scene, MemLabelId label);
    static RendererUpdateJobData* CreateDefaultJobDataForOne(RendererScene& scene, Renderer& renderer,
                                                             MemLabelId label);
    static void FreeDefaultJobData(RendererUpdateJobData* data, MemLabelId label);

  private:
    struct TypeSlot
    {
        bool registered = false;
        SceneUpdateCallback sceneUpdate = nullptr;
        int32_t system = -1;
        uint64_t interestMask = 0;
        CreateForAllCallback createAll = nullptr;
        CreateForOneCallback createOne = nullptr;
        FreeCallback free = nullptr;
        UpdateCallback update = nullptr;
    };
    void RecomputeCombinedMask();
    void StorePreviousMatrices(RendererScene& scene, int32_t type);

    TypeSlot m_Slots[kTypeCount];
    RenderersByTransform m_RenderersByTransform[kTypeCount];
    uint64_t m_CombinedMask = 0;
    int32_t m_LastFrame = 0;
    int32_t m_CurrentFrame = 0;
    int32_t m_HandledTypeMask = 0;
};

// Null before Create and after Destroy.
RendererUpdateManager* GetRendererUpdateManagerPtr();
RendererUpdateManager& GetRendererUpdateManager();
