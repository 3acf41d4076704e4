#pragma once
// Where serialized files and live objects meet: which files are open, how the file numbers
// written inside one file translate to the manager's file indices, how a serialized object's
// identity (file index, local id) translates to an instance id and back, and how stored objects
// become live ones. One manager per process; any thread. Lock masks say which mutexes the
// caller already holds: bit 0 the main mutex, bit 1 the integration mutex (always locked in
// that order).
//
// Loading runs in three steps: produce (an empty object of the stored class with its final
// instance id, not in the instance-id map), read (its data and the loading-thread hook; it then
// waits in the pending table) and integrate (main thread: entered in the instance-id map, then
// OnCreatedOrLoaded in mode 3 in the post-load queue's order).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Serialize/InstanceIdentityMap.h"
#include "Runtime/Serialize/ObjectLoadProgress.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class Object;
class PostLoadQueue;
class SerializedFile;
struct ScriptTypeReference;
class TypeTree;
struct RuntimeType;

enum PersistentManagerLock : int32_t
{
    kLockNone = 0,
    kLockMain = 1,
    kLockIntegration = 2,
};

// The mode of OnCreatedOrLoaded for every object this manager loads.
constexpr int32_t kLoadedByPersistentManager = 3;

// LoadFileCompletelyThreaded flags.
enum LoadFileFlags : int32_t
{
    // One contiguous block of ids for the whole file; its objects are not persistent.
    kLoadFilePreallocateIDs = 1 << 0,
};

// An object produced or read but not yet integrated. Guarded by the integration mutex.
struct PendingObject
{
    Object* object = nullptr;
    // The stored tree of the object's class, owned by its file; null without type trees.
    const TypeTree* typeTree = nullptr;
    // Read through the stored tree because the layout differs.
    uint8_t converted = 0;
    // The data is read and the loading-thread hook has run.
    uint8_t readComplete = 0;
    // Somebody asked for the data; clear for objects produced only to satisfy a reference.
    uint8_t loadRequested = 0;
};

struct FileSlot
{
    SerializedFile* file = nullptr;
    // Local ids destroyed at run time, treated as absent from the file; made on first use.
    dynamic_array<int64_t>* destroyed = nullptr;
    int32_t openResult = 0;
    // A file that fails to open is tried again on every access; its problem is logged once.
    bool openProblemReported = false;
};

// Binds a produced object to the script its stored type names: the script's instance id and the
// script object, pending (in any state) or loaded, or null. The scripting layer sets it; it runs
// on the loading thread under the manager's mutexes.
using ProducedObjectScriptBinder = void (*)(Object& object, InstanceID scriptID, Object* script);
void SetProducedObjectScriptBinder(ProducedObjectScriptBinder binder);

class PersistentManager
{
  public:
    static constexpr size_t kCacheBlockSize = kSerializedFileBlockSize;

    explicit PersistentManager(MemLabelId label);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    virtual int32_t ExternalToFileIndex(const char* path, bool create, const GUID& guid, int32_t type) = 0;
    virtual int32_t PathNameToFileIndex(const char* path, bool create) = 0;
    virtual EngineString FileIndexToPathName(int32_t index) = 0;
    virtual void FileIndexToPathName(int32_t index, EngineString& out) = 0;

    void Lock(int32_t mask);
    void Unlock(int32_t mask);
    bool TryLockIntegration() { return m_IntegrationMutex.TryLock(); }
    void UnlockIntegration() { m_IntegrationMutex.Unlock(); }

    // Paths. An empty target removes the remap entry.
    void SetPathRemap(const char* path, const char* target);
    EngineString RemapPath(const char* path);

    // Identities.
    InstanceID InstanceIDForPathAndLocalID(const char* path, int64_t localID);
    InstanceID ReferenceInFileToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& reference,
                                           int32_t lockMask = kLockNone);
    InstanceID FileReferenceToInstanceID(const LocalSerializedObjectIdentifier& reference, int32_t lockMask = kLockNone)
    {
        return ReferenceInFileToInstanceID(-1, reference, lockMask);
    }
    LocalSerializedObjectIdentifier InstanceIDToReference(InstanceID id);
    bool InstanceIDToFileObject(InstanceID id, FileObjectKey& key);
    InstanceIdentityMap& GetIdentityMap() { return m_Identities; }

    // The file whose object is being read, and the file being written with the serialized
    // file that collects its externals; -1 for none.
    void SetReadFileIndex(int32_t index) { m_ReadFileIndex = index; }
    int32_t GetReadFileIndex() const { return m_ReadFileIndex; }
    // The locks the calling thread holds while it reads an object's data for a load: the
    // references it resolves then take only the others. None for any other thread.
    int32_t LocksHeldForRead() const
    {
        return m_ReadingThread.load(std::memory_order_relaxed) == CurrentThread::GetID() ? m_ReadingLocks : kLockNone;
    }
    void SetWriteFile(int32_t index, SerializedFile* written);

    // Files. The caller of GetFileSlot holds the main mutex.
    FileSlot& GetFileSlot(int32_t index);
    SerializedFile* GetSerializedFile(int32_t index, int32_t lockMask = kLockNone);
    SerializedFile* GetSerializedFileForObject(int32_t index, int64_t localID, int32_t lockMask = kLockNone);
    EngineString GetFileOpenErrorText(const char* path);
    void UnloadFile(const char* path, bool dropDestroyed);
    void UnloadUnusedFiles();

    // Queries about persistent objects.
    const RuntimeType* GetSerializedType(InstanceID id);
    void GetSerializedTypes(const InstanceID* ids, size_t count, dynamic_array<const RuntimeType*>& types);
    void GetSerializedTypes(const InstanceID* ids, size_t count, dynamic_array<const RuntimeType*>& types,
                            std::vector<FileObjectKey>& keys);
    void ListLocalIDsInFile(const char* path, dynamic_array<int64_t>& ids);
    void ListObjectsInFile(const char* path, dynamic_array<int64_t>& ids, dynamic_array<const RuntimeType*>& types);
    bool IsObjectAvailable(InstanceID id);
    // Mode 1: the object is being destroyed; its local id is recorded as destroyed first.
    void MakeObjectUnpersistent(InstanceID id, int32_t mode);

    // Main thread. The object of a persistent id, loaded and integrated when needed; null while
    // this thread reads an object (a reference can not be followed during a read), for an id
    // without stored object and for a class that can not be produced.
    Object* ReadObject(InstanceID id);
    // Main thread. Loads every object of the file and integrates what is pending; true on failure.
    bool LoadFileCompletely(const char* path);
    // Main thread. Reads the live object's data again from its file.
    bool ReloadFromDisk(Object& object);

    // Any thread; hold the main mutex for the whole call. Ids already pending or live are
    // skipped; with sort the ids are read in file order. Leaves the objects pending.
    void LoadObjectsThreaded(const InstanceID* ids, size_t count, ObjectLoadProgress* progress, bool sort,
                             int32_t lockMask = kLockNone);
    // Count -1: every object of the file (local ids and out ids are then ignored). Leaves the
    // objects pending; true when the file can not be opened.
    bool LoadFileCompletelyThreaded(const char* path, const int64_t* localIDs, InstanceID* outIDs, int32_t count,
                                    int32_t flags, ObjectLoadProgress* progress, int32_t lockMask = kLockNone);
    // The pending object when its load was requested, else the object read now.
    Object* LoadObject(InstanceID id, int32_t lockMask = kLockNone);
    // The live object, else the pending one, else a newly produced pending object whose data is
    // read by the load call that ends the current one. Null without a stored object.
    Object* GetOrProduceObject(InstanceID id, int32_t lockMask = kLockNone);
    // Reads every pending object nobody asked for, repeating as reads produce more.
    void LoadPendingObjects(int32_t lockMask = kLockNone);
    // Main thread: loads and integrates until nothing is pending.
    void LoadAndIntegratePending(int32_t lockMask = kLockNone);

    // Main thread: every read pending object is registered and runs OnCreatedOrLoaded in the
    // post-load queue's order.
    void IntegrateAllPendingObjects(int32_t lockMask = kLockNone);
    // The ids of all pending objects in post-load order; the table is unchanged.
    void QueuePendingForIntegration(dynamic_array<InstanceID>& ids, int32_t lockMask = kLockNone);
    // Moves the pending objects of the ids into the queue without registering them.
    void TakePendingObjects(const InstanceID* ids, size_t count, PostLoadQueue& queue, int32_t lockMask = kLockNone);
    Object* FindCompletedPendingObject(InstanceID id);
    Object* FindPendingObject(InstanceID id, int32_t lockMask = kLockNone);
    // Main thread; the caller holds the integration mutex (TryLockIntegration), which this
    // releases. A read pending object is registered and runs OnCreatedOrLoaded; any other id
    // only releases the mutex.
    void IntegrateLoadedObject(InstanceID id);
    size_t GetPendingObjectCount();

    // Locks what `wanted` names and the caller's mask does not hold, adds it to the mask and
    // unlocks it again on scope exit.
    class ScopedLock
    {
      public:
        ScopedLock(PersistentManager& manager, int32_t& mask, int32_t wanted)
            : m_Manager(manager), m_Added(~mask & wanted)
        {
            m_Manager.Lock(m_Added);
            mask |= m_Added;
        }
        ~ScopedLock() { m_Manager.Unlock(m_Added); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

      private:
        PersistentManager& m_Manager;
        int32_t m_Added;
    };

  protected:
    // Under the main mutex: one empty slot and reference-table entry per new file index.
    void AddFileSlot();

  private:
    using ReferenceTable = std::vector<std::pair<int32_t, int32_t>>;

    void OpenFile(int32_t index, FileSlot& slot);
    void BuildReferenceTables(int32_t index, SerializedFile& file);
    void CloseFile(int32_t index, FileSlot& slot, bool dropDestroyed);
    void MarkLocalIDDestroyed(InstanceID id);
    bool IsDestroyed(const FileSlot& slot, int64_t localID) const;
    void CollectLiveLocalIDs(const char* path, dynamic_array<int64_t>& ids, FileSlot** outSlot);
    LocalSerializedObjectIdentifier GlobalToLocalReference(const FileObjectKey& key);

    struct LoadRequest
    {
        InstanceID id;
        FileObjectKey key;
        // The id has a file identity.
        bool resolved;
    };
    // An object of a load call: null when none; read when this call read its data.
    struct LoadedObject
    {
        Object* object = nullptr;
        bool read = false;
    };

    // The file holding the id's stored object, with the id's key; null without either.
    SerializedFile* FindFileOfObject(InstanceID id, FileObjectKey& key, int32_t lockMask);
    void ResolveLoadRequests(const InstanceID* ids, size_t count, bool sort, dynamic_array<LoadRequest>& requests);
    void DropAlreadyLoaded(InstanceID* ids, size_t count);
    LoadedObject LoadObjectFromFile(InstanceID id, const FileObjectKey& key, SerializedFile* file, bool persistent,
                                    int32_t lockMask);
    LoadedObject ProducePendingObject(SerializedFile& file, const FileObjectKey& key, InstanceID id, bool requestLoad,
                                      int32_t lockMask);
    Object* ProduceObject(SerializedFile& file, const FileObjectKey& key, InstanceID id, int32_t lockMask);
    void BindProducedScript(Object& object, const FileObjectKey& key, const ScriptTypeReference& script,
                            int32_t lockMask);
    // Reads the script of the stored object at the key when it is neither registered nor read yet.
    void LoadScriptOfObject(const FileObjectKey& key, int32_t lockMask);
    void FinishPendingObject(InstanceID id, const TypeTree* typeTree, bool converted, int32_t lockMask);
    // An entry whose stored object went away after it was produced (its identity forgotten or
    // its file gone) keeps its unread object: a read object may already point at it.
    void FinishUnreadablePendingObject(InstanceID id, int32_t lockMask);
    Object* TakeCompletedPendingObject(InstanceID id);
    // Main thread: moves every read pending object into the queue and registers it.
    void TakeAllPendingObjects(PostLoadQueue& queue, int32_t lockMask);
    void RunLoadCallbacks(ObjectLoadProgress* progress, const LoadedObject& loaded);

    static const int32_t* FindValue(const ReferenceTable& table, int32_t key);
    static void SetValue(ReferenceTable& table, int32_t key, int32_t value);

    std::vector<FileSlot> m_Files;
    std::vector<ReferenceTable> m_GlobalToLocal;
    std::vector<ReferenceTable> m_LocalToGlobal;
    InstanceIdentityMap m_Identities;
    EngineHashMap<InstanceID, PendingObject> m_Pending;
    std::vector<std::pair<EngineString, EngineString>> m_PathRemap;
    int32_t m_ReadFileIndex = -1;
    // Set and cleared under the main mutex by the thread reading; read by any thread, which
    // takes the mask only when it finds its own id.
    std::atomic<CurrentThread::ThreadID> m_ReadingThread{0};
    int32_t m_ReadingLocks = kLockNone;
    int32_t m_WriteFileIndex = -1;
    SerializedFile* m_WrittenFile = nullptr;
    Mutex m_MainMutex;
    Mutex m_IntegrationMutex;
    MemLabelId m_Label;
};

// Makes the one manager (a PathNamePersistentManager) and installs it as the object model's
// persistence and as the loader of the global managers' files; Destroy uninstalls and frees it.
void CreatePersistentManager();
void DestroyPersistentManager();
PersistentManager* GetPersistentManager();
