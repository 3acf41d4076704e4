#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr const char* kSizeMismatch = "Dimensions of color surface does not match dimensions of depth surface";

// Logs the render passes it runs itself.
class PassRecordingDevice : public RecordingGfxDevice
{
  public:
    void BeginRenderPassImpl(const RenderPassSetup& setup) override
    {
        const size_t attachments = setup.attachments.size();
        Record("BeginRenderPass", std::tie(attachments));
    }
    void NextSubPassImpl() override { Record("NextSubPass", std::tie()); }
    void EndRenderPassImpl() override { Record("EndRenderPass", std::tie()); }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        backBufferSources.push_back(color);
        backBufferSources.push_back(depth);
        RecordingGfxDevice::SetBackBufferColorDepthSurface(color, depth);
    }
    std::vector<RenderSurfaceBase*> backBufferSources;
};

class GfxDeviceClientSurfacesTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<PassRecordingDevice>);
    }
    void TearDown() override
    {
        DestroySurfacesAndDevice();
        GetGraphicsCaps().hasNativeRenderPasses = false;
        GfxDeviceClientTest::TearDown();
    }

    RenderSurfaceHandle Color(int32_t width, int32_t height)
    {
        return Keep(client->CreateRenderColorSurface(TextureID(7), width, height, 1, 1, 2, 4, 0));
    }
    RenderSurfaceHandle Depth(int32_t width, int32_t height)
    {
        return Keep(client->CreateRenderDepthSurface(TextureID(8), width, height, 1, 1, 2, 2, 0));
    }
    RenderSurfaceHandle Keep(RenderSurfaceHandle surface)
    {
        surfaces.push_back(surface);
        return surface;
    }
    void DestroySurfacesAndDevice()
    {
        for (RenderSurfaceHandle& surface : surfaces)
            client->DestroyRenderSurface(surface);
        surfaces.clear();
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
    std::vector<RenderSurfaceHandle> surfaces;
    void Bind(RenderSurfaceBase* color0, RenderSurfaceBase* color1, RenderSurfaceBase* depth)
    {
        GfxRenderTargetSetup setup;
        std::memset(&setup, 0, sizeof(setup));
        setup.color[0] = color0;
        setup.color[1] = color1;
        setup.colorCount = color1 != nullptr ? 2 : 1;
        setup.depth = depth;
        setup.cubemapFace = -1;
        client->SetRenderTargets(setup);
    }
    static int32_t Marker(RenderSurfaceHandle surface)
    {
        return static_cast<ClientDeviceRenderSurface*>(surface.object)->m_UsageMarker;
    }
    static RenderSurfaceBase* RealOf(RenderSurfaceHandle surface)
    {
        return static_cast<ClientDeviceRenderSurface*>(surface.object)->m_RealSurface;
    }
    RenderPassSetup OnePass(RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        RenderPassSetup setup;
        RenderPassAttachment attachment{};
        attachment.surface = color.object;
        attachment.loadAction = kLoadActionClear;
        setup.attachments.push_back(attachment);
        attachment.surface = depth.object;
        setup.attachments.push_back(attachment);
        setup.depthAttachmentIndex = 1;
        RenderPassSubPass subPass;
        subPass.colors.push_back(0);
        setup.subPasses.push_back(subPass);
        return setup;
    }
};

TEST_F(GfxDeviceClientSurfacesTest, SurfacesAreClientRecordsWhoseRealRecordsTheRenderThreadMakes)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0).object, nullptr);
    EXPECT_EQ(device.GetRenderSurfaceSize(true), 56u);
    EXPECT_EQ(device.GetRenderSurfaceSize(false), 56u);

    RenderSurfaceHandle color = Color(32, 16);
    auto* client = static_cast<ClientDeviceRenderSurface*>(color.object);
    EXPECT_EQ(client->samples, 1);
    EXPECT_EQ(client->width, 32);
    EXPECT_EQ(client->m_UsageMarker, 0);
    Drain();
    ASSERT_NE(client->m_RealSurface, nullptr);
    EXPECT_NE(client->m_RealSurface, color.object);
    EXPECT_EQ(client->m_RealSurface->width, 32);
    EXPECT_EQ(client->m_RealSurface->height, 16);
    EXPECT_EQ(Real().CountCalls("CreateColorRenderSurfacePlatform"), 1u);
    Resume();

    device.DestroyRenderSurface(surfaces[0]);
    EXPECT_EQ(surfaces[0].object, nullptr);
    Drain();
    EXPECT_EQ(Real().CountCalls("DestroyRenderSurfacePlatform"), 1u);
    Resume();
}

TEST_F(GfxDeviceClientSurfacesTest, UsageMarkersFollowClearsAndSwitchesOnlyWhileFrameTimingRuns)
{
    GfxDeviceClient& device = Create("force-gfx-st");
    RenderSurfaceHandle a = Color(8, 8);
    RenderSurfaceHandle b = Color(8, 8);
    RenderSurfaceHandle depth = Depth(8, 8);
    Bind(a.object, nullptr, depth.object);
    device.Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    EXPECT_EQ(Marker(a), 0);
    EXPECT_EQ(Marker(depth), 0);

    device.GetFrameStats().draw.timingActive = 1;
    device.Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    EXPECT_EQ(Marker(a), 1);
    EXPECT_EQ(Marker(depth), 0);
    device.Clear(2, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    EXPECT_EQ(Marker(depth), 1);

    // The same surface at the same index keeps its marker; moved to another index it is stored.
    Bind(a.object, b.object, depth.object);
    EXPECT_EQ(Marker(a), 1);
    EXPECT_EQ(Marker(depth), 1);
    Bind(b.object, a.object, nullptr);
    EXPECT_EQ(Marker(a), 3);
    EXPECT_EQ(Marker(b), 0);
    EXPECT_EQ(Marker(depth), 3);

    device.DiscardContents(a);
    EXPECT_EQ(Marker(a), 0);
    EXPECT_EQ(a.object->loadAction, kLoadActionDontCare);
    device.GetFrameStats().draw.timingActive = 0;
}

// A streamed draw of the dynamic vertex buffer marks the bound surfaces drawn to, as an
// immediate-mode draw does, but only while frame timing runs.
TEST_F(GfxDeviceClientSurfacesTest, DynamicVertexBufferDrawsMarkTheBoundSurfacesDrawnTo)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    RenderSurfaceHandle color = Color(8, 8);
    RenderSurfaceHandle depth = Depth(8, 8);
    Bind(color.object, nullptr, depth.object);
    VertexChannelLayout layout{};
    layout[0].dimension = 3;
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    auto drawThreeVertices = [&]
    {
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.AcquireChunk(12, 3, 0, 0, 0, &handle));
        vbo.ReleaseChunk(handle, 3, 0);
        vbo.DrawChunk(handle, declaration, nullptr, 0);
    };

    drawThreeVertices();
    EXPECT_EQ(Marker(color), 0);
    EXPECT_EQ(Marker(depth), 0);

    device.GetFrameStats().draw.timingActive = 1;
    drawThreeVertices();
    EXPECT_EQ(Marker(color), 2);
    EXPECT_EQ(Marker(depth), 2);
    device.GetFrameStats().draw.timingActive = 0;
}

TEST_F(GfxDeviceClientSurfacesTest, MismatchedColorAndDepthSizesLogAndStillBind)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    RenderSurfaceHandle color = Color(512, 512);
    RenderSurfaceHandle depth = Depth(256, 256);
    LogCapture log;
    Bind(color.object, nullptr, depth.object);
    EXPECT_EQ(log.CountMessage(kSizeMismatch), 1u);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0).object, color.object);
    EXPECT_EQ(device.GetActiveRenderDepthSurface().object, depth.object);
    Bind(device.GetBackBufferColorSurface().object, nullptr, depth.object);
    EXPECT_EQ(log.CountMessage(kSizeMismatch), 1u);
    Drain();
    EXPECT_EQ(Real().CountCalls("SetRenderTargetsImpl"), 2u);
    Resume();
}

TEST_F(GfxDeviceClientSurfacesTest, TheBackBufferAnswersTheRealBackBuffersSize)
{
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        Bind(device.GetBackBufferColorSurface().object, nullptr, device.GetBackBufferDepthSurface().object);
        EXPECT_EQ(device.GetBackBufferColorSurface().object->width, 0);
        EXPECT_EQ(device.GetCurrentTargetWidth(), 64);
        EXPECT_EQ(device.GetCurrentTargetHeight(), 64);
        EXPECT_TRUE(device.IsRenderingToBackBuffer());
        RenderSurfaceHandle color = Color(40, 20);
        Bind(color.object, nullptr, nullptr);
        EXPECT_EQ(device.GetCurrentTargetWidth(), 40);
        EXPECT_FALSE(device.IsRenderingToBackBuffer());
        DestroySurfacesAndDevice();
    }
}

TEST_F(GfxDeviceClientSurfacesTest, NewBackBufferSurfacesReachTheRealDeviceAsRealRecords)
{
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        auto* color = static_cast<ClientDeviceRenderSurface*>(device.GetBackBufferColorSurface().object);
        auto* depth = static_cast<ClientDeviceRenderSurface*>(device.GetBackBufferDepthSurface().object);
        RenderSurfaceBase* realColor = color->m_RealSurface;
        RenderSurfaceBase* realDepth = depth->m_RealSurface;
        ASSERT_NE(realColor, nullptr);

        RenderSurfaceHandle newColor = Color(48, 24);
        RenderSurfaceHandle newDepth = Depth(48, 24);
        static_cast<ClientDeviceRenderSurface*>(newColor.object)->m_UsageMarker = 2;
        device.SetBackBufferColorDepthSurface(newColor.object, newDepth.object);
        // Only the description is taken: the records still stand for the real back buffer.
        EXPECT_EQ(device.GetBackBufferColorSurface().object, color);
        EXPECT_EQ(color->width, 48);
        EXPECT_EQ(color->backBuffer, 1);
        EXPECT_EQ(color->m_UsageMarker, 2);
        EXPECT_EQ(color->m_RealSurface, realColor);
        EXPECT_EQ(depth->height, 24);
        EXPECT_EQ(depth->colorSurface, 0);
        EXPECT_EQ(depth->m_RealSurface, realDepth);
        // A null entry leaves its record alone.
        device.SetBackBufferColorDepthSurface(nullptr, newDepth.object);
        EXPECT_EQ(color->width, 48);
        EXPECT_EQ(color->colorSurface, 1);

        Drain();
        const auto& sources = static_cast<PassRecordingDevice&>(Real()).backBufferSources;
        ASSERT_EQ(sources.size(), 4u);
        EXPECT_EQ(sources[0], RealOf(newColor));
        EXPECT_EQ(sources[1], RealOf(newDepth));
        EXPECT_EQ(sources[2], nullptr);
        EXPECT_EQ(sources[3], RealOf(newDepth));
        EXPECT_EQ(realColor->width, 48);
        EXPECT_EQ(realColor->backBuffer, 1);
        Resume();
        DestroySurfacesAndDevice();
    }
}

TEST_F(GfxDeviceClientSurfacesTest, EmulatedPassesWriteTargetsAndClearsAndQueriesFollowTheSubpass)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    RenderSurfaceHandle color = Color(16, 16);
    RenderSurfaceHandle depth = Depth(16, 16);
    device.BeginRenderPass(OnePass(color, depth));
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0).object, color.object);
    EXPECT_EQ(device.GetActiveRenderColorSurface(1).object, nullptr);
    EXPECT_EQ(device.GetActiveRenderDepthSurface().object, depth.object);
    device.EndRenderPass();
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);
    Drain();
    EXPECT_EQ(Real().CountCalls("BeginRenderPass"), 0u);
    EXPECT_EQ(Real().CountCalls("SetRenderTargetsImpl"), 1u);
    EXPECT_EQ(Real().CountCalls("Clear"), 1u);
    Resume();
}

TEST_F(GfxDeviceClientSurfacesTest, NativePassesReachTheRealDeviceWithRealRecords)
{
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        GetGraphicsCaps().hasNativeRenderPasses = true;
        RenderSurfaceHandle color = Color(16, 16);
        RenderSurfaceHandle depth = Depth(16, 16);
        device.BeginRenderPass(OnePass(color, depth));
        device.EndRenderPass();
        Drain();
        EXPECT_EQ(Real().GetCallsNamed("BeginRenderPass").size(), 1u);
        EXPECT_EQ(Real().CountCalls("EndRenderPass"), 1u);
        EXPECT_EQ(Real().CountCalls("Clear"), 0u);
        EXPECT_EQ(Real().GetRenderPassState().pass.attachments[0].surface, RealOf(color));
        Resume();
        DestroySurfacesAndDevice();
    }
}
} // namespace
