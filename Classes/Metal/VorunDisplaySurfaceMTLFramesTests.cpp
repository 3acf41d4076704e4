// The Metal surface's frame steps on the Metal device: the engine handles each request makes, the
// device's present running present, end of frame, commit and start of frame in that order, the
// copy of an off-screen target onto the drawable, the screen manager's display texture it goes
// through, and the bytes the screen shows.
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"

#include "Classes/Services/RenderPluginDelegate.h"

#include "Platform/QuartzCore/GL/CAMetalLayerFrames.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceMetal/DisplaySurfaceMetal.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// The screen manager's display texture is an engine object.
class MetalSurfaceFramesEnvironment : public testing::Environment
{
  public:
    // Runs before the first test, so the screen manager's LowerResBlitTexture can be made as an
    // engine object by whichever test presents an off-screen target first.
    void SetUp() override { InitializeObjectModel(&RegisterTextureClasses); }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered while the program's globals are constructed, before the tests are run. GoogleTest
// takes ownership of the environment, so nothing here deletes it; the constant is there to make
// the registration happen.
testing::Environment* const g_MetalSurfaceFramesEnvironment =
    testing::AddGlobalTestEnvironment(new MetalSurfaceFramesEnvironment);

// Gives a reference into the display manager's own record, not a copy, so a test that keeps it
// sees the textures and sizes of a later recreation through the same variable.
VorunDisplaySurfaceMTL& MainSurface() { return DisplayManager::Instance().mainDisplay().surface; }

// What the present callback saw, in the order it happened.
struct PresentWitness
{
    std::vector<std::string> events;
    // Holding a reference keeps the frame's command buffer and its recorded encoders readable
    // after the commit, when the device has already moved on to another buffer.
    MetalRef<MTLCommandBuffer> frameCommandBuffer;
};
// The hook is a plain function with no object to write into, so it shares this global with
// ResolveWitness. The fixture's TearDown empties it; a test that compares the events of a second
// frame has to clear them first.
PresentWitness g_Witness;

// Wraps PresentMetalDisplays as the device's present hook. The drawable is looked at before the
// call, because presenting an off-screen target takes one inside it: such a frame is noted as
// "present without drawable" and still reaches the screen. The command buffer's status is looked
// at after the call, which shows that the commit comes later than the whole present.
void WitnessPresent(const VorunFrameStats* stats)
{
    VorunDisplaySurfaceMTL& surface = MainSurface();
    g_Witness.events.push_back(surface.drawable ? "present with the frame's drawable" : "present without drawable");
    PresentMetalDisplays(stats);
    g_Witness.frameCommandBuffer = MetalRef<MTLCommandBuffer>(GetCurrentCommandBufferMTL(*gGfxDeviceMetal));
    g_Witness.events.push_back(g_Witness.frameCommandBuffer->status() == MTLCommandBufferStatusNotEnqueued
                                   ? "before the commit"
                                   : "after the commit");
}

// A rendering plug-in's delegate that witnesses each resolved frame.
class ResolveWitness : public RenderPluginDelegate
{
  public:
    void MainDisplayInited(VorunDisplaySurfaceBase&) override {}
    void OnFrameResolved() override { g_Witness.events.push_back("frame resolved"); }
};

// BGRA bytes of one pixel of a texture's memory.
std::vector<uint8_t> PixelOf(const MTLTexture& texture, uint64_t x, uint64_t y)
{
    // SampleImage is not const, hence the cast; the memory is only read. Rows are taken as tightly
    // packed with four bytes a pixel, so pixel (5, 2) of an 8-wide texture starts at byte (2 * 8 +
    // 5) * 4 = 84. Nothing checks the range: x and y must lie inside the texture, and the format
    // must be a four-byte one.
    const uint8_t* image = const_cast<MTLTexture&>(texture).SampleImage(0, 0, 0, 0);
    const uint8_t* pixel = image + (y * texture.width() + x) * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Runs the frame steps through the real device object: a test calls Create(), optionally recreates
// the main surface from a request, then draws and presents. The screen is 8 x 8 here, which is why
// sizes such as 4 x 2 lead to an off-screen target.
class MetalSurfaceFrames : public MetalDevice
{
  protected:
    void SetUp() override
    {
        MetalDevice::SetUp();
        // Four samples are supported as asked, so these tests see the requested count on the
        // handles and not a replacement.
        GetMetalSystemConfiguration().sampleCounts = {1, 4};
        EnableMetalMultisampling();
    }
    void TearDown() override
    {
        // Lets go of the held command buffer before the base class takes the device down, and
        // starts the next test with no events.
        g_Witness = PresentWitness();
        MetalDevice::TearDown();
        SetDisplayMultisampleSupported(false);
    }
    // Clears the back buffer to the colour and presents the frame; the drawables presented so far.
    int32_t ClearAndPresent(const ColorRGBAf& color)
    {
        // The targets are asked for on each call and not kept by the tests, so after a recreation
        // the clear goes to whatever the back buffer wraps by then.
        device->SetRenderTargets(
            Targets(device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object));
        device->Clear(7, color, 1.0f, 0);
        device->PresentFrame();
        // The layer's count is read only once the completion thread has nothing left to do, or a
        // frame just committed could be missing from it. The count adds up over the layer's life:
        // a second successful call returns 2, not 1.
        MetalCompletionThread::WaitIdle();
        return MainSurface().layer->PresentCount();
    }
};

TEST_F(MetalSurfaceFrames, EachRequestGivesTheEngineItsHandlesAndRecreationReusesThem)
{
    struct Case
    {
        const char* name;
        RenderingSurfaceParams request;
        // What the engine colour handle wraps after the start of a frame.
        bool drawsToTheScreen;
        bool multisampled;
    };
    // The first three values of a request are the sample count and the rendering width and height,
    // where -1 means the screen's size. The cases run on one surface in this order, so each also
    // checks the change from the one before, such as the step from four samples back to a plain
    // off-screen target.
    const Case cases[] = {
        {"the screen's size", {0, -1, -1, 0, 0, 0, 0, 0}, true, false},
        {"four samples at the screen's size", {4, -1, -1, 0, 0, 0, 0, 0}, false, true},
        {"an off-screen target", {0, 4, 2, 0, 0, 0, 0, 0}, false, false},
        {"four samples off-screen", {4, 4, 2, 0, 0, 0, 1, 0}, false, true},
    };
    Create();
    VorunDisplaySurfaceMTL& surface = MainSurface();
    // The four handles are noted before the first recreation. Code that holds such a pointer, the
    // device's back buffer included, relies on it staying the same while the textures behind it
    // change.
    RenderSurfaceBase* const color = surface.engineColorBuffer;
    RenderSurfaceBase* const depth = surface.engineDepthBuffer;
    RenderSurfaceBase* const systemColor = surface.systemColorBuffer;
    RenderSurfaceBase* const systemDepth = surface.systemDepthBuffer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecreateMainMetalSurface(c.request);
        EXPECT_EQ(surface.engineColorBuffer, color);
        EXPECT_EQ(surface.engineDepthBuffer, depth);
        EXPECT_EQ(surface.systemColorBuffer, systemColor);
        EXPECT_EQ(surface.systemDepthBuffer, systemDepth);
        MTLTexture* const proxy = surface.proxyTextures[0].get();
        // Before a draw, the screen's colour texture is the first placeholder. Had a drawable been
        // taken already, the comparisons with the proxy below would mean nothing, so the case
        // stops here.
        ASSERT_EQ(surface.systemColorTexture.get(), proxy);
        const RenderSurfaceMetal& engine = *AsMetal(surface.engineColorBuffer);
        if (c.drawsToTheScreen)
        {
            EXPECT_EQ(engine.texture, proxy);
            // This link is what lets the device swap in the drawable at the first draw. A handle
            // for an off-screen target must not have it, as the other branch checks, or drawing
            // off-screen would use up a drawable.
            EXPECT_EQ(engine.displaySurface, &surface);
        }
        else
        {
            EXPECT_EQ(engine.texture, c.multisampled ? surface.targetAAColorRT.get() : surface.targetColorRT.get());
            // With multisampling the engine draws into the four-sample texture and the
            // single-sample target is the secondary one it is resolved into. Without it there is
            // nothing to resolve, so the secondary texture is null.
            EXPECT_EQ(engine.secondary, c.multisampled ? surface.targetColorRT.get() : nullptr);
            EXPECT_EQ(engine.displaySurface, nullptr);
        }
        EXPECT_EQ(engine.samples, c.multisampled ? 4 : 1);
        EXPECT_EQ(engine.width, static_cast<int32_t>(surface.targetWidth));
        // The screen's handle wraps the proxy, linked to the surface, whatever the engine draws into.
        EXPECT_EQ(AsMetal(surface.systemColorBuffer)->texture, proxy);
        EXPECT_EQ(AsMetal(surface.systemColorBuffer)->displaySurface, &surface);
        EXPECT_EQ(AsMetal(surface.systemColorBuffer)->width, 8);
        // The screen's own depth handle has no texture behind it; the real depth and stencil
        // textures hang on the engine's depth handle, with stencil as its secondary texture.
        EXPECT_NE(surface.systemDepthBuffer->flags & kMetalSurfaceNoNativeTexture, 0);
        EXPECT_EQ(AsMetal(surface.engineDepthBuffer)->texture, surface.depthTexture.get());
        EXPECT_EQ(AsMetal(surface.engineDepthBuffer)->secondary, surface.stencilTexture.get());
        // The device's back buffer is the engine's handles.
        EXPECT_EQ(AsMetal(device->GetBackBufferColorSurface().object)->texture, engine.texture);
        EXPECT_EQ(AsMetal(device->GetBackBufferDepthSurface().object)->texture, surface.depthTexture.get());
    }
}

TEST_F(MetalSurfaceFrames, TheDevicesPresentPresentsEndsCommitsAndStartsTheNextFrameInThatOrder)
{
    Create();
    // Replaces the device's present step with the witness, which has to call PresentMetalDisplays
    // itself or nothing would be shown.
    SetFramePresentHook(&WitnessPresent);
    ResolveWitness resolveWitness;
    SetRenderDelegate(&resolveWitness);
    VorunDisplaySurfaceMTL& surface = MainSurface();
    ScopedTemporaryDirectory folder;
    auto writer = std::make_shared<PNGFrameWriter>(folder / "screen-1");
    AttachMetalLayerFrameWriter(*surface.layer, writer);

    // Before the first draw the screen's handle holds the proxy; the draw takes the drawable.
    MTLTexture* const proxy = surface.proxyTextures[0].get();
    EXPECT_EQ(AsMetal(device->GetBackBufferColorSurface().object)->texture, proxy);
    // The clear counts as the frame's first draw. It makes the device take the drawable and point
    // the handle at the drawable's texture before the pass is opened, so the pass's colour
    // attachment is that texture and never the proxy.
    device->Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    ASSERT_TRUE(surface.drawable);
    MTLTexture* const drawn = surface.drawable->texture();
    EXPECT_EQ(surface.systemColorTexture.get(), drawn);
    EXPECT_EQ(AsMetal(device->GetBackBufferColorSurface().object)->texture, drawn);
    EXPECT_EQ(Encoder()->PassDescriptor().colorAttachments[0].texture.get(), drawn);

    device->PresentFrame();
    // The middle event comes from the delegate and falls between the hook's two, so the frame is
    // resolved inside PresentMetalDisplays, while the command buffer can still take more work.
    EXPECT_EQ((std::vector<std::string>{"present with the frame's drawable", "frame resolved", "before the commit"}),
              g_Witness.events);
    // The same buffer that was not yet enqueued inside the hook has been committed by the time
    // PresentFrame returns.
    EXPECT_NE(g_Witness.frameCommandBuffer->status(), MTLCommandBufferStatusNotEnqueued);
    // The frame ended (the drawable dropped) and the next one started on the proxy again.
    EXPECT_FALSE(surface.drawable);
    EXPECT_EQ(surface.systemColorTexture.get(), proxy);
    EXPECT_EQ(AsMetal(surface.engineColorBuffer)->displaySurface, &surface);
    EXPECT_EQ(AsMetal(device->GetBackBufferColorSurface().object)->texture, proxy);
    // The next frame records into a new command buffer, since a committed one takes no further
    // encoders.
    EXPECT_NE(device->GetEncoderState().frameCommandBuffer.get(), g_Witness.frameCommandBuffer.get());

    MetalCompletionThread::WaitIdle();
    EXPECT_EQ(surface.layer->PresentCount(), 1);
    ASSERT_TRUE(surface.layer->LastPresentedTexture());
    EXPECT_EQ(surface.layer->LastPresentedTexture().get(), drawn);
    // Green gives the same four bytes in BGRA and in RGBA, so the texture's memory and the PNG's
    // pixels can be compared with one expected value.
    EXPECT_EQ(PixelOf(*drawn, 5, 2), (std::vector<uint8_t>{0, 255, 0, 255}));
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadPNG(folder / "screen-1/frame-000000.png", width, height, pixels));
    EXPECT_EQ(width, 8u);
    EXPECT_EQ(height, 8u);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 255, 0, 255}));

    // A frame that draws nothing to the screen takes no drawable and presents nothing.
    g_Witness.events.clear();
    // With no clear and no draw since the last present, nothing has asked for a drawable. The
    // frame still goes through the resolve and the commit, but the layer's count stays at 1 and no
    // drawable is left out.
    device->PresentFrame();
    MetalCompletionThread::WaitIdle();
    EXPECT_EQ((std::vector<std::string>{"present without drawable", "frame resolved", "before the commit"}),
              g_Witness.events);
    EXPECT_EQ(surface.layer->PresentCount(), 1);
    EXPECT_EQ(surface.layer->DrawablesOut(), 0);
    // The delegate is a local of this test, so it is unregistered before it goes out of scope.
    SetRenderDelegate(nullptr);
}

TEST_F(MetalSurfaceFrames, AResolvedTargetOfTheScreensSizeIsCopiedOntoTheDrawableByteForByte)
{
    Create();
    RenderingSurfaceParams request;
    // Only the sample count is set. The resolved target then has the drawable's size and format,
    // which is what allows a plain texture copy in place of a scaling draw.
    request.sampleCount = 4;
    RecreateMainMetalSurface(request);
    SetFramePresentHook(&WitnessPresent);
    VorunDisplaySurfaceMTL& surface = MainSurface();
    EXPECT_EQ(ClearAndPresent(ColorRGBAf(0, 0, 1, 1)), 1);
    // The engine drew into the multisample target: only the copy took the drawable.
    EXPECT_EQ((std::vector<std::string>{"present without drawable", "before the commit"}), g_Witness.events);
    const MetalRef<MTLTexture> shown = surface.layer->LastPresentedTexture();
    ASSERT_TRUE(shown);
    // Both in the layer's format, BGRA: blue.
    EXPECT_EQ(PixelOf(*surface.targetColorRT, 3, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(*shown, 3, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
    // The copy is a blit after the engine's passes, on the frame's command buffer.
    const auto& encoders = g_Witness.frameCommandBuffer->Encoders();
    ASSERT_FALSE(encoders.empty());
    // The copy must be in the last encoder of the frame; any earlier and it could miss drawing
    // recorded after it. In the recorded call, object 0 is the source texture and object 1 the
    // destination.
    const MetalRecordedCall* copy = encoders.back()->LastCall(
        "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
        "destinationLevel:destinationOrigin:");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objects[0], surface.targetColorRT.get());
    EXPECT_EQ(copy->objects[1], shown.get());
}

TEST_F(MetalSurfaceFrames, ARequestedRenderingSizeAppliesAfterTheNextPresent)
{
    Create();
    VorunDisplaySurfaceMTL& surface = MainSurface();
    DisplayConnection& main = DisplayManager::Instance().mainDisplay();
    RenderSurfaceBase* const engineColor = surface.engineColorBuffer;
    // The call only notes the wish. Remaking the surface at once would replace the targets under a
    // frame in progress, so the recreation waits until that frame has been presented.
    main.RequestRenderingResolution(4, 2);
    EXPECT_EQ(ClearAndPresent(ColorRGBAf(1, 0, 0, 1)), 1);
    // That frame was still drawn at the screen's size, straight into the drawable.
    const MetalRef<MTLTexture> shown = surface.layer->LastPresentedTexture();
    ASSERT_TRUE(shown);
    // Red is 0, 0, 255, 255 in BGRA order. Pixel (7, 7) exists only in an 8 x 8 image, so reading
    // it also shows that the smaller size was not yet used.
    EXPECT_EQ(PixelOf(*shown, 7, 7), (std::vector<uint8_t>{0, 0, 255, 255}));
    // Then the surface was made again at the requested size, its handles reused.
    EXPECT_FALSE(main.needRecreateSurface);
    // Applying the request clears the pending flag but keeps the wished size on the connection.
    // The system size stays 8 as well; only the target size follows the request.
    EXPECT_EQ(main.requestedRenderingWidth, 4.0);
    EXPECT_EQ(main.requestedRenderingHeight, 2.0);
    EXPECT_EQ(surface.targetWidth, 4u);
    EXPECT_EQ(surface.targetHeight, 2u);
    EXPECT_EQ(surface.systemWidth, 8u);
    ASSERT_TRUE(surface.targetColorRT);
    EXPECT_EQ(surface.engineColorBuffer, engineColor);
    // The next frame draws into the 4 x 2 target, which the present puts on the screen.
    const RenderSurfaceBase* backBuffer = device->GetBackBufferColorSurface().object;
    EXPECT_EQ(AsMetal(const_cast<RenderSurfaceBase*>(backBuffer))->texture, surface.targetColorRT.get());
    EXPECT_EQ(backBuffer->width, 4);
    EXPECT_EQ(backBuffer->height, 2);
    EXPECT_EQ(ClearAndPresent(ColorRGBAf(0, 1, 0, 1)), 2);
    // Pixel (3, 1) is the last one of the 4 x 2 target, at byte (1 * 4 + 3) * 4 = 28 of 32, so the
    // clear reached the far corner.
    EXPECT_EQ(PixelOf(*surface.targetColorRT, 3, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(MetalSurfaceFrames, AnOffScreenTargetIsDrawnScaledOntoTheDrawableAndNotAtAllWithoutOne)
{
    Create();
    RenderingSurfaceParams request;
    // A 4 x 4 target has to be enlarged to the 8 x 8 drawable. A texture copy cannot scale, so
    // this present draws the target as a texture in a render pass.
    request.renderWidth = 4;
    request.renderHeight = 4;
    RecreateMainMetalSurface(request);
    SetFramePresentHook(&WitnessPresent);
    VorunDisplaySurfaceMTL& surface = MainSurface();
    EXPECT_EQ(ClearAndPresent(ColorRGBAf(0, 1, 0, 1)), 1);
    const MetalRef<MTLTexture> shown = surface.layer->LastPresentedTexture();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 8u);
    // The last pass of the frame draws into the drawable.
    const auto& encoders = g_Witness.frameCommandBuffer->Encoders();
    ASSERT_FALSE(encoders.empty());
    // The cast tells the two ways of presenting apart: a copy would have left a blit encoder last
    // and given null here.
    auto* blit = dynamic_cast<MTLRenderCommandEncoder*>(encoders.back().get());
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->PassDescriptor().colorAttachments[0].texture.get(), shown.get());
    EXPECT_NE(blit->LastCall("setFragmentTexture:atIndex:"), nullptr);

    // No drawable: the target is not copied and nothing is presented.
    surface.layer->SetWithholdDrawables(true);
    // The count stays at 1 although a whole frame was drawn and committed. The witness now holds
    // that second frame's command buffer, whose last pass is the engine's own clear of the target,
    // with no pass onto a drawable after it.
    EXPECT_EQ(ClearAndPresent(ColorRGBAf(0, 1, 0, 1)), 1);
    ASSERT_FALSE(g_Witness.frameCommandBuffer->Encoders().empty());
    auto* last = dynamic_cast<MTLRenderCommandEncoder*>(g_Witness.frameCommandBuffer->Encoders().back().get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->PassDescriptor().colorAttachments[0].texture.get(), surface.targetColorRT.get());
    surface.layer->SetWithholdDrawables(false);
}

TEST_F(MetalSurfaceFrames, TheDisplayTextureIsThePresentedTargetWithItsSizeAndAnUpsideDownTexelSize)
{
    Create();
    struct Case
    {
        int32_t renderWidth;
        int32_t renderHeight;
        int32_t sampleCount;
        int32_t width;
        int32_t height;
    };
    // A smaller target, then one of the screen's size resolved from 4 samples.
    for (const Case& c : {Case{4, 2, 1, 4, 2}, Case{0, 0, 4, 8, 8}})
    {
        RenderingSurfaceParams request;
        request.renderWidth = c.renderWidth;
        request.renderHeight = c.renderHeight;
        request.sampleCount = c.sampleCount;
        RecreateMainMetalSurface(request);
        VorunDisplaySurfaceMTL& surface = MainSurface();
        ASSERT_TRUE(surface.targetColorRT);
        // The layer and its count outlive the recreation, so each case compares with the count it
        // started from.
        const int32_t presented = surface.layer->PresentCount();
        EXPECT_EQ(ClearAndPresent(ColorRGBAf(0, 1, 0, 1)), presented + 1);
        LowerResBlitTexture* display = GetScreenManager().GetLowerResBlitTexture();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetDataWidth(), c.width);
        EXPECT_EQ(display->GetDataHeight(), c.height);
        EXPECT_FLOAT_EQ(display->GetTexelSizeX(), 1.0f / static_cast<float>(c.width));
        // The height's texel size is negative to mark the image as upside down: the 4 x 2 case
        // gives 0.25 and -0.5, the 8 x 8 case 0.125 and -0.125.
        EXPECT_FLOAT_EQ(display->GetTexelSizeY(), -1.0f / static_cast<float>(c.height));
        const MetalTextureRecord* record = GetMetalTextureRecord(display->GetDeviceTextureID());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->texture, surface.targetColorRT.get());
    }
    RemoveTextureId(GetScreenManager().GetLowerResBlitTexture()->GetDeviceTextureID());
}

// The display surface steps belong to the thread that owns the device.
using DisplaySurfaceMetalDeathTest = MetalSurfaceFrames;

TEST_F(DisplaySurfaceMetalDeathTest, StepsOffTheRenderThreadAbort)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style starts the test program afresh for each death check instead of only forking it,
    // which matters in a process that already has other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Create();
    // Lambdas without captures convert to plain function pointers, so one table can hold them all.
    // Null and default arguments will do, because the thread check is expected to stop each call
    // before it uses them.
    const std::pair<const char*, void (*)(GfxDeviceMetal&)> calls[] = {
        {"RegisterMetalNativeTexture", [](GfxDeviceMetal& d) { RegisterMetalNativeTexture(d, TextureID(), nullptr); }},
        {"WrapMetalDisplayColor", [](GfxDeviceMetal& d)
         { WrapMetalDisplayColor(d, nullptr, nullptr, nullptr, DisplayRenderSurfaceDesc{}, nullptr); }},
        {"WrapMetalDisplayDepth",
         [](GfxDeviceMetal& d) { WrapMetalDisplayDepth(d, nullptr, nullptr, nullptr, DisplayRenderSurfaceDesc{}); }},
        {"InitMetalPlaceholderSurface",
         [](GfxDeviceMetal& d) { InitMetalPlaceholderSurface(d, nullptr, true, DisplayRenderSurfaceDesc{}); }},
        {"ReleaseDisplaySurface", [](GfxDeviceMetal& d) { ReleaseDisplaySurface(d, nullptr); }},
        {"PresentDisplayTexture", [](GfxDeviceMetal& d) { PresentDisplayTexture(d, nullptr, nullptr, nullptr); }},
        {"GetCurrentCommandBufferMTL", [](GfxDeviceMetal& d) { GetCurrentCommandBufferMTL(d); }},
        {"OnDisplayDisconnected", [](GfxDeviceMetal& d) { OnDisplayDisconnected(d, 0, nullptr); }},
    };
    for (const auto& [name, call] : calls)
    {
        // A structured binding cannot be captured by a lambda in C++17, so the pointer is copied
        // into an ordinary local first.
        void (*const body)(GfxDeviceMetal&) = call;
        EXPECT_DEATH(RunOnAnotherThread([&] { body(*device); }),
                     "DisplaySurfaceMetal\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsRenderThread\\(\\)\\) failed: "
                     "called off the render thread")
            << name;
    }
}
} // namespace
