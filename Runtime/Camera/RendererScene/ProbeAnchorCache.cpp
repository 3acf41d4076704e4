/*
 * Keeps the world positions of reference-counted anchor transforms, so that a renderer reads one
 * by a hash lookup. AddRef subscribes a live transform to the change dispatches or leaves its id
 * pending. A hierarchy change withdraws the subscription and makes the id pending again; Update
 * then subscribes anew and rereads the position. Last, Update has the dispatch run
 * RefreshChangedPositions for the transforms that moved, so positions read between updates can lag
 * behind the transforms.
 */
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
ProbeAnchorCache* g_ProbeAnchorCache = nullptr;

// An id may name no object or one of another type; both give null, so callers need a single check.
Transform* LiveTransform(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}
} // namespace

// Carries the point from the transform up to the root, where the parent index is -1. A local (1,
// 0, 0) under an unrotated parent at (10, 0, 0) with scale 2 gives (12, 0, 0). The transform's own
// scale and rotation are not read, as they do not move its origin.
Vector3f ComputeWorldPosition(const TransformAccess& access)
{
    const TransformHierarchy& hierarchy = *access.hierarchy;
    Vector3f p = hierarchy.trs[access.index].localPosition;
    for (int32_t parent = hierarchy.parentIndex[access.index]; parent != -1; parent = hierarchy.parentIndex[parent])
    {
        const TransformTRS& trs = hierarchy.trs[parent];
        const Vector3f scaled(p.x * trs.localScale.x, p.y * trs.localScale.y, p.z * trs.localScale.z);
        const Vector3f rotated = RotateVectorByQuat(trs.localRotation, scaled);
        p = Vector3f(trs.localPosition.x + rotated.x, trs.localPosition.y + rotated.y, trs.localPosition.z + rotated.z);
    }
    return p;
}

ProbeAnchorCache::ProbeAnchorCache()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        m_ChangeSystem = dispatch->RegisterSystem(kChangeKinds);
    if (TransformHierarchyChangeDispatch* hierarchies = GetTransformHierarchyChangeDispatchPtr())
        m_HierarchySystem = hierarchies->RegisterSystem(kHierarchyChangeKinds, &OnHierarchyChanged);
}

ProbeAnchorCache::~ProbeAnchorCache()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->UnregisterSystem(m_ChangeSystem);
    if (TransformHierarchyChangeDispatch* hierarchies = GetTransformHierarchyChangeDispatchPtr())
        hierarchies->UnregisterSystem(m_HierarchySystem);
    m_ChangeSystem = -1;
    m_HierarchySystem = -1;
}

// Switches both interests together, so an anchor reports moves and hierarchy changes or neither.
// An index is still -1 when its dispatch did not exist at construction, and that half is then
// skipped.
void ProbeAnchorCache::SetInterest(Transform& transform, bool interested)
{
    const TransformAccess access = transform.GetTransformAccess();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr(); dispatch != nullptr && m_ChangeSystem >= 0)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, m_ChangeSystem, interested);
    if (m_HierarchySystem >= 0)
        TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, m_HierarchySystem,
                                                              interested);
}

void ProbeAnchorCache::AddRef(InstanceID anchor)
{
    if (anchor == kInstanceIDNone)
        return;
    auto found = m_Tracked.find(anchor);
    if (found == m_Tracked.end())
    {
        // Starts at count 0; the increment shared with known anchors makes it 1.
        ProbeAnchorEntry entry;
        if (Transform* transform = LiveTransform(anchor))
        {
            SetInterest(*transform, true);
            // The dispatch reports later moves, but the present position has to be read here for
            // the anchor to be sampled before the next Update.
            entry.position = transform->GetPosition();
        }
        else
            m_Pending.insert(anchor);
        found = m_Tracked.insert(anchor, entry).first;
    }
    ++found->value.refCount;
}

void ProbeAnchorCache::Release(InstanceID anchor)
{
    if (anchor == kInstanceIDNone)
        return;
    auto found = m_Tracked.find(anchor);
    if (found == m_Tracked.end())
        return;
    // Other renderers still use the anchor, so its entry and interest stay.
    if (--found->value.refCount > 0)
        return;
    m_Tracked.erase(found);
    // Null for an anchor that never loaded or is already destroyed; only its pending id is left to
    // remove.
    Transform* transform = LiveTransform(anchor);
    if (transform == nullptr)
    {
        m_Pending.erase(anchor);
        return;
    }
    const TransformAccess access = transform->GetTransformAccess();
    // A hierarchy change since the last Update has already withdrawn the interest, so it is
    // cleared only where still set.
    if (m_ChangeSystem >= 0 &&
        TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, m_ChangeSystem))
        SetInterest(*transform, false);
    // A released anchor whose hierarchy changed waits for nothing.
    m_Pending.erase(anchor);
}

// The callback receives no user data and so reaches the cache through the process-wide pointer; a
// cache constructed separately is not served by it.
void ProbeAnchorCache::OnHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    if (g_ProbeAnchorCache == nullptr)
        return;
    ProbeAnchorCache& cache = *g_ProbeAnchorCache;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        if (transform == nullptr)
            continue;
        // The tracked entry keeps its count and last position while the id waits. If the transform
        // is destroyed meanwhile, the id stays pending until its last release.
        cache.SetInterest(*transform, false);
        cache.m_Pending.insert(transform->GetInstanceID());
    }
}

// Runs in job batches. It looks entries up without adding or erasing any, so the map keeps its
// shape while other batches read it.
void ProbeAnchorCache::RefreshChangedPositions(void* userData, uint32_t, const TransformAccess* accesses,
                                               const uint64_t*, uint32_t count)
{
    auto& tracked = static_cast<ProbeAnchorCache*>(userData)->m_Tracked;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        if (transform == nullptr)
            continue;
        auto found = tracked.find(transform->GetInstanceID());
        if (found != tracked.end())
            found->value.position = ComputeWorldPosition(accesses[i]);
    }
}

void ProbeAnchorCache::Update()
{
    // Resolved ids are collected first and erased after the loop, since erasing from the set while
    // walking it could disturb the iteration.
    dynamic_array<InstanceID> resolved(kMemTempAlloc);
    for (InstanceID id : m_Pending)
    {
        Transform* transform = LiveTransform(id);
        // Not loaded yet: the id stays pending for a later Update.
        if (transform == nullptr)
            continue;
        SetInterest(*transform, true);
        auto found = m_Tracked.find(id);
        if (found == m_Tracked.end())
            found = m_Tracked.insert(id, ProbeAnchorEntry()).first;
        found->value.position = transform->GetPosition();
        resolved.push_back(id);
    }
    for (InstanceID id : resolved)
        m_Pending.erase(id);
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    // The dispatch takes a mask of systems: index 3 becomes 8. The check for a negative index also
    // keeps the shift defined.
    if (dispatch != nullptr && m_ChangeSystem >= 0)
        dispatch->GetAndClearChangedAsBatchedJobs(uint64_t(1) << m_ChangeSystem, &RefreshChangedPositions, this);
}

// On false the outputs are untouched; GetSampleBounds relies on this, having set index and
// importance to -1 before it falls back to the tracked position.
bool ProbeAnchorCache::SampleAnchorProbe(const Transform& anchor, const AABB& rendererBounds, AABB& outBounds,
                                         int32_t& outProbeIndex, int32_t& outProbeImportance) const
{
    auto probe = m_AnchorProbes.find(anchor.GetInstanceID());
    if (probe == m_AnchorProbes.end())
        return false;
    outBounds = rendererBounds;
    outProbeIndex = probe->value.index;
    outProbeImportance = probe->value.importance;
    return true;
}

// Pending anchors count too, as AddRef makes their entry before they load.
int32_t ProbeAnchorCache::GetRefCount(InstanceID anchor) const
{
    auto found = m_Tracked.find(anchor);
    return found != m_Tracked.end() ? found->value.refCount : 0;
}

void CreateProbeAnchorCache()
{
    // A repeated call keeps the existing cache and with it the counts renderers hold.
    if (g_ProbeAnchorCache == nullptr)
        g_ProbeAnchorCache = VORUN_NEW(ProbeAnchorCache, kMemDefault)();
}

void DestroyProbeAnchorCache()
{
    if (g_ProbeAnchorCache != nullptr)
        VORUN_DELETE(g_ProbeAnchorCache, kMemDefault);
}

ProbeAnchorCache* GetProbeAnchorCachePtr() { return g_ProbeAnchorCache; }

ProbeAnchorCache& GetProbeAnchorCache() { return *g_ProbeAnchorCache; }
