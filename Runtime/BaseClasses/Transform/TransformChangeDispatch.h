#pragma once
// Up to 64 systems, one bit each, learn which transforms changed. Transform writes set the bits
// of interested systems per slot; each system collects and clears its bits once per frame in
// jobs over the queued hierarchies. Registration, queueing and interest changes run on the main
// thread; the collection callbacks run on job threads, several at once.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/EngineHashMap.h"

class JobQueue;

// Change kinds a system registers for (bit k = kind k).
enum TransformChangeKind : uint32_t
{
    kChangeWorldPosition = 1u << 0,
    kChangeWorldRotation = 1u << 1,
    kChangeWorldScale = 1u << 2,
    kChangeRendererOwned = 1u << 3,
    kChangeParent = 1u << 4,
    kChangeSiblingOrder = 1u << 5,
    kChangeAnimationWrite = 1u << 6,
    kChangeLocalValue = 1u << 7,
    kChangeNeverMarked = 1u << 8,
};
constexpr int32_t kTransformChangeKindCount = 9;
constexpr int32_t kMaxTransformChangeSystems = 64;

// Job ranges over hierarchy pointers that never split a run of equal pointers.
struct HierarchyJobRange
{
    uint32_t start;
    uint32_t count;
    uint32_t rangeCount;
};
uint32_t SplitIntoHierarchyJobRanges(TransformHierarchy* const* hierarchies, uint32_t count, uint32_t maxJobs,
                                     HierarchyJobRange* ranges);

class TransformChangeDispatch
{
  public:
    // Called on job threads: `changedBits[i]` is the part of the collected mask set on accesses[i].
    using CollectCallback = void (*)(void* userData, uint32_t jobIndex, const TransformAccess* accesses,
                                     const uint64_t* changedBits, uint32_t count);
    static constexpr uint32_t kCollectBatchSize = 32;

    TransformChangeDispatch();
    ~TransformChangeDispatch();

    int32_t RegisterSystem(uint32_t kinds);
    int32_t RegisterSystemForType(const RuntimeType* type, uint32_t kinds);
    // Also withdraws the system's interest and pending bits from every hierarchy, so a system
    // that later reuses the bit receives only what it asks for itself.
    void UnregisterSystem(int32_t& handle);
    uint64_t GetSystemsInterestedIn(uint32_t kinds) const;

    void QueueHierarchyChanges(TransformHierarchy& hierarchy);
    void QueueChanges(const TransformAccess& access) { QueueHierarchyChanges(*access.hierarchy); }

    static bool GetSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int32_t system);
    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int32_t system, bool interested);
    void RecomputeInterest(TransformHierarchy& hierarchy, uint32_t index);
    // The systems that want transforms of this class or of game objects with a component of it.
    uint64_t GetTypeInterest(RuntimeTypeIndex typeIndex) const;
    void RefreshKindMasks(TransformHierarchy& hierarchy) const;

    uint64_t CountChangedUpperBound(uint64_t mask);
    void GetAndClearChangedAsBatchedJobs(uint64_t mask, CollectCallback callback, void* userData);
    size_t GetAndClearChangedTransforms(int32_t systemIndex, dynamic_array<TransformAccess>& out);
    size_t GetAndClearChangedTransformsWithBits(uint64_t mask, dynamic_array<TransformAccess>& accesses,
                                                dynamic_array<uint64_t>& bits);
    bool AnyChangedAndClear(uint64_t mask);

    uint64_t GetHasChangedMask() const { return m_HasChangedMask; }
    void SetHasChangedMask(uint64_t mask) { m_HasChangedMask = mask; }
    uint64_t GetPerTypeSystemsMask() const { return m_PerTypeSystemsMask; }
    uint64_t GetPendingMask() const { return m_PendingMask; }
    uint64_t GetKindMask(int32_t kind) const { return m_KindMasks[kind]; }
    size_t GetQueuedHierarchyCount() const { return m_ChangedHierarchies.size(); }
    TransformHierarchy* GetQueuedHierarchy(size_t index) const { return m_ChangedHierarchies[index]; }

    // Hierarchy creation and destruction keep the queue and the live list exact.
    void AddLiveHierarchy(TransformHierarchy& hierarchy);
    void RemoveHierarchy(TransformHierarchy& hierarchy);

    // The queue the collection jobs run on; null means the job system's.
    void SetJobQueue(JobQueue* queue) { m_JobQueue = queue; }

  private:
    void CompactQueue(const struct CollectionRecord& record);

    uint64_t m_PendingMask = 0;
    dynamic_array<TransformHierarchy*> m_ChangedHierarchies;
    uint64_t m_KindMasks[kTransformChangeKindCount] = {};
    uint64_t m_RegisteredMask = 0;
    uint64_t m_PerTypeSystemsMask = 0;
    EngineHashMap<int32_t, uint64_t> m_TypeInterest;
    uint64_t m_HasChangedMask = 0;
    dynamic_array<TransformHierarchy*> m_LiveHierarchies;
    JobQueue* m_JobQueue = nullptr;
};

// Created by runtime start-up before any transform exists.
TransformChangeDispatch& GetTransformChangeDispatch();
TransformChangeDispatch* GetTransformChangeDispatchPtr();
