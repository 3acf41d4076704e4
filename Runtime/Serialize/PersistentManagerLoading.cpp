// Producing, reading and integrating the objects of serialized files.
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <atomic>

namespace
{
constexpr const char* kRecursiveSerializationMessage =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
    "classes may not load objects either. See stacktrace.)";

// The persistent manager's read of an object's data.
constexpr int32_t kReadModePersistentManager = 1;
// How many ids ahead a loop over ids starts loading the table bucket it will look at.
constexpr size_t kLookUpAhead = 8;

// A null type gets its own message because the other one reads persistentTypeID through the
// pointer. ProduceObject calls this only when Object::Produce returned null, not when the file has
// no creation info for the local id.
void ReportUnproducibleClass(const RuntimeType* type)
{
    if (type == nullptr)
    {
        ErrorString("Could not produce class with NULL type.");
        return;
    }
    ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a class being stripped from "
                             "the build even though it is needed. Try disabling 'Strip Engine Code' in Player "
                             "Settings.",
                             type->persistentTypeID)
                    .c_str());
}

// The main thread, the only one that changes the registry, reads it without the lock.
Object* LookUpRegisteredLocked(InstanceID id)
{
    // Other threads take the object creation lock because the main thread may be changing the
    // registry during their search. Only the lookup itself runs under that lock.
    if (CurrentThread::IsMainThread())
        return LookUpRegistered(id);
    LockObjectCreation();
    Object* object = LookUpRegistered(id);
    UnlockObjectCreation();
    return object;
}

// Atomic because the binder is installed by one thread and fetched by whichever thread is
// producing an object. While it is null, objects are produced without being bound to a script.
std::atomic<ProducedObjectScriptBinder> g_ProducedObjectScriptBinder{nullptr};
} // namespace

void SetProducedObjectScriptBinder(ProducedObjectScriptBinder binder)
{
    // The release store pairs with the acquire load in BindProducedScript, so a thread that sees
    // the pointer also sees everything written before it was installed.
    g_ProducedObjectScriptBinder.store(binder, std::memory_order_release);
}

// Overwrites ids that are pending or live with kInstanceIDNone instead of removing them, so the
// array keeps its length and an index still matches the caller's parallel array of local ids. The
// pending table has to be searched before the registry: TakeAllPendingObjects registers an object
// before it releases the integration mutex, so one that has just left the table is found by the
// second search. In the opposite order it could slip between the two.
void PersistentManager::DropAlreadyLoaded(InstanceID* ids, size_t count)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (size_t i = 0; i < count; ++i)
        {
            // The bound keeps the look-ahead inside the array. With 10 ids only i = 0 and i = 1
            // prefetch, for the ids at 8 and 9.
            if (i + kLookUpAhead < count)
                m_Pending.prefetch(ids[i + kLookUpAhead]);
            if (ids[i] != kInstanceIDNone && m_Pending.contains(ids[i]))
                ids[i] = kInstanceIDNone;
        }
    }
    Object::ClearLoadedInstanceIDs(ids, count);
}

// Appends one request per id, including dropped ids and ids without a file identity; those have
// resolved false. Callers loop over the requests, so progress still advances once for each id
// passed in.
void PersistentManager::ResolveLoadRequests(const InstanceID* ids, size_t count, bool sort,
                                            dynamic_array<LoadRequest>& requests)
{
    requests.reserve(requests.size() + count);
    for (size_t i = 0; i < count; ++i)
    {
        // An unresolved request is still sorted by whatever its key holds, so callers must test
        // resolved before they use the key.
        LoadRequest request{ids[i], FileObjectKey{}, false};
        request.resolved =
            request.id != kInstanceIDNone && m_Identities.InstanceIDToFileObject(request.id, request.key);
        requests.push_back(request);
    }
    // Files are read front to back through their block caches.
    if (sort)
        std::stable_sort(requests.begin(), requests.end(),
                         [](const LoadRequest& a, const LoadRequest& b) { return a.key < b.key; });
}

void PersistentManager::RunLoadCallbacks(ObjectLoadProgress* progress, const LoadedObject& loaded)
{
    // The read flag is set only together with a non-null object, which makes the dereference
    // valid. An object that an earlier request already read is not reported a second time.
    if (progress != nullptr && loaded.read)
        progress->ObjectRead(*loaded.object);
}

// The ids are filtered, resolved and read one by one, and then LoadPendingObjects reads whatever
// those reads produced through references. A duplicate id costs nothing extra: for {7, 7} the
// first request produces and reads the object, the second finds its entry already requested and
// gets read = false. Progress takes two steps but reports one object.
void PersistentManager::LoadObjectsThreaded(const InstanceID* ids, size_t count, ObjectLoadProgress* progress,
                                            bool sort, int32_t lockMask)
{
    if (count == 0)
        return;
    ScopedLock lock(*this, lockMask, kLockMain);
    // Works on a copy because DropAlreadyLoaded overwrites entries and the caller's array is
    // const.
    dynamic_array<InstanceID> remaining(kMemTempAlloc);
    remaining.assign(ids, ids + count);
    DropAlreadyLoaded(remaining.data(), remaining.size());
    dynamic_array<LoadRequest> requests(kMemTempAlloc);
    ResolveLoadRequests(remaining.data(), remaining.size(), sort, requests);
    for (const LoadRequest& request : requests)
    {
        // Steps before the test, so skipped ids count towards the progress as well.
        if (progress != nullptr)
            progress->Step();
        if (request.resolved)
            RunLoadCallbacks(progress, LoadObjectFromFile(request.id, request.key, nullptr, true, lockMask));
    }
    LoadPendingObjects(lockMask);
}

// The return value means failure, and only a file that can not be opened gives true. Objects that
// can not be produced are passed over. A caller who supplies outIDs finds kInstanceIDNone
// afterwards for objects that were already pending or live, unless ids were preallocated.
bool PersistentManager::LoadFileCompletelyThreaded(const char* path, const int64_t* localIDs, InstanceID* outIDs,
                                                   int32_t count, int32_t flags, ObjectLoadProgress* progress,
                                                   int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockMain);
    const int32_t fileIndex = PathNameToFileIndex(path, true);
    SerializedFile* file = GetSerializedFile(fileIndex, lockMask);
    if (file == nullptr)
        return true;

    dynamic_array<int64_t> allLocalIDs(kMemTempAlloc);
    dynamic_array<InstanceID> allIDs(kMemTempAlloc);
    if (count == -1)
    {
        // Locals stand in for the caller's arrays from here on, so the code below handles both
        // cases alike. The progress total grows by the number of objects found, as the caller
        // could not know it beforehand.
        ListLocalIDsInFile(path, allLocalIDs);
        allIDs.resize_initialized(allLocalIDs.size(), kInstanceIDNone);
        localIDs = allLocalIDs.data();
        outIDs = allIDs.data();
        count = static_cast<int32_t>(allLocalIDs.size());
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
    }
    // Also reached with count -1 when the file lists no objects. Entries left pending by earlier
    // references are still read before returning.
    if (count <= 0 || localIDs == nullptr || outIDs == nullptr)
    {
        LoadPendingObjects(lockMask);
        return false;
    }

    const bool preallocate = (flags & kLoadFilePreallocateIDs) != 0;
    if (preallocate)
    {
        // The range is sized by the largest local id, not by the number of objects: local ids 1, 4
        // and 9 ask for a range up to 9. Starting at 0 means negative ids do not influence it.
        int64_t largest = 0;
        for (int32_t i = 0; i < count; ++i)
            largest = std::max(largest, localIDs[i]);
        // Has to come before the loop below, which asks the identity map for the instance id of
        // each object.
        m_Identities.PreallocateRange(fileIndex, largest);
    }
    for (int32_t i = 0; i < count; ++i)
        outIDs[i] = m_Identities.FileObjectToInstanceID(FileObjectKey{fileIndex, localIDs[i]});
    // With a preallocated block the ids are not checked against pending and live objects, so every
    // one of them goes on to the read loop.
    if (!preallocate)
        DropAlreadyLoaded(outIDs, static_cast<size_t>(count));

    for (int32_t i = 0; i < count; ++i)
    {
        if (progress != nullptr)
            progress->Step();
        // An id cleared by DropAlreadyLoaded is skipped, though its progress step has been
        // counted.
        if (outIDs[i] != kInstanceIDNone)
            RunLoadCallbacks(progress, LoadObjectFromFile(outIDs[i], FileObjectKey{fileIndex, localIDs[i]}, file,
                                                          !preallocate, lockMask));
    }
    LoadPendingObjects(lockMask);
    // Reset only after the pending reads, because LoadPendingObjects still turns instance ids back
    // into file keys through the identity map.
    if (preallocate)
        m_Identities.ResetPreallocatedRange();
    return false;
}

// Returns an object whose data is read but which is not integrated yet. If its load was requested
// before, the pending object is returned as it stands, possibly with that read still in progress.
Object* PersistentManager::LoadObject(InstanceID id, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockMain);
    {
        ScopedLock integration(*this, lockMask, kLockIntegration);
        auto found = m_Pending.find(id);
        if (found != m_Pending.end() && found->value.loadRequested)
            return found->value.object;
    }
    FileObjectKey key;
    if (!m_Identities.InstanceIDToFileObject(id, key))
        return nullptr;
    // Must precede the object's own read, which is when a behaviour looks for its class.
    LoadScriptOfObject(key, lockMask);
    return LoadObjectFromFile(id, key, nullptr, true, lockMask).object;
}

// A behaviour binds its class while its data is read, and a script finds its class when it is
// read; a reference read inside that read only produces the script. So a behaviour loaded alone
// (a resource of a file whose objects were unloaded) has its script read first.
void PersistentManager::LoadScriptOfObject(const FileObjectKey& key, int32_t lockMask)
{
    SerializedFile* file = GetSerializedFileForObject(key.fileIndex, key.localID, lockMask);
    const RuntimeType* type = nullptr;
    ScriptTypeReference script;
    MemLabelId label(kMemBaseObject);
    if (file == nullptr || !file->ObjectCreationInfo(key.localID, &type, &script, &label) || script.localID == 0)
        return;
    // The script's file number is relative to the file holding the object, so it is translated
    // through key.fileIndex before an instance id can be looked up.
    LocalSerializedObjectIdentifier reference;
    reference.localSerializedFileIndex = script.fileIndex;
    reference.localIdentifierInFile = script.localID;
    const InstanceID scriptID = ReferenceInFileToInstanceID(key.fileIndex, reference, lockMask);
    FileObjectKey scriptKey;
    if (scriptID == kInstanceIDNone || LookUpRegisteredLocked(scriptID) != nullptr ||
        !m_Identities.InstanceIDToFileObject(scriptID, scriptKey))
        return;
    LoadObjectFromFile(scriptID, scriptKey, nullptr, true, lockMask);
}

// Produces the object or finds its pending entry, reads the data into it and marks the entry
// complete. The caller may pass the file if it already has it. A null object in the result means
// there is no file for the key or the object could not be produced; read is true only if this call
// read the data.
PersistentManager::LoadedObject PersistentManager::LoadObjectFromFile(InstanceID id, const FileObjectKey& key,
                                                                      SerializedFile* file, bool persistent,
                                                                      int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockMain);
    if (file == nullptr)
        file = GetSerializedFileForObject(key.fileIndex, key.localID, lockMask);
    if (file == nullptr)
        return {};
    const LoadedObject produced = ProducePendingObject(*file, key, id, true, lockMask);
    // An object asked for before is read or being read by that request.
    if (produced.object == nullptr || !produced.read)
        return produced;

    const TypeTree* typeTree = nullptr;
    bool converted = false;
    // The previous read state is saved and put back instead of being reset to none, so a load
    // started inside another read leaves the outer one's file index, thread and locks as they
    // were.
    const int32_t previousReadFile = m_ReadFileIndex;
    const CurrentThread::ThreadID previousReader =
        m_ReadingThread.exchange(CurrentThread::GetID(), std::memory_order_relaxed);
    const int32_t previousLocks = m_ReadingLocks;
    m_ReadFileIndex = key.fileIndex;
    // Lets references resolved by this thread during the read learn, through LocksHeldForRead,
    // which mutexes they must not lock again.
    m_ReadingLocks = lockMask;
    file->ReadObjectData(key.localID, kReadModePersistentManager, persistent, &typeTree, &converted, *produced.object);
    m_ReadingLocks = previousLocks;
    m_ReadingThread.store(previousReader, std::memory_order_relaxed);
    m_ReadFileIndex = previousReadFile;
    // Looks the entry up again by id, since resolving references during the read can have inserted
    // further entries into the pending table.
    FinishPendingObject(id, typeTree, converted, lockMask);
    return produced;
}

// Finds or creates the entry and decides who reads the data. Suppose a reference produces object A
// first: its entry has loadRequested 0 and the result says read = false. The first load of A sets
// the flag and gets read = true, so that caller reads. Later loads of A get read = false and must
// not read it again.
PersistentManager::LoadedObject PersistentManager::ProducePendingObject(SerializedFile& file, const FileObjectKey& key,
                                                                        InstanceID id, bool requestLoad,
                                                                        int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockIntegration);
    auto found = m_Pending.find(id);
    if (found != m_Pending.end())
    {
        PendingObject& entry = found->value;
        // `read` tells the caller to read the data: the first request of an entry does.
        const bool newlyRequested = requestLoad && !entry.loadRequested;
        if (requestLoad)
            entry.loadRequested = 1;
        return {entry.object, newlyRequested};
    }
    // The entry is inserted only after production succeeded, so pending entries hold non-null
    // objects and a failed class leaves no trace in the table.
    Object* object = ProduceObject(file, key, id, lockMask);
    if (object == nullptr)
        return {};
    PendingObject entry;
    entry.object = object;
    entry.loadRequested = requestLoad ? 1 : 0;
    m_Pending.insert(id, entry);
    return {object, requestLoad};
}

// Null without a message means the file has no creation info for the local id. Null from
// Object::Produce is a class that can not be made, and that is logged.
Object* PersistentManager::ProduceObject(SerializedFile& file, const FileObjectKey& key, InstanceID id,
                                         int32_t lockMask)
{
    const RuntimeType* type = nullptr;
    ScriptTypeReference script;
    MemLabelId label(kMemBaseObject);
    if (!file.ObjectCreationInfo(key.localID, &type, &script, &label))
        return nullptr;
    Object* object = Object::Produce(Object::GetClassType(), type, id, label, kCreateObjectFromNonMainThread);
    if (object == nullptr)
        ReportUnproducibleClass(type);
    else if (script.localID != 0)
        BindProducedScript(*object, key, script, lockMask);
    return object;
}

// A behaviour referred to before it is read gets its script's instance now, so that the
// reference resolves to it (its data is read into that instance later).
void PersistentManager::BindProducedScript(Object& object, const FileObjectKey& key, const ScriptTypeReference& script,
                                           int32_t lockMask)
{
    // Fetched once into a local, so the null test and the call below use the same binder even if
    // another thread replaces it in between.
    const ProducedObjectScriptBinder binder = g_ProducedObjectScriptBinder.load(std::memory_order_acquire);
    if (binder == nullptr)
        return;
    LocalSerializedObjectIdentifier reference;
    reference.localSerializedFileIndex = script.fileIndex;
    reference.localIdentifierInFile = script.localID;
    const InstanceID scriptID = ReferenceInFileToInstanceID(key.fileIndex, reference, lockMask);
    if (scriptID == kInstanceIDNone)
        return;
    // A script found in neither table is not produced here; the binder then receives its id with a
    // null object.
    auto pending = m_Pending.find(scriptID);
    Object* scriptObject = pending != m_Pending.end() ? pending->value.object : LookUpRegisteredLocked(scriptID);
    binder(object, scriptID, scriptObject);
}

// The loading-thread hook runs before readComplete is set, because that flag is what allows
// TakeAllPendingObjects and TakeCompletedPendingObject to hand the object to the main thread. A
// missing entry is ignored.
void PersistentManager::FinishPendingObject(InstanceID id, const TypeTree* typeTree, bool converted, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockIntegration);
    auto found = m_Pending.find(id);
    if (found == m_Pending.end())
        return;
    PendingObject& entry = found->value;
    entry.object->OnCreatedOrLoadedOnLoadingThread();
    entry.typeTree = typeTree;
    entry.converted = converted ? 1 : 0;
    entry.readComplete = 1;
}

void PersistentManager::FinishUnreadablePendingObject(InstanceID id, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockIntegration);
    auto found = m_Pending.find(id);
    if (found == m_Pending.end())
        return;
    // Without this flag LoadPendingObjects would collect the entry again on every pass and not
    // come to an end. The object then finishes as if read, with no type tree, and is integrated
    // like the others.
    found->value.loadRequested = 1;
    FinishPendingObject(id, nullptr, false, lockMask);
}

// Called to resolve references. The result may be an object whose data has not been read, so
// callers may keep the pointer but can not rely on its contents yet.
Object* PersistentManager::GetOrProduceObject(InstanceID id, int32_t lockMask)
{
    if (id == kInstanceIDNone)
        return nullptr;
    // Both mutexes are requested in one call, which keeps the order of main before integration,
    // and are held until the object is found or inserted. Two threads resolving the same id
    // therefore can not both produce it.
    ScopedLock lock(*this, lockMask, kLockMain | kLockIntegration);
    // A pending object is registered only after it leaves the pending set, so the two searches
    // never both find one id; the pending set goes first, as references read while loading
    // mostly name objects of the same load, and it needs no lock of the object registry.
    auto found = m_Pending.find(id);
    if (found != m_Pending.end())
        return found->value.object;
    if (Object* live = LookUpRegisteredLocked(id))
        return live;
    FileObjectKey key;
    SerializedFile* file = FindFileOfObject(id, key, lockMask);
    // Passing false leaves loadRequested clear, which is how LoadPendingObjects recognises that
    // the data still has to be read.
    return file != nullptr ? ProducePendingObject(*file, key, id, false, lockMask).object : nullptr;
}

// Follows references breadth first. If a loaded object refers to B and B refers to C, the first
// pass reads B and thereby produces C, the second reads C, and the third finds nothing and
// returns. Cycles end as well, since an object already in the table is not produced again.
void PersistentManager::LoadPendingObjects(int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockMain);
    dynamic_array<InstanceID> unrequested(kMemTempAlloc);
    dynamic_array<LoadRequest> requests(kMemTempAlloc);
    for (;;)
    {
        // The ids are gathered before any read because reading inserts new entries, which must not
        // happen while the table is being iterated.
        unrequested.clear();
        {
            ScopedLock integration(*this, lockMask, kLockIntegration);
            for (auto& entry : m_Pending)
                if (!entry.value.loadRequested)
                    unrequested.push_back(entry.key);
        }
        if (unrequested.empty())
            return;
        requests.clear();
        ResolveLoadRequests(unrequested.data(), unrequested.size(), true, requests);
        for (const LoadRequest& request : requests)
        {
            const LoadedObject loaded = request.resolved
                                            ? LoadObjectFromFile(request.id, request.key, nullptr, true, lockMask)
                                            : LoadedObject{};
            // Every collected entry must end up requested, either by the load above or here;
            // otherwise the outer loop would not terminate.
            if (loaded.object == nullptr)
                FinishUnreadablePendingObject(request.id, lockMask);
        }
    }
}

// Repeats because integration callbacks can leave new entries behind. It goes on only while the
// count falls: from 5 pending to 2 it tries again, and if 2 remain after that it returns instead
// of spinning.
void PersistentManager::LoadAndIntegratePending(int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockMain);
    for (size_t pending = GetPendingObjectCount(); pending != 0;)
    {
        LoadPendingObjects(lockMask);
        IntegrateAllPendingObjects(lockMask);
        // Only entries another thread is still reading remain; they are integrated by their load.
        const size_t left = GetPendingObjectCount();
        if (left >= pending)
            return;
        pending = left;
    }
}

size_t PersistentManager::GetPendingObjectCount()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_Pending.size();
}

void PersistentManager::TakeAllPendingObjects(PostLoadQueue& queue, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockIntegration);
    // The objects a few entries ahead are loaded while the queue takes the current one (erasing
    // an entry moves no other).
    auto ahead = m_Pending.begin();
    // Moves the second iterator 8 entries in front, or to the end of a smaller table. It then
    // advances in step with the main loop, so the distance stays the same until it reaches the
    // end.
    for (size_t skipped = 0; skipped < kLookUpAhead && ahead != m_Pending.end(); ++skipped)
        ++ahead;
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
    {
        if (ahead != m_Pending.end())
        {
            __builtin_prefetch(ahead->value.object);
            ++ahead;
        }
        // Entries still waiting for their data stay in the table, to be taken by a later call once
        // they are complete.
        if (!it->value.readComplete)
            continue;
        queue.Add(*it->value.object);
        m_Pending.erase(it);
    }
    // Gives the deleted buckets back to the budget of the next load.
    if (m_Pending.empty())
        m_Pending.clear();
    // Registered before the integration mutex is released: a search on a loading thread
    // (GetOrProduceObject) holds it across both tables and must find each object in one of them,
    // or it would produce a second object for the id.
    queue.RegisterObjects();
}

// All objects of the batch are registered before the first callback runs, so a callback can find
// any of the others by id. The buckets run in ascending order, and that is what gives the
// post-load order.
void PersistentManager::IntegrateAllPendingObjects(int32_t lockMask)
{
    PostLoadQueue queue(kMemTempAlloc);
    TakeAllPendingObjects(queue, lockMask);
    for (int32_t bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
        queue.RunBucket(bucket, kLoadedByPersistentManager);
}

void PersistentManager::QueuePendingForIntegration(dynamic_array<InstanceID>& ids, int32_t lockMask)
{
    // Serves only to sort: the objects are added to get their bucket order, their ids are copied
    // out, and nothing is registered or run. Entries that are not read yet are included.
    PostLoadQueue queue(kMemTempAlloc);
    {
        ScopedLock lock(*this, lockMask, kLockIntegration);
        for (auto& entry : m_Pending)
            queue.Add(*entry.value.object);
    }
    for (int32_t bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
        for (const PostLoadItem& item : queue.GetBucket(bucket))
            ids.push_back(item.instanceID);
}

// Takes entries whether or not their data has been read, so the caller decides when they are
// ready, and it also has to register them. Ids that are not pending are passed over, which
// includes the second occurrence of a duplicate.
void PersistentManager::TakePendingObjects(const InstanceID* ids, size_t count, PostLoadQueue& queue, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockIntegration);
    for (size_t i = 0; i < count; ++i)
    {
        auto found = m_Pending.find(ids[i]);
        if (found == m_Pending.end())
            continue;
        queue.Add(*found->value.object);
        m_Pending.erase(found);
    }
}

Object* PersistentManager::FindCompletedPendingObject(InstanceID id)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto found = m_Pending.find(id);
    return found != m_Pending.end() && found->value.readComplete ? found->value.object : nullptr;
}

Object* PersistentManager::FindPendingObject(InstanceID id, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockIntegration);
    auto found = m_Pending.find(id);
    return found != m_Pending.end() ? found->value.object : nullptr;
}

// The caller must hold the integration mutex, so that no search can run between the erase and the
// registration and miss the object in both tables. Null leaves the table untouched.
Object* PersistentManager::TakeCompletedPendingObject(InstanceID id)
{
    auto found = m_Pending.find(id);
    if (found == m_Pending.end() || !found->value.readComplete)
        return nullptr;
    Object* object = found->value.object;
    m_Pending.erase(found);
    LockObjectCreation();
    Object::UpdateTypeIndexAndRegister(object);
    UnlockObjectCreation();
    return object;
}

void PersistentManager::IntegrateLoadedObject(InstanceID id)
{
    // The mutex is released before the callback but after registration, so OnCreatedOrLoaded runs
    // without it and can itself load or look up objects.
    Object* object = TakeCompletedPendingObject(id);
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        RunOnCreatedOrLoaded(*object, kLoadedByPersistentManager);
}

Object* PersistentManager::ReadObject(InstanceID id)
{
    Object* completed;
    {
        // This first attempt needs just the integration mutex, so an object already read in the
        // background is returned without waiting for the main mutex, which a loading thread may
        // hold for a whole batch. Only this one object is integrated; the rest stay pending.
        Mutex::AutoLock lock(m_IntegrationMutex);
        completed = TakeCompletedPendingObject(id);
    }
    if (completed != nullptr)
    {
        RunOnCreatedOrLoaded(*completed, kLoadedByPersistentManager);
        return completed;
    }

    Mutex::AutoLock lock(m_MainMutex);
    // Loads set this index while holding the main mutex and restore it before releasing it, so
    // once the mutex is acquired a value other than -1 comes from a read further up this thread's
    // own call stack.
    if (m_ReadFileIndex != -1)
    {
        ErrorString(kRecursiveSerializationMessage);
        return nullptr;
    }
    Object* object = LoadObject(id, kLockMain);
    // The object is only pending until this call, which also reads and integrates everything it
    // refers to before the caller sees it.
    if (object != nullptr)
        LoadAndIntegratePending(kLockMain);
    return object;
}

bool PersistentManager::LoadFileCompletely(const char* path)
{
    Mutex::AutoLock lock(m_MainMutex);
    const bool failed = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, 0, nullptr, kLockMain);
    // Runs even when the file could not be opened, so objects left pending by other loads are
    // integrated in either case.
    IntegrateAllPendingObjects(kLockMain);
    return failed;
}

// Returns true on success, the reverse of LoadFileCompletely. The object is live and has no
// pending entry, so the data is read straight into it and the steps FinishPendingObject and
// integration would perform are called here directly.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_MainMutex);
    FileObjectKey key;
    if (!m_Identities.InstanceIDToFileObject(object.GetInstanceID(), key))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", object.GetInstanceID());
        return false;
    }
    SerializedFile* file = GetSerializedFileForObject(key.fileIndex, key.localID, kLockMain);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", object.GetInstanceID());
        return false;
    }
    const TypeTree* typeTree = nullptr;
    bool converted = false;
    m_ReadFileIndex = key.fileIndex;
    file->ReadObjectData(key.localID, kReadModePersistentManager, true, &typeTree, &converted, object);
    object.OnCreatedOrLoadedOnLoadingThread();
    m_ReadFileIndex = -1;
    RunOnCreatedOrLoaded(object, kLoadedByPersistentManager);
    // Objects that the new data refers to and that were not loaded have only been produced so far;
    // this reads and integrates them.
    LoadAndIntegratePending(kLockMain);
    return true;
}
