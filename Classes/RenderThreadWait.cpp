#include "Classes/RenderThreadWait.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

void WaitForRenderThread()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
}

uint32_t RecreateDisplaySurfaceBetweenFrames(VorunDisplaySurfaceBase& surface, const RenderingSurfaceParams& request,
                                             uint32_t systemWidth, uint32_t systemHeight,
                                             const DisplaySurfaceSteps& steps)
{
    WaitForRenderThread();
    return RecreateDisplaySurface(surface, request, systemWidth, systemHeight, steps);
}
