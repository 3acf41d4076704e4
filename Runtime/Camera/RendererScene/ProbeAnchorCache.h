#pragma once
// The transforms renderers use as probe anchors, each with the number of renderers that use it
// and its world position. Positions are refreshed through the transform change dispatch; anchors
// that are not loaded yet, or whose hierarchy changed, wait in a pending set until the next
// Update resolves them. Main thread (the position refresh runs as job batches inside Update).
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineHashSet.h"

#include <cstdint>

struct ProbeAnchorEntry
{
    int32_t refCount = 0;
    Vector3f position{0.0f, 0.0f, 0.0f};
};

// A cube reflection probe registered with the probe manager, as an anchor on its game object
// samples it: its culling index and importance.
struct ProbeAnchorProbe
{
    int32_t index = -1;
    int32_t importance = -1;
};

class ProbeAnchorCache
{
  public:
    // Transform changes of kind 1 (position); hierarchy changes of kind 8 (destroying).
    static constexpr uint32_t kChangeKinds = 1;
    static constexpr int32_t kHierarchyChangeKinds = 8;

    // Takes the two dispatch registrations; the destructor gives them back.
    ProbeAnchorCache();
    ~ProbeAnchorCache();
    ProbeAnchorCache(const ProbeAnchorCache&) = delete;
    ProbeAnchorCache& operator=(const ProbeAnchorCache&) = delete;

    // Id 0 is ignored. A new anchor is tracked at once when its transform is alive, else pending.
    void AddRef(InstanceID anchor);
    // Id 0 and ids not tracked are ignored; the last release stops tracking the anchor.
    void Release(InstanceID anchor);
    // Resolves pending anchors, then refreshes the positions of the anchors that moved.
    void Update();
    // The tracked position of the transform (which must be tracked).
    Vector3f GetPosition(const Transform& transform) const;
    // Without an anchor the renderer's own bounds and probe index -1. With one whose game object
    // holds a registered cube reflection probe, the renderer's own bounds and that probe's index
    // and importance; else the renderer's extents around the anchor's tracked position.
    void GetSampleBounds(const Transform* anchor, const AABB& rendererBounds, AABB& outBounds, int32_t& outProbeIndex,
                         int32_t& outProbeImportance) const;

    // The reflection probe manager states, after each rebuild of its culling data, the probe each
    // anchor transform (by instance id) holds.
    void ClearAnchorProbes() { m_AnchorProbes.clear(); }
    void SetAnchorProbe(InstanceID transform, const ProbeAnchorProbe& probe) { m_AnchorProbes[transform] = probe; }
    size_t GetAnchorProbeCount() const { return m_AnchorProbes.size(); }

    int32_t GetRefCount(InstanceID anchor) const;
    size_t GetTrackedCount() const { return m_Tracked.size(); }
    bool IsPending(InstanceID anchor) const { return m_Pending.contains(anchor); }
    int32_t GetChangeSystem() const { return m_ChangeSystem; }
    int32_t GetHierarchySystem() const { return m_HierarchySystem; }

  private:
    static void OnHierarchyChanged(const TransformAccess* accesses, uint32_t count);
    static void RefreshChangedPositions(void* userData, uint32_t jobIndex, const TransformAccess* accesses,
                                        const uint64_t* changedBits, uint32_t count);
    void SetInterest(Transform& transform, bool interested);
    // The sample of an anchor holding a stated probe; false when it holds none.
    bool SampleAnchorProbe(const Transform& anchor, const AABB& rendererBounds, AABB& outBounds, int32_t& outProbeIndex,
                           int32_t& outProbeImportance) const;

    EngineHashSet<InstanceID> m_Pending;
    EngineHashMap<InstanceID, ProbeAnchorEntry> m_Tracked;
    // Empty in the player, where nothing registers a probe.
    EngineHashMap<InstanceID, ProbeAnchorProbe> m_AnchorProbes;
    int32_t m_ChangeSystem = -1;
    int32_t m_HierarchySystem = -1;
};

// Inline: a renderer's probe query is one hash lookup.
inline Vector3f ProbeAnchorCache::GetPosition(const Transform& transform) const
{
    auto found = m_Tracked.find(transform.GetInstanceID());
    return found != m_Tracked.end() ? found->value.position : Vector3f(0.0f, 0.0f, 0.0f);
}

inline void ProbeAnchorCache::GetSampleBounds(const Transform* anchor, const AABB& rendererBounds, AABB& outBounds,
                                              int32_t& outProbeIndex, int32_t& outProbeImportance) const
{
    outProbeIndex = -1;
    outProbeImportance = -1;
    if (anchor == nullptr)
    {
        outBounds = rendererBounds;
        return;
    }
    // Out of line: the player registers no probe, and the common path stays small enough to
    // inline.
    if (!m_AnchorProbes.empty() &&
        SampleAnchorProbe(*anchor, rendererBounds, outBounds, outProbeIndex, outProbeImportance))
        return;
    outBounds = AABB(GetPosition(*anchor), rendererBounds.m_Extent);
}

// The process's cache: made (label Default) and freed with the reflection probe manager, so null
// outside its life; a renderer added or removed then has no anchor to count, and nothing moves.
void CreateProbeAnchorCache();
void DestroyProbeAnchorCache();
ProbeAnchorCache* GetProbeAnchorCachePtr();
// For code that runs only while the cache exists.
ProbeAnchorCache& GetProbeAnchorCache();
// The world position from the hierarchy's local values: each ancestor scales, rotates and offsets.
Vector3f ComputeWorldPosition(const TransformAccess& access);
