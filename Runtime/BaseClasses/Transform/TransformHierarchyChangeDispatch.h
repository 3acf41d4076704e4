#pragma once
// Up to 31 systems called back at once when the structure of a hierarchy changes, with the
// affected transforms that opted in through their slot's hierarchyInterestMask. Main thread.
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include <cstdint>

// What changed (bit values of a dispatch).
enum TransformHierarchyChangeKind : int32_t
{
    // Rebuilt or resized: every transform of the tree has a new access.
    kHierarchyChangeRebuilt = 1,
    // A transform's children were added, removed or reordered.
    kHierarchyChangeChildren = 2,
    // Reparented inside its hierarchy.
    kHierarchyChangeReparented = 4,
    // Reparented into another hierarchy.
    kHierarchyChangeMovedStorage = kHierarchyChangeRebuilt | kHierarchyChangeReparented,
    // About to be destroyed.
    kHierarchyChangeDestroying = 8,
};

class TransformHierarchyChangeDispatch
{
  public:
    static constexpr int32_t kMaxSystems = 31;
    using Callback = void (*)(const TransformAccess* accesses, uint32_t count);

    int32_t RegisterSystem(int32_t kinds, Callback callback);
    void UnregisterSystem(int32_t& handle);

    static void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int32_t system, bool interested);
    static bool GetSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int32_t system);

    void DispatchSelfAndAllChildren(TransformHierarchy& hierarchy, int32_t index, int32_t kinds) const;
    void DispatchSelfAndParents(TransformHierarchy& hierarchy, int32_t index, int32_t kinds) const;

  private:
    // Calls each interested system once with the slots `visit` offers that opted in.
    template <typename VisitSlots>
    void DispatchTo(TransformHierarchy& hierarchy, int32_t kinds, VisitSlots visit) const;

    struct Slot
    {
        int32_t kinds = 0;
        Callback callback = nullptr;
    };
    uint32_t m_UsedMask = 0;
    Slot m_Slots[kMaxSystems];
};

TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch();
TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatchPtr();
