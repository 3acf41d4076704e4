/*
 * Keeps the process-wide tables from instance ids to objects and from type indices to object sets,
 * and runs an object's life through them. Produce calls a class's factory, stores the id and type
 * index and, depending on the mode, registers the object; look-ups then find it or turn to
 * persistent storage. Destruction runs the other way: events fire, the tables forget the object,
 * its cleanup runs and its memory is freed under its own label. InitializeObjectTables must come
 * first, because the tables are reached through an unchecked pointer.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineHashSet.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <atomic>

namespace
{
// Room for large scenes without a rebuild while they load.
constexpr uint32_t kInstanceIDMapBucketCount = 262144;

// Both members hold the same objects. A set covers one exact class, so finding objects of a base
// class means visiting the sets of its derived classes too.
struct ObjectTables
{
    ObjectTables() : idToObject(kMemBaseObject)
    {
        idToObject.reserve(kInstanceIDMapBucketCount * 2 / 3);
        // The array's sets start out default-constructed; constructing each again in place gives
        // it the kMemBaseObject label.
        for (EngineHashSet<Object*>& set : objectsOfType)
            new (&set) EngineHashSet<Object*>(kMemBaseObject);
    }

    EngineHashMap<InstanceID, Object*> idToObject;
    EngineHashSet<Object*> objectsOfType[kMaxRuntimeTypeIndexForObjectSets];
};

Mutex g_ObjectCreationMutex;
ObjectTables* g_ObjectTables = nullptr;
std::atomic<int64_t> g_LastInstanceID{-10};

RegisterRuntimeInitializeAndCleanup g_ObjectTablesRegistration([](void*) { InitializeObjectTables(); },
                                                               [](void*) { CleanupObjectTables(); }, 0);

} // namespace

Object* LookUpRegistered(InstanceID id)
{
    auto found = g_ObjectTables->idToObject.find(id);
    return found == g_ObjectTables->idToObject.end() ? nullptr : found->value;
}

void PrefetchLookUp(InstanceID id) { g_ObjectTables->idToObject.prefetch(id); }

RuntimeType Object::s_RuntimeType;

// Object itself cannot be instantiated: the null result makes Produce return null as well.
Object* Object::ProduceInstance(MemLabelId, ObjectCreationMode) { return nullptr; }

void Object::RegisterClass(TypeRegistry& registry)
{
    TypeRegistrationRecord record =
        ClassRegistration::MakeRecord(&Object::s_RuntimeType, nullptr, &Object::ProduceInstance, "Object", "", "Core",
                                      0, static_cast<int32_t>(sizeof(Object)), kClassAbstract);
    registry.RegisterType(record);
}

void InitializeObjectTables()
{
    // The type registry has to exist before Object registers its class with it below.
    CreateTypeRegistry();
    if (g_ObjectTables == nullptr)
        g_ObjectTables = VORUN_NEW(ObjectTables, kMemBaseObject)();
    Object::RegisterClass(GetTypeRegistry());
}

void CleanupObjectTables()
{
    VORUN_DELETE(g_ObjectTables, kMemBaseObject);
    DestroyTypeRegistry();
}

// The descriptor is virtual and would still be Object's own during construction, so the type index
// starts as all ones. That is 2047, above the 1024 sets, so an object without its real index
// touches none of them. The label keeps its low 12 bits only.
Object::Object(MemLabelId label)
    : m_Flags((static_cast<uint32_t>(label.identifier) & kLabelMask) | (kTypeIndexAllOnes << kTypeIndexShift))
{
}

Object::~Object() = default;

void Object::SetHideFlags(int32_t flags)
{
    // Only the low 7 bits of the argument survive, and the neighbouring fields are left alone.
    // Flags of 5 set bits 13 and 15 of the word.
    m_Flags = (m_Flags & ~(kHideFlagsMask << kHideFlagsShift)) |
              ((static_cast<uint32_t>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

void Object::BindManagedObject(ScriptingObjectPtr managed)
{
    if (managed != nullptr)
    {
        m_MonoReference.AcquireStrong(managed);
        return;
    }
    if (!m_MonoReference.HasTarget())
        return;
    // The wrapper's pointer back to this object is cleared while the handle can still resolve it;
    // releasing first would leave the wrapper pointing at the object.
    ScriptingObjectSetCachedPtr(m_MonoReference.Resolve(), nullptr);
    m_MonoReference.Release();
}

void Object::SetTypeIndexFromDescriptor()
{
    // Needs a fully constructed object, since the virtual call must reach the final class. An
    // index of 5 is stored as 5 << 21, or 0xA00000.
    const RuntimeTypeIndex index = GetTypeDescriptor()->runtimeTypeIndex & kTypeIndexAllOnes;
    m_Flags = (m_Flags & ~(kTypeIndexAllOnes << kTypeIndexShift)) | (index << kTypeIndexShift);
}

void Object::SetInstanceIDAndTypeIndex(InstanceID id)
{
    m_InstanceID = id;
    SetTypeIndexFromDescriptor();
}

void LockObjectCreation() { g_ObjectCreationMutex.Lock(); }
void UnlockObjectCreation() { g_ObjectCreationMutex.Unlock(); }

// fetch_sub returns the value before the subtraction, hence the second - 2: the first call reads
// -10 and returns -12. The counter is atomic, so ids can be drawn without the object-creation
// lock.
int64_t AllocateNextInstanceID() { return g_LastInstanceID.fetch_sub(2, std::memory_order_relaxed) - 2; }

void Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(g_ObjectCreationMutex);
    AllocateAndAssignInstanceIDNoLock(object);
}

void Object::AllocateAndAssignInstanceIDNoLock(Object* object)
{
    object->m_InstanceID = static_cast<InstanceID>(AllocateNextInstanceID());
    object->SetTypeIndexFromDescriptor();
    RegisterInstanceID(object);
}

void Object::RegisterInstanceID(Object* object)
{
    // The main thread reads the tables without the lock; a change from another thread could
    // rebuild them under its feet. Loading threads hand their objects over instead.
    VORUN_ASSERT(CurrentThread::IsMainThread(), "objects are registered on the main thread");
    g_ObjectTables->idToObject.insert(object->m_InstanceID, object);
    // Read from the flags word, so the type index must be set before registration. A class with an
    // index of 1024 or more is entered by id only, and FindObjectsOfType skips it.
    const RuntimeTypeIndex typeIndex = object->GetRuntimeTypeIndex();
    if (typeIndex < kMaxRuntimeTypeIndexForObjectSets)
        g_ObjectTables->objectsOfType[typeIndex].insert(object);
}

void Object::RegisterInstanceIDLocked(Object* object)
{
    Mutex::AutoLock lock(g_ObjectCreationMutex);
    RegisterInstanceID(object);
}

void Object::PrefetchRegistration(const Object* object, InstanceID id, const RuntimeType* type)
{
    __builtin_prefetch(object);
    g_ObjectTables->idToObject.prefetch(id);
    // Taken from the given type and not from the object, whose flags lie in the memory that is
    // only now being fetched.
    const RuntimeTypeIndex typeIndex = type->runtimeTypeIndex;
    if (typeIndex < kMaxRuntimeTypeIndexForObjectSets)
        g_ObjectTables->objectsOfType[typeIndex].prefetch(const_cast<Object*>(object));
}

void Object::UpdateTypeIndexAndRegister(Object* object)
{
    // For an object whose id is already stored; the id is used as it is and no lock is taken here.
    object->SetTypeIndexFromDescriptor();
    RegisterInstanceID(object);
}

Object* Object::Produce(const RuntimeType* expectedBase, const RuntimeType* type, InstanceID id, MemLabelId label,
                        ObjectCreationMode mode)
{
    if (type == nullptr || type->factory == nullptr)
        return nullptr;
    Object* object = type->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    const InstanceID assigned = id != kInstanceIDNone ? id : static_cast<InstanceID>(AllocateNextInstanceID());
    // Must precede both registration, which files the object under this id and type index, and the
    // Is check below, which reads the index from the flags.
    object->SetInstanceIDAndTypeIndex(assigned);

    // In the other modes the object stays out of the tables and the caller has to register it
    // later.
    if (mode == kCreateObjectDefaultNoLock)
        RegisterInstanceID(object);
    else if (mode == kCreateObjectDefault)
        RegisterInstanceIDLocked(object);

    // The class can be checked only once the object exists, so a mismatch resets and destroys the
    // new object and the caller gets null.
    if (expectedBase != nullptr && !object->Is(expectedBase))
    {
        object->Reset();
        DestroySingleObject(object);
        return nullptr;
    }
    return object;
}

void Object::SetIsPersistent(Object* object, bool persistent)
{
    if (persistent)
        object->m_Flags |= kPersistentBit;
    else
        object->m_Flags &= ~kPersistentBit;
}

void Object::DeleteUnregistered(Object* object)
{
    // The label lives in the object's flags, so it is read before the destructor ends the object's
    // life.
    const MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

Object* ResolvePPtr(InstanceID id)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (id == kInstanceIDNone)
        return nullptr;
    if (Object* object = LookUpRegistered(id))
        return object;
    return ReadObjectFromPersistentStorage(id);
}

Object* ReadObjectFromPersistentStorage(InstanceID id)
{
    if (id <= 0)
        return nullptr;
    return GetObjectPersistence().LoadObject(id);
}

Object* Object::IDToPointerThreadSafe(InstanceID id, uint32_t options)
{
    // Without the locked option this is the main-thread path, which may load the object. With it,
    // nothing is loaded.
    if ((options & kIDToPointerLocked) == 0)
        return ResolvePPtr(id);
    if (id == kInstanceIDNone)
        return nullptr;
    {
        // The inner block releases the lock before the persistence is asked about objects still
        // being loaded.
        Mutex::AutoLock lock(g_ObjectCreationMutex);
        if (Object* object = LookUpRegistered(id))
            return object;
    }
    return GetObjectPersistence().FindObjectBeingLoaded(id);
}

Object* Object::ResolveForTransfer(InstanceID id, bool threaded)
{
    // A loading thread may not read the tables unlocked, so it goes through the persistence; the
    // main thread resolves directly.
    if (threaded)
        return id == kInstanceIDNone ? nullptr : GetObjectPersistence().LoadObjectThreadSafe(id);
    return ResolvePPtr(id);
}

bool IsInstanceIDAvailable(InstanceID id)
{
    if (id == kInstanceIDNone)
        return false;
    if (LookUpRegistered(id) != nullptr)
        return true;
    // Answers whether the object could be produced, without loading it.
    return GetObjectPersistence().CanProduceObject(id);
}

void Object::ClearLoadedInstanceIDs(InstanceID* ids, size_t count)
{
    // One lock covers the whole batch, so the table cannot change between ids.
    Mutex::AutoLock lock(g_ObjectCreationMutex);
    constexpr size_t kLookUpAhead = 8;
    for (size_t i = 0; i < count; ++i)
    {
        // Fetches the bucket needed eight steps later. With 10 ids, steps 0 and 1 prefetch ids 8
        // and 9, and the remaining steps have nothing left to fetch.
        if (i + kLookUpAhead < count)
            g_ObjectTables->idToObject.prefetch(ids[i + kLookUpAhead]);
        if (ids[i] != kInstanceIDNone && g_ObjectTables->idToObject.contains(ids[i]))
            ids[i] = kInstanceIDNone;
    }
}

void Object::FindObjectsOfType(const RuntimeType* type, dynamic_array<Object*>& out, bool sortByInstanceID)
{
    dynamic_array<const RuntimeType*> classes(kMemTempAlloc);
    RuntimeType::FindAllDerivedClasses(type, classes, false);
    // Results are appended, and only the part from here on is sorted; what the caller already had
    // in the array keeps its place.
    const size_t first = out.size();
    for (const RuntimeType* cls : classes)
    {
        if (cls->runtimeTypeIndex >= kMaxRuntimeTypeIndexForObjectSets)
            continue;
        for (Object* object : g_ObjectTables->objectsOfType[cls->runtimeTypeIndex])
            out.push_back(object);
    }
    // Ascending order puts negative run-time ids before positive ones and the more recently drawn
    // first: -14 comes before -12.
    if (sortByInstanceID)
        std::sort(out.begin() + first, out.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindAllObjectIDsOfType(const RuntimeType* type, dynamic_array<InstanceID>& out, bool sortByInstanceID)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    // Sorting is left to the ids below, which avoids reading every object again during the
    // comparisons.
    FindObjectsOfType(type, objects, false);
    const size_t first = out.size();
    for (const Object* object : objects)
        out.push_back(object->GetInstanceID());
    if (sortByInstanceID)
        std::sort(out.begin() + first, out.end());
}

size_t Object::GetLoadedObjectCount() { return g_ObjectTables->idToObject.size(); }

void Object::AddEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    ObjectEventNode* node = AllocateObjectEventNode();
    // If no node can be had, the callback is not added and the caller is not told.
    if (node == nullptr)
        return;
    node->userData = userData;
    node->callback = callback;
    // New nodes go to the front, so callbacks run latest first, and one added during an invocation
    // is not reached by that walk. The count of 1 is the list's own reference.
    node->next = object->m_EventList;
    node->referenceCount.store(1, std::memory_order_relaxed);
    object->m_EventList = node;
}

void Object::RemoveEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    // Walking by link lets the first node be unlinked like any other. One match is removed per
    // call, so a callback added twice must be removed twice.
    for (ObjectEventNode** link = &object->m_EventList; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback != callback || node->userData != userData)
            continue;
        // The node's own link stays intact for an invocation that still walks through it.
        *link = node->next;
        ReleaseObjectEventNode(node);
        return;
    }
}

bool Object::HasEvent(const Object* object, ObjectEventCallback callback, const void* userData)
{
    for (const ObjectEventNode* node = object->m_EventList; node != nullptr; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void Object::InvokeEvent(Object* object, int32_t kind)
{
    ObjectEventNode* head = object->m_EventList;
    // Every node gets a reference before the first callback runs, so a callback may remove its own
    // or a later node without freeing it under the walk. A removed node drops from 2 to 1, is
    // skipped below, and loses its last reference when the walk releases it.
    for (ObjectEventNode* node = head; node != nullptr; node = node->next)
        node->referenceCount.fetch_add(1, std::memory_order_acq_rel);
    for (ObjectEventNode* node = head; node != nullptr;)
    {
        // A count of 1 left: the node was removed by an earlier callback.
        if (node->referenceCount.load(std::memory_order_acquire) > 1)
            node->callback(node->userData, object, kind);
        // Read before the release, which may free the node.
        ObjectEventNode* next = node->next;
        ReleaseObjectEventNode(node);
        node = next;
    }
}

void Object::ReleaseAllEvents()
{
    ObjectEventNode* node = m_EventList;
    // The object's list is emptied first, so it never points at a released node.
    m_EventList = nullptr;
    while (node != nullptr)
    {
        ObjectEventNode* next = node->next;
        ReleaseObjectEventNode(node);
        node = next;
    }
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    // Done while the object still has its id and table entry, which the persistence uses to find
    // it, and before this function takes the lock, which the fallback persistence takes for its
    // own look-up.
    if (object->IsPersistent())
        GetObjectPersistence().MakeObjectUnpersistent(object->GetInstanceID(), 1);
    Mutex::AutoLock lock(g_ObjectCreationMutex);
    DestroySingleObjectNoLock(object);
}

void DestroySingleObjectNoLock(Object* object)
{
    if (object == nullptr)
        return;
    Object::UnregisterForDestroy(object);
    Object::DeleteUnregistered(object);
}

void Object::UnregisterForDestroy(Object* object)
{
    // Events come first, so callbacks still see the object registered and with its id.
    if (object->m_EventList != nullptr)
    {
        Object::InvokeEvent(object, kObjectEventWillDestroy);
        object->ReleaseAllEvents();
    }

    // Only the object's own entry: an object produced unregistered must not take another's.
    auto found = g_ObjectTables->idToObject.find(object->m_InstanceID);
    if (found != g_ObjectTables->idToObject.end() && found->value == object)
        g_ObjectTables->idToObject.erase(found);
    // Sets are keyed by the object's address, so unlike the id entry this one needs no check of
    // whose it is.
    const RuntimeTypeIndex typeIndex = object->GetRuntimeTypeIndex();
    if (typeIndex < kMaxRuntimeTypeIndexForObjectSets)
        g_ObjectTables->objectsOfType[typeIndex].erase(object);

    // Runs before the id is cleared, so a class's cleanup can still read it, and before the
    // destructor, so the virtual call reaches the final class.
    object->CleanupOnMainThread();
    object->m_InstanceID = kInstanceIDNone;
    if (object->m_MonoReference.HasTarget())
        object->BindManagedObject(nullptr);
}

bool IsWorldPlaying() { return true; }
