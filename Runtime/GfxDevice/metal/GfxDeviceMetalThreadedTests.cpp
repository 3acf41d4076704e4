// The Metal device behind the threaded client, made by device creation as an interactive run makes
// it: the worker runs the client's commands on the render thread; operations the client does not
// stream yet are called while the main thread holds the device.
#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/metal/MetalProgramTestSupport.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeShader.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BootConfigData.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace GfxDeviceMetalThreadedTests
{

namespace
{
// Atomic because a present can run on the render thread while the main thread reads the count.
std::atomic<int32_t> g_ShellPresents{0};
// Stands in for the usual present hook: it counts and then does the real present, so frames still
// reach the layer.
void CountShellPresent(const VorunFrameStats* stats)
{
    g_ShellPresents.fetch_add(1);
    PresentMetalDisplays(stats);
}

// Tests work in two modes. Between Hold and HandBack the main thread owns the Metal device, and
// only then may Real(), Encoder() or a Metal texture be looked at. Outside that span, calls on the
// client are commands that the worker carries out later, and their effects can be checked after
// the next Hold.
class ThreadedMetalDevice : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // This state is global and outlives a test, so it is put back before a device is made from
        // it.
        ResetMetalSystemConfiguration();
        MetalResetValidationErrors();
        ResetShellMetalObjects();
        CleanupGraphicsCaps();
        // Drops settings such as "force-gfx-mt" that another test may have made.
        GetBootConfigData().Clear();
        // Batch mode would make the session non-interactive, and these tests need the device that
        // an interactive run gets.
        SetBatchMode(false);
        DisplayConnection& display = DisplayManager::Instance().mainDisplay();
        // The drawable takes this size, which the 8 x 8 viewports expected below depend on.
        display.systemWidth = 8;
        display.systemHeight = 8;
        // Has to be in place before a test calls CreateGfxDevice, which uses it to make the Metal
        // device.
        InstallMetalGfxDeviceCreator(ShellMetalDeviceHost());
        SetFramePresentHook(&PresentMetalDisplays);
    }

    void TearDown() override
    {
        // The render thread is joined first: it reads the callback when it presents.
        DestroyGfxDevice();
        SetFramePresentHook(nullptr);
        SetRealGfxDeviceCreator(kGfxRendererMetal, nullptr);
        // A paused completion thread could not work off its queue, so it is resumed before the
        // wait.
        MetalCompletionThread::Resume();
        MetalCompletionThread::WaitIdle();
        ResetShellMetalObjects();
        CleanupGraphicsCaps();
        // Checked last, so errors made while the device is being destroyed count too.
        EXPECT_EQ(MetalValidationErrorCount(), 0) << MetalLastValidationError();
    }

    // Holds the real device on the main thread once the worker has run everything sent so far.
    void Hold() { client->AcquireThreadOwnership(); }
    // Commands sent after this run on the worker again, so device state read earlier may be out of
    // date.
    void HandBack() { client->ReleaseThreadOwnership(); }
    // The cast is not checked. It needs `client` to be set and its real device to be the Metal
    // one, which the first test proves with a dynamic_cast.
    GfxDeviceMetal& Real() { return *static_cast<GfxDeviceMetal*>(client->GetRealDevice()); }
    // The pointer is borrowed and belongs to the pass open at this moment; ask again after the
    // pass changes.
    MTLRenderCommandEncoder* Encoder() { return Real().GetEncoderState().renderEncoder.get(); }

    // Not owned: DestroyGfxDevice ends its life, and a test that calls it sets this to null.
    GfxDeviceClient* client = nullptr;
};

// Runs the same frame three times with a different shade, mixing calls made while the device is
// held with streamed ones, then checks that three frames were presented and completed.
TEST_F(ThreadedMetalDevice, ThreeFramesOnTheRenderThreadRenderResolveBindRewriteAndPresent)
{
    ASSERT_TRUE(IsInteractiveSession());
    // With one processor no worker is started, and there would be nothing threaded to test.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "a single processor runs the device directly";
    client = dynamic_cast<GfxDeviceClient*>(CreateGfxDevice(4));
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(GetGfxThreadingMode(), kGfxThreadingModeThreaded);
    ASSERT_TRUE(client->IsThreaded());
    ASSERT_NE(dynamic_cast<GfxDeviceMetal*>(client->GetRealDevice()), nullptr);
    ASSERT_TRUE(client->GetWorker()->GetThread()->IsRunning());
    EXPECT_EQ(client->GetRenderer(), kGfxRendererMetal);
    // The counter is global, so it is reset before the counting hook goes in, and both happen
    // before the first present.
    g_ShellPresents = 0;
    SetFramePresentHook(&CountShellPresent);
    CAMetalLayer* layer = DisplayManager::Instance().mainDisplay().surface.layer.get();

    // Resources: a 4-sample target, a texture from data, a dynamic buffer the worker creates.
    Hold();
    // The display's surface is made anew first, because the back buffer handles fetched below must
    // belong to it.
    RecreateMainMetalSurface();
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
    // What comes back is a proxy. Its real buffer is made by the worker, so `realBuffer` is read
    // further down only after a Hold.
    GfxBuffer* buffer = client->CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(buffer, nullptr);

    for (int32_t frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        // Gives 50, 100 and 150, so a value left over from an earlier frame fails the comparison.
        const uint8_t shade = static_cast<uint8_t>(50 * (frame + 1));
        const float level = shade / 255.0f;
        Hold();
        client->SetRenderTargets(MetalTargets(target.object, nullptr));
        client->Clear(1, ColorRGBAf(level, 0, 0, 1), 1.0f, 0);
        // The multisampled colour is resolved when the pass ends, so `secondary` holds this
        // frame's result only after this.
        Real().ClosePass(false);
        uint8_t resolved[4] = {};
        AsMetal(client->GetRealRenderSurface(target.object))
            ->secondary->getBytes(resolved, 4, MTLRegionMake2D(2, 2, 1, 1), 0);
        EXPECT_EQ(resolved[0], shade);
        client->SetRenderTargets(MetalTargets(backColor.object, backDepth.object));
        // Clears in green where the target was cleared in red, so the two results cannot be
        // mistaken for each other.
        client->Clear(7, ColorRGBAf(0, level, 0, 1), 1.0f, 0);
        HandBack();

        // Streamed: the worker binds the texture into the open pass and rewrites the buffer while
        // the GPU may still read the last frame's bytes.
        GfxTextureBinding binding = {0, 0, 0, texture};
        client->SetTextures(kShaderFragment, 1, &binding);
        auto* bytes = static_cast<uint8_t*>(client->BeginBufferWrite(buffer, 0, 16));
        ASSERT_NE(bytes, nullptr);
        // Fills the memory for the whole range; the worker brings it into the real buffer when it
        // runs the write.
        std::memset(bytes, shade, 16);
        client->EndBufferWrite(buffer, 16);

        // Waits until the worker has run the binding and the buffer write, which are both checked
        // below.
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
        // The proxy leads to the device's own buffer, whose storage shows what the GPU would read.
        const GfxBuffer* realBuffer = static_cast<const ThreadedBuffer*>(buffer)->realBuffer;
        ASSERT_NE(realBuffer, nullptr);
        const uint8_t* stored = static_cast<const BufferMetal*>(realBuffer)->Storage().contents;
        ASSERT_NE(stored, nullptr);
        // The last of the 16 bytes shows that the write reached the end of the range.
        EXPECT_EQ(stored[15], shade);
        client->PresentFrame();
        HandBack();
    }

    Hold();
    // Frames complete on another thread, so the completed-frame count is final only after this
    // wait.
    MetalCompletionThread::WaitIdle();
    EXPECT_EQ(layer->PresentCount(), 3);
    EXPECT_EQ(g_ShellPresents.load(), 3);
    EXPECT_EQ(GetMetalCompletedFrame(), 3);
    // Taken out while the device is held, when the worker cannot be in the middle of a present.
    SetFramePresentHook(nullptr);
    client->DeleteTexture(texture);
    client->DestroyRenderSurface(target);
    // The display's handles are the Metal device's own records, not the client's.
    DestroyMainMetalSurfaceHandles();
    HandBack();
    // Streamed like its creation, so it is sent after the device has been handed back.
    client->DeleteBuffer(buffer);

    // Destruction joins the render thread, which destroys the Metal device.
    DestroyGfxDevice();
    client = nullptr;
    EXPECT_EQ(GetUncheckedRealGfxDevice(), nullptr);
    EXPECT_FALSE(IsGfxDevice());
}

// Compares both default buffers as the client sees them with the ones the Metal device holds, down
// to their bytes.
TEST_F(ThreadedMetalDevice, DefaultVertexBuffersAreProxiesOfTheOnesTheMetalDeviceMadeAtCreation)
{
    // Asks for the threaded device whatever the processor count, so this test does not need to
    // skip.
    GetBootConfigData().Set("force-gfx-mt", "");
    client = dynamic_cast<GfxDeviceClient*>(CreateGfxDevice(4));
    ASSERT_NE(client, nullptr);
    // Fixed default buffers: one vertex each, read with stride 0, however many vertices a draw has.
    EXPECT_FALSE(GetGraphicsCaps().requiresDefaultVertexBuffers);
    EXPECT_TRUE(client->HasBuiltinBufferProxies());
    const uint8_t colors[16] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    const float normalAndTangent[7] = {0, 0, -1, 1, 0, 0, -1};
    for (int32_t kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind);
        // Starts from a value that cannot be right, so that the zero below must have been written
        // by the call.
        uint32_t stride = 99;
        auto* proxy = static_cast<ThreadedBuffer*>(client->GetDefaultVertexBuffer(kind, 100, stride));
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(stride, 0u);
        Hold();
        uint32_t realStride = 99;
        // Asks for 100 vertices as the client did; the size check below shows that the buffer does
        // not grow with the count.
        auto* own = static_cast<BufferMetal*>(Real().GetDefaultVertexBuffer(kind, 100, realStride));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(realStride, 0u);
        // `realBuffer` is set on the render thread, hence the comparison while the device is held.
        EXPECT_EQ(proxy->realBuffer, own);
        const size_t size = kind == 0 ? sizeof(colors) : sizeof(normalAndTangent);
        ASSERT_EQ(own->Desc().size, size);
        // The storage may begin inside a larger Metal buffer, so its offset is added to the start
        // of the contents.
        const auto* bytes = static_cast<const uint8_t*>(own->Storage().buffer->contents()) + own->Storage().offset;
        EXPECT_EQ(std::memcmp(bytes, kind == 0 ? static_cast<const void*>(colors) : normalAndTangent, size), 0);
        HandBack();
    }
}

// A plug-in marker that autoreleases an object on the render thread, keeping one reference of its
// own to watch it.
MTLTextureDescriptor* g_Autoreleased = nullptr;
void AutoreleaseOnTheRenderThread(int32_t)
{
    // At the end of the body there are three references: this local one, the one owed to the
    // autorelease pool, and the one retained for the test. The local one goes on return and the
    // pool's when it drains, which leaves 1.
    MetalRef<MTLTextureDescriptor> descriptor = MetalNew<MTLTextureDescriptor>();
    g_Autoreleased = MetalRetainAutorelease(descriptor);
    g_Autoreleased->retain();
}

TEST_F(ThreadedMetalDevice, WhatACommandAutoreleasesOnTheRenderThreadGoesWhenTheCommandEnds)
{
    GetBootConfigData().Set("force-gfx-mt", "");
    client = dynamic_cast<GfxDeviceClient*>(CreateGfxDevice(4));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsThreaded());
    // Only sent here; the worker calls it on the render thread.
    client->InsertCustomMarkerCallback(&AutoreleaseOnTheRenderThread, 1);
    // Returns after the worker has finished the marker command, and so after that command's pool
    // has drained.
    Hold();
    ASSERT_NE(g_Autoreleased, nullptr);
    // Only the test's own reference is left: the command's pool released the autoreleased one.
    EXPECT_EQ(g_Autoreleased->retainCount(), 1);
    // Gives up the reference the marker kept; without this the descriptor would leak.
    g_Autoreleased->release();
    g_Autoreleased = nullptr;
    HandBack();
}

// What a frame recorded, encoder by encoder: its kind, then the calls that draw, dispatch, copy or
// change the pipeline or viewport.
std::vector<std::string> RecordedFrame(const MTLCommandBuffer& commandBuffer)
{
    // Selectors are compared in full. Others, such as buffer and texture bindings, are left out,
    // so the expected lists do not depend on them.
    static const char* const kShown[] = {
        "setRenderPipelineState:",
        "setComputePipelineState:",
        "setViewport:",
        "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:",
        "drawPrimitives:vertexStart:vertexCount:instanceCount:",
        "dispatchThreadgroups:threadsPerThreadgroup:",
        // One selector, split over two lines.
        ("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
         "destinationLevel:destinationOrigin:"),
    };
    std::vector<std::string> lines;
    for (const MetalRef<MTLCommandEncoder>& encoder : commandBuffer.Encoders())
    {
        // An encoder that is neither render nor compute is taken for a blit encoder.
        lines.push_back(dynamic_cast<const MTLRenderCommandEncoder*>(encoder.get())    ? "render"
                        : dynamic_cast<const MTLComputeCommandEncoder*>(encoder.get()) ? "compute"
                                                                                       : "blit");
        for (const MetalRecordedCall& call : encoder->RecordedCalls())
        {
            if (std::find_if(std::begin(kShown), std::end(kShown),
                             [&](const char* shown) { return call.selector == shown; }) == std::end(kShown))
                continue;
            // Keeps the part before the first colon: "drawIndexedPrimitives:indexCount:..." is
            // shown as "drawIndexedPrimitives".
            std::string line = "  " + call.selector.substr(0, call.selector.find(':'));
            // Adds the name of the vertex function, which tells a test's program from the device's
            // own clear and blit programs.
            if (call.selector == "setRenderPipelineState:")
                line +=
                    " " +
                    static_cast<const MTLRenderPipelineState*>(call.objects[0])->Descriptor().vertexFunction->name();
            // For an indexed draw argument 1 is the index count, 6 for a quad of two triangles.
            if (call.selector.rfind("draw", 0) == 0)
                line += " " + std::to_string(call.arguments[1]);
            // These show all their numbers, so "dispatchThreadgroups 2 1 1 8 8 1" is 2 groups of 8
            // x 8 threads.
            if (call.selector == "setViewport:" || call.selector.rfind("dispatch", 0) == 0)
                for (int64_t argument : call.arguments)
                    line += " " + std::to_string(argument);
            lines.push_back(line);
        }
    }
    return lines;
}

// Builds one frame that falls into two command buffers: the read-back commits the dispatch, clears
// and draws, and the copy, blit and present go into the next. Each is kept by reference and
// compared call by call at the end.
TEST_F(ThreadedMetalDevice, OneFrameOfProgramsDrawsClearsComputeReadbackCopyAndBlitOnTheRenderThread)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "a single processor runs the device directly";
    client = dynamic_cast<GfxDeviceClient*>(CreateGfxDevice(4));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsThreaded());
    CAMetalLayer* layer = DisplayManager::Instance().mainDisplay().surface.layer.get();

    Hold();
    RecreateMainMetalSurface();
    // An 8 x 4 target in BGRA8, read back and blitted letterboxed into the 8 x 8 drawable.
    RenderSurfaceHandle target = client->CreateRenderColorSurface(TextureID(0), 8, 4, 1, 1, 2, 0, 0);
    ASSERT_NE(target.object, nullptr);
    std::vector<uint8_t> sourcePixels(4 * 4 * 4);
    // The 64 bytes are all different, so a texel copied to the wrong place would show.
    for (size_t i = 0; i < sourcePixels.size(); ++i)
        sourcePixels[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> zeros(4 * 4 * 4, 0);
    const TextureID copySource = client->CreateTextureID();
    const TextureID copyDestination = client->CreateTextureID();
    client->UploadTexture2D(copySource, FlatRGBAUpload(sourcePixels, 4));
    client->UploadTexture2D(copyDestination, FlatRGBAUpload(zeros, 4));
    const RenderSurfaceHandle backColor = client->GetBackBufferColorSurface();
    const RenderSurfaceHandle backDepth = client->GetBackBufferDepthSurface();
    // The thread group size of 8 x 8 x 1 given here comes back in the recorded dispatch.
    const std::vector<uint8_t> kernel =
        MakeMetalComputeBlob("kernel void computeMain(uint3 i [[thread_position_in_grid]]) {}", 8, 8, 1);
    ComputeProgramHandle compute = client->CreateComputeProgram("Early", kernel.data(), kernel.size());
    ASSERT_TRUE(compute.IsValid());
    HandBack();

    // The programs are made on the render thread from headed blobs.
    GpuProgramCreationRecord vertexRecord;
    // Bits 0 and 3 are set, matching the two channels mapped below and the two in the vertex
    // layout; the three have to agree.
    vertexRecord.channelMask = 9;
    // Marks each channel as unused before the two real ones are filled in.
    std::fill(std::begin(vertexRecord.channelMap), std::end(vertexRecord.channelMap), -1);
    vertexRecord.channelMap[0] = 0;
    vertexRecord.channelMap[3] = 3;
    GpuProgramCreationRecord fragmentRecord;
    std::fill(std::begin(fragmentRecord.channelMap), std::end(fragmentRecord.channelMap), -1);
    GpuProgram* vertex = client->CreateGpuProgram(kMetalVertexProgramType,
                                                  MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource), vertexRecord);
    GpuProgram* fragment = client->CreateGpuProgram(
        kMetalFragmentProgramType, MakeHeadedMetalBlob(2, "frag", kMetalTestShaderSource), fragmentRecord);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(vertex->GetImplementation(), 2);
    EXPECT_EQ(vertex->GetVertexChannelMask(), 9);
    GpuProgramParameters vertexParameters;
    // 128 bytes hold two 4 x 4 float matrices of 64 bytes, at offsets 0 and 64.
    const int32_t globals = vertexParameters.AddConstantBuffer("VGlobals", 128, 0, kConstantBufferBuiltin);
    vertexParameters.AddMatrixParam("vorun_ObjectToWorld", 0, 0, 0, 4, 4, globals, -1, nullptr);
    vertexParameters.AddMatrixParam("vorun_MatrixVP", 64, 0, 0, 4, 4, globals, -1, nullptr);
    vertexParameters.ComputeValuesSize();
    GpuProgramParameters fragmentParameters;
    fragmentParameters.ComputeValuesSize();
    VertexChannelLayout layout{};
    // Channel 0 fills bytes 0 to 11 and channel 3 starts at byte 12 of a 16-byte vertex, the
    // stride asked for in AcquireChunk.
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[3] = ChannelInfo{0, 12, 2, 4};
    VertexDeclaration* declaration = client->GetVertexDeclaration(layout);

    // The frame: an early dispatch, a load-action clear, shaders, dynamic geometry through the
    // cached pipeline, a quad clear, the read-back, a copy and the final blit.
    Hold();
    // Dispatched before the target is set, so the compute encoder comes first in the recorded
    // frame.
    client->SetActiveComputeProgram(compute);
    client->UpdateComputeResources(ComputeShaderResources());
    client->DispatchComputeProgram(compute, 2, 1, 1);
    // The target change and the clear are made while the device is held.
    client->SetRenderTargets(MetalTargets(target.object, nullptr));
    // Nothing has been drawn to the target yet, so this clear needs no draw of its own: the pass
    // does it as it loads.
    client->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    HandBack();
    // Entry 1 is the vertex and entry 2 the fragment program; the parameters use the same places,
    // and the rest stay null.
    const GpuProgram* programs[6] = {nullptr, vertex, fragment};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, &fragmentParameters};
    client->SetShadersMainThread(programs, parameters, nullptr);
    DynamicVBO& geometry = client->GetCachedDynamicVBO();
    // Both draws use the same state, so the pipeline is set once and followed by two draws in the
    // expected list.
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        DynamicVBOChunkHandle chunk;
        // Four vertices of 16 bytes and six indices of 2 bytes, which is one quad.
        ASSERT_TRUE(geometry.AcquireChunk(16, 4, 2, 6, 0, &chunk));
        // Makes the four vertices identical, so the triangles have no area; the test is about the
        // recorded calls, not about pixels.
        std::memset(chunk.vbPtr, draw, 16 * 4);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        std::memcpy(chunk.ibPtr, indices, sizeof(indices));
        // The chunk is given back with the counts really written, and drawn only after that.
        geometry.ReleaseChunk(chunk, 4, 6);
        geometry.DrawChunk(chunk, declaration, nullptr, 0);
    }
    // The read-back commits the frame so far.
    Hold();
    // The pass already holds draws, so this clear can no longer be a load action and is recorded
    // as a quad with mtlClearVertexShader.
    client->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    // Holds a reference of its own, because the read-back commits this buffer and the device then
    // goes on with another.
    MetalRef<MTLCommandBuffer> drawn = Real().GetEncoderState().frameCommandBuffer;
    HandBack();
    // The filler differs from the expected bytes, so a pixel that was not written is noticed.
    std::vector<uint8_t> pixels(2 * 2 * 4, 0xAB);
    // The row size is 2 pixels of 4 bytes, 8 in all.
    ImageReference image(2, 2, 8, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(client->ReadbackImage(image, RectInt(0, 0, 2, 2), 0, 0));
    // The expected red is that of the first clear, made by the load action, and not that of the
    // later clear, which is a draw.
    for (size_t i = 0; i < pixels.size(); i += 4)
        EXPECT_EQ((std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)),
                  (std::vector<uint8_t>{255, 0, 0, 255}));
    // Comes after the commit, so it opens the second command buffer, as the blit at the head of
    // the second list shows.
    client->CopyTexture(copySource, copyDestination);

    // The final blit goes into the drawable, letterboxed: 8 x 4 into 8 x 8.
    Hold();
    client->SetRenderTargets(MetalTargets(backColor.object, backDepth.object));
    client->Clear(1, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // Makes sure there is an encoder, since the drawable is read from its pass descriptor.
    Real().EnsurePassOpen();
    ASSERT_NE(Encoder(), nullptr);
    MTLTexture* drawable = Encoder()->PassDescriptor().colorAttachments[0].texture.get();
    ASSERT_NE(drawable, nullptr);
    // The source fills the width of 8 and keeps its height of 4, so it is centred with (8 - 4) / 2
    // = 2 rows above and below, giving the viewport 0 2 8 4.
    Real().Blit(AsMetal(client->GetRealRenderSurface(target.object))->texture, 0, 0, drawable, 0, 0, true);
    // Taken before the present, after which the device no longer has this buffer as its current
    // one.
    MetalRef<MTLCommandBuffer> frame = Real().GetEncoderState().frameCommandBuffer;
    ASSERT_TRUE(frame);
    client->PresentFrame();
    HandBack();

    Hold();
    // The pixels below are compared after the GPU work of both command buffers has completed.
    MetalCompletionThread::WaitIdle();
    std::vector<uint8_t> copied(4 * 4 * 4, 0);
    MTLTexture* destination = GetNativeTextureForId(copyDestination);
    ASSERT_NE(destination, nullptr);
    // A row of the 4-pixel-wide texture takes 16 bytes.
    destination->getBytes(copied.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_EQ(copied, sourcePixels);
    uint8_t corner[4] = {};
    // Row 0 lies in the bar above the picture, which starts at row 2. It is opaque black, so the
    // white clear made before the blit does not show there.
    drawable->getBytes(corner, 4, MTLRegionMake2D(0, 0, 1, 1), 0);
    EXPECT_EQ((std::vector<uint8_t>(corner, corner + 4)), (std::vector<uint8_t>{0, 0, 0, 255}));
    // One compute encoder and one render encoder: setting the target, both draws and the second
    // clear share a single pass.
    const std::vector<std::string> drawnExpected = {
        "compute",
        "  setComputePipelineState",
        "  dispatchThreadgroups 2 1 1 8 8 1",
        "render",
        "  setViewport 0 0 8 4 0 1",
        "  setRenderPipelineState vert",
        "  drawIndexedPrimitives 6",
        "  drawIndexedPrimitives 6",
        "  setRenderPipelineState mtlClearVertexShader",
        "  drawIndexedPrimitives 6",
    };
    EXPECT_EQ(RecordedFrame(*drawn), drawnExpected);
    // The first render encoder is the pass of the white clear and has no draws; the letterboxed
    // blit runs in a second pass.
    const std::vector<std::string> expected = {
        "blit",
        "  copyFromTexture",
        "render",
        "  setViewport 0 0 8 8 0 1",
        "render",
        "  setViewport 0 2 8 4 0 1",
        "  setRenderPipelineState vprog",
        "  drawIndexedPrimitives 6",
    };
    EXPECT_EQ(RecordedFrame(*frame), expected);
    EXPECT_EQ(layer->PresentCount(), 1);
    // What was created while the device was held is destroyed while it is held; the two programs
    // were streamed and go after HandBack.
    client->DestroyComputeProgram(compute);
    client->DeleteTexture(copySource);
    client->DeleteTexture(copyDestination);
    client->DestroyRenderSurface(target);
    DestroyMainMetalSurfaceHandles();
    HandBack();
    client->DestroyGpuProgram(vertex);
    client->DestroyGpuProgram(fragment);
    // Done here rather than left to TearDown, with the pointer cleared so that it does not outlive
    // the client.
    DestroyGfxDevice();
    client = nullptr;
}
} // namespace

} // namespace GfxDeviceMetalThreadedTests
