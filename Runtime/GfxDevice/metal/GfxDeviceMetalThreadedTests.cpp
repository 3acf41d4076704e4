// The Metal device behind the threaded client, made by device creation as an interactive run makes
// it: the worker runs the client's commands on the render thread; operations the client does not
// stream yet are called while the main thread holds the device.
#include "Classes/Vorun/VorunMetalShell.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"
#include "Runtime/Graphics/GfxPixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BootConfigData.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
std::atomic<int32_t> g_ShellPresents{0};
void CountShellPresent(const VorunFrameStats*) { g_ShellPresents.fetch_add(1); }

class ThreadedMetalDevice : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetMetalSystemConfiguration();
        MetalResetValidationErrors();
        ResetShellMetalObjects();
        CleanupGraphicsCaps();
        GetBootConfigData().Clear();
        SetBatchMode(false);
        DisplayConnection& display = DisplayManager::Instance().mainDisplay();
        display.systemWidth = 8;
        display.systemHeight = 8;
        InstallMetalGfxDeviceCreator();
    }

    void TearDown() override
    {
        DestroyGfxDevice();
        SetRealGfxDeviceCreator(kGfxRendererMetal, nullptr);
        MetalCompletionThread::Resume();
        MetalCompletionThread::WaitIdle();
        ResetShellMetalObjects();
        CleanupGraphicsCaps();
        EXPECT_EQ(MetalValidationErrorCount(), 0) << MetalLastValidationError();
    }

    // Holds the real device on the main thread once the worker has run everything sent so far.
    void Hold() { client->AcquireThreadOwnership(); }
    void HandBack() { client->ReleaseThreadOwnership(); }
    GfxDeviceMetal& Real() { return *static_cast<GfxDeviceMetal*>(client->GetRealDevice()); }
    MTLRenderCommandEncoder* Encoder() { return Real().GetEncoderState().renderEncoder.get(); }

    GfxDeviceClient* client = nullptr;
};

TEST_F(ThreadedMetalDevice, ThreeFramesOnTheRenderThreadRenderResolveBindRewriteAndPresent)
{
    ASSERT_TRUE(IsInteractiveSession());
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "a single processor runs the device directly";
    client = dynamic_cast<GfxDeviceClient*>(CreateGfxDevice(4));
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(GetGfxThreadingMode(), kGfxThreadingModeThreaded);
    ASSERT_TRUE(client->IsThreaded());
    ASSERT_NE(dynamic_cast<GfxDeviceMetal*>(client->GetRealDevice()), nullptr);
    ASSERT_TRUE(client->GetWorker()->GetThread()->IsRunning());
    EXPECT_EQ(client->GetRenderer(), kGfxRendererMetal);
    g_ShellPresents = 0;
    ShellSetPresentCallback(&CountShellPresent);
    CAMetalLayer* layer = DisplayManager::Instance().mainDisplay().surface.layer.get();

    // Resources: a 4-sample target, a texture from data, a dynamic buffer the worker creates.
    Hold();
    CreateMainDisplaySurfaces(8, 8);
    layer->setFramebufferOnly(false);
    RenderSurfaceHandle target = client->CreateRenderColorSurface(TextureID(0), 4, 4, 4, 1, 2, 7, 0);
    ASSERT_NE(target.object, nullptr);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x40);
    const TextureUploadDesc upload = FlatRGBAUpload(pixels, 4);
    const TextureID texture = client->CreateTextureID();
    client->UploadTexture2D(texture, upload);
    const RenderSurfaceHandle backColor = client->GetBackBufferColorSurface();
    const RenderSurfaceHandle backDepth = client->GetBackBufferDepthSurface();
    HandBack();
    GfxBufferDesc desc{};
    desc.size = 16;
    desc.target = kGfxBufferTargetVertex;
    desc.dynamicUsage = 1;
    GfxBuffer* buffer = client->CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(buffer, nullptr);

    for (int32_t frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const uint8_t shade = static_cast<uint8_t>(50 * (frame + 1));
        const float level = shade / 255.0f;
        Hold();
        client->SetRenderTargets(MetalTargets(target.object, nullptr));
        client->Clear(1, ColorRGBAf(level, 0, 0, 1), 1.0f, 0);
        Real().ClosePass(false);
        uint8_t resolved[4] = {};
        AsMetal(client->GetRealRenderSurface(target.object))
            ->secondary->getBytes(resolved, 4, MTLRegionMake2D(2, 2, 1, 1), 0);
        EXPECT_EQ(resolved[0], shade);
        client->SetRenderTargets(MetalTargets(backColor.object, backDepth.object));
        client->Clear(7, ColorRGBAf(0, level, 0, 1), 1.0f, 0);
        HandBack();

        // Streamed: the worker binds the texture into the open pass and rewrites the buffer while
        // the GPU may still read the last frame's bytes.
        GfxTextureBinding binding = {0, 0, 0, texture};
        client->SetTextures(kShaderFragment, 1, &binding);
        auto* bytes = static_cast<uint8_t*>(client->BeginBufferWrite(buffer, 0, 16));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, shade, 16);
        client->EndBufferWrite(buffer, 16);

        Hold();
        EXPECT_EQ(client->GetRealDevice()->GetRenderer(), kGfxRendererMetal);
        MTLTexture* drawable = Encoder()->PassDescriptor().colorAttachments[0].texture.get();
        ASSERT_NE(drawable, nullptr);
        uint8_t pixel[4] = {};
        drawable->getBytes(pixel, 4, MTLRegionMake2D(1, 1, 1, 1), 0);
        EXPECT_EQ(pixel[1], shade); // BGRA: green
        const MetalRecordedCall* bound = Encoder()->LastCall("setFragmentTexture:atIndex:");
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->objects[0], GetNativeTextureForId(texture));
        const GfxBuffer* realBuffer = static_cast<const ThreadedBuffer*>(buffer)->realBuffer;
        ASSERT_NE(realBuffer, nullptr);
        const uint8_t* stored = static_cast<const BufferMetal*>(realBuffer)->Storage().contents;
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored[15], shade);
        client->PresentFrame();
        HandBack();
    }

    Hold();
    MetalCompletionThread::WaitIdle();
    EXPECT_EQ(layer->PresentCount(), 3);
    EXPECT_EQ(g_ShellPresents.load(), 3);
    EXPECT_EQ(GetMetalCompletedFrame(), 3);
    ShellSetPresentCallback(nullptr);
    client->DeleteTexture(texture);
    client->DestroyRenderSurface(target);
    VorunDisplaySurfaceMTL& display = DisplayManager::Instance().mainDisplay().surface;
    // The display surfaces are the Metal device's own records, not the client's.
    client->GetRealDevice()->DeallocRenderSurface(display.colorSurface);
    client->GetRealDevice()->DeallocRenderSurface(display.depthSurface);
    display.colorSurface = display.depthSurface = nullptr;
    HandBack();
    client->DeleteBuffer(buffer);

    // Destruction joins the render thread, which destroys the Metal device.
    DestroyGfxDevice();
    client = nullptr;
    EXPECT_EQ(GetUncheckedRealGfxDevice(), nullptr);
    EXPECT_FALSE(IsGfxDevice());
}
} // namespace
