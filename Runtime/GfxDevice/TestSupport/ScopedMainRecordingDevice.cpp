/*
 * Swaps the creators of three renderers for ones that build a recording device, creates the main
 * device through the usual path, and undoes this on destruction.
 */
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/BootConfigData.h"

namespace
{
// Setup and teardown walk this same list, so a creator installed by one is removed by the other.
const GfxDeviceRenderer kRecordedRenderers[] = {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal};
}

ScopedMainRecordingDevice::ScopedMainRecordingDevice(int32_t shellApi)
{
    for (GfxDeviceRenderer renderer : kRecordedRenderers)
        SetRealGfxDeviceCreator(renderer, &RecordingGfxDevice::CreateForRenderer);
    GetBootConfigData().Set("force-gfx-direct", "");
    // The cast relies on the creators and the boot key already being set.
    m_Device = static_cast<RecordingGfxDevice*>(CreateGfxDevice(shellApi));
}

ScopedMainRecordingDevice::~ScopedMainRecordingDevice()
{
    DestroyGfxDevice();
    // The next test starts from the capabilities' defaults.
    CleanupGraphicsCaps();
    for (GfxDeviceRenderer renderer : kRecordedRenderers)
        SetRealGfxDeviceCreator(renderer, nullptr);
    GetBootConfigData().Clear();
}
