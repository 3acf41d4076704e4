/*
 * Creates the load operation for a resource path, fills its object list with the matching
 * resources and their dependencies, and queues it with the preload manager.
 */
#include "Runtime/Misc/LoadResourceOperation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"

LoadResourceOperation::LoadResourceOperation(MemLabelId label, PersistentManager& manager, const EngineString& path)
    : LoadOperation(label, manager), m_Path(path)
{
    SetLoadInListOrder(false);
    SetName(path);
}

LoadResourceOperation* CreateLoadResourceOperation(const EngineString& path)
{
    LoadResourceOperation* operation =
        VORUN_NEW(LoadResourceOperation, kMemSceneLoad)(kMemSceneLoad, *GetPersistentManager(), path);
    if (const ResourceManager* resources = GetResourceManager())
    {
        // An empty path selects all resources instead of none.
        const ResourceManager::Range range =
            path.empty() ? resources->GetAllResources() : resources->FindResourcesByPath(path);
        for (auto entry = range.first; entry != range.second; ++entry)
            resources->CollectDependencies(entry->second, operation->GetObjectList());
    }
    // Queued last, so the object list is filled before the preload manager gets the operation.
    // Without a resource manager nothing is collected, but the operation is still queued and
    // returned.
    GetPreloadManager().AddToQueue(*operation);
    return operation;
}
