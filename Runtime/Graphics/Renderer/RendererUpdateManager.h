#pragma once
// Keeps the renderers' world matrix, previous matrix and world bounds current, only for those
// whose transforms changed, in job batches through the transform change dispatch. Each renderer
// kind (13 types) registers its update and job-data callbacks once; the update callbacks run on
// job threads, everything else on the main thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <cstdint>

class Renderer;
class RendererScene;
class Transform;
struct AABB;
struct RendererWorldData;

// The renderers of one type in the scene by the transform they entered it with, so an update
// finds a changed transform's renderer without walking its game object's components. An entry
// whose renderer's game object is not the transform's is stale (the game object's transform was
// replaced) and is not used.
using RenderersByTransform = EngineHashMap<const Transform*, Renderer*>;

// A renderer filed under the transform it entered the scene with, reached from the transform's
// slot (TransformHierarchy::rendererEntry) without loading the transform or its game object. A
// free entry has a null transform.
struct FiledRenderer
{
    const Transform* transform;
    Renderer* renderer;
    // The renderer's world-data record, so an update can fetch it without the renderer.
    RendererWorldData* worldData;
    uint32_t type;
};

// The default job data of types without state of their own.
struct RendererUpdateJobData
{
    // The scene's bounds array; null for a renderer outside the scene.
    AABB* sceneBounds;
    int32_t frame;
    uint64_t systemMask;
    // The type's renderers by transform; read only while the update runs.
    const RenderersByTransform* renderers = nullptr;
    // The manager's filed renderers of every type; read only while the update runs.
    const FiledRenderer* filed = nullptr;
    uint32_t filedCount = 0;
};

// The entry a transform's slot names, when it is in the table; null for none.
inline const FiledRenderer* FiledEntryOf(const RendererUpdateJobData& data, const TransformAccess& access)
{
    const uint32_t entry = access.hierarchy->rendererEntry[access.index] - 1;
    return entry < data.filedCount ? &data.filed[entry] : nullptr;
}

// The entry of the renderer of `type` filed under the access's transform, found through its slot;
// null when the slot names none of that type for this transform (look it up in `renderers` then).
inline const FiledRenderer* FindFiledEntry(const RendererUpdateJobData& data, const TransformAccess& access,
                                           uint32_t type)
{
    const FiledRenderer* filed = FiledEntryOf(data, access);
    if (filed == nullptr || filed->type != type || filed->transform != access.hierarchy->transforms[access.index])
        return nullptr;
    return filed;
}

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
    // Files the renderer in the table and names its entry in the transform's slot unless the slot
    // names another live entry of the transform.
    void FileUnderSlot(Renderer& renderer, const Transform& transform, const TransformAccess& access);
    void ReleaseFiledEntry(Renderer& renderer);
    void FillJobData(RendererUpdateJobData& data, int32_t type) const;

    TypeSlot m_Slots[kTypeCount];
    RenderersByTransform m_RenderersByTransform[kTypeCount];
    // Never shrinks while the manager lives: slots may still name released entries.
    dynamic_array<FiledRenderer> m_Filed{MemLabelId(kMemRenderer)};
    dynamic_array<uint32_t> m_FreeFiled{MemLabelId(kMemRenderer)};
    uint64_t m_CombinedMask = 0;
    int32_t m_LastFrame = 0;
    int32_t m_CurrentFrame = 0;
    int32_t m_HandledTypeMask = 0;
};

// Null before Create and after Destroy.
RendererUpdateManager* GetRendererUpdateManagerPtr();
RendererUpdateManager& GetRendererUpdateManager();
