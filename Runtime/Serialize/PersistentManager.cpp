#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <strings.h>

namespace
{
PersistentManager* g_PersistentManager = nullptr;

// The object model reaches the manager's identities through this seam.
class PersistentManagerPersistence final : public ObjectPersistence
{
  public:
    explicit PersistentManagerPersistence(PersistentManager& manager) : m_Manager(manager) {}

    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID id) override
    {
        return m_Manager.InstanceIDToReference(id);
    }
    InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override
    {
        return m_Manager.FileReferenceToInstanceID(identifier, m_Manager.LocksHeldForRead());
    }
    void MakeObjectUnpersistent(InstanceID id, int32_t mode) override { m_Manager.MakeObjectUnpersistent(id, mode); }
    Object* LoadObject(InstanceID id) override { return m_Manager.ReadObject(id); }
    // A reference resolved during a read on any thread gets the object pending or produced; the
    // load call that runs reads it before it ends.
    Object* LoadObjectThreadSafe(InstanceID id) override
    {
        return m_Manager.GetOrProduceObject(id, m_Manager.LocksHeldForRead());
    }
    Object* FindObjectBeingLoaded(InstanceID id) override { return m_Manager.FindPendingObject(id); }
    bool CanProduceObject(InstanceID id) override { return m_Manager.IsObjectAvailable(id); }

  private:
    PersistentManager& m_Manager;
};

PersistentManagerPersistence* g_Persistence = nullptr;
PersistentGameManagerFiles* g_GameManagerFiles = nullptr;

bool IsBuiltinResourcesPath(const EngineString& path)
{
    return strcasecmp(path.c_str(), "library/vorun default resources") == 0 ||
           strcasecmp(path.c_str(), "library/vorun editor resources") == 0;
}

bool LessIgnoringCase(const std::pair<EngineString, EngineString>& entry, const char* path)
{
    return strcasecmp(entry.first.c_str(), path) < 0;
}

} // namespace

PersistentManager::PersistentManager(MemLabelId label) : m_Pending(label), m_Label(label) {}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_MainMutex);
    // Objects never integrated belong to nobody else.
    for (auto& entry : m_Pending)
        Object::DeleteUnregistered(entry.value.object);
    m_Pending.clear();
    for (FileSlot& slot : m_Files)
    {
        if (slot.file != nullptr)
            slot.file->Release();
        if (slot.destroyed != nullptr)
            DeleteWithLabel(slot.destroyed, m_Label);
        slot = FileSlot{};
    }
}

void PersistentManager::Lock(int32_t mask)
{
    if (mask & kLockMain)
        m_MainMutex.Lock();
    if (mask & kLockIntegration)
        m_IntegrationMutex.Lock();
}

void PersistentManager::Unlock(int32_t mask)
{
    if (mask & kLockIntegration)
        m_IntegrationMutex.Unlock();
    if (mask & kLockMain)
        m_MainMutex.Unlock();
}

void PersistentManager::AddFileSlot()
{
    Mutex::AutoLock lock(m_MainMutex);
    m_Files.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

void PersistentManager::SetPathRemap(const char* path, const char* target)
{
    Mutex::AutoLock lock(m_MainMutex);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, LessIgnoringCase);
    const bool found = it != m_PathRemap.end() && strcasecmp(it->first.c_str(), path) == 0;
    if (target == nullptr || target[0] == '\0')
    {
        if (found)
            m_PathRemap.erase(it);
        return;
    }
    if (found)
        it->second = target;
    else
        m_PathRemap.insert(it, {EngineString(path), EngineString(target)});
}

EngineString PersistentManager::RemapPath(const char* path)
{
    Mutex::AutoLock lock(m_MainMutex);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, LessIgnoringCase);
    if (it != m_PathRemap.end() && strcasecmp(it->first.c_str(), path) == 0)
        return it->second;
    return PathToAbsolutePath(path);
}

InstanceID PersistentManager::InstanceIDForPathAndLocalID(const char* path, int64_t localID)
{
    Mutex::AutoLock lock(m_MainMutex);
    return m_Identities.FileObjectToInstanceID(FileObjectKey{PathNameToFileIndex(path, true), localID});
}

const int32_t* PersistentManager::FindValue(const ReferenceTable& table, int32_t key)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    return it != table.end() && it->first == key ? &it->second : nullptr;
}

void PersistentManager::SetValue(ReferenceTable& table, int32_t key, int32_t value)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    if (it != table.end() && it->first == key)
        it->second = value;
    else
        table.insert(it, {key, value});
}

InstanceID PersistentManager::ReferenceInFileToInstanceID(int32_t fileIndex,
                                                          const LocalSerializedObjectIdentifier& reference,
                                                          int32_t lockMask)
{
    if (reference.localIdentifierInFile == 0)
        return kInstanceIDNone;
    ScopedLock lock(*this, lockMask, kLockMain);
    if (fileIndex == -1)
        fileIndex = m_ReadFileIndex;
    int32_t globalIndex = fileIndex;
    if (reference.localSerializedFileIndex != 0)
    {
        if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_LocalToGlobal.size())
            return kInstanceIDNone;
        const int32_t* found =
            FindValue(m_LocalToGlobal[static_cast<size_t>(fileIndex)], reference.localSerializedFileIndex);
        if (found == nullptr)
            return kInstanceIDNone;
        globalIndex = *found;
    }
    return m_Identities.FileObjectToInstanceID(FileObjectKey{globalIndex, reference.localIdentifierInFile});
}

bool PersistentManager::InstanceIDToFileObject(InstanceID id, FileObjectKey& key)
{
    Mutex::AutoLock lock(m_MainMutex);
    return m_Identities.InstanceIDToFileObject(id, key);
}

void PersistentManager::SetWriteFile(int32_t index, SerializedFile* written)
{
    Mutex::AutoLock lock(m_MainMutex);
    m_WriteFileIndex = index;
    m_WrittenFile = written;
    // Local file id 0 is the written file itself.
    if (index >= 0 && static_cast<size_t>(index) < m_GlobalToLocal.size())
    {
        SetValue(m_GlobalToLocal[static_cast<size_t>(index)], index, 0);
        SetValue(m_LocalToGlobal[static_cast<size_t>(index)], 0, index);
    }
}

LocalSerializedObjectIdentifier PersistentManager::GlobalToLocalReference(const FileObjectKey& key)
{
    const size_t writeIndex = static_cast<size_t>(m_WriteFileIndex);
    if (const int32_t* local = FindValue(m_GlobalToLocal[writeIndex], key.fileIndex))
        return LocalSerializedObjectIdentifier{*local, key.localID};
    if (m_WrittenFile == nullptr)
        return LocalSerializedObjectIdentifier{};
    ExternalReference external;
    external.path = FileIndexToPathName(key.fileIndex);
    m_WrittenFile->AppendExternal(external);
    const int32_t local = static_cast<int32_t>(m_WrittenFile->GetExternalCount());
    SetValue(m_GlobalToLocal[writeIndex], key.fileIndex, local);
    SetValue(m_LocalToGlobal[writeIndex], local, key.fileIndex);
    return LocalSerializedObjectIdentifier{local, key.localID};
}

LocalSerializedObjectIdentifier PersistentManager::InstanceIDToReference(InstanceID id)
{
    Mutex::AutoLock lock(m_MainMutex);
    FileObjectKey key;
    if (id == kInstanceIDNone || m_WriteFileIndex < 0 || !m_Identities.InstanceIDToFileObject(id, key))
        return LocalSerializedObjectIdentifier{};
    return GlobalToLocalReference(key);
}

void PersistentManager::BuildReferenceTables(int32_t index, SerializedFile& file)
{
    const size_t own = static_cast<size_t>(index);
    for (size_t n = 1; n <= file.GetExternalCount(); ++n)
    {
        const ExternalReference& external = file.GetExternal(n - 1);
        // May register a new path, which grows the tables: index them afresh.
        const int32_t global = ExternalToFileIndex(external.path.c_str(), true, external.guid, external.type);
        SetValue(m_LocalToGlobal[own], static_cast<int32_t>(n), global);
        SetValue(m_GlobalToLocal[own], global, static_cast<int32_t>(n));
    }
    SetValue(m_LocalToGlobal[own], 0, index);
    SetValue(m_GlobalToLocal[own], index, 0);
}

void PersistentManager::OpenFile(int32_t index, FileSlot& slot)
{
    const EngineString path = FileIndexToPathName(index);
    if (path.empty())
        return;
    const EngineString absolute = RemapPath(path.c_str());
    if (!FileExists(absolute.c_str()))
        return;
    const int32_t options = IsBuiltinResourcesPath(path) ? static_cast<int32_t>(kTransferOptionBuiltinResourceFile) : 0;
    SerializedFile* file = VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization));
    ResourceImageSet images;
    const char* const companions[2] = {"resG", "res"};
    for (int i = 0; i < 2; ++i)
    {
        const EngineString companion = AppendPathExtension(absolute, companions[i]);
        if (FileExists(companion.c_str()))
            images.images[i] = VORUN_NEW(ResourceImage, kMemFile)(companion.c_str());
    }
    slot.openResult = file->Open(absolute.c_str(), images, kCacheBlockSize, 0, options, 0, -1);
    if (slot.openResult != SerializedFile::kOpenSucceeded)
    {
        if (!slot.openProblemReported && !file->GetOpenProblem().empty())
            ErrorString(file->GetOpenProblem().c_str());
        slot.openProblemReported = true;
        file->Release();
        return;
    }
    slot.openProblemReported = false;
    slot.file = file;
    BuildReferenceTables(index, *file);
}

FileSlot& PersistentManager::GetFileSlot(int32_t index)
{
    FileSlot& slot = m_Files[static_cast<size_t>(index)];
    if (slot.file == nullptr)
        OpenFile(index, slot);
    return m_Files[static_cast<size_t>(index)];
}

SerializedFile* PersistentManager::GetSerializedFile(int32_t index, int32_t lockMask)
{
    if (index < 0)
        return nullptr;
    ScopedLock lock(*this, lockMask, kLockMain);
    if (static_cast<size_t>(index) >= m_Files.size())
        return nullptr;
    return GetFileSlot(index).file;
}

bool PersistentManager::IsDestroyed(const FileSlot& slot, int64_t localID) const
{
    return slot.destroyed != nullptr &&
           std::find(slot.destroyed->begin(), slot.destroyed->end(), localID) != slot.destroyed->end();
}

SerializedFile* PersistentManager::GetSerializedFileForObject(int32_t index, int64_t localID, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockMain);
    SerializedFile* file = GetSerializedFile(index, lockMask);
    if (file == nullptr || !file->HasObject(localID) || IsDestroyed(m_Files[static_cast<size_t>(index)], localID))
        return nullptr;
    return file;
}

EngineString PersistentManager::GetFileOpenErrorText(const char* path)
{
    Mutex::AutoLock lock(m_MainMutex);
    const int32_t index = PathNameToFileIndex(path, true);
    const FileSlot& slot = GetFileSlot(index);
    if (slot.openResult == SerializedFile::kOpenVersionTooNew)
        return FormatString("Failed to load '%s' because its serialized file version is higher than what this version "
                            "of Vorun supports.",
                            path);
    if (slot.openResult == SerializedFile::kOpenInvalid)
        return FormatString("Unknown error occurred while loading '%s'.", path);
    return EngineString();
}

void PersistentManager::CloseFile(int32_t index, FileSlot& slot, bool dropDestroyed)
{
    slot.file->Release();
    slot.file = nullptr;
    if (dropDestroyed && slot.destroyed != nullptr)
    {
        DeleteWithLabel(slot.destroyed, m_Label);
        slot.destroyed = nullptr;
    }
    m_GlobalToLocal[static_cast<size_t>(index)].clear();
    m_LocalToGlobal[static_cast<size_t>(index)].clear();
}

void PersistentManager::UnloadFile(const char* path, bool dropDestroyed)
{
    Mutex::AutoLock lock(m_MainMutex);
    const int32_t index = PathNameToFileIndex(path, false);
    if (index < 0 || m_Files[static_cast<size_t>(index)].file == nullptr)
        return;
    CloseFile(index, m_Files[static_cast<size_t>(index)], dropDestroyed);
}

void PersistentManager::UnloadUnusedFiles()
{
    Mutex::AutoLock lock(m_MainMutex);
    int closed = 0;
    int stillOpen = 0;
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        FileSlot& slot = m_Files[i];
        if (slot.file == nullptr)
            continue;
        if (slot.destroyed != nullptr && !slot.destroyed->empty())
        {
            ++stillOpen;
            continue;
        }
        CloseFile(static_cast<int32_t>(i), slot, true);
        ++closed;
    }
    PrintToConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, stillOpen);
}

const RuntimeType* PersistentManager::GetSerializedType(InstanceID id)
{
    Mutex::AutoLock lock(m_MainMutex);
    FileObjectKey key;
    if (!m_Identities.InstanceIDToFileObject(id, key))
        return nullptr;
    SerializedFile* file = GetSerializedFile(key.fileIndex, kLockMain);
    return file != nullptr ? file->ClassOfObject(key.localID) : nullptr;
}

void PersistentManager::GetSerializedTypes(const InstanceID* ids, size_t count,
                                           dynamic_array<const RuntimeType*>& types)
{
    Mutex::AutoLock lock(m_MainMutex);
    for (size_t i = 0; i < count; ++i)
        types.push_back(GetSerializedType(ids[i]));
}

void PersistentManager::GetSerializedTypes(const InstanceID* ids, size_t count,
                                           dynamic_array<const RuntimeType*>& types, std::vector<FileObjectKey>& keys)
{
    Mutex::AutoLock lock(m_MainMutex);
    for (size_t i = 0; i < count; ++i)
    {
        FileObjectKey key;
        m_Identities.InstanceIDToFileObject(ids[i], key);
        keys.push_back(key);
        types.push_back(GetSerializedType(ids[i]));
    }
}

void PersistentManager::CollectLiveLocalIDs(const char* path, dynamic_array<int64_t>& ids, FileSlot** outSlot)
{
    *outSlot = nullptr;
    const int32_t index = PathNameToFileIndex(path, true);
    FileSlot& slot = GetFileSlot(index);
    if (slot.file == nullptr)
        return;
    const size_t first = ids.size();
    slot.file->CollectLocalIDs(ids);
    if (slot.destroyed != nullptr)
    {
        int64_t* kept =
            std::remove_if(ids.begin() + first, ids.end(), [&](int64_t localID) { return IsDestroyed(slot, localID); });
        ids.resize_uninitialized(static_cast<size_t>(kept - ids.begin()));
    }
    *outSlot = &slot;
}

void PersistentManager::ListLocalIDsInFile(const char* path, dynamic_array<int64_t>& ids)
{
    Mutex::AutoLock lock(m_MainMutex);
    FileSlot* slot;
    CollectLiveLocalIDs(path, ids, &slot);
}

void PersistentManager::ListObjectsInFile(const char* path, dynamic_array<int64_t>& ids,
                                          dynamic_array<const RuntimeType*>& types)
{
    Mutex::AutoLock lock(m_MainMutex);
    FileSlot* slot;
    const size_t first = ids.size();
    CollectLiveLocalIDs(path, ids, &slot);
    for (size_t i = first; i < ids.size(); ++i)
        types.push_back(slot->file->ClassOfObject(ids[i]));
}

bool PersistentManager::IsObjectAvailable(InstanceID id)
{
    Mutex::AutoLock lock(m_MainMutex);
    FileObjectKey key;
    SerializedFile* file = FindFileOfObject(id, key, kLockMain);
    if (file == nullptr)
        return false;
    const RuntimeType* type = file->ClassOfObject(key.localID);
    return type != nullptr && type->factory != nullptr && !type->isAbstract;
}

SerializedFile* PersistentManager::FindFileOfObject(InstanceID id, FileObjectKey& key, int32_t lockMask)
{
    ScopedLock lock(*this, lockMask, kLockMain);
    if (!m_Identities.InstanceIDToFileObject(id, key))
        return nullptr;
    return GetSerializedFileForObject(key.fileIndex, key.localID, lockMask);
}

void PersistentManager::MarkLocalIDDestroyed(InstanceID id)
{
    FileObjectKey key;
    if (!m_Identities.InstanceIDToFileObject(id, key) || key.fileIndex < 0 ||
        static_cast<size_t>(key.fileIndex) >= m_Files.size())
        return;
    FileSlot& slot = GetFileSlot(key.fileIndex);
    if (slot.file == nullptr)
        return;
    if (slot.destroyed == nullptr)
        slot.destroyed = VORUN_NEW(dynamic_array<int64_t>, m_Label)(m_Label);
    slot.destroyed->push_back(key.localID);
}

void PersistentManager::MakeObjectUnpersistent(InstanceID id, int32_t mode)
{
    Mutex::AutoLock lock(m_MainMutex);
    Object* object = Object::IDToPointerThreadSafe(id, kIDToPointerLocked);
    if (object != nullptr && !object->IsPersistent())
        return;
    if (mode == 1)
        MarkLocalIDDestroyed(id);
    m_Identities.Forget(id);
    if (object != nullptr)
        Object::SetIsPersistent(object, false);
}

void CreatePersistentManager()
{
    if (g_PersistentManager != nullptr)
        return;
    g_PersistentManager = VORUN_NEW(PathNamePersistentManager, kMemSerialization)(MemLabelId(kMemSerialization));
    g_Persistence = VORUN_NEW(PersistentManagerPersistence, kMemSerialization)(*g_PersistentManager);
    SetObjectPersistence(g_Persistence);
    g_GameManagerFiles = VORUN_NEW(PersistentGameManagerFiles, kMemSerialization)(*g_PersistentManager);
    SetGlobalGameManagerFiles(g_GameManagerFiles);
    RegisterBasicConverters();
    SetClassIDToTypeLookup(&FindTypeForClassID);
}

void DestroyPersistentManager()
{
    if (g_PersistentManager == nullptr)
        return;
    SetGlobalGameManagerFiles(nullptr);
    DeleteWithLabel(g_GameManagerFiles, kMemSerialization);
    g_GameManagerFiles = nullptr;
    SetObjectPersistence(nullptr);
    DeleteWithLabel(g_Persistence, kMemSerialization);
    g_Persistence = nullptr;
    DeleteWithLabel(g_PersistentManager, kMemSerialization);
    g_PersistentManager = nullptr;
}

PersistentManager* GetPersistentManager() { return g_PersistentManager; }
