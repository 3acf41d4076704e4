/*
 * Turns a resource path into a flat object list on the calling thread and queues a LoadOperation
 * that reads it, so the resource manager is consulted only while the operation is being created.
 */
#include "Runtime/Misc/PreloadManager/LoadResourceOperation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Misc/PreloadManager/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"

LoadResourceOperation::LoadResourceOperation(MemLabelId label, PersistentManager& manager, const EngineString& path)
    : LoadOperation(label, manager), m_Path(path)
{
    SetLoadInListOrder(false);
    SetName(path);
}

void CollectResourceObjects(const EngineString& path, dynamic_array<InstanceID>& objects)
{
    const ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return;
    const ResourceManager::Range range =
        path.empty() ? resources->GetAllResources() : resources->FindResourcesByPath(path);
    // Entries share one output list, so an object reached from two entries need not appear twice.
    for (auto entry = range.first; entry != range.second; ++entry)
        resources->CollectDependencies(entry->second, objects);
}

LoadResourceOperation* CreateLoadResourceOperation(const EngineString& path)
{
    LoadResourceOperation* operation =
        VORUN_NEW(LoadResourceOperation, kMemSceneLoad)(kMemSceneLoad, *GetPersistentManager(), path);
    // Filled before AddToQueue, since the loading thread may read and empty the list once the
    // operation is queued.
    CollectResourceObjects(path, operation->GetObjectList());
    GetPreloadManager().AddToQueue(*operation);
    return operation;
}
