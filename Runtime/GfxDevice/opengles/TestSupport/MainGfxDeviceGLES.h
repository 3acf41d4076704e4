#pragma once
// The OpenGL ES device on Mesa made as the main device, running on this thread, for tests that
// go through the engine's own device set-up; and taken down again with the creators, the
// texture-id map and the capabilities.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/BootConfigData.h"

// Null when the device cannot start.
inline GfxDeviceGLES* CreateMainGfxDeviceGLES()
{
    RegisterGfxDeviceGLES();
    CleanupGraphicsCaps();
    CreateTextureIdMap();
    GetBootConfigData().Set("force-gfx-direct", "");
    return dynamic_cast<GfxDeviceGLES*>(CreateGfxDevice(3));
}

inline void DestroyMainGfxDeviceGLES()
{
    DestroyGfxDevice();
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        SetRealGfxDeviceCreator(renderer, nullptr);
    GetBootConfigData().Clear();
    DestroyTextureIdMap();
    CleanupGraphicsCaps();
}
