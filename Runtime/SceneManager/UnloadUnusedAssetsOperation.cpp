#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(MemLabelId label, bool includeManaged)
    : PreloadManagerOperation(label), m_IncludeManaged(includeManaged)
{
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManager())
        manager->UnloadUnusedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    CollectUnusedAssets(m_IncludeManaged);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManaged)
{
    UnloadUnusedAssetsOperation* operation =
        VORUN_NEW(UnloadUnusedAssetsOperation, kMemSceneLoad)(kMemSceneLoad, includeManaged);
    GetPreloadManager().AddToQueue(*operation);
    return operation;
}
