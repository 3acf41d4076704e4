#pragma once
// The unload of one scene through the preload manager's queue: nothing to do on the loading
// thread; the final main-thread step destroys the scene's objects and removes it. It keeps the
// scene's handle rather than the record, so a scene removed meanwhile is simply not found.
#include "Runtime/Misc/PreloadManager/PreloadManagerOperation.h"

#include <cstdint>

class UnloadSceneOperation : public PreloadManagerOperation
{
  public:
    UnloadSceneOperation(MemLabelId label, int32_t sceneHandle);

    // Loading thread.
    void Perform() override {}
    // Main thread.
    void IntegrateMainThread() override;

    int32_t GetSceneHandle() const { return m_SceneHandle; }

  private:
    int32_t m_SceneHandle;
};
