#pragma once
// The fixture of the Metal device's tests: a shell with an 8 x 8 main display, the device made
// through CreateMetalGfxDevice with the main display's surface, a present callback that presents
// every display as the application controller does, and checks that no Metal validation error
// was reported.
#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Runtime/GfxDevice/FramePresent.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One colour target and a depth target, no cube face.
inline GfxRenderTargetSetup MetalTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    return setup;
}

// A mip-less upload of square `pixels` in RGBA32.
// The graphics format the engine hands the upload slots for a texture format.
inline int32_t GraphicsFormatOf(TextureFormat format, int32_t colorSpace = 0)
{
    return static_cast<int32_t>(GetGfxPixelFormatForTextureFormat(format, colorSpace));
}

inline TextureUploadDesc FlatRGBAUpload(const std::vector<uint8_t>& pixels, int32_t size)
{
    TextureUploadDesc upload;
    upload.data = pixels.data();
    upload.dataSize = static_cast<int32_t>(pixels.size());
    upload.width = upload.height = size;
    upload.format = GraphicsFormatOf(kTexFormatRGBA32);
    upload.mipCount = 1;
    return upload;
}

// The application controller's present callback on Metal: every display presents.
inline void PresentMetalDisplays(const VorunFrameStats*) { DisplayManager::Instance().present(); }

// The main display's surface (made again) at its system size with the request.
inline void RecreateMainMetalSurface(const RenderingSurfaceParams& request = RenderingSurfaceParams())
{
    RecreateDisplayConnectionSurfaceMTL(DisplayManager::Instance().mainDisplay(), request);
}

// The main display's engine handles go, with the device still there.
inline void DestroyMainMetalSurfaceHandles()
{
    MTLSurfaceDestroyEngineBuffers(DisplayManager::Instance().mainDisplay().surface);
}

class MetalDevice : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetMetalSystemConfiguration();
        MetalResetValidationErrors();
        ResetShellMetalObjects();
        CleanupGraphicsCaps();
        CreateTextureIdMap();
        DisplayConnection& display = DisplayManager::Instance().mainDisplay();
        display.systemWidth = 8;
        display.systemHeight = 8;
    }

    void Create()
    {
        ConsoleCapture console;
        device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice(ShellMetalDeviceHost()));
        ASSERT_NE(device, nullptr);
        creationText = console.GetText();
        RecreateMainMetalSurface();
        SetFramePresentHook(&PresentMetalDisplays);
    }

    void TearDown() override
    {
        MetalCompletionThread::Resume();
        MetalCompletionThread::WaitIdle();
        SetFramePresentHook(nullptr);
        if (device != nullptr)
        {
            DestroyMainMetalSurfaceHandles();
            VORUN_DELETE(device, kMemGfxDevice);
        }
        DestroyTextureIdMap();
        ResetShellMetalObjects();
        CleanupGraphicsCaps();
        EXPECT_EQ(MetalValidationErrorCount(), expectedValidationErrors) << MetalLastValidationError();
    }

    RenderSurfaceBase* MakeColorSurface(int32_t size, int32_t samples, int32_t dimension = 2, int32_t id = 0)
    {
        RenderSurfaceHandle handle =
            device->CreateRenderColorSurface(TextureID(id), size, size, samples, 1, dimension, 7, 0);
        return handle.object;
    }

    RenderSurfaceBase* MakeDepthSurface(int32_t size, int32_t samples, int32_t depthKind)
    {
        return device->CreateRenderDepthSurface(TextureID(), size, size, samples, 1, 2, depthKind, 0).object;
    }

    void Destroy(RenderSurfaceBase* surface)
    {
        RenderSurfaceHandle handle(surface);
        device->DestroyRenderSurface(handle);
    }

    static GfxRenderTargetSetup Targets(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        return MetalTargets(color, depth);
    }

    MTLRenderCommandEncoder* Encoder() { return device->GetEncoderState().renderEncoder.get(); }

    GfxDeviceMetal* device = nullptr;
    std::string creationText;
    int32_t expectedValidationErrors = 0;
};
