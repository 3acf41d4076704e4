/*
 * Waits for rendering to finish, or returns at once without a device.
 */
#include "Classes/RenderThreadWait.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

void WaitForRenderThread()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
}
