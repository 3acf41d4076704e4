/*
 * Keeps a flat table of renderers for culling, where a renderer's handle is its node index, and
 * tells renderers when they come into view or leave it. Culling results arrive through a callback
 * that marks visibility bytes and sends became-visible; a player-loop callback closes the frame,
 * sends became-invisible and applies queued changes. While the lock count is above zero, additions
 * and removals are only queued, because a removal can move another node. A rebuild lines the first
 * nodes up with the occlusion data's objects.
 */
#include "Runtime/Camera/RendererScene/RendererScene.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Camera/RendererScene/OcclusionCullingInterface.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>

namespace
{
RendererScene* g_RendererScene = nullptr;
RendererSceneRefreshFunction g_RefreshRegistration = nullptr;
RendererSceneTransformUpdate g_TransformUpdate = nullptr;

// Without rendering no camera culls, so no renderer can have been seen.
void NotifyInvisibleRenderers()
{
    // Skipping EndFrame freezes the visibility bytes, so what was seen before a pause is still
    // known when rendering resumes.
    if (g_RendererScene != nullptr && IsRenderingEnabledThisFrame())
        g_RendererScene->EndFrame();
}

// Dereferences the scene unchecked, which holds because the callback is registered only while the
// scene exists.
void NotifyVisibleRenderers(const CullingVisibleLists& lists)
{
    using Lists = CullingVisibleLists;
    g_RendererScene->NotifyVisible(lists.indices[Lists::kStaticList], lists.counts[Lists::kStaticList],
                                   lists.indices[Lists::kDynamicList], lists.counts[Lists::kDynamicList]);
}

CallbackListStorage& AfterCullingCallbacks() { return GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling]; }

// Order matters at both ends: the scene exists before either callback can reach it, and both
// callbacks are gone before it is deleted.
RegisterRuntimeInitializeAndCleanup g_RendererSceneLifetime(
    [](void*)
    {
        g_RendererScene = new RendererScene();
        RegisterCallback<const CullingVisibleLists&>(AfterCullingCallbacks(), &NotifyVisibleRenderers);
        GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateRendererNotifyInvisible] = &NotifyInvisibleRenderers;
    },
    [](void*)
    {
        GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateRendererNotifyInvisible] = nullptr;
        UnregisterCallback<const CullingVisibleLists&>(AfterCullingCallbacks(), &NotifyVisibleRenderers);
        delete g_RendererScene;
        g_RendererScene = nullptr;
    },
    0);
} // namespace

// Valid only between initialisation and clean-up; outside that span GetRendererScenePtr gives
// null.
RendererScene& GetRendererScene() { return *g_RendererScene; }
RendererScene* GetRendererScenePtr() { return g_RendererScene; }

void SetRendererSceneRefreshFunction(RendererSceneRefreshFunction function) { g_RefreshRegistration = function; }
void SetRendererSceneTransformUpdate(RendererSceneTransformUpdate update) { g_TransformUpdate = update; }

void RendererScene::ApplyTransformChanges()
{
    if (g_TransformUpdate != nullptr)
        g_TransformUpdate(*this);
    ApplyPendingChanges();
}

RendererScene::RendererScene()
    : m_PendingAdditions(MemLabelId(kMemDynamicArray)), m_PendingRemovals(MemLabelId(kMemDynamicArray)),
      m_Nodes(MemLabelId(kMemDynamicArray)), m_Bounds(MemLabelId(kMemDynamicArray)),
      m_Visibility(MemLabelId(kMemDynamicArray))
{
}

RendererScene::~RendererScene() { ClearStaticPart(); }

// Queues a renderer once; a repeated request only updates the flag, which picks the pass in
// ApplyPendingChanges: 1 before the removals, 0 after them. The search works because a locked
// removal leaves the renderer pointer in its node.
int32_t RendererScene::AddPendingRenderer(BaseRenderer& renderer)
{
    // A renderer whose old node still waits for removal is added after that removal.
    bool removalPending = false;
    for (const int32_t handle : m_PendingRemovals)
        removalPending |= m_Nodes[handle].renderer == &renderer;
    const uint8_t add = removalPending ? 0 : 1;
    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.renderer == &renderer)
        {
            pending.add = add;
            return -1;
        }
    }
    m_PendingAdditions.push_back({&renderer, add});
    return -1;
}

BaseRenderer* RendererScene::RemoveRendererChecked(int32_t handle)
{
    if (handle < 0 || static_cast<uint32_t>(handle) >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* renderer = m_Nodes[handle].renderer;
    // Under the lock the table must keep its shape for whoever iterates it, so the handle is only
    // recorded, and only once.
    if (m_LockCount > 0)
    {
        for (PendingAddition& pending : m_PendingAdditions)
        {
            if (pending.renderer != nullptr && pending.renderer->GetSceneHandle() == handle)
                pending.renderer = nullptr;
        }
        m_Nodes[handle].flags |= kSceneNodeRemovalPending;
        if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
            m_PendingRemovals.push_back(handle);
        return renderer;
    }
    // A static slot is emptied but kept, because its index must go on matching the occlusion
    // object's index.
    if (static_cast<uint32_t>(handle) < m_StaticCount)
    {
        m_Visibility[handle] = 0;
        m_Nodes[handle].renderer = nullptr;
        return renderer;
    }
    return RemoveDynamicNode(handle);
}

// Entries are set to null, not erased, so the queue keeps its order and
// RefreshPendingRegistrations can skip them while walking by index.
void RendererScene::RemovePendingAddition(const BaseRenderer& renderer)
{
    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.renderer == &renderer)
            pending.renderer = nullptr;
    }
}

// Locks nest, so each true needs its own false.
void RendererScene::SetLocked(bool locked) { m_LockCount += locked ? 1 : -1; }

void RendererScene::RefreshPendingRegistrations(uint8_t addFlag)
{
    for (size_t i = 0; i < m_PendingAdditions.size(); ++i)
    {
        // Copied, because the refresh function may reach code that changes the queue or makes it
        // reallocate.
        const PendingAddition pending = m_PendingAdditions[i];
        if (pending.add == addFlag && pending.renderer != nullptr && g_RefreshRegistration != nullptr)
            g_RefreshRegistration(*pending.renderer);
    }
}

// Expects an unlocked scene: under a lock, a refresh that calls AddRenderer would only reach the
// queue that is cleared at the end.
void RendererScene::ApplyPendingChanges()
{
    if (m_PendingAdditions.empty() && m_PendingRemovals.empty())
        return;
    RefreshPendingRegistrations(1);
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    dynamic_array<int32_t> removals(std::move(m_PendingRemovals));
    m_PendingRemovals.clear();
    // Highest handle first, because removing a dynamic node moves the last one into the gap. With
    // five nodes and removals 1 and 4, going upwards would move node 4 into slot 1 and then find
    // no slot 4; going down drops 4, then moves 3 into 1.
    for (size_t i = removals.size(); i-- > 0;)
    {
        // A static slot outlives its removal, so its flag has to be cleared here.
        if (static_cast<uint32_t>(removals[i]) < GetNodeCount())
            m_Nodes[removals[i]].flags &= ~kSceneNodeRemovalPending;
        RemoveRenderer(removals[i]);
    }
    RefreshPendingRegistrations(0);
    m_PendingAdditions.clear_dealloc();
}

void RendererScene::ApplyPendingChangesAndRebuild()
{
    // Queued removals are node indices and the rebuild reorders nodes, so the queue must be
    // emptied first.
    ApplyPendingChanges();
    if (!m_RebuildStaticScene)
        return;
    m_RebuildStaticScene = false;
    RebuildStaticScene();
}

void RendererScene::NotifyVisible(const int32_t* staticIndices, uint32_t staticCount, const int32_t* dynamicIndices,
                                  uint32_t dynamicCount)
{
    // Indices that are not this scene's nodes (lists culled from other node arrays) mark nothing.
    for (uint32_t i = 0; i < staticCount; ++i)
    {
        if (static_cast<uint32_t>(staticIndices[i]) < m_StaticCount)
            m_Visibility[staticIndices[i]] |= kVisibleThisFrame;
    }
    for (uint32_t i = 0; i < dynamicCount; ++i)
    {
        // With 3 static nodes, dynamic index 2 is node 5. Where size_t has 64 bits, a huge index
        // cannot wrap back into the table.
        const size_t node = size_t(m_StaticCount) + static_cast<uint32_t>(dynamicIndices[i]);
        if (node < m_Visibility.size())
            m_Visibility[node] |= kVisibleThisFrame;
    }
    SetLocked(true);
    for (uint32_t i = 0; i < GetNodeCount(); ++i)
    {
        // Only the exact value 1 is newly visible: a node also seen last frame holds 3, and one
        // already told this frame holds 5, so a second camera does not repeat the call.
        if (m_Visibility[i] != kVisibleThisFrame || m_Nodes[i].renderer == nullptr)
            continue;
        m_Visibility[i] |= kBecameVisibleSent;
        m_Nodes[i].renderer->RendererBecameVisible();
    }
    SetLocked(false);
}

void RendererScene::EndFrame()
{
    SetLocked(true);
    for (uint32_t i = 0; i < GetNodeCount(); ++i)
    {
        if (m_Visibility[i] == kVisibleLastFrame && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->RendererBecameInvisible();
    }
    // Must follow the loop above, which reads the old bits: 1, 3 and 5 become 2, and 2 becomes 0.
    for (uint8_t& visibility : m_Visibility)
        visibility = (visibility & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
    SetLocked(false);
    ApplyPendingChanges();
}

// Takes no lock itself, so a callback that adds or removes renderers needs the caller to hold one.
void RendererScene::ForEachRendererWithFrame(int32_t frame, int32_t (*frameOf)(const BaseRenderer&),
                                             RendererCallback callback) const
{
    for (const SceneNode& node : m_Nodes)
    {
        if (node.renderer != nullptr && frameOf(*node.renderer) == frame)
            callback(*node.renderer, frame);
    }
}

void RendererScene::ForEachRendererWithFrameAndType(int32_t frame, uint32_t type,
                                                    int32_t (*frameOf)(const BaseRenderer&),
                                                    RendererCallback callback) const
{
    for (const SceneNode& node : m_Nodes)
    {
        if (node.renderer != nullptr && node.renderer->GetRendererType() == type && frameOf(*node.renderer) == frame)
            callback(*node.renderer, frame);
    }
}

void RendererScene::ClearStaticPart()
{
    m_OcclusionHandle = nullptr;
    if (m_VisibilityBuffer != nullptr && GetOcclusionCullingInterface() != nullptr)
        GetOcclusionCullingInterface()->FreeVisibilityBuffer(m_VisibilityBuffer);
    m_VisibilityBuffer = nullptr;
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // Empty static slots go; with no static part every node is dynamic.
    m_StaticCount = 0;
    // Counting down, a node moved into a gap has already been found to hold a renderer. From {A,
    // empty, B, empty}, slot 3 goes first, then B moves into slot 1 and gets handle 1.
    for (size_t i = m_Nodes.size(); i-- > 0;)
    {
        if (m_Nodes[i].renderer == nullptr)
            RemoveRenderer(static_cast<int32_t>(i));
    }
}

// The three arrays are parallel and a handle is a node index, so all must change together.
void RendererScene::SwapNodes(int32_t a, int32_t b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    if (m_Nodes[a].renderer != nullptr)
        m_Nodes[a].renderer->SetSceneHandle(a);
    if (m_Nodes[b].renderer != nullptr)
        m_Nodes[b].renderer->SetSceneHandle(b);
}

// Gives each occlusion object one node, reusing the renderer's own where possible, then moves node
// i to slot i for object i. Without occlusion data the scene stays wholly dynamic.
void RendererScene::RebuildStaticScene()
{
    ClearStaticPart();
    OcclusionCullingInterface* occlusion = GetOcclusionCullingInterface();
    if (occlusion == nullptr)
        return;
    const void* handle = occlusion->GetRuntimeHandle();
    if (handle == nullptr)
        return;
    m_OcclusionHandle = handle;
    dynamic_array<InstanceID> table{MemLabelId(kMemTempAlloc)};
    occlusion->GetStaticRendererTable(handle, table);

    const int32_t objectCount = occlusion->GetObjectCount(handle);
    for (int32_t i = 0; i < objectCount; ++i)
    {
        // An object outside the table gets an empty node too, so every occlusion index names a node.
        const int32_t user = occlusion->GetUserIndex(handle, i);
        const bool inTable = user >= 0 && static_cast<size_t>(user) < table.size();
        Object* object = inTable && table[user] != kInstanceIDNone ? LookUpRegistered(table[user]) : nullptr;
        BaseRenderer* renderer = object != nullptr ? dynamic_cast<BaseRenderer*>(object) : nullptr;
        int32_t nodeIndex;
        // A renderer named twice keeps its first object; the second gets an empty node.
        if (renderer != nullptr && renderer->IsInScene() &&
            static_cast<uint32_t>(renderer->GetSceneHandle()) < GetNodeCount() &&
            m_Nodes[renderer->GetSceneHandle()].staticIndex == -1)
        {
            nodeIndex = renderer->GetSceneHandle();
        }
        else
        {
            m_Nodes.push_back(SceneNode{});
            m_Bounds.push_back(AABB::zero);
            m_Visibility.push_back(0);
            nodeIndex = static_cast<int32_t>(m_Nodes.size() - 1);
        }
        m_Nodes[nodeIndex].staticIndex = i;
    }
    // Static indices 0 to objectCount - 1 now occur once each, so every swap puts a node in its
    // final slot and the loop ends. Indices [2, -1, 0, 1] become [0, -1, 2, 1], then [0, 1, 2,
    // -1], with the dynamic node pushed behind.
    for (int32_t i = 0; i < static_cast<int32_t>(m_Nodes.size()); ++i)
    {
        while (m_Nodes[i].staticIndex != -1 && m_Nodes[i].staticIndex != i)
            SwapNodes(i, m_Nodes[i].staticIndex);
    }
    m_StaticCount = static_cast<uint32_t>(std::max(objectCount, 0));
    m_VisibilityBuffer = occlusion->CreateVisibilityBuffer(handle);
}
