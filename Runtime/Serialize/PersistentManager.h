#pragma once
// Where serialized files and live objects meet: which files are open, how the file numbers
// written inside one file translate to the manager's file indices, and how a serialized
// object's identity (file index, local id) translates to an instance id and back. One manager
// per process; any thread. Lock masks say which mutexes the caller already holds: bit 0 the
// main mutex, bit 1 the integration mutex (always locked in that order).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/InstanceID.h"
#include "Runtime/Serialize/InstanceIdentityMap.h"
#include "Runtime/Serialize/ObjectPersistence.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"

#include <cstdint>
#include <utility>
#include <vector>

class SerializedFile;
struct RuntimeType;

enum PersistentManagerLock : int32_t
{
    kLockNone = 0,
    kLockMain = 1,
    kLockIntegration = 2,
};

struct FileSlot
{
    SerializedFile* file = nullptr;
    // Local ids destroyed at run time, treated as absent from the file; made on first use.
    dynamic_array<int64_t>* destroyed = nullptr;
    int32_t openResult = 0;
};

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

    static const int32_t* FindValue(const ReferenceTable& table, int32_t key);
    static void SetValue(ReferenceTable& table, int32_t key, int32_t value);

    std::vector<FileSlot> m_Files;
    std::vector<ReferenceTable> m_GlobalToLocal;
    std::vector<ReferenceTable> m_LocalToGlobal;
    InstanceIdentityMap m_Identities;
    std::vector<std::pair<EngineString, EngineString>> m_PathRemap;
    int32_t m_ReadFileIndex = -1;
    int32_t m_WriteFileIndex = -1;
    SerializedFile* m_WrittenFile = nullptr;
    Mutex m_MainMutex;
    Mutex m_IntegrationMutex;
    MemLabelId m_Label;
};

// Makes the one manager (a PathNamePersistentManager) and installs it as the object model's
// persistence; Destroy uninstalls and frees it.
void CreatePersistentManager();
void DestroyPersistentManager();
PersistentManager* GetPersistentManager();
