/*
 * Runs a mark-and-sweep over the loaded engine objects and unloads candidates that nothing in use
 * refers to. CollectUnusedAssets drives the steps in a fixed order over one GarbageCollectorState:
 * make the entries and mark the first roots, map the ids of unmarked entries, mark from the roots,
 * delete the rest. References travel as instance ids: the id map turns each into an entry index,
 * and a newly marked entry waits on the marker's pending stack until ProcessEntry follows its own
 * references. The map and both stacks hold entry indices, so the entry array must not be reordered
 * once filled.
 */
#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The reference walk of the collector: object references only, nothing written back.
constexpr uint32_t kReferenceWalkOptions = 0x2002000;
// Hide flag 32: keep loaded.
constexpr int32_t kHideFlagDontUnload = 32;
// How many objects ahead the live-object pass asks for memory.
constexpr size_t kPrefetchDistance = 8;

bool IsMarked(const GarbageCollectorEntry& entry) { return (entry.flags & GarbageCollectorEntry::kMarked) != 0; }

bool IsPersistentEntry(const GarbageCollectorEntry& entry)
{
    return (entry.flags & GarbageCollectorEntry::kPersistent) != 0;
}

// Marks the entry; returns whether it is to be processed.
bool MarkEntry(GarbageCollectorEntry& entry)
{
    // A second arrival stops here, which ends cycles: if A refers to B and B back to A, A is
    // already marked when B is processed and is not queued again.
    if (IsMarked(entry))
        return false;
    entry.flags |= GarbageCollectorEntry::kMarked;
    // An object the sweep ignores has its mark by now and so stays loaded, but the false result
    // keeps its own references from being followed.
    return entry.object == nullptr || !entry.object->IgnoredByUnusedAssetSweep();
}

void MarkAsRoot(GarbageCollectorState& state, uint32_t index)
{
    // The mark keeps an index from being pushed twice, for example when two sources report the
    // same object as a root.
    if (MarkEntry(state.entries[index]))
        state.rootStack.push_back(index);
}

void MarkRootInstanceID(GarbageCollectorState& state, InstanceID id)
{
    // A miss is normal: objects marked while the entries were made are on the root stack already
    // and were left out of the map, and removed objects have no entry at all.
    auto found = state.idMap.find(id);
    if (found != state.idMap.end())
        MarkAsRoot(state, found->value);
}

// Step 1: one entry per live object, sorted into removed, roots and candidates. Each object is
// sorted out as its entry is made, while its memory is at hand: removed objects get no entry.
void FindLiveObjects(GarbageCollectorState& state)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.reserve(Object::GetLoadedObjectCount());
    Object::FindObjectsOfType(Object::GetClassType(), objects, false);
    // Counts the objects that get no entry below as well, because CollectUnusedAssets compares
    // this number with the total loaded count after marking.
    state.objectCount = static_cast<uint32_t>(objects.size());
    state.entries.reserve(objects.size());

    IAssetBundle* assetBundles = GetIAssetBundle();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // The objects lie all over the heap: ask for the next ones early.
        if (i + kPrefetchDistance < objects.size())
            __builtin_prefetch(objects[i + kPrefetchDistance]);
        Object* object = objects[i];
        const bool persistent = object->IsPersistent();
        const bool keepLoaded = (object->GetHideFlags() & kHideFlagDontUnload) != 0;
        // Without an entry, scene game objects and transforms can be neither marked nor deleted by
        // this run, whatever their hide flags. What their other components refer to is kept
        // because those components are roots.
        if (!persistent && (object->Is(GameObject::GetClassType()) || object->Is(Transform::GetClassType())))
            continue;
        // A script object without a game object is an asset like any other.
        const bool root = (!persistent && object->Is(Vorun::Component::GetClassType()) &&
                           (!object->Is(MonoBehaviour::GetClassType()) ||
                            static_cast<Vorun::Component*>(object)->GetGameObjectPtr() != nullptr));
        // Bundle objects get no entry either, so this run cannot unload them. The objects they
        // keep are marked in step 3, through CollectLoadedBundleObjects.
        if (!root && assetBundles != nullptr && assetBundles->IsAssetBundleType(object->GetTypeDescriptor()))
            continue;

        // The type index is cut to the low 29 bits so that it cannot run into the three flag bits
        // above it.
        uint32_t flags = object->GetRuntimeTypeIndex() & GarbageCollectorEntry::kTypeIndexMask;
        if (persistent)
            flags |= GarbageCollectorEntry::kPersistent;
        if (keepLoaded)
            flags |= GarbageCollectorEntry::kKeepLoaded;
        state.entries.push_back({object, flags});
        // The index is that of the entry just added: after the fifth push it is 4. Marking at this
        // point also keeps the entry out of the id map.
        if (root || keepLoaded)
            MarkAsRoot(state, static_cast<uint32_t>(state.entries.size() - 1));
    }
}

// Step 2: instance id to entry index, for every entry not marked.
void CreateObjectMapping(GarbageCollectorState& state)
{
    state.idMap.reserve(state.entries.size() * 2);
    for (size_t i = 0; i < state.entries.size(); ++i)
    {
        // A later reference to a marked entry has nothing left to do, so a miss in the map can
        // stand for "already marked".
        if (!IsMarked(state.entries[i]))
            state.idMap.insert(state.entries[i].object->GetInstanceID(), static_cast<uint32_t>(i));
    }
}

void MarkOwnerIfPersistent(const Vorun::Component& component, bool persistent, GenericSlowGarbageCollector& marker)
{
    // The game object of a scene component has no entry, so marking it would find nothing; the
    // call is spared.
    if (persistent)
        component.MarkDependencies(marker);
}

void MarkMeshFilter(const MeshFilter& filter, bool persistent, GenericSlowGarbageCollector& marker)
{
    MarkOwnerIfPersistent(filter, persistent, marker);
    MarkInstanceIDReachable(filter.GetSharedMeshID(), marker);
}

void MarkMeshRenderer(const MeshRenderer& renderer, bool persistent, GenericSlowGarbageCollector& marker)
{
    MarkOwnerIfPersistent(renderer, persistent, marker);
    // Ids are passed on unchecked here and below, since MarkInstanceIDReachable ignores id 0.
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
        MarkInstanceIDReachable(renderer.GetMaterial(i), marker);
    MarkInstanceIDReachable(renderer.GetStaticBatchRoot(), marker);
    MarkInstanceIDReachable(renderer.GetAdditionalVertexStreamsID(), marker);
}

void MarkMaterial(const Material& material, GenericSlowGarbageCollector& marker)
{
    MarkInstanceIDReachable(material.GetShaderInstanceID(), marker);
    // Works on the saved texture ids alone; marking must not load anything, and no texture object
    // is needed for it.
    for (const auto& [name, texEnv] : material.GetSavedProperties().m_TexEnvs)
        MarkInstanceIDReachable(texEnv.m_Texture, marker);
}

void WalkFromHeldObject(ScriptingObjectPtr object, void* walk)
{
    // Adapts the walk to the plain callback that VisitHandleList takes; the second argument must
    // be the ScriptingReachabilityWalk itself.
    static_cast<ScriptingReachabilityWalk*>(walk)->WalkFromObject(object);
}

// What one entry refers to, by exact class where a fast path exists; otherwise the generic walk.
void ProcessEntry(GarbageCollectorState& state, uint32_t index, GenericSlowGarbageCollector& marker)
{
    const GarbageCollectorEntry& entry = state.entries[index];
    Object& object = *entry.object;
    const bool persistent = IsPersistentEntry(entry);
    const RuntimeType* type = object.GetTypeDescriptor();
    // This and the next four tests compare the exact class. A derived class falls through to the
    // generic walk, so references in fields it adds are not missed.
    if (type == GameObject::GetClassType())
    {
        static_cast<GameObject&>(object).MarkDependencies(marker);
        return;
    }
    if (type == Transform::GetClassType())
    {
        Transform& transform = static_cast<Transform&>(object);
        MarkOwnerIfPersistent(transform, persistent, marker);
        // Marking both children and parent lets a mark spread through a persistent hierarchy from
        // whichever transform is reached first.
        for (size_t i = 0; i < transform.GetChildCount(); ++i)
            MarkInstanceIDReachable(transform.GetChild(i).GetInstanceID(), marker);
        if (transform.GetParent() != nullptr)
            MarkInstanceIDReachable(transform.GetParent()->GetInstanceID(), marker);
        return;
    }
    if (type == MeshFilter::GetClassType())
    {
        MarkMeshFilter(static_cast<MeshFilter&>(object), persistent, marker);
        return;
    }
    if (type == MeshRenderer::GetClassType())
    {
        MarkMeshRenderer(static_cast<MeshRenderer&>(object), persistent, marker);
        return;
    }
    if (type == Material::GetClassType())
    {
        MarkMaterial(static_cast<Material&>(object), marker);
        return;
    }
    // Unlike the tests above, this one accepts derived classes too.
    if (object.Is(MonoBehaviour::GetClassType()))
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
        MarkOwnerIfPersistent(behaviour, persistent, marker);
        if (state.includeManaged)
            MarkInstanceIDReachable(behaviour.GetScriptID(), marker);
        // The walk runs only when includeManaged is set and the engine's scripting classes are
        // built. Otherwise the script falls through to the serialized walk below, and what only an
        // unserialized managed field holds is not kept by it.
        if (marker.GetManagedWalk().IsRunning())
        {
            // The managed heap shows everything the script holds, serialized or not, and what
            // its coroutines hold.
            marker.GetManagedWalk().WalkFromObject(behaviour.GetInstance());
            behaviour.VisitHandleList(&WalkFromHeldObject, &marker.GetManagedWalk());
            return;
        }
    }
    // Script objects reach their serialized managed fields' references through their own walk.
    object.TransferFields(marker.GetTransfer());
}

// The reachability walk's report: each reached wrapper marks its native object.
void MarkReachedWrappers(ScriptingObjectPtr* wrappers, int32_t count, void* userData)
{
    // The user data is the marker that was handed to Begin. Reached objects are only queued here;
    // ProcessPending follows their references later, outside the callback.
    auto& marker = *static_cast<GenericSlowGarbageCollector*>(userData);
    for (int32_t i = 0; i < count; ++i)
        MarkInstanceIDReachable(GetInstanceIDFromScriptingWrapper(wrappers[i]), marker);
}

// The managed class of engine objects, when the runtime is running.
ScriptingClassPtr EngineObjectClass()
{
    // A null result is no error: MarkObjects then leaves the managed walk off.
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    return classes != nullptr ? classes->Object : nullptr;
}

void ProcessPending(GarbageCollectorState& state, GenericSlowGarbageCollector& marker)
{
    dynamic_array<uint32_t>& pending = marker.GetPendingEntries();
    while (!pending.empty())
    {
        // The index is copied and popped before processing, because ProcessEntry pushes onto this
        // same array and may reallocate it.
        const uint32_t index = pending.back();
        pending.pop_back();
        ProcessEntry(state, index, marker);
    }
}

// Step 3.
void MarkObjects(GarbageCollectorState& state)
{
    // Managers and bundle objects are found through the id map, so step 2 must be done. They have
    // to be on the root stack before its size is stored in rootCount below.
    ManagerContext& managers = GetManagerContext();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if (managers.managers[slot] != nullptr)
            MarkRootInstanceID(state, managers.managers[slot]->GetInstanceID());
    }
    if (IAssetBundle* assetBundles = GetIAssetBundle())
    {
        dynamic_array<InstanceID> kept(kMemTempAlloc);
        assetBundles->CollectLoadedBundleObjects(kept);
        for (InstanceID id : kept)
            MarkRootInstanceID(state, id);
    }

    GenericSlowGarbageCollector marker(state);
    ScriptingClassPtr engineObjectClass = state.includeManaged ? EngineObjectClass() : nullptr;
    const bool walkManaged = engineObjectClass != nullptr;
    if (walkManaged)
    {
        // Must come before the first ProcessEntry call, since script objects choose their path by
        // whether the walk is running.
        marker.GetManagedWalk().Begin(engineObjectClass, &MarkReachedWrappers, &marker);
        GetMemoryManager().OnGarbageCollectionStart();
    }
    // What the callbacks mark through the marker goes on its pending stack, not on the root stack.
    GlobalCallbacks::Get().extraUnusedAssetRoots.Invoke(marker);
    marker.GetManagedWalk().WalkFromStaticFields();

    state.rootCount.store(static_cast<int32_t>(state.rootStack.size()));
    for (;;)
    {
        // fetch_sub returns the old value: with three roots, next runs 2, 1, 0, and then -1 ends
        // the loop.
        const int32_t next = state.rootCount.fetch_sub(1) - 1;
        if (next < 0)
            break;
        // The roots are taken from the top down; their objects lie all over the heap.
        if (next >= static_cast<int32_t>(kPrefetchDistance))
            __builtin_prefetch(state.entries[state.rootStack[static_cast<size_t>(next) - kPrefetchDistance]].object);
        ProcessEntry(state, state.rootStack[static_cast<size_t>(next)], marker);
        // Follows everything this root led to before taking the next one. The first call also
        // handles entries already pending from the callbacks and static fields.
        ProcessPending(state, marker);
    }
    // Needed when there are no roots: the loop then ends at once, and entries marked by the
    // callbacks or static fields would stay unprocessed.
    ProcessPending(state, marker);
    if (walkManaged)
    {
        // Comes after the last drain, because processing a pending script still uses the walk.
        GetMemoryManager().OnGarbageCollectionEnd();
        marker.GetManagedWalk().End();
    }
}

// Step 5: script objects are told first, then everything unmarked goes in batches.
void DeleteUnmarked(GarbageCollectorState& state)
{
    // Both lists hold ids rather than pointers, so they stay usable if an object goes away while
    // the scripts are being told.
    dynamic_array<InstanceID> doomed(kMemTempAlloc);
    dynamic_array<InstanceID> scripts(kMemTempAlloc);
    for (const GarbageCollectorEntry& entry : state.entries)
    {
        if (IsMarked(entry))
            continue;
        doomed.push_back(entry.object->GetInstanceID());
        if (entry.object->Is(MonoBehaviour::GetClassType()))
            scripts.push_back(entry.object->GetInstanceID());
    }
    for (InstanceID id : scripts)
    {
        // Looked up afresh for each script, since an earlier call may have removed it; a missing
        // one is skipped.
        if (Object* object = LookUpRegistered(id))
            static_cast<MonoBehaviour*>(object)->SendDisableBeforeUnload();
    }
    // Script objects are in this list as well; being told does not take them off it.
    DeleteObjectsByInstanceID(doomed.data(), doomed.size());
}

// The start must be an earlier reading of the same clock, as the unsigned difference would
// otherwise wrap.
double MillisecondsSince(uint64_t start) { return MachTimeToMilliseconds(GetMachTime() - start); }
} // namespace

GarbageCollectorState::GarbageCollectorState()
    : entries(kMemGarbageCollector), rootStack(kMemGarbageCollector), idMap(kMemGarbageCollector)
{
}

// The transfer receives this object as its functor, so its field walks end up in MapInstanceID.
// The state is held by reference and must outlive the marker.
GenericSlowGarbageCollector::GenericSlowGarbageCollector(GarbageCollectorState& state)
    : m_State(state), m_Pending(kMemGarbageCollector), m_Transfer(kReferenceWalkOptions, false, this)
{
}

InstanceID GenericSlowGarbageCollector::MapInstanceID(InstanceID id, uint32_t)
{
    // Turns a walk over an object's fields into marking; handing back the same id leaves the field
    // as it was.
    MarkInstanceIDReachable(id, *this);
    return id;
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
    // The entry is queued and not processed here, so a long chain of references grows the pending
    // stack and not the call stack.
    if (MarkEntry(state.entries[index]))
        collector.GetPendingEntries().push_back(index);
}

void CollectUnusedAssets(bool includeManaged)
{
    const uint64_t start = GetMachTime();
    GarbageCollectorState state;
    state.includeManaged = includeManaged;

    FindLiveObjects(state);
    const double findLiveObjects = MillisecondsSince(start);
    const uint64_t mappingStart = GetMachTime();
    CreateObjectMapping(state);
    const double createObjectMapping = MillisecondsSince(mappingStart);
    const uint64_t markStart = GetMachTime();
    MarkObjects(state);
    const double markObjects = MillisecondsSince(markStart);

    // Marking must not load objects: a newcomer has no entry and its references were not followed.
    // The check has to precede deletion, which changes the count itself.
    if (Object::GetLoadedObjectCount() != state.objectCount)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                    "crashes.");

    const uint64_t deleteStart = GetMachTime();
    DeleteUnmarked(state);
    const double deleteObjects = MillisecondsSince(deleteStart);
    // Also covers the work between the steps, so it can exceed the sum of the four timings.
    const double total = MillisecondsSince(start);

    // The printed number is the drop in the loaded count, not the length of the delete list: 5000
    // at the start and 4200 now gives 800.
    const size_t objectsNow = Object::GetLoadedObjectCount();
    PrintToConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                   static_cast<int>(state.objectCount - objectsNow), static_cast<int>(objectsNow));
    PrintToConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: "
                   "%f ms)\n\n",
                   total, findLiveObjects, createObjectMapping, markObjects, deleteObjects);
}
