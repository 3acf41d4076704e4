#pragma once
// The render manager's per-frame walks: the off-screen list, then each display's on-screen
// cameras, stack by stack with the stack's rendering state, or the resolving cameras through the
// render pipeline. Each camera is culled here (Camera::Cull); rendering the culled camera is the
// call its owner installs (RenderManager::SetCalls). Main thread.
#include "Runtime/Camera/RenderManager.h"

#include <cstdint>

class RenderManagerWalk
{
  public:
    // The off-screen list by camera stacks, then the reflection-probe update; or the resolving
    // cameras through the render pipeline when one is named.
    static void RenderOffscreenCameras(RenderManager& manager);
    // The on-screen cameras of a display (-1: any display, for the pipeline's collection).
    static void RenderCameras(RenderManager& manager, int32_t displayIndex,
                              RenderManagerCalls::RenderCallback callback = nullptr);
};
