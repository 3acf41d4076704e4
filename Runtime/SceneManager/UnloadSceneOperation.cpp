#include "Runtime/SceneManager/UnloadSceneOperation.h"

#include "Runtime/SceneManager/RuntimeSceneManager.h"

UnloadSceneOperation::UnloadSceneOperation(MemLabelId label, int32_t sceneHandle)
    : PreloadManagerOperation(label), m_SceneHandle(sceneHandle)
{
}

void UnloadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    if (SceneRecord* scene = manager.GetSceneByHandle(m_SceneHandle))
    {
        manager.UnloadSceneInternal(*scene);
        manager.RemoveScene(scene);
    }
    SetProgress(1.0f);
}
