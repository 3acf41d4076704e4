#pragma once
// Test-only: a recording main device whose capabilities can render the formats the tests use,
// a render manager, and render textures made and destroyed as objects.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/TestRenderTextures.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

// A camera of a fixed pixel size; rendering while `rendering` is set.
class FixedCameraState final : public CameraState
{
  public:
    FixedCameraState(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}
    int32_t GetPixelWidth() const override { return m_Width; }
    int32_t GetPixelHeight() const override { return m_Height; }
    bool IsRendering() const override { return rendering; }
    Rectf GetScreenViewportRect() const override { return screenViewport; }
    Rectf GetEyeViewportRect(int32_t eye) const override
    {
        return eye == 1 ? Rectf(0.5f, 0.0f, 0.5f, 1.0f) : Rectf(0.0f, 0.0f, 0.5f, 1.0f);
    }

    bool rendering = false;
    Rectf screenViewport{10.25f, 20.5f, 100.0f, 50.0f};

  private:
    int32_t m_Width;
    int32_t m_Height;
};

class RenderTextureTest : public testing::Test
{
  protected:
    RenderTextureTest()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasMultisample = true;
        caps.hasDepthTextures = true;
        // Every format renders with 1 sample; the multisampled usages are granted per test.
        for (uint32_t& word : caps.formatCaps)
            word |= kGraphicsFormatCapRender | kGraphicsFormatCapSample;
        CreateRenderManager();
    }
    ~RenderTextureTest() override
    {
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::Destroy();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        DestroyRenderManager();
    }
    RenderTexture& Make(int32_t width = 256, int32_t height = 256)
    {
        return ProduceTestRenderTexture(m_Objects, width, height);
    }
    // Rendering with `samples` (2, 4 or 8) for both graphics formats.
    static void AllowSamples(uint32_t format, int32_t samples)
    {
        const int32_t usage = samples == 2 ? 1 : samples == 4 ? 2 : 3;
        GetGraphicsCaps().formatCaps[format] |= kGraphicsFormatCapRender << usage;
    }
    static void ClearMultisampling()
    {
        for (uint32_t& word : GetGraphicsCaps().formatCaps)
            word &=
                ~((kGraphicsFormatCapRender << 1) | (kGraphicsFormatCapRender << 2) | (kGraphicsFormatCapRender << 3));
    }
    std::vector<RecordingGfxDevice::Call> Calls(const char* name) const { return m_Device->GetCallsNamed(name); }

    ScopedMainRecordingDevice m_Device;

  private:
    std::vector<Object*> m_Objects;
};
