#include "Runtime/Serialize/PersistentGameManagerFiles.h"

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"

Object* PersistentGameManagerFiles::LoadObject(const char* path, int64_t localIdentifier)
{
    return ResolvePPtr(m_Manager.InstanceIDForPathAndLocalID(path, localIdentifier));
}

bool PersistentGameManagerFiles::LoadPreloadData(const char* assetsPath)
{
    Object* object = LoadObject(assetsPath, 1);
    if (object == nullptr || !object->Is(PreloadData::GetClassType()))
        return false;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    static_cast<PreloadData*>(object)->GetAssetInstanceIDs(ids);
    m_Manager.Lock(kLockMain);
    m_Manager.LoadObjectsThreaded(ids.data(), ids.size(), nullptr, true, kLockMain);
    m_Manager.IntegrateAllPendingObjects(kLockMain);
    m_Manager.Unlock(kLockMain);
    return true;
}

int PersistentGameManagerFiles::LoadFileCompletely(const char* path)
{
    return m_Manager.LoadFileCompletely(path) ? 1 : 0;
}
