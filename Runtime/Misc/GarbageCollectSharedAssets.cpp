/*
 * Marks objects as reachable by instance id during an unused-asset sweep and queues each newly
 * marked one in the collector's pending list. Ids that are none or not in the map are ignored.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/Object.h"

GarbageCollectorState::GarbageCollectorState()
    : entries(kMemGarbageCollector), rootStack(kMemGarbageCollector), idMap(kMemGarbageCollector)
{
}

GenericSlowGarbageCollector::GenericSlowGarbageCollector(GarbageCollectorState& state)
    : m_State(state), m_Pending(kMemGarbageCollector)
{
}

void MarkInstanceIDReachable(InstanceID id, GenericSlowGarbageCollector& collector)
{
    if (id == kInstanceIDNone)
        return;
    GarbageCollectorState& state = collector.GetState();
    auto found = state.idMap.find(id);
    if (found == state.idMap.end())
        return;
    const uint32_t index = found->value;
    GarbageCollectorEntry& entry = state.entries[index];
    if ((entry.flags & GarbageCollectorEntry::kMarked) != 0)
        return;
    // Set before queueing, so an object reached twice, or through a cycle of references, is queued
    // once.
    entry.flags |= GarbageCollectorEntry::kMarked;
    // An ignored object keeps its mark but is not queued.
    if (entry.object != nullptr && entry.object->IgnoredByUnusedAssetSweep())
        return;
    collector.GetPendingEntries().push_back(index);
}

void CollectUnusedAssets(bool includeManaged) {}
