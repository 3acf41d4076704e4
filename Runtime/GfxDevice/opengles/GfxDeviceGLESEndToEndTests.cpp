// The OpenGL ES device end to end on Mesa: made by CreateRealGfxDevice, ten frames each render to a
// colour and depth surface, clear it to the frame's colour, write a buffer, return to the back
// buffer and present; every present reaches the shell's callback and teardown leaves nothing.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/DelayedDeletor.h"
#include "Runtime/GfxDevice/FramePresent.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kSurfaceSize = 256;
constexpr int32_t kSurfaceFormatRGBA8 = 8;
constexpr int32_t kFrames = 10;

// The present hook takes a plain function, so the stats land in this global. Entries are copies,
// which keeps the checks after the loop independent of the pointer the hook was handed.
std::vector<VorunFrameStats> g_Presented;
void RecordPresent(const VorunFrameStats* stats) { g_Presented.push_back(*stats); }

// Gives a byte that differs in all ten frames for a given channel, because 25 times 0 to 9 stays
// below 256. A colour left over from an earlier frame therefore fails the pixel check. Frame 9,
// channel 1 wraps: 225 + 60 = 285, which becomes 29.
uint8_t Channel(int32_t frame, int32_t channel) { return static_cast<uint8_t>((frame * 25 + channel * 60) % 256); }

TEST(GfxDeviceGLESEndToEnd, TenFramesRenderWriteAndPresent)
{
    // Registration comes first because CreateRealGfxDevice below makes the device by renderer. The
    // loop at the end of the test sets the creators back to null.
    RegisterGfxDeviceGLES();
    CleanupGraphicsCaps();
    CreateTextureIdMap();
    g_Presented.clear();
    SetFramePresentHook(&RecordPresent);

    GfxDevice* made = CreateRealGfxDevice(kGfxRendererOpenGLES3x);
    ASSERT_NE(made, nullptr);
    // The GL ES methods used below need the derived type. The base pointer is kept as well, since
    // teardown deletes the device through it.
    auto* device = dynamic_cast<GfxDeviceGLES*>(made);
    ASSERT_NE(device, nullptr);
    CallLayerGLES& gl = device->GetCallLayer();
    // Read once the device exists. Without ES 3 the fence counts at the end are not checked.
    const bool fenced = GetGraphicsCaps().gles.atLeastES3;

    RenderSurfaceHandle color =
        device->CreateRenderColorSurface(TextureID(700), kSurfaceSize, kSurfaceSize, 1, 1, 2, kSurfaceFormatRGBA8, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(701), kSurfaceSize, kSurfaceSize, 1, 1, 2,
                                                                 FirstDepthFormat(true), 0);
    ASSERT_TRUE(color.IsValid());
    ASSERT_TRUE(depth.IsValid());

    GfxBufferDesc desc{};
    desc.size = 4096;
    desc.target = kGfxBufferTargetVertex;
    desc.usageMode = 1;
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(buffer, nullptr);

    size_t mostFences = 0;
    for (int32_t frame = 0; frame < kFrames; ++frame)
    {
        device->ResetFrameStats();
        device->BeginFrame();
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, color.object, depth.object);
        device->SetRenderTargets(setup);
        FramebufferGLES& framebuffer = device->GetFramebuffer();
        const ColorRGBAf clearColor(Channel(frame, 0) / 255.0f, Channel(frame, 1) / 255.0f, Channel(frame, 2) / 255.0f,
                                    1.0f);
        // A byte n passed as n / 255.0f comes back as n from an 8-bit target, so the comparison
        // below can be exact instead of using a tolerance.
        framebuffer.Clear(7, clearColor, 1.0f, 0);

        std::array<uint8_t, 4> pixel{};
        // glReadPixels takes its pixels from the read framebuffer, which slot 1 selects, so that
        // has to be the surface just cleared.
        gl.BindFramebuffer(1, framebuffer.GetBoundHandle());
        // One pixel, at (128, 85), is enough because the clear gives the surface a single colour.
        gl.GL().glReadPixels(kSurfaceSize / 2, kSurfaceSize / 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        // Frame 3, for example, must read back as 75, 135, 195, 255.
        EXPECT_EQ(pixel, (std::array<uint8_t, 4>{Channel(frame, 0), Channel(frame, 1), Channel(frame, 2), 255}))
            << "frame " << frame;

        auto* bytes = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 0));
        ASSERT_NE(bytes, nullptr) << "frame " << frame;
        // Fills all 4096 bytes with the frame number, so after the loop the content tells which
        // write came last.
        std::memset(bytes, frame, desc.size);
        device->EndBufferWrite(buffer, desc.size);
        // The write stands for a draw reading the buffer this frame.
        static_cast<BufferGLES*>(buffer)->data->RecordUse();

        GfxRenderTargetSetup back;
        InitRenderTargetSetup(back, device->GetBackBufferColorSurface().object,
                              device->GetBackBufferDepthSurface().object);
        device->SetRenderTargets(back);
        // Compares the requested setup, not the bound one, because a target change can stay
        // pending until something applies it.
        EXPECT_EQ(device->GetFramebuffer().GetRequestedSetup().color[0],
                  &device->GetFramebuffer().GetBackBufferColor());
        // Nothing is drawn here, so the count is set by hand. The value frame + 1 later ties each
        // recorded present to its frame and shows the order.
        device->GetFrameStats().draw.drawCalls = frame + 1;
        device->EndFrame();
        device->PresentFrame();
        // Keeps the highest count seen over the frames, since the count can fall again as fences
        // are dropped.
        mostFences = std::max(mostFences, DataBufferPoolGLES::Get().GetFenceCount());
        // Checked inside the loop so that a GL error is reported with the frame that raised it.
        EXPECT_TRUE(gl.CheckErrors("end-to-end frame", "", 0)) << "frame " << frame;
    }
    SetFramePresentHook(nullptr);

    // This must be an ASSERT: the loop below indexes g_Presented up to frame 9, and a shorter
    // vector would be read past its end.
    ASSERT_EQ(g_Presented.size(), static_cast<size_t>(kFrames));
    for (int32_t frame = 0; frame < kFrames; ++frame)
    {
        EXPECT_EQ(g_Presented[frame].drawCalls, frame + 1);
        // A lower bound on a running total: with one write per frame, the tenth present must
        // report at least 10 uploads. Further uploads by the device are allowed.
        EXPECT_GE(g_Presented[frame].bufferUploads, frame + 1);
    }
    // A frame's fence is dropped once the GPU passed it, so only the last few frames stay fenced.
    if (fenced)
    {
        EXPECT_GE(mostFences, 1u);
        EXPECT_LE(mostFences, 4u);
    }
    // Buffers released on the way were reused, not created again every frame.
    EXPECT_LT(DataBufferPoolGLES::Get().GetCreatedBufferCount(), static_cast<uint64_t>(kFrames + 4));

    // The written buffer holds the last frame's bytes.
    const DataBufferGLES* data = static_cast<BufferGLES*>(buffer)->data;
    // Name and usage are taken after the loop from the data buffer the GfxBuffer holds now, so the
    // check follows the storage of the last write.
    const uint32_t name = data->GetName();
    const int32_t kind = GetBufferTargetKindForUsage(data->GetUsage());
    std::vector<uint8_t> read(16, 0);
    const void* mapped = gl.MapBufferRange(name, kind, 0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(read.data(), mapped, read.size());
    gl.UnmapBuffer(name, kind);
    EXPECT_EQ(read, std::vector<uint8_t>(16, kFrames - 1));

    // The buffer and both surfaces are released through the device, so they have to go before the
    // device is deleted.
    device->DeleteBuffer(buffer);
    device->DestroyRenderSurface(depth);
    device->DestroyRenderSurface(color);
    VORUN_DELETE(made, kMemGfxDevice);
    // Deleting the device must also take down the buffer pool and clear both globals. The
    // reference gl must not be used from here on.
    EXPECT_EQ(DataBufferPoolGLES::GetIfExists(), nullptr);
    EXPECT_EQ(gCallLayerGLES, nullptr);
    EXPECT_EQ(gDeviceStateGLES, nullptr);
    ExecuteDeferredMainThreadCallbacks();
    ExecuteDeferredMainThreadCallbacks();
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        SetRealGfxDeviceCreator(renderer, nullptr);
    DestroyTextureIdMap();
    CleanupGraphicsCaps();
}
} // namespace
