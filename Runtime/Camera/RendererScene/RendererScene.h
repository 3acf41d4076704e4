#pragma once
// The flat table of every renderer culling considers: one node per registered renderer, with a
// parallel world-bounds entry and a visibility byte; the node's index is the renderer's scene
// handle. The first nodes mirror the static objects of the occlusion data in its order, dynamic
// renderers follow. While the table is iterated (locked), additions and removals are queued and
// applied afterwards. Main thread; the lock is a deferral counter, not a thread lock.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class OcclusionCullingInterface;

// Node flags: bits 0-27 the LOD group index, then the renderer-maintained bits.
enum SceneNodeFlags : uint32_t
{
    kSceneNodeLODGroupMask = (1u << 28) - 1,
    kSceneNodeDynamicOccludee = 1u << 28,
    kSceneNodeRemovalPending = 1u << 29,
    kSceneNodeShadowCastingShift = 30,
    kSceneNodeShadowCastingMask = 3u << kSceneNodeShadowCastingShift,
};

struct SceneNode
{
    // Read by culling.
    uint64_t sceneCullingMask = uint64_t(1) << 63;
    // Null for an empty static slot.
    BaseRenderer* renderer = nullptr;
    // The renderer's layer, set by the renderer.
    int32_t layer = 0;
    // -1 for dynamic nodes; during a rebuild the occlusion object index.
    int32_t staticIndex = -1;
    int16_t lodManagerIndex = 0;
    uint8_t lodMask = 1;
    // Set when the renderer's game object wants "OnWillRenderObject".
    uint8_t willRender = 0;
    uint32_t flags = 0;
};

// Visibility byte bits.
enum SceneVisibilityBits : uint8_t
{
    kVisibleThisFrame = 1u << 0,
    kVisibleLastFrame = 1u << 1,
    kBecameVisibleSent = 1u << 2,
};

// What the after-culling callbacks (GlobalCallbacks::kAfterCulling, signature
// `void(const CullingVisibleLists&)`) receive from each camera's culling pass and each shadow
// map's caster culling: the visible node indices per renderer list. List 0 indexes the renderer
// scene's static nodes, list 1 its dynamic nodes counted from the first dynamic node; the further
// lists are the other renderer lists of the pass.
struct CullingVisibleLists
{
    static constexpr uint32_t kListCount = 5;
    static constexpr uint32_t kStaticList = 0;
    static constexpr uint32_t kDynamicList = 1;
    const int32_t* indices[kListCount] = {};
    uint32_t counts[kListCount] = {};
};

class RendererScene
{
  public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new handle, or -1 while locked (the renderer waits in the pending additions). The
    // caller fills the node's values from the renderer (its layer ...) and the bounds entry.
    int32_t AddRenderer(BaseRenderer& renderer)
    {
        if (m_LockCount > 0)
            return AddPendingRenderer(renderer);
        m_Nodes.emplace_back().renderer = &renderer;
        m_Bounds.push_back(AABB::zero);
        m_Visibility.push_back(0);
        return static_cast<int32_t>(m_Nodes.size() - 1);
    }
    // The node's renderer, or null ("Invalid SceneHandle" for a handle outside the table). The
    // common case, a dynamic node while unlocked, is inline.
    BaseRenderer* RemoveRenderer(int32_t handle)
    {
        if (m_LockCount == 0 && handle >= static_cast<int32_t>(m_StaticCount) &&
            handle < static_cast<int32_t>(m_Nodes.size()))
            return RemoveDynamicNode(handle);
        return RemoveRendererChecked(handle);
    }
    void RemovePendingAddition(const BaseRenderer& renderer);
    void SetLocked(bool locked);
    bool IsLocked() const { return m_LockCount > 0; }

    void ApplyPendingChanges();
    // The renderer types' transform update (their matrices and bounds after changed
    // transforms), then the pending changes.
    void ApplyTransformChanges();
    // ApplyPendingChanges, then the static rebuild when it was asked for.
    void ApplyPendingChangesAndRebuild();
    void SetRebuildStaticScene() { m_RebuildStaticScene = true; }
    void RebuildStaticScene();

    // Culling's visible node indices of one camera (dynamic ones counted from the first dynamic
    // node): marks them and sends became-visible once a frame. The process's scene receives the
    // after-culling callbacks for its whole life.
    void NotifyVisible(const int32_t* staticIndices, uint32_t staticCount, const int32_t* dynamicIndices,
                       uint32_t dynamicCount);
    // Once a frame: became-invisible for nodes seen last frame and not this one, then the frame's
    // bits move on and the pending changes apply.
    void EndFrame();

    // Called for each renderer whose frame word equals `frame` (and, for the second, whose type
    // equals `type`).
    using RendererCallback = void (*)(BaseRenderer& renderer, int32_t frame);
    void ForEachRendererWithFrame(int32_t frame, int32_t (*frameOf)(const BaseRenderer&),
                                  RendererCallback callback) const;
    void ForEachRendererWithFrameAndType(int32_t frame, uint32_t type, int32_t (*frameOf)(const BaseRenderer&),
                                         RendererCallback callback) const;

    // Accessors for culling.
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    AABB* GetBounds() { return m_Bounds.data(); }
    const uint8_t* GetVisibility() const { return m_Visibility.data(); }
    uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_Nodes.size()); }
    uint32_t GetStaticCount() const { return m_StaticCount; }
    uint32_t GetDynamicCount() const { return GetNodeCount() - m_StaticCount; }
    SceneNode* GetFirstDynamicNode() { return m_Nodes.data() + m_StaticCount; }
    AABB* GetFirstDynamicBounds() { return m_Bounds.data() + m_StaticCount; }
    size_t GetPendingAdditionCount() const { return m_PendingAdditions.size(); }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

  private:
    struct PendingAddition
    {
        BaseRenderer* renderer;
        uint8_t add;
    };
    // Moves the last node (with its bounds and visibility) into the slot and shrinks the arrays.
    BaseRenderer* RemoveDynamicNode(int32_t handle)
    {
        BaseRenderer* renderer = m_Nodes[handle].renderer;
        const size_t last = m_Nodes.size() - 1;
        if (static_cast<size_t>(handle) != last)
        {
            m_Nodes[handle] = m_Nodes[last];
            m_Bounds[handle] = m_Bounds[last];
            m_Visibility[handle] = m_Visibility[last];
            if (m_Nodes[handle].renderer != nullptr)
                m_Nodes[handle].renderer->SetSceneHandle(handle);
        }
        m_Nodes.pop_back();
        m_Bounds.pop_back();
        m_Visibility.pop_back();
        return renderer;
    }
    BaseRenderer* RemoveRendererChecked(int32_t handle);
    // Always -1: the renderer waits in the pending additions.
    int32_t AddPendingRenderer(BaseRenderer& renderer);
    void ClearStaticPart();
    void SwapNodes(int32_t a, int32_t b);
    void RefreshPendingRegistrations(uint8_t addFlag);

    dynamic_array<PendingAddition> m_PendingAdditions;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    void* m_VisibilityBuffer = nullptr;
    const void* m_OcclusionHandle = nullptr;
    uint32_t m_StaticCount = 0;
    int32_t m_LockCount = 0;
    bool m_RebuildStaticScene = false;
};

// Made by a runtime-initialisation callback and destroyed by its clean-up.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();

// What a renderer does when the scene asks it to refresh its registration (after a deferred
// addition). Installed by the renderer component.
using RendererSceneRefreshFunction = void (*)(BaseRenderer& renderer);
void SetRendererSceneRefreshFunction(RendererSceneRefreshFunction function);

// The renderer types' transform update that ApplyTransformChanges runs. Installed by the
// renderer component; without one only the pending changes are applied.
using RendererSceneTransformUpdate = void (*)(RendererScene& scene);
void SetRendererSceneTransformUpdate(RendererSceneTransformUpdate update);
