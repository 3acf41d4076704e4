#pragma once
// The collector of unused assets: one run marks every object reachable from the scenes, the
// managers, the scripts and the registered roots, and unloads the candidates left unmarked.
// Main thread; objects it unloads are freed on the deletion thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/ScriptingReachabilityWalk.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <atomic>
#include <cstdint>

class Object;

// One object of a run.
struct GarbageCollectorEntry
{
    enum : uint32_t
    {
        kTypeIndexMask = (1u << 29) - 1,
        kMarked = 1u << 29,
        kPersistent = 1u << 30,
        // Hide flag 32: stays loaded although nothing refers to it.
        kKeepLoaded = 1u << 31,
    };

    Object* object;
    uint32_t flags;
};

// What one run knows: the entries, the roots marked before the mark pass, and the map from the
// instance ids of the other entries to their indices.
struct GarbageCollectorState
{
    GarbageCollectorState();

    dynamic_array<GarbageCollectorEntry> entries;
    dynamic_array<uint32_t> rootStack;
    // Root-stack entries still to be processed; taken by atomic decrement.
    std::atomic<int32_t> rootCount{0};
    EngineHashMap<InstanceID, uint32_t> idMap;
    uint32_t objectCount = 0;
    bool includeManaged = false;
};

// The marker: marks what the roots and the objects it processes refer to, keeping the entries it
// marked on a stack of its own until they are processed. As the functor of its reference walk it
// marks every reference it is shown and changes none.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
  public:
    explicit GenericSlowGarbageCollector(GarbageCollectorState& state);

    GarbageCollectorState& GetState() const { return m_State; }
    // Indices of marked entries not yet processed, last in first out.
    dynamic_array<uint32_t>& GetPendingEntries() { return m_Pending; }
    ReferenceRemapTransfer& GetTransfer() { return m_Transfer; }
    // Running while the run includes the managed walk: reached wrappers of engine objects mark
    // the objects behind them.
    ScriptingReachabilityWalk& GetManagedWalk() { return m_ManagedWalk; }

    InstanceID MapInstanceID(InstanceID id, uint32_t metaFlags) override;

  private:
    GarbageCollectorState& m_State;
    dynamic_array<uint32_t> m_Pending;
    ReferenceRemapTransfer m_Transfer;
    ScriptingReachabilityWalk m_ManagedWalk;
};

// Marks the entry of the id as reached. Id 0, ids without an entry in the id map (roots, or not
// candidates) and entries already marked are left alone. An entry whose class the sweep ignores
// is marked but not queued for processing.
void MarkInstanceIDReachable(InstanceID id, GenericSlowGarbageCollector& collector);

// One complete run: finds the live objects, marks from the roots (the first 24 manager slots,
// asset-bundle objects, registered roots, components of scene game objects, objects with hide
// flag 32), unloads every candidate left unmarked in batches and prints what it did with timings.
// `includeManaged` keeps what scripts hold through their managed fields, their running coroutines
// and the static fields of managed classes. Unloaded persistent
// objects stay known to the persistent manager, so a later reference loads them again.
void CollectUnusedAssets(bool includeManaged);
