#pragma once
// A GfxDeviceGLES made on Mesa by CreateGfxDeviceGLES, with the texture-id map it needs, for tests
// and benchmarks; the recorder, when started, records every GL call the device makes and forwards
// it to Mesa. Destroys the device, the map and the capabilities again.
#include "Runtime/GfxDevice/DelayedDeletor.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <memory>

// The first graphics format with depth, and with stencil or without it.
inline int32_t FirstDepthFormat(bool stencil)
{
    for (uint32_t format = 1; format < kGfxPixelFormatCount; ++format)
    {
        if (IsGfxPixelFormatDepth(GfxPixelFormat(format)) && IsGfxPixelFormatStencil(GfxPixelFormat(format)) == stencil)
            return static_cast<int32_t>(format);
    }
    return 0;
}

struct MesaGfxDeviceGLES
{
    MesaGfxDeviceGLES() = default;
    ~MesaGfxDeviceGLES() { Stop(); }
    MesaGfxDeviceGLES(const MesaGfxDeviceGLES&) = delete;
    MesaGfxDeviceGLES& operator=(const MesaGfxDeviceGLES&) = delete;

    // False when the device cannot start. SHELLAPI is the rendering API the shell would have
    // selected (2, 3 or 4).
    bool Start(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x, int32_t shellAPI = 3)
    {
        CleanupGraphicsCaps();
        CreateTextureIdMap();
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(renderer, shellAPI));
        return device != nullptr;
    }
    // Records (and forwards) every GL call from now on.
    void Record()
    {
        driver = std::make_unique<ScriptedGLDriver>();
        driver->SetForwarding(true);
        driver->RecordEntryPoints(device->GetCallLayer().MutableGL());
    }
    void Stop()
    {
        if (device != nullptr)
            VORUN_DELETE(device, kMemGfxDevice);
        device = nullptr;
        driver.reset();
        ExecuteDeferredMainThreadCallbacks();
        ExecuteDeferredMainThreadCallbacks();
        DestroyTextureIdMap();
        CleanupGraphicsCaps();
    }

    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<ScriptedGLDriver> driver;
};
