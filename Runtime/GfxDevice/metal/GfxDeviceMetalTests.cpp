/*
 * Drives the Metal device through its own calls and checks what reaches the encoders, textures,
 * frame semaphore and present hook. Create() builds the device from a global system configuration,
 * so feature sets, device name and failures are set there before the step that reads them. Clears
 * and target changes open or close passes on the frame command buffer, PresentFrame ends the
 * frame, and completions arrive on a separate thread that tests hold, release or wait for.
 * Callbacks are plain functions that record into file-level globals, so a test resets what it
 * counts and removes its hook when finished.
 */
#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// Filled by the callback below, which as a plain function has no captures to write to. The
// creation test empties it before each case.
std::vector<int32_t> g_DeviceEvents;
void RecordDeviceEvent(int32_t eventType) { g_DeviceEvents.push_back(eventType); }
// Atomic because in the blocked-present test a second thread presents while the main thread owns
// the checks.
std::atomic<int32_t> g_ShellPresents{0};
void CountShellPresent(const VorunFrameStats* stats)
{
    // Counts first, then forwards to the real display present, so a frame is counted whether or
    // not a drawable gets shown.
    g_ShellPresents.fetch_add(1);
    PresentMetalDisplays(stats);
}
VorunFrameStats g_PresentedStats{};
// Copies the stats during the call so they can be read once PresentFrame has returned. It does not
// forward to the displays.
void KeepPresentedStats(const VorunFrameStats* stats) { g_PresentedStats = *stats; }
} // namespace

// The inputs all differ from one another, so a value copied into the wrong field fails instead of
// passing by chance.
TEST_F(MetalDevice, ThePresentHandsTheShellTheFrameTimingAndTheFramesCounters)
{
    Create();
    SetFramePresentHook(&KeepPresentedStats);
    FrameTimingRecord& timing = GetFrameTimingRecord();
    // The timing record is reached by reference and shared, so it is copied here and put back
    // before any check runs.
    const FrameTimingRecord saved = timing;
    // Words 0 to 6 come out as frameTiming[0] to [6]; word 7, which holds 0x1007, comes out as
    // frameTimingFlags.
    for (uint64_t i = 0; i < 8; ++i)
        timing.words[i] = 0x1000 + i;
    GfxFrameStats& frame = device->GetFrameStats();
    frame.draw.triangles = 12;
    frame.draw.vertices = 36;
    frame.draw.drawCalls = 3;
    frame.draw.batchedDrawCalls = 2;
    frame.draw.dynamicBatches = 1;
    frame.draw.setPassCalls = 4;
    frame.screen.width = 8;
    frame.screen.height = 6;
    frame.textureUploads = 5;
    device->PresentFrame();
    timing = saved;
    SetFramePresentHook(nullptr);
    for (uint64_t i = 0; i < 7; ++i)
        EXPECT_EQ(g_PresentedStats.frameTiming[i], 0x1000 + i) << i;
    const VorunFrameStats& shown = g_PresentedStats;
    // Fields of different widths are widened to 64 bits so one table can hold them. Screen size
    // packs the width in the upper half and the height in the lower: 8 by 6 becomes 0x800000006,
    // so swapped sides would not match.
    const struct
    {
        const char* name;
        uint64_t shown;
        uint64_t counted;
    } counters[] = {
        {"frame timing flags", uint64_t(shown.frameTimingFlags), 0x1007},
        {"triangles", shown.triangles, 12},
        {"vertices", shown.vertices, 36},
        {"draw calls", uint64_t(shown.drawCalls), 3},
        {"batched draw calls", uint64_t(shown.batchedDrawCalls), 2},
        {"dynamic batches", uint64_t(shown.dynamicBatches), 1},
        {"set-pass calls", shown.setPassCalls, 4},
        {"screen size", uint64_t(shown.screenWidth) << 32 | uint64_t(shown.screenHeight), uint64_t(8) << 32 | 6},
        {"texture uploads", uint64_t(shown.textureUploads), 5},
    };
    for (const auto& counter : counters)
        EXPECT_EQ(counter.shown, counter.counted) << counter.name;
}

// The format follows the surface's flag at the time of the call, not at creation: the same device
// answers 0, then 27 once the flag is set.
TEST_F(MetalDevice, AWideColourScreenMakesTheDefaultRenderTextureFormatWideToo)
{
    Create();
    VorunDisplaySurfaceMTL& surface = DisplayManager::Instance().mainDisplay().surface;
    // The surface belongs to the display manager singleton and outlives this test, so its flag has
    // to be restored.
    const int32_t saved = surface.useWideColor;
    EXPECT_EQ(device->GetDefaultRTFormat(), 0);
    surface.useWideColor = 1;
    EXPECT_EQ(device->GetDefaultRTFormat(), 27);
    surface.useWideColor = saved;
    EXPECT_EQ(device->GetDefaultHDRRTFormat(), 2);
}

// Runs a full create, check and destroy cycle per GPU. The names mix letter case ("INTEL",
// "NVidia", "apple") to show that vendor matching ignores it, and the third name sets two vendor
// flags at once, so the flags do not exclude each other. That case also has the Apple flag without
// ASTC, so the name alone does not grant ASTC.
TEST_F(MetalDevice, CreationFillsTheCapabilitiesAndAnnouncesTheDevice)
{
    struct Case
    {
        // Serves both as the configured device name and as the label in failure messages.
        const char* name;
        std::set<int32_t> featureSets;
        int32_t renderTargets;
        bool astc;
        bool apple, intel, nvidia;
    };
    const Case cases[] = {
        {"Apple A9 GPU", {0, 1, 4}, 8, true, true, false, false},
        {"Some INTEL Iris", {0}, 4, false, false, true, false},
        {"NVidia apple bridge", {0}, 4, false, true, false, true},
    };
    // Registered once, ahead of the loop, so that the creation event of the first case is seen
    // too.
    GetGraphicsPluginInterface().AddDeviceEventCallback(&RecordDeviceEvent);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_DeviceEvents.clear();
        // Name and feature sets must be in place before Create(), which derives the capabilities
        // from them.
        GetMetalSystemConfiguration().deviceName = c.name;
        GetMetalSystemConfiguration().featureSets = c.featureSets;
        // The capabilities are global and keep the previous case's values. Without this reset the
        // later check for native render passes could pass on a leftover true.
        GetGraphicsCaps().hasNativeRenderPasses = false;
        Create();
        EXPECT_EQ(creationText, std::string("Initializing Metal device caps: ") + c.name + "\n");
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Eight targets are expected with feature sets 0, 1 and 4, and four with set 0 alone.
        EXPECT_EQ(caps.maxRenderTargets, c.renderTargets);
        EXPECT_EQ(caps.IsFormatSupportedForSampling(GetGfxPixelFormatForTextureFormat(kTexFormatASTC_RGB_4x4, 0), 0),
                  c.astc);
        EXPECT_TRUE(caps.IsFormatSupportedForSampling(GetGfxPixelFormatForTextureFormat(kTexFormatETC2_RGB, 0), 0));
        // Render textures: ARGB32 (RGBA8 rows 8 and 4) renders; the wide-gamut formats (row 77)
        // need feature set 7.
        EXPECT_TRUE(caps.IsFormatSupported(8, 0, 0));
        EXPECT_TRUE(caps.IsFormatSupported(4, 0, 0));
        EXPECT_FALSE(caps.IsFormatSupported(77, 0, 0));
        EXPECT_EQ(caps.metal.vendorApple, c.apple);
        EXPECT_EQ(caps.metal.vendorIntel, c.intel);
        EXPECT_EQ(caps.metal.vendorNVIDIA, c.nvidia);
        // The system version is the one the rest of the engine reads.
        EXPECT_EQ(caps.supports32BitIndexBuffer, !c.intel || GetOSVersionNumber() > 101303);
        // Both version limits are exclusive: 80100 no longer swaps the stencil faces, and 100000
        // is the first value with memoryless textures.
        EXPECT_EQ(caps.metal.swapStencilOnFlippedWinding, GetOSVersionNumber() < 80100);
        EXPECT_EQ(caps.metal.memorylessRenderTextures, GetOSVersionNumber() > 99999);
        EXPECT_TRUE(caps.usesReverseZ);
        EXPECT_TRUE(caps.hasNativeRenderPasses);
        // Feature set 1 adds bit 0x10, which the base value lacks: its low byte 0xeb becomes 0xfb,
        // giving 0x10cefb. Only the first case has that set.
        EXPECT_EQ(caps.shaderCapabilityBits, c.featureSets.count(1) ? 0x10ceebu | 0x10u : 0x10ceebu);
        EXPECT_TRUE(MetalCompatibilityPatched());
        // The frame semaphore starts full: four frames may be in flight.
        EXPECT_EQ(device->GetFrameSemaphore().GetCount(), 4);
        // Destroys the device by hand, because the second event has to be checked inside the loop.
        // One whole cycle must raise exactly event 0 and then event 1.
        TearDown();
        EXPECT_EQ((std::vector<int32_t>{0, 1}), g_DeviceEvents);
        device = nullptr;
        // Prepares the fixture for the next case. After the last case it pairs with the TearDown
        // that the test framework runs itself.
        SetUp();
    }
    // Left registered, the callback would go on recording devices made by later tests.
    GetGraphicsPluginInterface().RemoveDeviceEventCallback(&RecordDeviceEvent);
}

// Calls the factory directly rather than through Create(), since the expected result is null and
// there is no device to set up.
TEST_F(MetalDevice, NoShellDeviceMeansNoMetalDevice)
{
    GetMetalSystemConfiguration().metalAvailable = false;
    EXPECT_EQ(CreateMetalGfxDevice(ShellMetalDeviceHost()), nullptr);
}

// Follows the semaphore: it starts at 4, each present takes one, so four presents bring it to 0
// and the fifth to -1, where it waits. One completion raises it to 0 again and wakes the waiter.
TEST_F(MetalDevice, FivePresentsWithTheGpuHeldBlockOnTheFifthUntilOneCompletes)
{
    Create();
    g_ShellPresents = 0;
    SetFramePresentHook(&CountShellPresent);
    CAMetalLayer* layer = DisplayManager::Instance().mainDisplay().surface.layer.get();
    // Must come before the first present; otherwise an early completion could hand a slot back and
    // the count would not reach 0.
    MetalCompletionThread::Hold();
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        device->PresentFrame();
    }
    EXPECT_EQ(g_ShellPresents.load(), 4);
    EXPECT_EQ(device->GetFrameSemaphore().GetCount(), 0);
    std::atomic<bool> fifthReturned{false};
    // The presenting thread takes the device over while the main thread only watches.
    std::thread presenter(
        [&]
        {
            // The device asserts that it is called on the render thread, so ownership moves to
            // this thread before it presents.
            SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
            device->PresentFrame();
            fifthReturned = true;
        });
    // A negative count is a waiting thread: the fifth present is blocked on the semaphore.
    while (device->GetFrameSemaphore().GetCount() >= 0)
        std::this_thread::yield();
    EXPECT_FALSE(fifthReturned.load());
    // Lets exactly one command buffer complete, which is just enough to wake the fifth present and
    // leaves the completed frame at 1.
    MetalCompletionThread::ReleaseHeld(1);
    presenter.join();
    // The presenter has been joined, so the main thread can take ownership back without both
    // threads using the device.
    SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
    EXPECT_TRUE(fifthReturned.load());
    EXPECT_EQ(GetMetalCompletedFrame(), 1);
    // Lets the remaining buffers complete and waits for them, so that the counts below are final.
    MetalCompletionThread::Resume();
    MetalCompletionThread::WaitIdle();
    // The drawables cleared in frames with work were presented; the shell heard every present.
    // Three drawables can be out at once: the fourth frame found none and presented nothing.
    EXPECT_EQ(layer->PresentCount(), 3);
    EXPECT_EQ(g_ShellPresents.load(), 5);
    SetFramePresentHook(nullptr);
}

TEST_F(MetalDevice, WithNoDrawableAFrameIsDrawnButNotPresented)
{
    Create();
    g_ShellPresents = 0;
    SetFramePresentHook(&CountShellPresent);
    CAMetalLayer* layer = DisplayManager::Instance().mainDisplay().surface.layer.get();
    ASSERT_NE(layer, nullptr);
    // From here the layer hands out no drawables, which the two frames below must survive without
    // stalling.
    layer->SetWithholdDrawables(true);
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        device->PresentFrame();
    }
    // A zero read before the completions had run would prove nothing, so the thread is drained
    // first.
    MetalCompletionThread::WaitIdle();
    EXPECT_EQ(layer->PresentCount(), 0);
    // Nothing was taken from the layer, so nothing is left outstanding that could starve a later
    // frame.
    EXPECT_EQ(layer->DrawablesOut(), 0);
    EXPECT_EQ(g_ShellPresents.load(), 2); // the shell still hears each frame's end
    // Shows that the device recovers: the third frame gets a drawable, and a total of 1 means the
    // two earlier frames were not presented late.
    layer->SetWithholdDrawables(false);
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    device->PresentFrame();
    MetalCompletionThread::WaitIdle();
    EXPECT_EQ(layer->PresentCount(), 1);
    SetFramePresentHook(nullptr);
}

// With completions held, no semaphore slot can come back from the GPU side. An unchanged count
// after the empty present therefore means that PresentFrame returned the slot it took by itself.
TEST_F(MetalDevice, FlushCommitsWithoutWaitingAndAFrameWithoutWorkSignalsAtOnce)
{
    Create();
    MetalCompletionThread::Hold();
    device->FinishRendering();
    // A borrowed pointer, read only before Flush, since Flush makes the device let go of this
    // buffer.
    MTLCommandBuffer* fresh = device->GetEncoderState().frameCommandBuffer.get();
    ASSERT_NE(fresh, nullptr);
    // FinishRendering leaves a new, uncommitted buffer behind, so the Flush that follows has
    // something to commit.
    EXPECT_EQ(fresh->status(), MTLCommandBufferStatusNotEnqueued);
    device->Flush();
    EXPECT_FALSE(device->GetEncoderState().frameCommandBuffer);
    const int32_t before = device->GetFrameSemaphore().GetCount();
    device->PresentFrame();
    EXPECT_EQ(device->GetFrameSemaphore().GetCount(), before);
}

TEST_F(MetalDevice, CommitModeTwoWaitsForTheEarlyComputeBufferFirst)
{
    Create();
    std::vector<int32_t> order;
    ASSERT_NE(device->GetComputeEncoder(), nullptr);
    MTLCommandBuffer* compute = device->GetEncoderState().computeCommandBuffer.get();
    MTLCommandBuffer* frame = device->GetEncoderState().frameCommandBuffer.get();
    // The handlers write down who finished first: 1 for the compute buffer, 2 for the frame
    // buffer.
    compute->addCompletedHandler([&](MTLCommandBuffer*) { order.push_back(1); });
    frame->addCompletedHandler([&](MTLCommandBuffer*) { order.push_back(2); });
    // Own references keep both buffers alive, because their status is read after the commit, when
    // the device may have dropped its own.
    MetalRef<MTLCommandBuffer> keptCompute(compute), keptFrame(frame);
    // Returns only after both buffers have completed, so the statuses and the order can be read
    // without waiting on the completion thread.
    device->CommitCommandBuffer(2);
    EXPECT_EQ(keptCompute->status(), MTLCommandBufferStatusCompleted);
    EXPECT_EQ(keptFrame->status(), MTLCommandBufferStatusCompleted);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), order);
}

// No pass is open when Clear is called, so Clear opens one itself and passes the values on as load
// actions rather than drawing.
TEST_F(MetalDevice, AClearBeforeThePassBecomesItsLoadActionAndReachesTheDrawable)
{
    Create();
    device->Clear(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 3);
    ASSERT_TRUE(device->IsPassOpen());
    const MTLRenderPassDescriptor& pass = Encoder()->PassDescriptor();
    EXPECT_EQ(pass.colorAttachments[0].loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass.depthAttachment.clearDepth, 0.0); // depth 1 is far; the device runs reversed
    MTLTexture* drawable = pass.colorAttachments[0].texture.get();
    ASSERT_NE(drawable, nullptr);
    // The pass targets the texture that the display surface holds as its system colour, so
    // clearing the back buffer writes straight into the drawable.
    EXPECT_EQ(drawable, DisplayManager::Instance().mainDisplay().surface.systemColorTexture.get());
    uint8_t pixel[4] = {};
    drawable->getBytes(pixel, 4, MTLRegionMake2D(3, 3, 1, 1), 0);
    EXPECT_EQ(pixel[2], 255); // BGRA: red
    EXPECT_EQ(pixel[0], 0);
    // A second clear in the open pass does not reopen it.
    device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // One encoder in the command buffer proves that the second clear was handled inside the pass
    // that was already open.
    EXPECT_EQ(device->GetEncoderState().frameCommandBuffer->Encoders().size(), 1u);
}

TEST_F(MetalDevice, IdenticalTargetsKeepThePassOpenAndNewOnesCloseIt)
{
    Create();
    RenderSurfaceBase* color = MakeColorSurface(4, 1);
    GfxRenderTargetSetup setup = Targets(color, nullptr);
    device->SetRenderTargets(setup);
    device->EnsurePassOpen();
    MTLRenderCommandEncoder* first = Encoder();
    // Changes only the load action. The surfaces are the same, so the pass must stay open and keep
    // its encoder.
    setup.colorLoadAction[0] = kLoadActionClear;
    device->SetRenderTargets(setup);
    EXPECT_TRUE(device->IsPassOpen());
    EXPECT_EQ(Encoder(), first);
    // Same size and sample count as the first surface, so it is the surface's identity, not its
    // shape, that closes the pass.
    RenderSurfaceBase* other = MakeColorSurface(4, 1);
    device->SetRenderTargets(Targets(other, nullptr));
    EXPECT_FALSE(device->IsPassOpen());
    EXPECT_TRUE(first->IsEnded());
    Destroy(color);
    Destroy(other);
}

TEST_F(MetalDevice, AttachmentsTakeTheirSliceAndMultisampledDepthIsNeverStored)
{
    Create();
    RenderSurfaceBase* cube = MakeColorSurface(4, 1, 4);
    GfxRenderTargetSetup setup = Targets(cube, nullptr);
    // Cube faces run from 0 to 5; the out-of-range face 7 has to end up on the last slice, 5.
    setup.cubemapFace = 7;
    device->SetRenderTargets(setup);
    device->EnsurePassOpen();
    EXPECT_EQ(Encoder()->PassDescriptor().colorAttachments[0].slice, 5u);

    RenderSurfaceBase* msaaColor = MakeColorSurface(4, 4);
    RenderSurfaceBase* msaaDepth = MakeDepthSurface(4, 4, 1);
    device->SetRenderTargets(Targets(msaaColor, msaaDepth));
    device->Clear(3, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    const MTLRenderPassDescriptor& pass = Encoder()->PassDescriptor();
    // Never stored: this device resolves multisampled depth into its resolve copy instead.
    EXPECT_EQ(msaaDepth->storeAction, kStoreActionDontCare);
    EXPECT_EQ(pass.depthAttachment.storeAction, MTLStoreActionMultisampleResolve);
    EXPECT_EQ(pass.depthAttachment.resolveTexture.get(), AsMetalDepth(msaaDepth)->depthResolve);
    // Without store-and-resolve the colour is resolved, not stored, when the pass ends.
    EXPECT_EQ(pass.colorAttachments[0].storeAction, MTLStoreActionMultisampleResolve);
    // The resolve happens when the pass ends, so the single-sample texture can be read only after
    // this call.
    device->ClosePass(false);
    MTLTexture* resolved = AsMetal(msaaColor)->secondary;
    ASSERT_NE(resolved, nullptr);
    uint8_t pixel[4] = {};
    resolved->getBytes(pixel, 4, MTLRegionMake2D(1, 1, 1, 1), 0);
    EXPECT_EQ(pixel[2], 255); // RGBA: blue
    for (RenderSurfaceBase* surface : {cube, msaaColor, msaaDepth})
        Destroy(surface);
}

TEST_F(MetalDevice, ADiscardDuringThePassMakesTheDeferredStoreActionDontCare)
{
    // Adding feature set 7 makes the device defer store actions: the pass starts with them unknown
    // and settles them when it ends.
    GetMetalSystemConfiguration().featureSets = {0, 1, 4, 7};
    Create();
    RenderSurfaceBase* color = MakeColorSurface(4, 1);
    device->SetRenderTargets(Targets(color, nullptr));
    device->EnsurePassOpen();
    EXPECT_EQ(Encoder()->PassDescriptor().colorAttachments[0].storeAction, MTLStoreActionUnknown);
    // Closing the pass releases the device's encoder, so this reference keeps its recorded calls
    // readable afterwards.
    MetalRef<MTLRenderCommandEncoder> encoder(Encoder());
    RenderSurfaceHandle handle(color);
    // The descriptor was already consumed when the encoder was made, so the discard can take
    // effect only through a store action set on the encoder as the pass closes.
    device->DiscardContents(handle);
    device->ClosePass(false);
    const MetalRecordedCall* call = encoder->LastCall("setColorStoreAction:atIndex:");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->arguments[0], MTLStoreActionDontCare);
    Destroy(color);
}

TEST_F(MetalDevice, AParallelPassOpensTheParallelEncoderAndChoosesItsStoreActionsThere)
{
    GetMetalSystemConfiguration().featureSets = {0, 1, 4, 7};
    Create();
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    // A reference, not a copy, so the later checks see the state as each begin and end changes it.
    MetalEncoderState& state = device->GetEncoderState();
    // Keeps the descriptor alive for reuse, since ending an encoder clears the one in the state.
    MetalRef<MTLRenderPassDescriptor> descriptor(state.passDescriptor.get());
    ASSERT_EQ(descriptor->colorAttachments[0].storeAction, MTLStoreActionUnknown);
    // Ends the ordinary encoder that Clear opened, so that the loop can begin parallel ones from
    // the same descriptor.
    device->EndRenderEncoder();

    struct Case
    {
        MTLStoreAction given;
        // The number of store-action calls expected on the parallel encoder when it ends.
        int32_t expectedChoices;
    };
    // A store action given at creation is kept; an unknown one is chosen when the pass ends.
    for (const Case& test : {Case{MTLStoreActionUnknown, 1}, Case{MTLStoreActionDontCare, 0}})
    {
        // Set again on each round because both rounds share the descriptor. Unknown leads to one
        // call and ends as Store; DontCare leads to no call and stays as it is.
        descriptor->colorAttachments[0].storeAction = test.given;
        device->BeginRenderEncoder(descriptor.get(), true);
        EXPECT_EQ(state.parallel, 1);
        EXPECT_EQ(state.backBuffer, 1);
        // A parallel pass fills only the parallel encoder slot; the ordinary one stays empty.
        EXPECT_EQ(state.renderEncoder.get(), nullptr);
        // Taken before EndRenderEncoder empties the slot, so the ended encoder can still be
        // inspected.
        MetalRef<MTLParallelRenderCommandEncoder> parallel(state.parallelRenderEncoder.get());
        ASSERT_NE(parallel.get(), nullptr);
        EXPECT_EQ(state.frameCommandBuffer->Encoders().back().get(), parallel.get());

        device->EndRenderEncoder();
        EXPECT_TRUE(parallel->IsEnded());
        EXPECT_EQ(parallel->CountCalls("setColorStoreAction:atIndex:"), test.expectedChoices);
        EXPECT_EQ(parallel->PassDescriptor().colorAttachments[0].storeAction,
                  test.given == MTLStoreActionUnknown ? MTLStoreActionStore : test.given);
        EXPECT_EQ(state.parallel, 0);
        EXPECT_EQ(state.parallelRenderEncoder.get(), nullptr);
        EXPECT_EQ(state.passDescriptor.get(), nullptr);
    }
}

TEST_F(MetalDevice, RemapWordsNameTheColourSlotOfEachSubpassAttachment)
{
    Create();
    RenderSurfaceBase* a = MakeColorSurface(4, 1);
    RenderSurfaceBase* b = MakeColorSurface(4, 1);
    RenderSurfaceBase* depth = MakeDepthSurface(4, 1, 1);
    RenderPassSetup pass;
    // The order fixes the indices used below: a is attachment 0, depth is 1 and b is 2.
    for (RenderSurfaceBase* surface : {a, depth, b})
    {
        RenderPassAttachment attachment{};
        attachment.surface = surface;
        attachment.packedTarget = PackedRenderTarget::Pack(0, 0, -1);
        pass.attachments.push_back(attachment);
    }
    pass.depthAttachmentIndex = 1;
    RenderPassSubPass subPass;
    subPass.colors.push_back(2); // attachment 2 sits above the depth attachment: colour slot 1
    subPass.colors.push_back(0); // attachment 0: colour slot 0
    subPass.inputs.push_back(1); // the depth attachment reads as 7
    pass.subPasses.push_back(std::move(subPass));
    device->BeginRenderPass(pass);
    // Each hexadecimal digit is one field, field 0 being the lowest. Colour 0 is attachment 2 in
    // slot 1, so the lowest digit is 1; colour 1 is attachment 0 in slot 0, so the next is 0. The
    // unused fields keep their digits from 0x01234567.
    EXPECT_EQ(device->GetOutputRemap(), 0x01234501u);
    EXPECT_EQ(device->GetInputRemap(), 0x01234567u); // field 0 reads the depth attachment: 7
    // Counts the two colours only; the depth attachment takes no colour slot.
    EXPECT_EQ(device->GetActiveRenderTargetCount(), 2);
    device->EndRenderPass();
    EXPECT_EQ(device->GetOutputRemap(), 0x01234567u);
    device->ClosePass(false);
    for (RenderSurfaceBase* surface : {a, b, depth})
        Destroy(surface);
}

TEST_F(MetalDevice, SurfacesClampSamplesLabelResolvesAndReportFailedTextures)
{
    Create();
    // Asks for 8 samples and gets 4, with a plain 2D texture beside it to resolve into.
    RenderSurfaceBase* eight = MakeColorSurface(4, 8);
    ASSERT_NE(AsMetal(eight)->texture, nullptr);
    EXPECT_EQ(AsMetal(eight)->texture->sampleCount(), 4u);
    EXPECT_EQ(AsMetal(eight)->secondary->textureType(), MTLTextureType2D);

    RenderSurfaceMetal* labelled = AsMetal(device->AllocRenderSurface(true));
    // The surface is filled in by hand because the platform call is made twice on the same object.
    labelled->width = labelled->height = 4;
    labelled->samples = 4;
    labelled->dim = 2;
    device->CreateColorRenderSurfacePlatform(labelled, 7);
    labelled->texture->setLabel("Shadow");
    // Drops only the resolve texture, so the second creation has to make it again and name it
    // after the labelled multisampled texture.
    SetRetainedTexture(labelled->secondary, nullptr);
    device->CreateColorRenderSurfacePlatform(labelled, 7);
    EXPECT_EQ(labelled->secondary->label(), "Shadow resolved");
    device->DeallocRenderSurface(labelled);

    RenderSurfaceBase* depthStencil = MakeDepthSurface(4, 4, 2);
    DepthSurfaceMetal* depth = AsMetalDepth(depthStencil);
    EXPECT_NE(depth->texture, nullptr);
    EXPECT_NE(depth->secondary, nullptr);
    EXPECT_NE(depth->depthResolve, nullptr);
    EXPECT_NE(depth->stencilResolve, nullptr);

    // A surface whose texture cannot be made is reported as failed.
    GetMetalSystemConfiguration().failTextureCreation = true;
    RenderSurfaceBase* failed = MakeColorSurface(4, 1);
    EXPECT_NE(failed->flags & kSurfaceCreateFailed, 0);
    // A failed surface is still an allocated object and has to be destroyed like the others.
    Destroy(failed);
    // The configuration is global, so the forced failure is switched off again.
    GetMetalSystemConfiguration().failTextureCreation = false;
    Destroy(eight);
    Destroy(depthStencil);
}

// Three frames on the device directly (GfxDeviceMetalThreadedTests runs them behind the threaded
// client): a 4-sample surface cleared and resolved, the back buffer cleared into the acquired
// drawable, a texture made from data and bound, a buffer rewritten while the GPU may read it,
// presents counted; then destruction.
TEST_F(MetalDevice, ThreeFramesRenderResolveBindRewriteAndPresent)
{
    Create();
    g_ShellPresents = 0;
    SetFramePresentHook(&CountShellPresent);
    CAMetalLayer* layer = DisplayManager::Instance().mainDisplay().surface.layer.get();
    RenderSurfaceBase* target = MakeColorSurface(4, 4);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x40);
    device->UploadTexture2D(TextureID(1), FlatRGBAUpload(pixels, 4));
    GfxBufferDesc desc{};
    desc.size = 16;
    desc.target = kGfxBufferTargetVertex;
    desc.dynamicUsage = 1;
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    const RenderSurfaceHandle backColor = device->GetBackBufferColorSurface();
    const RenderSurfaceHandle backDepth = device->GetBackBufferDepthSurface();
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        // Gives 50, 100 and 150 for the three frames, so contents left over from an earlier frame
        // cannot pass. Dividing by 255 lets the 8-bit target store the same number again.
        const uint8_t shade = static_cast<uint8_t>(50 * (frame + 1));
        const float level = shade / 255.0f;
        device->SetRenderTargets(Targets(target, nullptr));
        device->Clear(1, ColorRGBAf(level, 0, 0, 1), 1.0f, 0);
        // Ending the pass performs the resolve that the read below depends on.
        device->ClosePass(false);
        uint8_t resolved[4] = {};
        AsMetal(target)->secondary->getBytes(resolved, 4, MTLRegionMake2D(2, 2, 1, 1), 0);
        EXPECT_EQ(resolved[0], shade);

        device->SetRenderTargets(Targets(backColor.object, backDepth.object));
        device->Clear(7, ColorRGBAf(0, level, 0, 1), 1.0f, 0);
        MTLTexture* drawable = Encoder()->PassDescriptor().colorAttachments[0].texture.get();
        ASSERT_NE(drawable, nullptr);
        uint8_t pixel[4] = {};
        drawable->getBytes(pixel, 4, MTLRegionMake2D(1, 1, 1, 1), 0);
        EXPECT_EQ(pixel[1], shade); // BGRA: green
        GfxTextureBinding binding = {0, 0, 0, TextureID(1)};
        // Comes after the clear, which opened the pass, so that the binding is recorded on the
        // encoder inspected next.
        device->SetTextures(kShaderFragment, 1, &binding);
        const MetalRecordedCall* bound = Encoder()->LastCall("setFragmentTexture:atIndex:");
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->objects[0], GetNativeTextureForId(TextureID(1)));

        uint8_t* bytes = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 16));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, shade, 16);
        device->EndBufferWrite(buffer, 16);
        device->PresentFrame();
    }
    // Waits for all three frames, so the counts are final and the GPU is done with the resources
    // deleted below.
    MetalCompletionThread::WaitIdle();
    EXPECT_EQ(layer->PresentCount(), 3);
    EXPECT_EQ(g_ShellPresents.load(), 3);
    EXPECT_EQ(GetMetalCompletedFrame(), 3);
    SetFramePresentHook(nullptr);
    device->DeleteBuffer(buffer);
    device->DeleteTexture(TextureID(1));
    Destroy(target);
}

using MetalDeviceDeathTest = MetalDevice;

TEST_F(MetalDeviceDeathTest, OperationsOffTheRenderThreadAbort)
{
    // The expected deaths come from assertions, so a build without them has nothing to check here.
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style starts the test program afresh for each death check instead of only forking,
    // which matters because other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Create();
    struct OffThreadOperation
    {
        const char* name;
        std::function<void(GfxDeviceMetal&)> call;
    };
    // One operation from each part of the device.
    const OffThreadOperation operations[] = {
        {"BeginFrame", [](GfxDeviceMetal& metal) { metal.BeginFrame(); }},
        {"SetWireframe", [](GfxDeviceMetal& metal) { metal.SetWireframe(true); }},
        {"SetViewport", [](GfxDeviceMetal& metal) { metal.SetViewport(RectInt(0, 0, 4, 4)); }},
        {"ClearRandomWriteTargets", [](GfxDeviceMetal& metal) { metal.ClearRandomWriteTargets(); }},
        {"DeleteTexture", [](GfxDeviceMetal& metal) { metal.DeleteTexture(TextureID(77)); }},
    };
    // One device serves every row, since each abort happens in a child process. Texture 77 was
    // never created here, so its row must fail on the thread check and not on a lookup.
    for (const OffThreadOperation& operation : operations)
    {
        // The pattern accepts any source file whose name starts with GfxDeviceMetal and any line
        // number, so moving code between those files does not break it.
        EXPECT_DEATH(RunOnAnotherThread([&] { operation.call(*device); }),
                     "GfxDeviceMetal[A-Za-z]*\\.cpp:[0-9]+: "
                     "VORUN_ASSERT\\(CurrentThread::IsRenderThread\\(\\)\\) failed: called off the render thread")
            << operation.name;
    }
}
